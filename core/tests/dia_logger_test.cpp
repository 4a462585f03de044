/*
 * Messages are sent through the one process-wide logger, and the tests look at what reaches its
 * capture, file, trace and message-box sinks. Since that logger, its hook and the QN_TRACE
 * variable outlive a single test, the fixture puts them back before or after each one. Files go to
 * a folder of the test's own. QN_TRACE has to be set before the trace sink is added, as the tests
 * that use it do.
 */
#include "core/dia/logger.h"

#include "core/dia/capturelog.h"
#include "core/dia/context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class DiaDiagnosticLogger : public ::testing::Test {
protected:
    void SetUp() override {
        Logger().Reset();
        unsetenv("QN_TRACE");
        // The process id and the test name together keep test processes that run side by side out
        // of each other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("qn-dia-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    // The hook is cleared apart from the reset because a test may install a lambda that refers to
    // its own local variables, which are gone by now. The logger is reset before the folder is
    // removed, so file sinks are dropped before their files.
    void TearDown() override {
        Logger().Reset();
        Logger().SetMessageBoxHook({});
        unsetenv("QN_TRACE");
        std::filesystem::remove_all(m_dir);
    }

    static dia_DiagnosticLogger& Logger() { return dia_DiagnosticLogger::Instance(); }
    // The logger owns the sink; the reference is good until the next Reset.
    dia_CaptureLog& Capture(std::int32_t level, const char* name) {
        return static_cast<dia_CaptureLog&>(
            *Logger().AddSink(std::make_unique<dia_CaptureLog>(level, name)));
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_dir;
};

// A recording message-box hook, standing in for the user interface.
struct Shown {
    std::string text;
    std::string caption;
};

} // namespace

TEST_F(DiaDiagnosticLogger, SinkReceivesMessagesAtOrBelowItsLevel) {
    auto& five = Capture(5, "five");
    auto& zero = Capture(0, "zero");
    struct RoutingCase {
        std::int32_t level;
        bool toFive;
        bool toZero;
    };
    // A sink takes a message whose level is not above its own. Level 4 passes for the sink at 5 (4
    // <= 5) but not for the one at 0, and 7 passes for neither.
    constexpr RoutingCase kCases[] = {
        {0, true, true}, {4, true, false}, {5, true, false}, {7, false, false}, {8, false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.level);
        // The same two sinks serve all the cases, so lines from the case before must go first or
        // the counts would add up.
        five.Clear();
        zero.Clear();
        Logger().Log("line", c.level);
        EXPECT_EQ(five.GetLines().size(), c.toFive ? 1u : 0u);
        EXPECT_EQ(zero.GetLines().size(), c.toZero ? 1u : 0u);
    }
}

// Level 0 reaches both default sinks, level 5 just the trace, and 7 and 8 neither, as the trace
// sink starts at level 5. The on-line banner stands in the trace file but must not pop up as a
// message box, hence exactly one shown entry.
TEST_F(DiaDiagnosticLogger, StartUpRoutesLevelZeroToMessageBoxAndTrace) {
    std::vector<Shown> shown;
    Logger().SetMessageBoxHook([&](std::string_view text, std::string_view caption) {
        shown.push_back({std::string(text), std::string(caption)});
    });
    const auto tracePath = m_dir / "trace.txt";
    setenv("QN_TRACE", tracePath.c_str(), 1);

    dia_StartLogger();
    ASSERT_NE(Logger().GetTraceSink(), nullptr);
    EXPECT_EQ(Logger().GetTraceSink()->GetLevel(), 5);
    EXPECT_FALSE(dia_IsContextLogging());

    Logger().Log("urgent", 0);
    Logger().Log("warning", 5);
    Logger().Log("stream", 7);
    Logger().Log("command", 8);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "urgent");
    EXPECT_EQ(shown[0].caption, kDiaDefaultSinkName);
    EXPECT_EQ(ReadFile(tracePath), "***DIAGNOSTICS LOGGER IS ON-LINE***\nurgent\nwarning\n");
}

TEST_F(DiaDiagnosticLogger, StartUpTakesTheSettings) {
    dia_StartLogger({.debugLevel = 9, .contextLoggingOn = true});
    EXPECT_EQ(Logger().GetTraceSink()->GetLevel(), 9);
    EXPECT_TRUE(dia_IsContextLogging());
    // Only the two default sinks, no file sink.
    EXPECT_NE(Logger().FindSink(kDiaDefaultSinkName, dia_LogKind::MessageBox), nullptr);
    EXPECT_EQ(Logger().FindSink(kDiaDefaultSinkName, dia_LogKind::File), nullptr);
}

// Adding a sink whose name and kind are already present hands back the existing one and ignores
// the new level: it was raised to 9 and stays at 9 although the second call asks for 2.
TEST_F(DiaDiagnosticLogger, AddingAnExistingSinkAnswersTheFirst) {
    dia_Log* first = Logger().AddTraceSink(5);
    ASSERT_NE(first, nullptr);
    first->SetLevel(9);
    EXPECT_EQ(Logger().AddTraceSink(2), first);
    EXPECT_EQ(first->GetLevel(), 9);
    EXPECT_EQ(Logger().GetTraceSink(), first);

    // Same name, other kind: a sink of its own. Unknown kinds add nothing.
    dia_Log* box = Logger().AddMessageBoxSink(0);
    EXPECT_NE(box, first);
    EXPECT_EQ(box->GetKind(), dia_LogKind::MessageBox);
    EXPECT_EQ(Logger().AddSink("x", static_cast<dia_LogKind>(3), 5), nullptr);
    EXPECT_EQ(Logger().FindSink("x", static_cast<dia_LogKind>(3)), nullptr);
    // Names compare byte for byte.
    EXPECT_EQ(Logger().FindSink("{cb9aa490-0cbf-11d3-ad02-00104b98f2e5}", dia_LogKind::Trace),
              nullptr);
}

TEST_F(DiaDiagnosticLogger, FileSinkEmptiesItsFileThenAppendsLines) {
    const auto path = m_dir / "diag.log";
    std::ofstream(path) << "old contents\n";
    auto* sink = static_cast<dia_FileDiagLogger*>(
        Logger().AddSink("diag", dia_LogKind::File, 5, path.string()));
    ASSERT_NE(sink, nullptr);
    // The old contents are gone as soon as the sink is added, before any message is logged.
    EXPECT_EQ(ReadFile(path), "");
    Logger().Log("first", 5);
    Logger().Log("hidden", 6);
    Logger().Log("second", 1);
    EXPECT_EQ(ReadFile(path), "first\nsecond\n");
}

TEST_F(DiaDiagnosticLogger, FileSinkWithoutFileNameUsesItsNameAndSurvivesMissingFolder) {
    const auto named = m_dir / "named.log";
    auto* sink =
        static_cast<dia_FileDiagLogger*>(Logger().AddSink(named.string(), dia_LogKind::File, 5));
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->GetFileName(), named.string());

    // The folder of this file does not exist, so the sink cannot write. Logging must still deliver
    // the line to the other two sinks.
    Logger().AddSink("lost", dia_LogKind::File, 5, (m_dir / "missing" / "x.log").string());
    auto& capture = Capture(5, "after");
    Logger().Log("line", 5);
    EXPECT_EQ(ReadFile(named), "line\n");
    EXPECT_EQ(capture.GetTexts(), std::vector<typ_String>{"line"});
}

TEST_F(DiaDiagnosticLogger, MessageBoxWithoutHookWritesStandardError) {
    Logger().AddMessageBoxSink(0);
    ::testing::internal::CaptureStderr();
    Logger().Log("no window yet", 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no window yet\n");
}

TEST_F(DiaDiagnosticLogger, TraceSinkWritesNowhereByDefaultOrToStandardError) {
    ::testing::internal::CaptureStderr();
    Logger().AddTraceSink(5);
    Logger().Log("silent", 5);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // Without this reset the next AddTraceSink would answer the silent sink from above, and the
    // new value of QN_TRACE would have no effect.
    Logger().Reset();
    setenv("QN_TRACE", "stderr", 1);
    ::testing::internal::CaptureStderr();
    Logger().AddTraceSink(5);
    Logger().Log("visible", 5);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "visible\n");
}

TEST_F(DiaDiagnosticLogger, ThrowingSinkIsPassedOver) {
    // The exception must neither leave Log nor keep the other sink from getting its line.
    struct Throwing : dia_Log {
        Throwing() : dia_Log("throwing", 5, static_cast<dia_LogKind>(101)) {}
        void Write(const dia_DiagnosticMessage&) override { throw std::runtime_error("full"); }
    };
    Logger().AddSink(std::make_unique<Throwing>());
    auto& capture = Capture(5, "after");
    EXPECT_NO_THROW(Logger().Log("still delivered", 5));
    EXPECT_EQ(capture.GetTexts(), std::vector<typ_String>{"still delivered"});
}
