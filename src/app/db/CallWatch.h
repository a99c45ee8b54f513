#pragma once

// The watch over the calls of one attachment (time limit, the operator's interruption) and the
// hand-over of calls to the call thread: not for code outside src/app/db.

#include "app/db/CallWaiter.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace Firebird {
class IAttachment;
}

namespace quarvo::db {

// How a watched call was stopped.
struct CallStop {
    enum class By { Nobody, Operator, TimeLimit };
    By by = By::Nobody;
    // The connection to the server was closed on the program's side.
    bool connectionClosed = false;
    bool stopped() const { return by != By::Nobody; }
};

// The calls on one attachment, one at a time. A call to a server that is still running when the
// time limit passes is stopped by a process-wide watchdog thread, which closes the connection on
// the program's side: the only way out of a wait for a server that does not answer (the server,
// when it runs again, rolls back what the connection left open). The operator may stop a call at
// any time: the embedded engine cancels the running statement; a server's connection is closed.
// A call a server was asked to cancel (cancelStatement) is still given up at the time limit if
// it has not ended by then: the server may never act on the cancel, or never get it.
//
// The calls of a work of several calls (a search of several statements) may be watched as one
// span: a stop that comes while none of them is in flight is kept, and the span's next call does
// not start. When the program ends, a call to a server is waited for a moment at most.
//
// The watch holds a reference of its own to the attachment while it watches it, so that a stop
// sent from another thread never reaches a handle that its owner has detached or let go
// meanwhile; the handle is only touched under the watch's lock.
class CallWatch {
public:
    CallWatch() = default;
    ~CallWatch();
    CallWatch(const CallWatch&) = delete;
    CallWatch& operator=(const CallWatch&) = delete;

    // Watches the calls on `att` (0 seconds: no time limit); unwatch() before it is let go.
    void watch(Firebird::IAttachment* att, bool remote, int timeLimitSeconds);
    void unwatch();

    // A call begins; when a stop was kept for the span, it does not: the stop is returned.
    [[nodiscard]] CallStop begin();
    CallStop end();
    // From any thread: stops the call in flight, if any (one a server was asked to cancel
    // included: its connection is closed now). In a span with no call in flight, the stop is
    // kept for the span's next call, and a server's connection is closed now.
    void interrupt();
    // From any thread: stops the call in flight, if any, and keeps the connection: a server is
    // asked to cancel it, as the embedded engine does (a reader that no longer wants its rows).
    // Asked again, the cancel is sent again. A call that has not ended at its time limit is given
    // up all the same (the limit counted from the call's start; while the limit is lifted, one
    // limit after the first cancel). In a span with no call in flight, the stop is kept for the
    // span's next call.
    void cancelStatement();
    // The calls from openSpan() to closeSpan() are one work's: a stop between two of them is
    // kept (see begin()). Both forget a stop kept.
    void openSpan();
    void closeSpan();
    // The program ends: from now on a call to a server is given up (its connection closed on the
    // program's side) once it has gone `wait` without an answer, counted from now for a call in
    // flight, whatever the time limit. A later watch() forgets it.
    void giveUpAfter(std::chrono::milliseconds wait);
    long long elapsedMs() const;
    // 0 while lifted or when there is none.
    int timeLimitSeconds() const;
    // The limit set by watch(), lifted or not (0: none).
    int configuredLimitSeconds() const;
    // While lifted, no call is stopped at the time limit (the operator may still stop it).
    void liftTimeLimit(bool lifted);
    // The embedded engine keeps a cancellation that came as its call ended for the next call:
    // it is dropped here.
    void dropLateCancel();

private:
    friend class Watchdog;
    using Clock = std::chrono::steady_clock;
    // The watchdog's look: stops a call past the time limit.
    void check(Clock::time_point now);
    void cancel(int kind);
    // Makes the watch known to the watchdog.
    void list();

    mutable std::mutex m_;
    Firebird::IAttachment* att_ = nullptr;
    bool remote_ = false;
    bool watched_ = false; // under a time limit
    bool listed_ = false;  // known to the watchdog
    Clock::duration limit_{};
    bool lifted_ = false;
    bool inFlight_ = false;
    Clock::time_point start_;
    // When the call in flight was first asked to cancel.
    Clock::time_point cancelledAt_;
    CallStop stop_;
    // A server was asked to cancel a call: a cancellation it kept for the next call is dropped.
    bool raisedOnServer_ = false;
    // A span is open, and the stop kept for its next call.
    bool span_ = false;
    CallStop kept_;
    // Since when calls are given up after `endingWait_` (giveUpAfter).
    std::optional<Clock::time_point> endingSince_;
    Clock::duration endingWait_{};
};

// Database calls of this thread are nested in a call of its own (or run on the call thread):
// they run as they are, inside the call that holds the attachment.
bool inCall();
// The thread waits for a call it handed over; its own calls meanwhile are refused.
bool waitingForCall();

class CallDepth {
public:
    CallDepth();
    ~CallDepth();
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;
};

// Runs fn(ctx) on the call thread while this thread waits through `waiter` (after a moment
// without an answer); what fn throws is thrown here.
void runHandedOver(CallWatch& watch, CallWaiter& waiter, void (*fn)(void*), void* ctx);

// Runs `attach` (the making of an attachment, which nothing can cancel) on a thread of its own
// while this thread waits for it up to `limitSeconds` (0: as long as it takes), through `waiter`
// when given (after a moment without an answer). An attach given up (the time limit, the
// operator) throws the stopped call's error, and its thread detaches what the attach makes
// afterwards. What `attach` throws is thrown here.
Firebird::IAttachment* runAttach(std::function<Firebird::IAttachment*()> attach, int limitSeconds,
                                 CallWaiter* waiter);

} // namespace quarvo::db
