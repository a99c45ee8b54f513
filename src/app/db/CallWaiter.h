#pragma once

// How a thread that must stay responsive (the window's) waits for its database calls. The db
// layer knows no widget: the program installs a waiter that shows the waiting state; without
// one (services, tests of services, command-line tools) every call runs on its caller's thread,
// under the time limit all the same.

namespace quarvo::db {

class DbError;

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
};

// The program's waiter (null: none). Set before the first call and kept while calls run.
void setCallWaiter(CallWaiter* waiter);
CallWaiter* callWaiter();

} // namespace quarvo::db
