#pragma once

// Button pictures: files of the "glyps" folder beside the program, each holding two images
// side by side (normal and disabled). A missing or unreadable file is reported once per run
// (a missing folder once for all its files) and the button simply stays without picture, so
// the form always finishes building.

#include <QString>

class QAbstractButton;
class QAction;
class QIcon;

namespace quarvo {

// The icon of a picture file (normal + disabled modes); null icon when it cannot be read.
QIcon GlyphIcon(const QString& fileName);
// Puts the picture on a button or action; false when the file is missing or unreadable.
bool LoadGlyph(QAbstractButton* button, const QString& fileName);
bool LoadGlyph(QAction* action, const QString& fileName);
// Forgets which missing files were already reported, and cached pictures (tests).
void ResetGlyphCache();

#define QUARVO_GLYPH_LOADER(Name, File)                                                                      \
    inline bool LoadGlyph##Name(QAbstractButton* b) {                                                        \
        return LoadGlyph(b, QStringLiteral(File));                                                           \
    }

QUARVO_GLYPH_LOADER(Lockshut, "lockshut.bmp")
QUARVO_GLYPH_LOADER(Annulla, "annulla.bmp")
QUARVO_GLYPH_LOADER(Edit, "edit.bmp")
QUARVO_GLYPH_LOADER(Filesave, "filesave.bmp")
QUARVO_GLYPH_LOADER(Property, "property.bmp")
QUARVO_GLYPH_LOADER(Insert, "Insert.bmp")
QUARVO_GLYPH_LOADER(Copy, "Copy.bmp")
QUARVO_GLYPH_LOADER(FileNew, "fileNew.bmp")
QUARVO_GLYPH_LOADER(FileNew2, "fileNew.bmp")
QUARVO_GLYPH_LOADER(Calendar, "calendar.bmp")
QUARVO_GLYPH_LOADER(Conferma, "conferma.bmp")
QUARVO_GLYPH_LOADER(Calculat, "calculat.bmp")
QUARVO_GLYPH_LOADER(Print, "print.bmp")
QUARVO_GLYPH_LOADER(Arrow1ur, "arrow1ur.bmp")
QUARVO_GLYPH_LOADER(Show, "show.bmp")
QUARVO_GLYPH_LOADER(Cut, "cut.bmp")
QUARVO_GLYPH_LOADER(Abort, "abort.bmp")
QUARVO_GLYPH_LOADER(Retry, "retry.bmp")
QUARVO_GLYPH_LOADER(Redo, "redo.bmp")
QUARVO_GLYPH_LOADER(MailBox, "mailBox.bmp")
QUARVO_GLYPH_LOADER(Erase, "Erase.bmp")
QUARVO_GLYPH_LOADER(Report, "Report.bmp")
QUARVO_GLYPH_LOADER(Group, "Group.bmp")
QUARVO_GLYPH_LOADER(ZoomIn, "ZoomIn.bmp")
QUARVO_GLYPH_LOADER(ZoomOut, "ZoomOut.bmp")
QUARVO_GLYPH_LOADER(Import, "Import.bmp")
QUARVO_GLYPH_LOADER(Export, "Export.bmp")
QUARVO_GLYPH_LOADER(Gears, "gears.bmp")
QUARVO_GLYPH_LOADER(Monitor, "monitor.bmp")
QUARVO_GLYPH_LOADER(Arrow1d, "arrow1d.bmp")
QUARVO_GLYPH_LOADER(Arrow1u, "arrow1u.bmp")

#undef QUARVO_GLYPH_LOADER

} // namespace quarvo
