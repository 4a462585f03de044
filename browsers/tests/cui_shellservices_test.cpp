/*
 * Checks the free cui_ functions through which the dialogs reach the application's shell. Each
 * call goes to the cui_ShellServices object installed at that moment, and an aim_SeamGuard
 * installs one for the length of a scope. The first test installs null and expects every function
 * to answer with its failure value, with a single log line for all the calls. The second installs
 * TestShell, whose fixed answers show that the calls arrive, and checks that nothing is installed
 * once the guard has ended.
 */
#include "browsers/cui/shellservices.h"

#include "core/aim/seam.h"
#include "core/dia/capturelog.h"
#include "repository/rep/repository.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The test's own shell: a prompt that finds nothing and a frame that takes every command.
class TestShell : public cui_ShellServices {
public:
    wxWindow* GetMainWindow() override { return nullptr; }
    std::unique_ptr<rep_IResolvePath> NewMediaPrompt() override {
        return std::make_unique<Prompt>();
    }
    bool PostCommand(std::int32_t command) override {
        posted.push_back(command);
        return true;
    }
    std::filesystem::path GetDocumentsFolder() override { return "/home/a/Documents"; }
    std::filesystem::path GetPicturesFolder() override { return "/home/a/Pictures"; }
    // Refuses a single path, so that a test can see both answers.
    bool IsWritable(const std::filesystem::path& path) override { return path != "/usr"; }
    std::filesystem::path MakeTempProjectName() override { return "/tmp/~QN1.tmp"; }
    typ_String GetCatalogLayoutId(std::int32_t kind) override {
        return kind == 2 ? "fonts layout" : "graphics layout";
    }
    std::string GetActiveProjectPath() override { return {}; }
    std::string GetActiveProjectTitle() override { return {}; }
    // Commands in the order they came, so that a test can check what was passed on.
    std::vector<std::int32_t> posted;

private:
    // The overrides are private because the prompt is used only through its base class pointer.
    class Prompt : public rep_IResolvePath {
        bool ResolveMedia(const typ_GUID&, const typ_String&, const typ_String&,
                          typ_String&) override {
            return false;
        }
        bool ResolveMediaOrDisable(const typ_GUID&, const typ_String&, const typ_String&,
                                   typ_String&) override {
            return false;
        }
    };
};

TEST(CuiShellServices, EmptySeamAnswersFailureAndLogsOnce) {
    const aim_SeamGuard empty{cui_ShellServices::Install, nullptr};
    auto& logger = dia_DiagnosticLogger::Instance();
    logger.Reset();
    // The logger owns the sink; the cast holds because the sink handed over on this line is a
    // dia_CaptureLog.
    auto* capture =
        static_cast<dia_CaptureLog*>(logger.AddSink(std::make_unique<dia_CaptureLog>(5)));
    EXPECT_EQ(cui_GetMainWindow(), nullptr);
    EXPECT_EQ(cui_NewMediaPrompt(), nullptr);
    EXPECT_FALSE(cui_PostShellCommand(356));
    EXPECT_FALSE(cui_PostShellCommand(356));
    EXPECT_TRUE(cui_GetDocumentsFolder().empty());
    EXPECT_TRUE(cui_GetPicturesFolder().empty());
    EXPECT_FALSE(cui_IsWritable("/tmp"));
    EXPECT_TRUE(cui_MakeTempProjectName().empty());
    EXPECT_TRUE(cui_GetCatalogLayoutId(2).empty());
    const auto texts = capture->GetTexts();
    // Nine calls were made above, yet the message may appear only once.
    EXPECT_EQ(std::ranges::count(texts, "cui_ShellServices - nothing installed"), 1);
    logger.Reset();
}

TEST(CuiShellServices, InstalledServicesAnswerUntilTheGuardEnds) {
    // Declared outside the guard's block, so it outlives its installation and its commands can
    // still be read afterwards.
    TestShell shell;
    {
        const aim_SeamGuard installed{cui_ShellServices::Install, &shell};
        EXPECT_NE(cui_NewMediaPrompt(), nullptr);
        EXPECT_TRUE(cui_PostShellCommand(198));
        EXPECT_EQ(cui_GetDocumentsFolder(), "/home/a/Documents");
        EXPECT_EQ(cui_GetPicturesFolder(), "/home/a/Pictures");
        EXPECT_TRUE(cui_IsWritable("/tmp"));
        EXPECT_FALSE(cui_IsWritable("/usr"));
        EXPECT_EQ(cui_MakeTempProjectName(), "/tmp/~QN1.tmp");
        EXPECT_EQ(cui_GetCatalogLayoutId(2), "fonts layout");
        EXPECT_EQ(cui_GetCatalogLayoutId(1), "graphics layout");
    }
    EXPECT_EQ(shell.posted, (std::vector<std::int32_t>{198}));
    EXPECT_EQ(cui_ShellServices::Get(), nullptr);
}

} // namespace
