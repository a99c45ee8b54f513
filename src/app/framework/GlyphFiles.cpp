/*
 * Finds picture files in a folder, trying the exact name before it scans the folder for one that
 * differs only in case.
 */
#include "app/framework/GlyphFiles.h"

#include "app/util/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace quarvo {

QString GlyphFolder() {
    // ProgramFolder has to end with a slash, since the folder name is appended directly.
    return Settings().ProgramFolder + QStringLiteral("glyps/");
}

QString FindGlyphFile(const QString& folder, const QString& fileName) {
    QDir dir(folder);
    if (!dir.exists()) return QString();
    const QString exact = dir.filePath(fileName);
    if (QFileInfo::exists(exact)) return exact;
    const QStringList all = dir.entryList(QDir::Files);
    for (const QString& f : all)
        if (f.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return QString();
}

} // namespace quarvo
