// A stand-in for the user's mail program in the e-mail tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testdata {
class TempFolder;
}

namespace mai_test {

// Named by QN_MAIL_COMMAND while the object lives: a program in the folder that writes its
// arguments, one a line, to a file there.
class StandInMailer {
public:
    explicit StandInMailer(const testdata::TempFolder& folder);
    ~StandInMailer();
    StandInMailer(const StandInMailer&) = delete;
    StandInMailer& operator=(const StandInMailer&) = delete;

    // The arguments of its last run; empty before one.
    std::vector<std::string> Arguments() const;

private:
    std::filesystem::path m_output;
};

} // namespace mai_test
