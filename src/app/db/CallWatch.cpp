#include "app/db/CallWatch.h"

#include "app/db/EngineErrors.h"
#include "app/db/FirebirdApi.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

using namespace Firebird;

namespace quarvo::db {

namespace {

CallWaiter* g_waiter = nullptr;
thread_local int t_depth = 0;
thread_local int t_waiting = 0;
thread_local LongWork* t_work = nullptr;

} // namespace

LongWork::LongWork(QString what, QString ifStopped)
    : what_(std::move(what)), ifStopped_(std::move(ifStopped)) {}

long long LongWork::elapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

void LongWork::stop() {
    stopAsked_ = true;
    // Under the lock: the work cannot end and clear it meanwhile.
    std::lock_guard g(m_);
    if (stopCall_) stopCall_();
}

void LongWork::onStop(std::function<void()> stopCall) {
    std::lock_guard g(m_);
    stopCall_ = std::move(stopCall);
}

LongWorkScope::LongWorkScope(std::shared_ptr<LongWork> work) : work_(std::move(work)), outer_(t_work) {
    t_work = work_.get();
    if (g_waiter) g_waiter->longWorkBegan(work_);
}

LongWorkScope::~LongWorkScope() {
    t_work = outer_;
    work_->onStop({});
    if (g_waiter) g_waiter->longWorkEnded(work_);
}

LongWork* LongWorkScope::current() {
    return t_work;
}

void setCallWaiter(CallWaiter* waiter) {
    g_waiter = waiter;
}

CallWaiter* callWaiter() {
    return g_waiter;
}

bool inCall() {
    return t_depth > 0;
}

bool waitingForCall() {
    return t_waiting > 0;
}

CallDepth::CallDepth() {
    ++t_depth;
}

CallDepth::~CallDepth() {
    --t_depth;
}

// The thread that looks at the watched calls a few times a second. Made once and never destroyed:
// it may still look while the program ends.
class Watchdog {
public:
    static Watchdog& instance() {
        static Watchdog* const w = new Watchdog;
        return *w;
    }

    void add(CallWatch* w) {
        std::lock_guard g(m_);
        watches_.push_back(w);
        if (!started_) {
            started_ = true;
            std::thread([this] { run(); }).detach();
        }
        cv_.notify_one();
    }

    void remove(CallWatch* w) {
        std::lock_guard g(m_);
        std::erase(watches_, w);
    }

private:
    void run() {
        std::unique_lock lock(m_);
        for (;;) {
            if (watches_.empty())
                cv_.wait(lock);
            else
                cv_.wait_for(lock, std::chrono::milliseconds(200));
            const auto now = std::chrono::steady_clock::now();
            for (CallWatch* w : watches_)
                w->check(now);
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::vector<CallWatch*> watches_;
    bool started_ = false;
};

CallWatch::~CallWatch() {
    unwatch();
}

void CallWatch::watch(IAttachment* att, bool remote, int timeLimitSeconds) {
    unwatch();
    {
        std::lock_guard g(m_);
        // Kept alive for the stops sent from other threads until unwatch(), whatever its owner
        // does with it meanwhile (a detach, a release).
        if (att) att->addRef();
        att_ = att;
        remote_ = remote;
        limit_ = std::chrono::seconds(std::max(timeLimitSeconds, 0));
        raisedOnServer_ = false;
        endingSince_.reset();
        // Only a server may stop answering: the embedded engine works in this process.
        watched_ = remote && timeLimitSeconds > 0;
    }
    if (watched_) list();
}

void CallWatch::list() {
    {
        std::lock_guard g(m_);
        if (listed_) return;
        listed_ = true;
    }
    Watchdog::instance().add(this);
}

void CallWatch::unwatch() {
    bool wasListed;
    IAttachment* att;
    {
        std::lock_guard g(m_);
        att = std::exchange(att_, nullptr);
        wasListed = std::exchange(listed_, false);
        watched_ = false;
    }
    if (wasListed) Watchdog::instance().remove(this);
    // The last reference when the owner has detached it: nothing is sent to the server then, and
    // a handle its owner abandoned keeps the owner's reference.
    if (att) att->release();
}

CallStop CallWatch::begin() {
    const auto now = Clock::now();
    std::lock_guard g(m_);
    // Stopped between two calls of its span: it does not start.
    if (kept_.stopped()) return kept_;
    inFlight_ = true;
    start_ = now;
    stop_ = {};
    return {};
}

CallStop CallWatch::end() {
    std::lock_guard g(m_);
    inFlight_ = false;
    return stop_;
}

void CallWatch::interrupt() {
    std::lock_guard g(m_);
    if (!inFlight_) {
        if (!span_ || kept_.connectionClosed) return;
        kept_.by = CallStop::By::Operator;
        // The connection is closed now, as for a call in flight: nothing more goes to a server
        // that may not answer.
        if (remote_ && att_) {
            kept_.connectionClosed = true;
            cancel(fb_cancel_abort);
        }
        return;
    }
    if (!att_ || stop_.connectionClosed) return;
    stop_.by = CallStop::By::Operator;
    stop_.connectionClosed = remote_;
    cancel(remote_ ? fb_cancel_abort : fb_cancel_raise);
}

void CallWatch::cancelStatement() {
    std::lock_guard g(m_);
    if (!inFlight_) {
        if (span_ && !kept_.stopped()) kept_.by = CallStop::By::Operator;
        return;
    }
    if (!att_ || stop_.connectionClosed) return;
    if (!stop_.stopped()) {
        stop_.by = CallStop::By::Operator;
        cancelledAt_ = Clock::now();
    }
    if (remote_) raisedOnServer_ = true;
    // Sent again when asked again: a server may have lost the first one.
    cancel(fb_cancel_raise);
}

void CallWatch::openSpan() {
    std::lock_guard g(m_);
    span_ = true;
    kept_ = {};
}

void CallWatch::closeSpan() {
    std::lock_guard g(m_);
    span_ = false;
    kept_ = {};
}

void CallWatch::giveUpAfter(std::chrono::milliseconds wait) {
    {
        std::lock_guard g(m_);
        if (!remote_ || !att_) return;
        endingSince_ = Clock::now();
        endingWait_ = wait;
    }
    list();
}

void CallWatch::check(Clock::time_point now) {
    std::lock_guard g(m_);
    if (!inFlight_ || !att_ || stop_.connectionClosed) return;
    if (endingSince_ && now - std::max(start_, *endingSince_) >= endingWait_) {
        stop_.by = CallStop::By::TimeLimit;
        stop_.connectionClosed = true;
        cancel(fb_cancel_abort);
        return;
    }
    if (!watched_) return;
    // A call asked to cancel that still runs is given up as any other: the server may never act
    // on the cancel. While the limit is lifted, it gets one limit from the cancel.
    const bool cancelled = stop_.stopped();
    if (lifted_ && !cancelled) return;
    if (now - (lifted_ ? cancelledAt_ : start_) < limit_) return;
    stop_.by = CallStop::By::TimeLimit;
    stop_.connectionClosed = true;
    cancel(fb_cancel_abort);
}

void CallWatch::cancel(int kind) {
    // Called with m_ held: the attachment cannot go meanwhile. Neither kind waits for the
    // server: a raise sets a mark that the engine reads, an abort shuts the socket.
    try {
        att_->cancelOperation(fb::status(), kind);
    } catch (const FbException&) {
        // A call that cannot be cancelled ends by itself; the watch has no caller to tell.
    }
}

void CallWatch::dropLateCancel() {
    std::lock_guard g(m_);
    if (!att_ || (remote_ && !std::exchange(raisedOnServer_, false))) return;
    try {
        att_->cancelOperation(fb::status(), fb_cancel_disable);
        att_->cancelOperation(fb::status(), fb_cancel_enable);
    } catch (const FbException&) {
        // No cancel is pending then: there is nothing left to drop.
    }
}

long long CallWatch::elapsedMs() const {
    std::lock_guard g(m_);
    if (!inFlight_) return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

int CallWatch::timeLimitSeconds() const {
    std::lock_guard g(m_);
    return watched_ && !lifted_
               ? static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(limit_).count())
               : 0;
}

int CallWatch::configuredLimitSeconds() const {
    std::lock_guard g(m_);
    return watched_ ? static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(limit_).count()) : 0;
}

void CallWatch::liftTimeLimit(bool lifted) {
    std::lock_guard g(m_);
    lifted_ = lifted;
}

namespace {

struct Job {
    void (*fn)(void*);
    void* ctx;
    std::exception_ptr error;
    std::atomic<bool> done{false};
};

// The thread that runs the calls handed over by a waiting thread, one at a time. Made once and
// never destroyed: a call may still run while the program ends.
class CallThread {
public:
    static CallThread& instance() {
        static CallThread* const t = new CallThread;
        return *t;
    }

    void submit(Job& job) {
        std::lock_guard g(m_);
        jobs_.push_back(&job);
        queued_.store(true, std::memory_order_release);
        work_.notify_one();
    }

    // A short call is over before a thread could be woken: both sides look for a moment first.
    static bool soon(const std::atomic<bool>& flag) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinUs);
        do {
            for (int i = 0; i < 64; ++i)
                if (flag.load(std::memory_order_acquire)) return true;
        } while (std::chrono::steady_clock::now() < until);
        return flag.load(std::memory_order_acquire);
    }

    // Waits up to `ms` for the job; true when done.
    bool waitFor(Job& job, int ms) {
        if (soon(job.done)) {
            // The call thread may still be inside its lock: through it once.
            std::lock_guard g(m_);
            return true;
        }
        std::unique_lock lock(m_);
        return done_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return job.done.load(); });
    }

    void waitDone(Job& job) {
        std::unique_lock lock(m_);
        done_.wait(lock, [&] { return job.done.load(); });
    }

private:
    CallThread() {
        std::thread([this] { run(); }).detach();
    }

    void run() {
        // Every call here runs inside the call of the thread that handed it over.
        CallDepth depth;
        std::unique_lock lock(m_);
        for (;;) {
            if (jobs_.empty()) {
                lock.unlock();
                (void)soon(queued_);
                lock.lock();
            }
            work_.wait(lock, [this] { return !jobs_.empty(); });
            Job* job = jobs_.front();
            jobs_.pop_front();
            queued_.store(!jobs_.empty(), std::memory_order_relaxed);
            lock.unlock();
            try {
                job->fn(job->ctx);
            } catch (...) {
                job->error = std::current_exception();
            }
            lock.lock();
            job->done = true;
            done_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Job*> jobs_;
    std::atomic<bool> queued_{false};
    static constexpr int kSpinUs = 50;
};

class HandedOverCall : public PendingCall {
public:
    // Made on the waiting thread, whose long work the call is part of.
    HandedOverCall(CallWatch& watch, Job& job)
        : watch_(watch), job_(job), partOfLongWork_(LongWorkScope::current() != nullptr) {}
    bool finished() const override { return job_.done.load(); }
    long long elapsedMs() const override { return watch_.elapsedMs(); }
    int timeLimitSeconds() const override { return watch_.timeLimitSeconds(); }
    void interrupt() override { watch_.interrupt(); }
    bool partOfLongWork() const override { return partOfLongWork_; }

private:
    CallWatch& watch_;
    Job& job_;
    const bool partOfLongWork_;
};

// A short call is waited for without a word: the window is not kept alive until this passes.
constexpr int kQuietWaitMs = 100;

} // namespace

void runHandedOver(CallWatch& watch, CallWaiter& waiter, void (*fn)(void*), void* ctx) {
    Job job{fn, ctx, {}, {}};
    CallThread& thread = CallThread::instance();
    thread.submit(job);
    if (!thread.waitFor(job, kQuietWaitMs)) {
        HandedOverCall call(watch, job);
        ++t_waiting;
        try {
            waiter.wait(call);
        } catch (...) {
            // The call still runs on the attachment: it must end before anything else is done.
            thread.waitDone(job);
            --t_waiting;
            throw;
        }
        --t_waiting;
        thread.waitDone(job);
    }
    if (job.error) std::rethrow_exception(job.error);
}

namespace {

// An attach run on a thread of its own, shared by that thread and the one waiting for it.
struct AttachJob {
    std::mutex m;
    std::condition_variable doneCv;
    bool done = false;
    bool givenUp = false;
    IAttachment* att = nullptr;
    std::exception_ptr error;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    long long elapsedMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    }
    bool isDone() {
        std::lock_guard g(m);
        return done;
    }
};

class PendingAttach : public PendingCall {
public:
    PendingAttach(AttachJob& job, int limitSeconds) : job_(job), limitSeconds_(limitSeconds) {}
    bool finished() const override { return job_.isDone() || interrupted_ || pastLimit(); }
    long long elapsedMs() const override { return job_.elapsedMs(); }
    int timeLimitSeconds() const override { return limitSeconds_; }
    void interrupt() override { interrupted_ = true; }
    bool interrupted() const { return interrupted_; }
    bool pastLimit() const { return limitSeconds_ > 0 && job_.elapsedMs() >= limitSeconds_ * 1000LL; }

private:
    AttachJob& job_;
    int limitSeconds_;
    std::atomic<bool> interrupted_{false};
};

} // namespace

IAttachment* runAttach(std::function<IAttachment*()> attach, int limitSeconds, CallWaiter* waiter) {
    auto job = std::make_shared<AttachJob>();
    std::thread([job, attach = std::move(attach)] {
        IAttachment* att = nullptr;
        std::exception_ptr error;
        try {
            att = attach();
        } catch (...) {
            error = std::current_exception();
        }
        std::unique_lock lock(job->m);
        if (job->givenUp) {
            lock.unlock();
            // Nobody waits for it any more: the server answered late.
            if (att) {
                try {
                    att->detach(fb::status());
                } catch (const FbException&) {
                    att->release();
                }
            }
            return;
        }
        job->att = att;
        job->error = error;
        job->done = true;
        job->doneCv.notify_all();
    }).detach();

    const auto limit = std::chrono::seconds(limitSeconds);
    bool byOperator = false;
    {
        std::unique_lock lock(job->m);
        // A server that answers at once is waited for without a word.
        job->doneCv.wait_for(lock, std::chrono::milliseconds(kQuietWaitMs), [&] { return job->done; });
        if (!job->done) {
            if (waiter) {
                lock.unlock();
                PendingAttach call(*job, limitSeconds);
                ++t_waiting;
                try {
                    waiter->wait(call);
                } catch (...) {
                    --t_waiting;
                    std::lock_guard g(job->m);
                    if (!job->done) job->givenUp = true;
                    throw;
                }
                --t_waiting;
                byOperator = call.interrupted();
                lock.lock();
            } else if (limitSeconds > 0) {
                job->doneCv.wait_until(lock, job->start + limit, [&] { return job->done; });
            } else {
                job->doneCv.wait(lock, [&] { return job->done; });
            }
        }
        if (!job->done) {
            job->givenUp = true;
            throw callStoppedError(!byOperator, limitSeconds, true);
        }
    }
    if (job->error) std::rethrow_exception(job->error);
    return job->att;
}

} // namespace quarvo::db
