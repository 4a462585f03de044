/*
 * Reports a fatal signal on standard error, then lets the signal's default action end the process.
 * Installation registers an alternate stack and one shared handler for each signal in the table.
 * The handler looks its name up in that same table, writes the line piece by piece and raises the
 * signal again.
 */
#include "core/dia/fatalsignal.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

struct FatalSignal {
    int number;
    const char* name;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"},
};

constexpr std::size_t kAltStackSize = 64 * 1024;
alignas(16) char s_altStack[kAltStackSize];

// Only async-signal-safe calls from here on: write, signal, raise.
void WriteText(const char* text) {
    std::size_t left = std::strlen(text);
    // write may accept only part of the text, so the loop resumes after the bytes already taken.
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

void WriteNumber(int number) {
    // Digits are filled in from the end; twelve bytes hold the longest case, -2147483648, with its
    // terminator.
    char digits[12];
    char* p = digits + sizeof digits;
    *--p = '\0';
    unsigned value =
        number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (number < 0)
        *--p = '-';
    WriteText(p);
}

void OnFatalSignal(int number) {
    const char* name = "unknown";
    for (const auto& signal : kFatalSignals) {
        if (signal.number == number)
            name = signal.name;
    }
    WriteText("Fatal signal ");
    WriteNumber(number);
    WriteText(" (");
    WriteText(name);
    WriteText("): the program ends\n");
    // The signal is blocked while its handler runs, so the raised one takes effect, with the
    // default action, once the handler returns.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

} // namespace

void dia_InstallFatalSignalHandlers() {
    stack_t stack{};
    stack.ss_sp = s_altStack;
    stack.ss_size = kAltStackSize;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const auto& signal : kFatalSignals)
        sigaction(signal.number, &action, nullptr);
}
