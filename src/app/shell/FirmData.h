#pragma once

#include "app/records/FirmRecords.h"

#include <QString>
#include <QStringList>

namespace quarvo {

class DataModule;

using records::TFDITTRecord;

// The firm's own data (FDITT row 1) and the heading texts of printouts built from it.
struct FirmDataValues {
    TFDITTRecord DittaRec;
    // Name, line break, address, three blanks, postcode, blank, town, " (", province, ") ".
    QString HeadingTwoLines;
    // Name, address, postcode, town, " (", province, ") " separated by single blanks.
    QString HeadingOneLine;
    // Six lines: name; empty; address and telephone; postcode, town and (province); fiscal
    // code; VAT number.
    QStringList HeadingLines;
};

FirmDataValues& FirmData();
inline TFDITTRecord& DittaRec() {
    return FirmData().DittaRec;
}

// The firm's code: its row in FDITT.
constexpr int FirmCode = 1;

// Reads FDITT row 1 into `rec`. False, with `rec` unchanged, when there is no row (or the
// table cannot be read: the error is shown).
bool LoadDittaRec(DataModule& dm, TFDITTRecord& rec);

// Loads DittaRec and, when the row exists, sets ClientCode, the headings and the firm
// password; without the row all of them stay as they were.
void SetIntesta(DataModule& dm);

// The heading texts of a firm record (every part trimmed).
QString BuildHeadingTwoLines(const TFDITTRecord& rec);
QString BuildHeadingOneLine(const TFDITTRecord& rec);
QStringList BuildHeadingLines(const TFDITTRecord& rec);

} // namespace quarvo
