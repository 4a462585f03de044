// The fate of a hardware fault or abort: the program cannot go on with memory in an unknown
// state, so it writes one line to standard error and ends by the signal.
#pragma once

// Installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (on their own stack, so a
// stack overflow is reported too). Each writes "Fatal signal <number> (<name>): the program
// ends" and re-raises the signal with its default action. Calling it again changes nothing.
void dia_InstallFatalSignalHandlers();
