#pragma once

#include "app/util/Settings.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace quarvo {

class DataModule;

// The empty date the document editors compare their dates with.
inline QDate NullDate() {
    return Settings().NullDate;
}

// Fixed number and date formats: the program never follows the system locale.
void ApplyFixedFormats();

QString ApplicationTitle();
// "Vers.PRO+ 8.4.7-eF1.8   "
QString VersionLabelText();
// "1.0.0 EF1.9"
QString VersionNumberText();
// "QUARVO Vers.EL 1.0.0 - SDI Morvi - dd.mm.yyyy - hh:mm  " + currency
QString MainWindowCaption(const QDateTime& now, const QString& currency);

// The firm row as start-up needs it.
struct FirmIdentity {
    bool found = false; // a row with CODDITTA 1 exists
    int codDitta = 0;   // 0 without a row
    QString ragioneSociale;
    QString piva;
    QString valutaRow; // VALUTA of the row
    QString valuta;    // the working currency (ValutaDitta)
};
// Loads the firm's row and the working currency with its decimals.
FirmIdentity LoadFirmAndCurrency(DataModule& dm);
// True when the firm-data form must be forced: the firm's row exists with an empty name and an
// empty VAT number.
bool FirmIdentityMissing(const FirmIdentity& f);

// Empty when the database has the expected payment table; otherwise the version warning.
QString DatabaseVersionWarning(DataModule& dm);
// Empty when the two discount policies agree; otherwise "... errore 1" or "... errore 2".
QString DiscountPolicyError(const ProgramSettings& s);
// True when the marker "CPBUSY.txt" is in the program folder.
bool CaprodBusyMarkerExists(const QString& programFolder);

// Name of the local socket that keeps one copy per program folder and user.
QString SingleInstanceKey(const QString& programFolder, const QString& user);

} // namespace quarvo
