/*
 * Gives start-up its fixed formats, caption texts and firm identity, and tests conditions for the
 * caller to report. The checks show no message themselves: the answer comes back as a text, empty
 * when all is well, or as a bool. LoadFirmAndCurrency() reads the firm row first and sets up the
 * working currency after it.
 */
#include "app/shell/StartUp.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace quarvo {

void ApplyFixedFormats() {
    // The C locale gives "." decimals and "," thousands; dates and times are written by our
    // own formatters as "dd/mm/yyyy" and "hh:mm".
    QLocale::setDefault(QLocale::c());
}

QString ApplicationTitle() {
    return QStringLiteral("QU.A.R.VO. EL - Vortan Software Bellmoor");
}

QString VersionLabelText() {
    return QStringLiteral("Vers.") + QStringLiteral("PRO+") + QStringLiteral(" ") +
           QStringLiteral("8.4.7-eF1.8") + QStringLiteral("   ");
}

QString VersionNumberText() {
    return QStringLiteral("1.0.0 EF1.9");
}

QString MainWindowCaption(const QDateTime& now, const QString& currency) {
    return QStringLiteral("QUARVO Vers.") + QStringLiteral("EL 1.0.0") + QStringLiteral(" - SDI Morvi") +
           QStringLiteral(" - ") + now.date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
           now.time().toString(QStringLiteral("HH:mm")) + QStringLiteral("  ") + currency;
}

FirmIdentity LoadFirmAndCurrency(DataModule& dm) {
    // DittaRec and the heading texts; a missing row leaves them as they were.
    SetIntesta(dm);
    const TFDITTRecord& r = DittaRec();
    FirmIdentity f;
    f.codDitta = static_cast<int>(r.CodDitta);
    f.found = f.codDitta != 0;
    f.ragioneSociale = r.RagioneSociale;
    f.piva = r.PIva;
    f.valutaRow = r.valuta;
    // The working currency, its euro base and its decimals.
    CurrencyService currency(dm);
    currency.InitCompanyCurrency(FirmCode);
    LoadCurrencyDecimals(dm, ValutaDitta());
    f.valuta = ValutaDitta();
    return f;
}

// A missing row has codDitta 0 and gives false. Blanks count as empty, and one of the two texts
// filled in is enough for false.
bool FirmIdentityMissing(const FirmIdentity& f) {
    return f.codDitta == 1 && f.ragioneSociale.trimmed().isEmpty() && f.piva.trimmed().isEmpty();
}

QString DatabaseVersionWarning(DataModule& dm) {
    try {
        // Only tests that the column can be read: the value is dropped, and a db::DbError of
        // whatever cause ends in the warning.
        dm.ReadOne(QStringLiteral(" select scarico_Iva from FPAGA where 1 = 1 "));
        return QString();
    } catch (const db::DbError&) {
        return QStringLiteral("              ATTENZIONE !!!!!!                         \r\n"
                              " Versione NON aggiornata :Tabella Pagamenti da Modificare!!");
    }
}

// Policy "1" with order policy "12" gives error 1, "2" with "12" gives error 2, and "2" with "21"
// passes. Other values of PoliticaSconti are not compared.
QString DiscountPolicyError(const ProgramSettings& s) {
    if (s.PoliticaSconti == QLatin1String("1") && s.PoliticaScontiOrdine.contains(QLatin1Char('2')))
        return QStringLiteral("Politica gestione sconti errata. errore 1");
    if (s.PoliticaSconti == QLatin1String("2") && !s.PoliticaScontiOrdine.startsWith(QLatin1Char('2')))
        return QStringLiteral("Politica gestione sconti errata. errore 2");
    return QString();
}

bool CaprodBusyMarkerExists(const QString& programFolder) {
    // No separator is added here, so programFolder has to end with one.
    return QFileInfo::exists(programFolder + QStringLiteral("CPBUSY.txt"));
}

QString SingleInstanceKey(const QString& programFolder, const QString& user) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()).toUtf8());
    // Keeps folder and user apart: without it "/a" with "bc" and "/ab" with "c" would hash alike.
    h.addData(QByteArrayView("\n"));
    h.addData(user.toUtf8());
    return QStringLiteral("quarvo-") + QString::fromLatin1(h.result().toHex().left(16));
}

} // namespace quarvo
