#include "app/util/OutsideWait.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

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
    OutsideWaitTexts texts;
    bool done = false;
    bool completed = false;
    bool stopAsked = false;
    std::exception_ptr error;
    // What the work left to do after it returned; `leftRest` once it did.
    std::function<void(const OutsideStop&)> rest;
    bool leftRest = false;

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

void OutsideStop::tell(const OutsideWaitTexts& texts) const {
    std::lock_guard g(state_->m);
    state_->texts = texts;
}

void OutsideStop::afterwards(std::function<void(const OutsideStop&)> rest) const {
    std::lock_guard g(state_->m);
    state_->rest = std::move(rest);
}

namespace {

class Pending final : public PendingOutside {
public:
    Pending(int limitSeconds, OutsideWaitState& state) : limitSeconds_(limitSeconds), state_(state) {}
    OutsideWaitTexts texts() const override {
        std::lock_guard g(state_.m);
        return state_.texts;
    }
    bool finished() const override { return state_.isDone() || interrupted_ || pastLimit(); }
    long long elapsedMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    }
    int timeLimitSeconds() const override { return limitSeconds_; }
    // The work is told at once: what it does meanwhile is no longer wanted.
    void interrupt() override {
        interrupted_ = true;
        std::lock_guard g(state_.m);
        if (state_.done) return;
        state_.stopAsked = true;
        state_.cv.notify_all();
    }
    bool interrupted() const { return interrupted_; }
    Clock::time_point deadline() const { return start_ + std::chrono::seconds(limitSeconds_); }

private:
    bool pastLimit() const { return limitSeconds_ > 0 && Clock::now() >= deadline(); }

    const int limitSeconds_;
    OutsideWaitState& state_;
    const Clock::time_point start_ = Clock::now();
    std::atomic<bool> interrupted_{false};
};

// The waits in flight on every thread, and whether the program has ended them.
struct Waits {
    std::mutex m;
    std::vector<Pending*> inFlight;
    bool ended = false;
};

Waits& waits() {
    static Waits w;
    return w;
}

// Keeps a wait among those in flight while it lives; false when the program has ended them.
class InFlight {
public:
    explicit InFlight(Pending& pending) : pending_(pending) {
        std::lock_guard g(waits().m);
        if (waits().ended) return;
        waits().inFlight.push_back(&pending_);
        registered_ = true;
    }
    ~InFlight() {
        if (!registered_) return;
        std::lock_guard g(waits().m);
        std::erase(waits().inFlight, &pending_);
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
    bool registered() const { return registered_; }

private:
    Pending& pending_;
    bool registered_ = false;
};

} // namespace

void EndOutsideWaits() {
    std::lock_guard g(waits().m);
    waits().ended = true;
    for (Pending* p : waits().inFlight)
        p->interrupt();
}

bool OutsideWaitsEnded() {
    std::lock_guard g(waits().m);
    return waits().ended;
}

void ResumeOutsideWaits() {
    std::lock_guard g(waits().m);
    waits().ended = false;
}

namespace {
const QString kAtTheEnd = QStringLiteral("alla chiusura del programma");
} // namespace

QString InterruptedByText() {
    return OutsideWaitsEnded() ? kAtTheEnd : QStringLiteral("dall'operatore");
}

QString OutsideWaitsEndedText() {
    return QStringLiteral("stampa interrotta ") + kAtTheEnd;
}

QString SecondsText(int seconds) {
    return seconds == 1 ? QStringLiteral("1 secondo") : QStringLiteral("%1 secondi").arg(seconds);
}

namespace {

// The work threads still running what their works left to do, and the stop they look at.
struct Rests {
    std::mutex m;
    std::vector<std::unique_ptr<QThread>> threads;
    std::shared_ptr<OutsideWaitState> stop = std::make_shared<OutsideWaitState>();

    ~Rests() { finish(); }

    // Keeps `thread` until it has ended; those already ended go.
    void keep(std::unique_ptr<QThread> thread) {
        std::lock_guard g(m);
        std::erase_if(threads, [](const std::unique_ptr<QThread>& t) { return t->isFinished(); });
        threads.push_back(std::move(thread));
    }

    void finish() {
        {
            std::lock_guard g(stop->m);
            stop->stopAsked = true;
            stop->cv.notify_all();
        }
        for (;;) {
            std::unique_ptr<QThread> thread;
            {
                std::lock_guard g(m);
                if (threads.empty()) break;
                thread = std::move(threads.back());
                threads.pop_back();
            }
            thread->wait();
        }
        std::lock_guard g(stop->m);
        stop->stopAsked = false;
    }
};

Rests& rests() {
    static Rests r;
    return r;
}

} // namespace

void FinishOutsideWork() {
    rests().finish();
}

OutsideEnd WaitOutside(const OutsideWaitTexts& texts, int limitSeconds,
                       const std::function<bool(const OutsideStop&)>& work) {
    auto state = std::make_shared<OutsideWaitState>();
    state->texts = texts;
    Pending pending(limitSeconds, *state);
    const InFlight inFlight(pending);
    if (!inFlight.registered()) return OutsideEnd::Interrupted;
    // A thread of Qt's own, with the event dispatcher a child process of the work needs.
    // The rest's stop, taken here: the thread may outlive this wait.
    std::unique_ptr<QThread> worker(QThread::create([state, &work, restStop = rests().stop] {
        bool completed = false;
        std::exception_ptr error;
        try {
            completed = work(OutsideStop(state));
        } catch (...) {
            error = std::current_exception();
        }
        std::function<void(const OutsideStop&)> rest;
        {
            std::lock_guard g(state->m);
            state->done = true;
            state->completed = completed;
            state->error = error;
            rest = std::move(state->rest);
            state->leftRest = static_cast<bool>(rest);
            state->cv.notify_all();
        }
        // The wait may be over from here on: nothing of its caller's is touched.
        if (!rest) return;
        try {
            rest(OutsideStop(restStop));
        } catch (...) {
            // Nobody waits for it to say what went wrong.
        }
    }));
    worker->start();
    // The work is told to stop and waited for, however this wait ends: it never outlives it. What
    // it left to do afterwards goes on where nobody waits.
    const auto stopAndJoin = [&] {
        bool leftRest = false;
        {
            std::unique_lock lock(state->m);
            if (!state->done) {
                state->stopAsked = true;
                state->cv.notify_all();
            }
            state->cv.wait(lock, [&] { return state->done; });
            leftRest = state->leftRest;
        }
        if (leftRest)
            rests().keep(std::move(worker));
        else
            worker->wait();
    };
    // Over: the work ended, or an interruption came, within the quiet wait.
    bool over;
    {
        std::unique_lock lock(state->m);
        over = state->cv.wait_for(lock, std::chrono::milliseconds(kQuietWaitMs),
                                  [&] { return state->done || state->stopAsked; });
    }
    if (!over) {
        OutsideWaiter* waiter = g_waiter && g_waiter->waitsOnThisThread() ? g_waiter : nullptr;
        try {
            if (waiter) {
                waiter->wait(pending);
            } else {
                std::unique_lock lock(state->m);
                // The stop is asked only by an interruption (the end of the program) until the wait ends.
                const auto ended = [&] { return state->done || state->stopAsked; };
                if (limitSeconds > 0)
                    state->cv.wait_until(lock, pending.deadline(), ended);
                else
                    state->cv.wait(lock, ended);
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
