// Whether a process group still runs: a member that has ended and waits to be reaped (which may
// wait for ever where nobody reaps orphans) runs no more.
#include "app/util/ProcessGroup.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

TEST(ProcessGroup, AGroupWhoseOnlyMemberWaitsToBeReapedRunsNoMore) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A group of its own, then nothing until it is killed.
        ::setsid();
        const char c = 1;
        (void)!::write(ready[1], &c, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    EXPECT_TRUE(ProcessGroupRuns(child));

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    // Ended, and left unreaped.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(ProcessGroupRuns(child));

    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_FALSE(ProcessGroupRuns(child));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
