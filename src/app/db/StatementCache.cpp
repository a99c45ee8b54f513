/*
 * Lends prepared statements by SQL text and takes them back for reuse. Lending moves a statement
 * out of kept_ and leaves a weak reference in lent_; returning reverses this, then evicts down to
 * capacity. keptCount_ must equal the total over the lists in kept_, so it changes with them.
 */
#include "app/db/StatementCache.h"

#include "app/db/PreparedStatement.h"

#include <algorithm>

namespace quarvo::db {

StatementCache::StatementCache(size_t capacity) : capacity_(capacity) {}

StatementCache::~StatementCache() {
    clear(HandleEnd::Free);
}

std::shared_ptr<PreparedStatement> StatementCache::acquire(Firebird::IAttachment* att,
                                                           Firebird::ITransaction* tr, const QString& sql) {
    std::shared_ptr<PreparedStatement> s;
    auto it = kept_.find(sql);
    if (it != kept_.end() && !it->empty()) {
        s = std::move(it->back());
        it->pop_back();
        --keptCount_;
        if (it->empty()) kept_.erase(it);
    } else {
        s = std::make_shared<PreparedStatement>(att, tr, sql);
    }
    s->inUse = true;
    s->lastUse = ++clock_;
    // Forget the lent ones whose users are gone.
    std::erase_if(lent_, [](const std::weak_ptr<PreparedStatement>& w) { return w.expired(); });
    lent_.push_back(s);
    return s;
}

void StatementCache::giveBack(const std::shared_ptr<PreparedStatement>& s) {
    s->inUse = false;
    std::erase_if(lent_, [&](const std::weak_ptr<PreparedStatement>& w) {
        auto p = w.lock();
        return !p || p == s;
    });
    // clear() may have freed it while it was lent; keeping it would hand a dead statement to a
    // later acquire.
    if (s->isFreed()) return;
    if (suspended_ || !s->isCacheable()) {
        s->free();
        return;
    }
    kept_[s->sql()].push_back(s);
    ++keptCount_;
    // With capacity 2 and two kept, a third return makes 3 and one eviction restores 2.
    while (keptCount_ > capacity_)
        evictOldest();
}

void StatementCache::track(const std::shared_ptr<PreparedStatement>& s) {
    std::erase_if(lent_, [](const std::weak_ptr<PreparedStatement>& w) { return w.expired(); });
    lent_.push_back(s);
}

void StatementCache::evictOldest() {
    auto oldestList = kept_.end();
    size_t oldestAt = 0;
    // lastUse is stamped at lending, not at return: a statement lent at 5 goes before one lent at
    // 9, even if it came back later.
    std::uint64_t oldest = UINT64_MAX;
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        for (size_t i = 0; i < it->size(); ++i)
            if ((*it)[i]->lastUse < oldest) {
                oldest = (*it)[i]->lastUse;
                oldestList = it;
                oldestAt = i;
            }
    if (oldestList == kept_.end()) return;
    (*oldestList)[oldestAt]->free();
    oldestList->erase(oldestList->begin() + static_cast<std::ptrdiff_t>(oldestAt));
    --keptCount_;
    if (oldestList->empty()) kept_.erase(oldestList);
}

void StatementCache::clear(HandleEnd how) {
    for (auto& list : kept_)
        for (auto& s : list)
            s->free(how);
    kept_.clear();
    keptCount_ = 0;
    for (auto& w : lent_)
        if (auto s = w.lock()) s->free(how);
    lent_.clear();
}

void StatementCache::suspend() {
    suspended_ = true;
    // Lent statements stay usable here; giveBack frees them if they return while suspended_ is
    // set.
    for (auto& list : kept_)
        for (auto& s : list)
            s->free();
    kept_.clear();
    keptCount_ = 0;
}

} // namespace quarvo::db
