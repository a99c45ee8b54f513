#pragma once

// Database::guarded, the one way the db layer calls the client library on an attachment: not
// for code outside src/app/db.

#include "app/db/CallWatch.h"
#include "app/db/Database.h"
#include "app/db/FirebirdApi.h"

#include <optional>
#include <type_traits>

namespace quarvo::db {

template <class F> auto Database::handOver(CallWaiter& waiter, F& body) -> decltype(body()) {
    using R = decltype(body());
    if constexpr (std::is_void_v<R>) {
        runHandedOver(
            *watch_, waiter, [](void* c) { (*static_cast<F*>(c))(); }, &body);
    } else {
        std::optional<R> result;
        auto job = [&] { result.emplace(body()); };
        runHandedOver(
            *watch_, waiter, [](void* c) { (*static_cast<decltype(job)*>(c))(); }, &job);
        return std::move(*result);
    }
}

template <class F> auto Database::guarded(Transaction* tx, Handing handing, F&& body) -> decltype(body()) {
    using R = decltype(body());
    // A thread that waits for its call may not reach the attachment meanwhile (a timer's call
    // from the wait's event loop): refused before anything else.
    if (waitingForCall()) throw busyWithAnotherCallError();
    if (inCall()) return body();
    CallWaiter* waiter = handing == Handing::MayHandOver ? callWaiter() : nullptr;
    if (waiter && !waiter->waitsOnThisThread()) waiter = nullptr;
    // A work stopped between two of its calls: the next one does not start.
    if (const CallStop kept = watch_->begin(); kept.stopped()) throw stoppedCall(kept, tx);
    [[maybe_unused]] std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
    try {
        // Calls nested in this one run as they are: on the call thread, or here.
        if (waiter) {
            if constexpr (std::is_void_v<R>)
                handOver(*waiter, body);
            else
                result.emplace(handOver(*waiter, body));
        } else {
            CallDepth depth;
            if constexpr (std::is_void_v<R>)
                body();
            else
                result.emplace(body());
        }
    } catch (const Firebird::FbException&) {
        const CallStop stop = watch_->end();
        if (stop.stopped()) throw stoppedCall(stop, tx);
        throw;
    } catch (...) {
        const CallStop stop = watch_->end();
        if (stop.stopped()) callStoppedLate(stop);
        throw;
    }
    if (const CallStop stop = watch_->end(); stop.stopped()) callStoppedLate(stop);
    if constexpr (!std::is_void_v<R>) return std::move(*result);
}

} // namespace quarvo::db
