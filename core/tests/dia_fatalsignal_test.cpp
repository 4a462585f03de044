/*
 * Child processes install the handlers and then die, by std::raise for the listed signals and by a
 * real memory fault, while the parent checks the signal and the text on standard error.
 * KilledBySignal holds only if the signal itself ends the child, so a handler that logged and then
 * exited normally would fail.
 */
#include "core/dia/fatalsignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mman.h>

namespace {

struct SignalCase {
    int number;
    const char* line;
};

const SignalCase kSignalCases[] = {
    {SIGSEGV, "Fatal signal 11 \\(SIGSEGV\\): the program ends"},
    {SIGFPE, "Fatal signal 8 \\(SIGFPE\\): the program ends"},
    {SIGABRT, "Fatal signal 6 \\(SIGABRT\\): the program ends"},
};

} // namespace

TEST(DiaFatalSignalDeathTest, LogsALineAndEndsByTheSignal) {
    // The threadsafe style runs the test binary anew for the child instead of going on from a bare
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& c : kSignalCases) {
        SCOPED_TRACE(c.number);
        EXPECT_EXIT(
            {
                dia_InstallFatalSignalHandlers();
                std::raise(c.number);
            },
            ::testing::KilledBySignal(c.number), c.line);
    }
}

TEST(DiaFatalSignalDeathTest, ReportsARealFault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dia_InstallFatalSignalHandlers();
            // A page that may not be touched: a real fault, not undefined behaviour in the code.
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
        },
        ::testing::KilledBySignal(SIGSEGV), "Fatal signal 11 \\(SIGSEGV\\)");
}
