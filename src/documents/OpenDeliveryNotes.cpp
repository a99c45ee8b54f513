/*
 * Lists the open notes a document can take over and the open lines of one note, and reduces a
 * chosen head to the key and references needed later. Both lists run on table names given by the
 * query, which pass through checkedTable before entering the SQL text, while other values are
 * bound. The destination address is not a stored column: it is added to each head after the read.
 */
#include "documents/OpenDeliveryNotes.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/ComputedColumns.h"
#include "app/util/Literal.h"
#include "partners/Destinations.h"

#include <QRegularExpression>

namespace quarvo {

namespace {

// A table name cannot be bound as a parameter, so it must be a plain identifier: "ftess " becomes
// "FTESS", while "FTESS t" throws. The upper case also matters to ListOpenDeliveryNotes, which
// compares the name with "FTESS".
QString checkedTable(const QString& name) {
    static const QRegularExpression plain(S("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!plain.match(name.trimmed()).hasMatch()) throw db::DbError(S("Nome tabella non valido: ") + name);
    return name.trimmed().toUpper();
}

// The common conditions on a head or line table under `alias` ("t." or empty).
QString openConditions(const QString& alias, const OpenNotesQuery& q, db::Params& params) {
    // TIPO is a fixed-width column: "BC" is stored as "BC ", which an equality (blank-padded)
    // matches and a like does not.
    QStringList typeTests;
    // Each value is pushed together with its placeholder, here and below; the order of the text
    // and of the parameters must stay the same.
    for (const QString& type : q.sourceTypes) {
        typeTests << alias + S("TIPO = ?");
        params.push_back(type.trimmed());
    }
    // Without patterns no type is a source type.
    QString sql = typeTests.isEmpty() ? S("1 = 0") : S("(") + typeTests.join(S(" or ")) + S(")");
    sql += S(" and ") + alias + S("C_CLIFOR = ? and ") + alias + S("DOCUMENTATA = 'N' and ") + alias +
           S("N_DOCUMENTO not starting with 'FSV'");
    params.push_back(q.party.trimmed());
    // Leaves out single notes by type, number and date; the party is already fixed by the
    // condition above.
    for (const NoteKey& k : q.excluded) {
        sql += S(" and not (") + alias + S("TIPO = ? and ") + alias + S("N_DOCUMENTO = ? and ") + alias +
               S("D_DOCUMENTO = ?)");
        params.push_back(k.tipo.trimmed());
        params.push_back(k.number.trimmed());
        params.push_back(k.date);
    }
    return sql;
}

// Gives one blank, not an empty text, when the note has no destination or its address is not
// found.
QString destinationText(DataModule& dm, const QString& party, const QString& destination) {
    if (destination.trimmed().isEmpty()) return S(" ");
    QString code = destination.trimmed();
    const auto a = GetIndirizzoDestinazioneCliente(dm, party.trimmed(), code);
    if (!a) return S(" ");
    return a->address.trimmed() + S(" ") + a->place.trimmed();
}

// The destination's address, computed for each note.
struct NoteDestination {
    QVariant text;
};

ComputedColumns noteDestination(DataModule& dm) {
    // The function keeps a reference to the data module, which must outlive the returned columns.
    return ComputedColumns::Of<NoteDestination>(
        [&dm](const db::Row& r) {
            return NoteDestination{destinationText(dm, r.text(S("C_CLIFOR")), r.text(S("L_DESTINAZIONE")))};
        },
        {{"DEST_DESCRI", "varchar(200)", &NoteDestination::text}});
}

} // namespace

// DOCUMENTA always comes first, even when blank; the linked types follow only when filled.
QStringList SourceTypes(const records::TFTIPDOCRecord& t) {
    QStringList out{t.DOCUMENTA.trimmed()};
    for (const QString& linked : {t.COLLEGATO, t.COLLEGATO1, t.COLLEGATO2})
        if (!linked.trimmed().isEmpty()) out << linked.trimmed();
    return out;
}

std::vector<db::Row> ListOpenDeliveryNotes(DataModule& dm, const OpenNotesQuery& q) {
    const QString table = checkedTable(q.headTable);
    const ComputedColumns destination = noteDestination(dm);
    db::Params params;
    QString sql;
    if (table == QLatin1String("FTESS")) {
        // The outer join keeps notes that have no extension row; their ex columns are then NULL.
        // TIPO and the other key columns exist in both tables, hence the "t." alias in the
        // conditions.
        sql = S("select t.*, ex.CODDEST, ex.TIPODOCRIF, ex.RIFNUMRIGA, ex.IDDOCUMENTO, ex.DATA, ex.NUMITEM, "
                "ex.CODICECIG, ex.CODICECUP, ex.CODICECOMMCONV, ") +
              destination.selectList() +
              S(" from FTESS t left outer join FTESS_DEXT ex on "
                "ex.TIPO = t.TIPO and ex.C_CLIFOR = t.C_CLIFOR and ex.N_DOCUMENTO = t.N_DOCUMENTO and "
                "ex.D_DOCUMENTO = t.D_DOCUMENTO where ") +
              openConditions(S("t."), q, params) + S(" order by t.D_DOCUMENTO, t.N_DOCUMENTO");
    } else {
        // The star is qualified because Firebird does not accept a bare * beside other columns.
        sql = S("select ") + table + S(".*, ") + destination.selectList() + S(" from ") + table +
              S(" where ") + openConditions(QString(), q, params) + S(" order by D_DOCUMENTO, N_DOCUMENTO");
    }
    std::vector<db::Row> rows = dm.ReadRows(sql, params);
    // Fills in the destination on each row; until then DEST_DESCRI does not hold the address.
    for (db::Row& r : rows)
        destination.complete(r);
    return rows;
}

// The head must carry the four key columns. Lines already taken over are left out, so a note
// loaded in part gives just its remaining lines.
std::vector<db::Row> ListOpenNoteLines(DataModule& dm, const OpenNotesQuery& q, const db::Row& head) {
    const QString table = checkedTable(q.lineTable);
    return dm.ReadRows(
        S("select * from ") + table +
            S(" where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? and "
              "DOCUMENTATA = 'N' and N_DOCUMENTO not starting with 'FSV' order by PROGRESSIVO"),
        {head.text(S("TIPO")).trimmed(), head.text(S("C_CLIFOR")).trimmed(), head.date(S("D_DOCUMENTO")),
         head.text(S("N_DOCUMENTO")).trimmed()});
}

PickedNote PickedNoteOf(const db::Row& head) {
    // A column the head table lacks gives an empty text, so heads of different tables can be
    // passed. The date below is read without this test and has to be present.
    const auto text = [&head](const char* column) {
        return head.has(S(column)) ? head.text(S(column)).trimmed() : QString();
    };
    PickedNote p;
    p.tipo = text("TIPO");
    p.party = text("C_CLIFOR");
    p.date = head.date(S("D_DOCUMENTO"));
    p.number = text("N_DOCUMENTO");
    p.destination = text("L_DESTINAZIONE");
    p.customerReference = text("VS_RIFERIMENTO");
    p.ownReference = text("NS_RIFERIMENTO");
    return p;
}

} // namespace quarvo
