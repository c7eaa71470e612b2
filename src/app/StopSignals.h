#pragma once

#include <atomic>

namespace app {

// SIGINT and SIGTERM ask the app to stop. The handler does nothing but note which signal
// came (in a lock-free atomic, safe to write from a handler); the frame loops read it
// between frames and end the run in order. The handler is reset by its first signal, so
// a second SIGINT or SIGTERM ends the process at once should a loop not get round to
// stopping.
//
// Installed before SDL starts, which then leaves the two signals alone.
void InstallStopSignalHandlers();

// 0 while no stop signal has come, else its number (SIGINT or SIGTERM).
const std::atomic<int>& StopSignal();

// 128 + `signal`: how a run that a signal stopped before its work was done exits.
int ExitCodeForSignal(int signal);

// "SIGINT", "SIGTERM", else "a signal".
const char* SignalName(int signal);

}  // namespace app
