/*
 * Writes a small shell script into a temporary folder and names it in QN_MAIL_COMMAND for as long
 * as the object lives. Each run of the script overwrites the output file, from which Arguments
 * reads back one argument per line.
 */
#include "interchange/tests/mai_standinmailer.h"

#include "testdata/tempfolder.h"

#include <cstdlib>
#include <fstream>

namespace mai_test {

StandInMailer::StandInMailer(const testdata::TempFolder& folder) : m_output(folder.Path() / "out") {
    const std::filesystem::path command = folder.Path() / "mailer";
    std::ofstream(command) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << m_output.string() << "'\n";
    std::filesystem::permissions(command, std::filesystem::perms::owner_all);
    setenv("QN_MAIL_COMMAND", command.c_str(), 1);
}

StandInMailer::~StandInMailer() {
    unsetenv("QN_MAIL_COMMAND");
}

std::vector<std::string> StandInMailer::Arguments() const {
    std::ifstream text(m_output);
    std::vector<std::string> lines;
    // An argument that holds a line break would come back as several lines.
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

} // namespace mai_test
