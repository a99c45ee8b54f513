#pragma once

// How a thread that must stay responsive (the window's) waits for its database calls. The db
// layer knows no widget: the program installs a waiter that shows the waiting state; without
// one (services, tests of services, command-line tools) every call runs on its caller's thread,
// under the time limit all the same.

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace quarvo::db {

class DbError;

// Work of the database that takes long as a whole (the upgrade of a database at its opening):
// the program's waiter tells the operator so once, in the work's own words, whichever thread
// runs it, and the calls of the work say nothing of their own meanwhile.
class LongWork {
public:
    // `what` says what goes on; `ifStopped` what stopping it does.
    LongWork(QString what, QString ifStopped);
    const QString& what() const { return what_; }
    const QString& ifStopped() const { return ifStopped_; }
    long long elapsedMs() const;
    // From any thread: the operator stops the work. The call in flight is stopped (by what the
    // work set with onStop) and the work ends at its next step (stopAsked()).
    void stop();
    bool stopAsked() const { return stopAsked_.load(); }
    // What stops the work's call in flight; empty once the work no longer runs.
    void onStop(std::function<void()> stopCall);

private:
    const QString what_;
    const QString ifStopped_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<bool> stopAsked_{false};
    std::mutex m_;
    std::function<void()> stopCall_;
};

// While it lives, `work` runs on this thread: the program's waiter is told when it begins and
// ends, and the calls this thread makes meanwhile are part of it. The work's onStop is cleared
// when it ends.
class LongWorkScope {
public:
    explicit LongWorkScope(std::shared_ptr<LongWork> work);
    ~LongWorkScope();
    LongWorkScope(const LongWorkScope&) = delete;
    LongWorkScope& operator=(const LongWorkScope&) = delete;
    // The work this thread runs, or null.
    static LongWork* current();

private:
    std::shared_ptr<LongWork> work_;
    LongWork* outer_;
};

// What a call made while its thread waits for another is refused with, at once: a thread that
// waits for its call must not queue behind it.
DbError busyWithAnotherCallError();

// A call of the database that runs on the call thread while its caller waits.
class PendingCall {
public:
    virtual ~PendingCall() = default;
    // The call has returned (with its rows or its error).
    virtual bool finished() const = 0;
    // Milliseconds since the call started.
    virtual long long elapsedMs() const = 0;
    // Seconds after which a server that does not answer is given up (0: no limit).
    virtual int timeLimitSeconds() const = 0;
    // The operator stops the call: the engine cancels it (a server's connection is closed on
    // the program's side) and the call returns with its error.
    virtual void interrupt() = 0;
    // The call is one of a long work's (LongWork), which tells the wait by itself.
    virtual bool partOfLongWork() const { return false; }
};

class CallWaiter {
public:
    virtual ~CallWaiter() = default;
    // True when the calling thread hands its calls to the call thread and waits through wait().
    virtual bool waitsOnThisThread() const = 0;
    // Returns once `call` has finished; meanwhile the thread keeps its window alive and, after a
    // few seconds, shows that it is waiting. Database calls made on this thread meanwhile (a
    // timer's) are refused at once.
    virtual void wait(PendingCall& call) = 0;
    // A long work began or ended, on any thread (LongWorkScope).
    virtual void longWorkBegan(const std::shared_ptr<LongWork>& work) { (void)work; }
    virtual void longWorkEnded(const std::shared_ptr<LongWork>& work) { (void)work; }
};

// The program's waiter (null: none). Set before the first call and kept while calls run.
void setCallWaiter(CallWaiter* waiter);
CallWaiter* callWaiter();

} // namespace quarvo::db
