/*
 * Runs one set of SQL statements over two tables with the same key columns, one for customers and
 * one for suppliers; the PartyKind only picks the table name. The four public getters fix that
 * kind and pass on to two private lookups, one giving address text joined for display, the other a
 * full record. The functions share no state, and each sends its own statement through the
 * DataModule. Insert and update do not run CheckDestination themselves, so its rules hold only
 * when the caller runs it first.
 */
#include "partners/Destinations.h"

#include "app/data/DataModule.h"

namespace quarvo {

namespace {

// Appended straight after a table name or a set list, hence the leading blank. Its two values are
// bound in this order, party code then destination code; CODCLI holds the supplier's code in
// FLUDEF.
const QString KeyCondition = QStringLiteral(" where CODCLI = ? and CODDEST = ?");

// destCode is both key and result: it is bound to the query first and changed only when no row
// comes back.
std::optional<DestinationAddress> addressLookup(DataModule& dm, PartyKind kind, const QString& partyCode,
                                                QString& destCode) {
    const auto row =
        dm.ReadOne(QStringLiteral("select INDIRIZZO, CITTA, CAP, PROVINCIA, RAGIONESOCIALE from ") +
                       destinationTable(kind) + KeyCondition,
                   {partyCode, destCode});
    if (!row) {
        destCode.clear();
        return std::nullopt;
    }
    // Both separators go in even when a part is empty: a CITTA of "Roma" with empty CAP and
    // PROVINCIA gives " Roma ".
    return DestinationAddress{
        row->text(QStringLiteral("INDIRIZZO")), row->text(QStringLiteral("RAGIONESOCIALE")),
        row->text(QStringLiteral("CAP")) + QLatin1Char(' ') + row->text(QStringLiteral("CITTA")) +
            QLatin1Char(' ') + row->text(QStringLiteral("PROVINCIA"))};
}

std::optional<records::TFLUDERecord> recordLookup(DataModule& dm, PartyKind kind, const QString& partyCode,
                                                  const QString& destCode) {
    // Both tables fill the same record type, so a column that ReadFLUDERecord needs must exist in
    // FLUDE and FLUDEF alike.
    const auto row = dm.ReadOne(QStringLiteral("select * from ") + destinationTable(kind) + KeyCondition,
                                {partyCode, destCode});
    if (!row) return std::nullopt;
    records::TFLUDERecord rec;
    records::ReadFLUDERecord(*row, rec);
    return rec;
}

} // namespace

// The name is joined into the SQL text because a table name cannot be a bound parameter.
QString destinationTable(PartyKind kind) {
    return kind == PartyKind::Customer ? QStringLiteral("FLUDE") : QStringLiteral("FLUDEF");
}

std::optional<DestinationAddress> GetIndirizzoDestinazioneCliente(DataModule& dm, const QString& partyCode,
                                                                  QString& destCode) {
    return addressLookup(dm, PartyKind::Customer, partyCode, destCode);
}

std::optional<DestinationAddress> GetIndirizzoDestinazioneFornitore(DataModule& dm, const QString& partyCode,
                                                                    QString& destCode) {
    return addressLookup(dm, PartyKind::Supplier, partyCode, destCode);
}

std::optional<records::TFLUDERecord> GetDestinazioneCliente(DataModule& dm, const QString& partyCode,
                                                            const QString& destCode) {
    return recordLookup(dm, PartyKind::Customer, partyCode, destCode);
}

std::optional<records::TFLUDERecord> GetDestinazioneFornitore(DataModule& dm, const QString& partyCode,
                                                              const QString& destCode) {
    return recordLookup(dm, PartyKind::Supplier, partyCode, destCode);
}

std::vector<db::Row> ListDestinations(DataModule& dm, PartyKind kind, const QString& partyCode) {
    const QString select = QStringLiteral("select * from ") + destinationTable(kind);
    // Sorting by party first keeps each party's destinations together. The code is not trimmed
    // here, so one made of blanks counts as a party.
    if (partyCode.isEmpty()) return dm.ReadRows(select + QStringLiteral(" order by CODCLI, CODDEST"));
    return dm.ReadRows(select + QStringLiteral(" where CODCLI = ? order by CODDEST"), {partyCode});
}

QString DestinationPickText(const records::TFLUDERecord& dest) {
    return dest.INDIRIZZO.trimmed() + QLatin1Char(' ') + dest.CITTA.trimmed();
}

// Values are trimmed for the test only, so a field of blanks counts as missing while the record
// stays unchanged.
std::optional<DestinationError> CheckDestination(const records::TFLUDERecord& dest) {
    if (dest.CODDEST.trimmed().isEmpty())
        return DestinationError{QStringLiteral("Codice destinazione mancante !"), DestinationField::Code};
    if (dest.RAGIONESOCIALE.trimmed().isEmpty())
        return DestinationError{QStringLiteral("Ragione sociale  mancante !"), DestinationField::Name};
    if (dest.INDIRIZZO.trimmed().isEmpty())
        return DestinationError{QStringLiteral("Indirizzo  mancante !"), DestinationField::Address};
    return std::nullopt;
}

QString InsertDestination(DataModule& dm, PartyKind kind, const records::TFLUDERecord& d) {
    return dm.ExecSql(
        QStringLiteral("Errore in POST "),
        QStringLiteral("insert into ") + destinationTable(kind) +
            QStringLiteral(" (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO, CITTA, PROVINCIA, CAP, "
                           "RESPONSABILE, TELEFONO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {d.CODCLI, d.CODDEST, d.RAGIONESOCIALE, d.INDIRIZZO, d.CITTA, d.PROVINCIA, d.CAP, d.RESPONSABILE,
         d.TELEFONO});
}

// Placeholders are filled by position: the seven set values, then the two of KeyCondition, so the
// codes come last here but first in the insert. They only find the row and are never rewritten, so
// a destination cannot be given a new code this way.
QString UpdateDestination(DataModule& dm, PartyKind kind, const records::TFLUDERecord& d) {
    return dm.ExecSql(
        QStringLiteral("Errore in POST "),
        QStringLiteral("update ") + destinationTable(kind) +
            QStringLiteral(" set RAGIONESOCIALE = ?, INDIRIZZO = ?, CITTA = ?, PROVINCIA = ?, CAP = ?, "
                           "RESPONSABILE = ?, TELEFONO = ?") +
            KeyCondition,
        {d.RAGIONESOCIALE, d.INDIRIZZO, d.CITTA, d.PROVINCIA, d.CAP, d.RESPONSABILE, d.TELEFONO, d.CODCLI,
         d.CODDEST});
}

// Surrounding blanks are cut from both codes before binding: "01 " looks for "01".
QString DeleteDestination(DataModule& dm, PartyKind kind, const QString& partyCode, const QString& destCode) {
    return dm.ExecSql(QStringLiteral("Errore in cancellazione Destinazione alternatica per Cliente"),
                      QStringLiteral("delete from ") + destinationTable(kind) + KeyCondition,
                      {partyCode.trimmed(), destCode.trimmed()});
}

} // namespace quarvo
