#include "app/util/OutsideWait.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace quarvo {

namespace {

OutsideWaiter* g_waiter = nullptr;

// A short wait is waited for without a word: the window is not kept alive until this passes.
constexpr int kQuietWaitMs = 100;

using Clock = std::chrono::steady_clock;

} // namespace

// Shared by the waiting thread and the work's.
struct OutsideWaitState {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool completed = false;
    bool stopAsked = false;
    std::exception_ptr error;

    bool isDone() {
        std::lock_guard g(m);
        return done;
    }
};

void setOutsideWaiter(OutsideWaiter* waiter) {
    g_waiter = waiter;
}

OutsideWaiter* outsideWaiter() {
    return g_waiter;
}

bool OutsideStop::asked() const {
    std::lock_guard g(state_->m);
    return state_->stopAsked;
}

bool OutsideStop::sleep(int ms) const {
    std::unique_lock lock(state_->m);
    return state_->cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return state_->stopAsked; });
}

namespace {

class Pending final : public PendingOutside {
public:
    Pending(const OutsideWaitTexts& texts, int limitSeconds, OutsideWaitState& state)
        : texts_(texts), limitSeconds_(limitSeconds), state_(state) {}
    const OutsideWaitTexts& texts() const override { return texts_; }
    bool finished() const override { return state_.isDone() || interrupted_ || pastLimit(); }
    long long elapsedMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    }
    int timeLimitSeconds() const override { return limitSeconds_; }
    void interrupt() override { interrupted_ = true; }
    bool interrupted() const { return interrupted_; }
    Clock::time_point deadline() const { return start_ + std::chrono::seconds(limitSeconds_); }

private:
    bool pastLimit() const { return limitSeconds_ > 0 && Clock::now() >= deadline(); }

    const OutsideWaitTexts& texts_;
    const int limitSeconds_;
    OutsideWaitState& state_;
    const Clock::time_point start_ = Clock::now();
    std::atomic<bool> interrupted_{false};
};

} // namespace

QString SecondsText(int seconds) {
    return seconds == 1 ? QStringLiteral("1 secondo") : QStringLiteral("%1 secondi").arg(seconds);
}

OutsideEnd WaitOutside(const OutsideWaitTexts& texts, int limitSeconds,
                       const std::function<bool(const OutsideStop&)>& work) {
    auto state = std::make_shared<OutsideWaitState>();
    Pending pending(texts, limitSeconds, *state);
    // A thread of Qt's own, with the event dispatcher a child process of the work needs.
    const std::unique_ptr<QThread> worker(QThread::create([state, &work] {
        bool completed = false;
        std::exception_ptr error;
        try {
            completed = work(OutsideStop(state));
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard g(state->m);
        state->done = true;
        state->completed = completed;
        state->error = error;
        state->cv.notify_all();
    }));
    worker->start();
    // The work is told to stop and waited for, however this wait ends: it never outlives it.
    const auto stopAndJoin = [&] {
        {
            std::lock_guard g(state->m);
            if (!state->done) {
                state->stopAsked = true;
                state->cv.notify_all();
            }
        }
        worker->wait();
    };
    bool done;
    {
        std::unique_lock lock(state->m);
        done = state->cv.wait_for(lock, std::chrono::milliseconds(kQuietWaitMs), [&] { return state->done; });
    }
    if (!done) {
        OutsideWaiter* waiter = g_waiter && g_waiter->waitsOnThisThread() ? g_waiter : nullptr;
        try {
            if (waiter) {
                waiter->wait(pending);
            } else {
                std::unique_lock lock(state->m);
                if (limitSeconds > 0)
                    state->cv.wait_until(lock, pending.deadline(), [&] { return state->done; });
                else
                    state->cv.wait(lock, [&] { return state->done; });
            }
        } catch (...) {
            stopAndJoin();
            throw;
        }
    }
    stopAndJoin();
    if (state->error) std::rethrow_exception(state->error);
    if (state->completed) return OutsideEnd::Done;
    return pending.interrupted() ? OutsideEnd::Interrupted : OutsideEnd::TimeLimit;
}

} // namespace quarvo
