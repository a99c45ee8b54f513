// The end of the program stops every wait for something outside it, whichever thread waits, and
// no later wait runs its work until the end is over.
#include "app/util/OutsideWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

const OutsideWaitTexts kTexts{QStringLiteral("Attesa della stampante"),
                              QStringLiteral("la stampante \"prova\""),
                              QStringLiteral("la stampa"),
                              {}};

TEST(OutsideWaits, TheEndStopsTheWaitsOfEveryThreadAndRunsNoLaterWork) {
    // A thread without the window's waiter, on a work that never ends by itself, with an hour's limit.
    std::promise<void> started;
    std::optional<OutsideEnd> end;
    std::thread other([&] {
        end = WaitOutside(kTexts, 3600, [&](const OutsideStop& stop) {
            started.set_value();
            while (!stop.sleep(50)) {
            }
            return false;
        });
    });
    started.get_future().wait();
    EndOutsideWaits();
    other.join();
    EXPECT_EQ(end, OutsideEnd::Interrupted);

    bool ran = false;
    const auto work = [&ran](const OutsideStop&) {
        ran = true;
        return true;
    };
    EXPECT_EQ(WaitOutside(kTexts, 60, work), OutsideEnd::Interrupted);
    EXPECT_FALSE(ran);
    ResumeOutsideWaits();
    EXPECT_EQ(WaitOutside(kTexts, 60, work), OutsideEnd::Done);
    EXPECT_TRUE(ran);
}

// What a work leaves to do after its wait runs where nobody waits: the wait is over before it
// ends, and the end of the program asks it to stop and waits for it.
TEST(OutsideWaits, WhatAWorkLeavesRunsAfterItsWaitUntilTheProgramFinishesIt) {
    std::promise<void> started;
    std::atomic<bool> restRuns{false}, restDone{false};
    std::optional<OutsideEnd> end;
    std::thread other([&] {
        end = WaitOutside(kTexts, 3600, [&](const OutsideStop& stop) {
            started.set_value();
            while (!stop.sleep(50)) {
            }
            stop.afterwards([&restRuns, &restDone](const OutsideStop& finish) {
                restRuns = true;
                while (!finish.sleep(50)) {
                }
                restDone = true;
            });
            return false;
        });
    });
    started.get_future().wait();
    EndOutsideWaits();
    other.join();
    EXPECT_EQ(end, OutsideEnd::Interrupted);
    EXPECT_FALSE(restDone);
    FinishOutsideWork();
    EXPECT_TRUE(restRuns);
    EXPECT_TRUE(restDone);
    ResumeOutsideWaits();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
