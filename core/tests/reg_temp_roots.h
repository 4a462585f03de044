// A test fixture with its own per-user and machine-wide hive folders and the product key set on
// both roots, as the application sets them at start-up.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/reg/registry.h"
#include "testdata/tempfolder.h"

class RegTempRoots : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        ::setenv("QN_MACHINE_ROOT", (m_folder / "machine").c_str(), 1);
        reg_SetRootKey(kRegMachine, kProductKey);
        reg_SetRootKey(kRegPerUser, kProductKey);
    }
    void TearDown() override {
        reg_Registry::ResetForTesting();
        registry_SetWriteCheck(nullptr);
    }

    std::string HiveText(registry_Root root) const {
        std::ifstream file(registry_HivePath(root));
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool NoHiveExists() const {
        return !std::filesystem::exists(registry_HivePath(registry_Root::CurrentUser)) &&
               !std::filesystem::exists(registry_HivePath(registry_Root::LocalMachine));
    }

    static constexpr const char* kProductKey = "Software\\Halvorn\\Quillan 2003\\";
    testdata::TempFolder m_temp;
    const std::filesystem::path m_folder = m_temp.Path();
};
