// What the printed catalogues' tests share: the shell that names temporary projects and the
// catalog layout, a repository without the line graphic, and printing a saved catalogue to a PDF to count its pages.
#pragma once

#include "browsers/cui/shellservices.h"
#include "browsers/tests/browsers_world.h"
#include "core/typ/guid.h"
#include "repository/rep/repository.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace browserstest {

inline constexpr const char* kCatalogLayout = "235BDCBB-46A3-4A32-A8A3-24560214B3AF";
inline const typ_GUID kLineGraphic("7A4D71E7-0FA4-11d3-BA4E-00104BC9B67E");

// The installed repository without the straight-line graphic, while it lives.
class NoLineRepository : public CountingRepository {
public:
    NoLineRepository() : CountingRepository(*rep_Repository::Get()) {}
    prs_ObjectProxy GetObjectRef(const typ_GUID& type, const typ_GUID& id) override {
        return id == kLineGraphic ? prs_ObjectProxy() : CountingRepository::GetObjectRef(type, id);
    }
};

class CatalogShell : public cui_ShellServices {
public:
    wxWindow* GetMainWindow() override { return nullptr; }
    std::unique_ptr<rep_IResolvePath> NewMediaPrompt() override {
        return prompt ? prompt() : nullptr;
    }
    bool PostCommand(std::int32_t) override { return false; }
    std::filesystem::path GetDocumentsFolder() override { return {}; }
    std::filesystem::path GetPicturesFolder() override { return {}; }
    bool IsWritable(const std::filesystem::path&) override { return true; }
    std::filesystem::path MakeTempProjectName() override { return Temporary(++made); }
    typ_String GetCatalogLayoutId(std::int32_t kind) override {
        kinds.push_back(kind);
        return layout;
    }
    std::string GetActiveProjectPath() override { return {}; }
    std::string GetActiveProjectTitle() override { return {}; }

    std::filesystem::path Temporary(int number) const {
        return folder / ("~QN" + std::to_string(number) + ".tmp");
    }

    std::filesystem::path folder;
    typ_String layout = kCatalogLayout;
    int made = 0;
    std::vector<std::int32_t> kinds;
    std::unique_ptr<rep_IResolvePath> (*prompt)() = nullptr;
};

inline std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// Prints the project with qn-print-pdf and answers the PDF's page count (-1 when it failed,
// with the tools' output in log); the first page goes to picture (a PNG) for a person to see.
inline int PrintedPages(const std::filesystem::path& project, const std::filesystem::path& pdf,
                        const std::filesystem::path& picture, std::string& log) {
    const std::string quoted = "'" + project.string() + "' --out '" + pdf.string() + "'";
    log = Output(std::string(QN_PRINT_PDF) + " " + quoted + " 2>&1; echo rc=$?");
    if (log.find("rc=0") == std::string::npos)
        return -1;
    const std::string info = Output("pdfinfo '" + pdf.string() + "'");
    const auto at = info.find("Pages:");
    log += info;
    if (at == std::string::npos)
        return -1;
    std::system(("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" +
                 picture.string() + "' >/dev/null 2>&1")
                    .c_str());
    return std::atoi(info.c_str() + at + 6);
}

} // namespace browserstest
