/*
 * Holds the firm's own record for the whole program and derives the printout headings from it.
 * SetIntesta loads the record into the shared values and then rebuilds the client code and
 * headings, which are copies: after a change to the record they stay old until SetIntesta runs
 * again.
 */
#include "app/shell/FirmData.h"

#include "app/data/DataModule.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

namespace quarvo {

FirmDataValues& FirmData() {
    // Created at the first call and kept until the program ends, so references to it stay valid.
    static FirmDataValues values;
    return values;
}

bool LoadDittaRec(DataModule& dm, TFDITTRecord& rec) {
    std::optional<db::Row> row;
    try {
        row = dm.ReadOne(QStringLiteral("select * from fditt where CodDitta = ?"), {FirmCode});
        if (!row) return false;
        // Filled apart and copied only when complete, so an error while reading leaves the
        // caller's record whole.
        TFDITTRecord read;
        records::readRecord(*row, read);
        rec = read;
        return true;
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
}

namespace {

QString townPart(const TFDITTRecord& r) {
    // Gives for example "20100 Milano (MI)". The blanks and brackets are written even when the
    // fields are empty.
    return r.Cap.trimmed() + QLatin1Char(' ') + r.Localita.trimmed() + QStringLiteral(" (") +
           r.Provincia.trimmed() + QLatin1Char(')');
}

} // namespace

QString BuildHeadingTwoLines(const TFDITTRecord& r) {
    return r.RagioneSociale.trimmed() + QStringLiteral("\r\n") + r.Indirizzo.trimmed() +
           QStringLiteral("   ") + townPart(r) + QLatin1Char(' ');
}

QString BuildHeadingOneLine(const TFDITTRecord& r) {
    return r.RagioneSociale.trimmed() + QLatin1Char(' ') + r.Indirizzo.trimmed() + QLatin1Char(' ') +
           townPart(r) + QLatin1Char(' ');
}

QStringList BuildHeadingLines(const TFDITTRecord& r) {
    return {r.RagioneSociale.trimmed(),
            QString(),
            r.Indirizzo.trimmed() + QStringLiteral("  ") + r.Telefono.trimmed(),
            townPart(r),
            r.CFiscale.trimmed(),
            r.PIva.trimmed()};
}

void SetIntesta(DataModule& dm) {
    FirmDataValues& f = FirmData();
    // Without a row, or after an error already shown by LoadDittaRec, the earlier client code and
    // headings remain in use.
    if (!LoadDittaRec(dm, f.DittaRec)) return;
    Settings().ClientCode = f.DittaRec.Flag2.trimmed();
    f.HeadingTwoLines = BuildHeadingTwoLines(f.DittaRec);
    f.HeadingOneLine = BuildHeadingOneLine(f.DittaRec);
    f.HeadingLines = BuildHeadingLines(f.DittaRec);
}

} // namespace quarvo
