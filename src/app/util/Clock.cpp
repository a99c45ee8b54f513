/*
 * Gives the current time from one process-wide fixed value while that is valid, otherwise from the
 * system clock.
 */
#include "app/util/Clock.h"

namespace quarvo {

namespace {
QDateTime& fixedAt() {
    static QDateTime t;
    return t;
}
} // namespace

QDateTime Clock::now() {
    return fixedAt().isValid() ? fixedAt() : QDateTime::currentDateTime();
}
void Clock::setFixed(const QDateTime& at) {
    fixedAt() = at;
}
void Clock::reset() {
    fixedAt() = QDateTime();
}

} // namespace quarvo
