#pragma once

#include <QString>

namespace quarvo {

// The "glyps" folder of the program folder.
QString GlyphFolder();
// Full path of a picture file of a folder, matching its name without regard to case
// ("Insert.bmp" finds "insert.bmp"); empty when there is none.
QString FindGlyphFile(const QString& folder, const QString& fileName);

} // namespace quarvo
