// A CD tree for one test: a private home (settings roots) and temporary folder, the medium's
// root with stand-in programs that record how they were started.
#pragma once

#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class CdTree : public ::testing::Test {
protected:
    CdTree();
    ~CdTree() override;

    // A shell script at path that records its folder, then its name and arguments, one a line,
    // under the record name.
    void StandIn(const std::filesystem::path& path, const std::string& record) const;
    // The record's lines once it is written (waits up to 10 s); empty when it never is.
    std::vector<std::string> Record(const std::string& record) const;
    bool HasRecord(const std::string& record) const;
    // Writes a file with its text, making the folders above it.
    static void Write(const std::filesystem::path& path, const std::string& text);
    // Writes the machine-wide folder of the product.
    static void SetProductFolder(const std::string& folder);

    testdata::TempFolder m_folder;
    std::filesystem::path m_root;      // the medium
    std::filesystem::path m_temporary; // $TMPDIR for the test
    std::string m_oldTemporary;
    bool m_hadTemporary = false;
};
