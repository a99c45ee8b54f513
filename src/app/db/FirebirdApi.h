#pragma once

// The db layer's own access to fbclient's object API: not for code outside src/app/db.

#include <firebird/Interface.h>

#include <QDate>
#include <QTime>

#include <utility>

namespace quarvo::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// The status every call of this thread passes: each call clears it and throws FbException on
// failure, so one object serves every call (none is made per value read).
Firebird::ThrowStatusWrapper* status();

// One reference to an interface object of the client. Letting go of an object that was not
// closed closes it the hard way (a blob is cancelled, a cursor closed, a statement freed), so an
// error half-way never leaks it. close()/free()/commit()... release the object themselves on
// success: call dismiss() after them.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    ~Ref() { reset(); }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // The object was closed (and so released) by the call just made.
    void dismiss() { p_ = nullptr; }
    void reset(T* p = nullptr) {
        if (p_) p_->release();
        p_ = p;
    }

private:
    T* p_ = nullptr;
};

// Keeps a handle of a connection to a server that was lost or given up, for good: it is never
// used nor released again. A server that stopped answering may keep its socket open without
// reading it, so any call that reaches it, a release included, could wait forever; and the client
// library's objects of a lost connection refer to each other, so letting go of one (a statement)
// leaves another (its open cursor) pointing at freed memory. A few bytes per lost connection.
void abandon(Firebird::IReferenceCounted* handle);

// Parameter-block builders are disposed, not released.
class Xpb {
public:
    Xpb(unsigned kind);
    ~Xpb();
    Xpb(const Xpb&) = delete;
    Xpb& operator=(const Xpb&) = delete;
    Firebird::IXpbBuilder* operator->() const { return b_; }
    unsigned length() const;
    const unsigned char* buffer() const;

private:
    Firebird::IXpbBuilder* b_;
};

// Day 0 of the engine's dates is 17 November 1858, Julian day 2400001.
constexpr qint64 kEpochJulianDay = 2400001;
inline ISC_DATE encodeDate(const QDate& d) {
    return static_cast<ISC_DATE>(d.toJulianDay() - kEpochJulianDay);
}
inline QDate decodeDate(ISC_DATE d) {
    return QDate::fromJulianDay(d + kEpochJulianDay);
}
inline ISC_TIME encodeTime(const QTime& t) {
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}
inline QTime decodeTime(ISC_TIME t) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

} // namespace quarvo::db::fb
