/*
 * Cuts a picture file into its normal and disabled halves and puts them on buttons and actions as
 * one icon. Both LoadGlyph functions go through GlyphIcon, which answers from the cache or reads
 * the file and stores the result. Failures are not cached, only noted as reported, so a missing
 * file is looked for again at each call but announced once. The cache and the notes are shared
 * without a lock and the pictures are QPixmaps, so calls belong on the GUI thread.
 */
#include "app/framework/forms/ButtonGlyphs.h"

#include "app/framework/GlyphFiles.h"
#include "app/util/Messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSet>

namespace quarvo {

namespace {

QHash<QString, QIcon>& cache() {
    static QHash<QString, QIcon> c;
    return c;
}

QSet<QString>& reported() {
    static QSet<QString> r;
    return r;
}

// Bitmaps without alpha use the colour of their bottom-left pixel as the transparent one.
QPixmap half(const QImage& img, int index) {
    // An odd width loses its last column: 33 pixels give two halves of 16.
    const int w = img.width() / 2;
    QImage part = img.copy(index * w, 0, w, img.height());
    if (!part.hasAlphaChannel()) {
        const QRgb key = part.pixel(0, part.height() - 1);
        // Converted first because the source format has no alpha to clear, and in a palette image
        // setPixel would take an index, not a colour.
        part = part.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if (part.pixel(x, y) == key) part.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    return QPixmap::fromImage(part);
}

} // namespace

QIcon GlyphIcon(const QString& fileName) {
    const QString folder = GlyphFolder();
    // Lower case lets "Insert.bmp" and "insert.bmp" share one entry.
    const QString key = folder + fileName.toLower();
    auto it = cache().constFind(key);
    if (it != cache().constEnd()) return *it;
    const QString path = FindGlyphFile(folder, fileName);
    QImage img;
    if (path.isEmpty() || !img.load(path) || img.width() < 2) {
        // Without the folder every picture is missing: one message says it for all of them.
        const QString what = QDir(folder).exists() ? key : folder;
        if (!reported().contains(what)) {
            // Noted before the message, so a call made while it is open does not announce the same
            // thing again.
            reported().insert(what);
            Messages::error(QStringLiteral("Impossibile aprire il file \"%1\"").arg(folder + fileName));
        }
        return QIcon();
    }
    QIcon icon;
    icon.addPixmap(half(img, 0), QIcon::Normal);
    icon.addPixmap(half(img, 1), QIcon::Disabled);
    cache().insert(key, icon);
    return icon;
}

bool LoadGlyph(QAbstractButton* button, const QString& fileName) {
    if (!button) return false;
    QIcon icon = GlyphIcon(fileName);
    if (icon.isNull()) return false;
    button->setIcon(icon);
    return true;
}

bool LoadGlyph(QAction* action, const QString& fileName) {
    if (!action) return false;
    QIcon icon = GlyphIcon(fileName);
    if (icon.isNull()) return false;
    action->setIcon(icon);
    return true;
}

void ResetGlyphCache() {
    cache().clear();
    reported().clear();
}

} // namespace quarvo
