#include "app/StopSignals.h"

#include <csignal>

namespace app {
namespace {

static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// The one piece of process-wide state the app has: a signal handler has nowhere else to
// write.
std::atomic<int> stopSignal{0};

void NoteStopSignal(int signal) {
    stopSignal.store(signal, std::memory_order_relaxed);
}

}  // namespace

void InstallStopSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const std::atomic<int>& StopSignal() {
    return stopSignal;
}

int ExitCodeForSignal(int signal) {
    return 128 + signal;
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

}  // namespace app
