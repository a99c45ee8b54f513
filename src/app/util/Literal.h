#pragma once

#include <QString>

namespace quarvo {

// A QString from a text written in the source. Sources are UTF-8, so an accented Italian
// literal comes out as written.
inline QString S(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace quarvo
