#pragma once

// Database::guarded, the one way the db layer calls the client library on an attachment: not
// for code outside src/app/db.

#include "app/db/CallWatch.h"
#include "app/db/Database.h"
#include "app/db/FirebirdApi.h"

#include <optional>
#include <type_traits>

namespace quarvo::db {

// Refused at once: a thread that waits for its call must not queue behind it.
DbError busyWithAnotherCallError();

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
    if (inCall()) return body();
    if (waitingForCall()) throw busyWithAnotherCallError();
    CallDepth depth;
    CallWaiter* waiter = handing == Handing::MayHandOver ? callWaiter() : nullptr;
    if (waiter && !waiter->waitsOnThisThread()) waiter = nullptr;
    watch_->begin();
    [[maybe_unused]] std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
    try {
        if constexpr (std::is_void_v<R>) {
            if (waiter)
                handOver(*waiter, body);
            else
                body();
        } else {
            result.emplace(waiter ? handOver(*waiter, body) : body());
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
