/*
 * A forked child raises SIGINT or SIGTERM twice: the first must only be recorded, the second must
 * kill the child, which the parent reads from its wait status.
 */
#include "app/StopSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace app {
namespace {

// In a child process, so this test program keeps the signals' usual meaning.
TEST(StopSignals, TheFirstSignalIsNotedAndASecondEndsTheProcess) {
    for (const int signal : {SIGINT, SIGTERM}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (StopSignal().load() != 0) ::_exit(10);
            InstallStopSignalHandlers();
            std::raise(signal);
            if (StopSignal().load() != signal) ::_exit(11);
            // The default action ends the child here; exit codes 10, 11 and 12 tell the parent
            // which expectation failed.
            std::raise(signal);  // no handler any more
            ::_exit(12);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

TEST(StopSignals, ExitCodesAndNames) {
    // 128 plus the signal number: SIGINT is 2, SIGTERM 15.
    EXPECT_EQ(ExitCodeForSignal(SIGINT), 130);
    EXPECT_EQ(ExitCodeForSignal(SIGTERM), 143);
    EXPECT_STREQ(SignalName(SIGINT), "SIGINT");
    EXPECT_STREQ(SignalName(SIGTERM), "SIGTERM");
}

}  // namespace
}  // namespace app
