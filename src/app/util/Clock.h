#pragma once

#include <QDate>
#include <QDateTime>

namespace quarvo {

// "Today" and "now" of the program; tests fix them.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static void setFixed(const QDateTime& at);
    static void reset();
};

} // namespace quarvo
