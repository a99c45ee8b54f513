/*
 * Moves one document from its live tables to the archive, and fills the _PRT tables used for
 * printing. ArchiveDocument works in one transaction: it copies the head, then the lines, and
 * deletes the live rows only after both copies succeeded. Its INSERT statements are built by
 * buildCopy from the database catalogue, so they follow the columns the two tables really have.
 * The print functions all end in insertRows, which pulls rows one at a time from a callback. Those
 * that return a text run through WithPrintConnection, which begins, commits or rolls back a
 * transaction on the second connection.
 */
#include "app/data/ArchiveCopy.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/util/Messages.h"

#include <QHash>

namespace quarvo {

namespace {

// How a NULL of a copied column is written into the archive.
enum class NullAs { Kept, EmptyText, Zero, ZeroDate };

// One entry of the lists below. buildCopy treats a column that is not listed as Kept, so a new
// table column needs an entry only if its NULL has to be replaced.
struct CopiedColumn {
    const char* name;
    NullAs nullAs;
};

// Head columns with their NULL rule; the key columns are never NULL.
const CopiedColumn headColumns[] = {
    {"TIPO", NullAs::Kept},
    {"C_CLIFOR", NullAs::Kept},
    {"D_DOCUMENTO", NullAs::Kept},
    {"N_DOCUMENTO", NullAs::Kept},
    {"DOCUMENTATA", NullAs::Kept},
    {"CO_PAGAMENTO", NullAs::EmptyText},
    {"BANCA_APPOGGIO", NullAs::EmptyText},
    {"BANCA_AGENZIA", NullAs::EmptyText},
    {"BANCA_ABI_CAB", NullAs::EmptyText},
    {"BANCA_IBAN", NullAs::EmptyText},
    {"BANCA_CIN", NullAs::EmptyText},
    {"BANCA_SWIFT", NullAs::EmptyText},
    {"RIF_BANCA", NullAs::EmptyText},
    {"BANCA_CODICE_ISO", NullAs::EmptyText},
    {"N_ORDINE", NullAs::EmptyText},
    {"D_ORDINE", NullAs::ZeroDate},
    {"NS_RIFERIMENTO", NullAs::EmptyText},
    {"VS_RIFERIMENTO", NullAs::EmptyText},
    {"L_DESTINAZIONE", NullAs::EmptyText},
    {"A_MEZZO", NullAs::EmptyText},
    {"CAUSALE", NullAs::EmptyText},
    {"PORTO", NullAs::EmptyText},
    {"N_COLLI", NullAs::Zero},
    {"PESO", NullAs::Zero},
    {"UM_PESO", NullAs::EmptyText},
    {"DATARICHIESTA", NullAs::ZeroDate},
    {"DATAEVASIONE", NullAs::ZeroDate},
    {"ASPETTOBENI", NullAs::EmptyText},
    {"D_INIZIOTRAS", NullAs::ZeroDate},
    {"H_INIZIOTRAS", NullAs::EmptyText},
    {"M_INIZIOTRAS", NullAs::EmptyText},
    {"C_AGENTE", NullAs::EmptyText},
    {"C_VETTORE", NullAs::EmptyText},
    {"SCONTO", NullAs::Zero},
    {"SPESE_NOIVA", NullAs::Zero},
    {"DSPESE_NOIVA", NullAs::EmptyText},
    {"SPESE_IVA", NullAs::Zero},
    {"PSPESE_IVA", NullAs::Zero},
    {"BOLLI", NullAs::Zero},
    {"DBOLLI", NullAs::EmptyText},
    {"SPESE_TRASPORTO", NullAs::Zero},
    {"TOT_IMPONIBILE", NullAs::Zero},
    {"TOT_DOCUMENTO", NullAs::Zero},
    {"TRANSNUM", NullAs::EmptyText},
    {"VALUTA", NullAs::EmptyText},
    {"NOTA1", NullAs::EmptyText},
    {"NOTA2", NullAs::EmptyText},
    {"VOLUME", NullAs::Zero},
};

// Line columns with their NULL rule. MOVITRANS is a number (the stock transaction).
const CopiedColumn lineColumns[] = {
    {"TIPO", NullAs::Kept},
    {"D_DOCUMENTO", NullAs::Kept},
    {"C_CLIFOR", NullAs::Kept},
    {"N_DOCUMENTO", NullAs::Kept},
    {"DOCUMENTATA", NullAs::Kept},
    {"PROGRESSIVO", NullAs::Kept},
    {"CODART", NullAs::EmptyText},
    {"DESCART", NullAs::EmptyText},
    {"DESCR_ESTESA", NullAs::EmptyText},
    {"UNMISURA", NullAs::EmptyText},
    {"QTA", NullAs::Zero},
    {"LIST_NETTO", NullAs::Zero},
    {"SCONTO_P1", NullAs::Zero},
    {"SCONTO_P2", NullAs::Zero},
    {"SCONTO_P3", NullAs::Zero},
    {"IMPORTO", NullAs::Zero},
    {"DATACONSEGNA", NullAs::ZeroDate},
    {"IVA", NullAs::Zero},
    {"QTAESE", NullAs::Zero},
    {"QTACONS", NullAs::Zero},
    {"TIPORD", NullAs::EmptyText},
    {"NUMORD", NullAs::EmptyText},
    {"DATAORD", NullAs::ZeroDate},
    {"RIGORD", NullAs::Zero},
    {"DA_DOCUMENTO", NullAs::ZeroDate},
    {"NU_DOCUMENTO", NullAs::EmptyText},
    {"CAUSALE", NullAs::EmptyText},
    {"MOVITRANS", NullAs::Zero},
    {"TRANSNUM", NullAs::EmptyText},
};

// Used for head and lines, for copying and for deleting. The five values must be passed in this
// order: type, customer or supplier, number, date, DOCUMENTATA. The leading blank lets the text be
// appended right after a table name.
const QString documentKey = QStringLiteral(
    " WHERE TIPO = ? AND C_CLIFOR = ? AND N_DOCUMENTO = ? AND D_DOCUMENTO = ? AND DOCUMENTATA = ?");

struct CatalogueColumn {
    QString name;
    int fieldType = 0; // RDB$FIELD_TYPE: 12 DATE, 35 TIMESTAMP
};

// The columns of a table in their order, from the catalogue.
std::vector<CatalogueColumn> tableColumns(db::Database& db, db::Transaction& tx, const QString& table) {
    // A table that does not exist gives no rows and so an empty list, not an error; callers use
    // that to tell that it is missing. The name has to be given as the catalogue stores it, in
    // upper case for the tables used here.
    std::vector<CatalogueColumn> out;
    // TRIM is needed because catalogue names are fixed-length and padded with blanks, which would
    // spoil the comparisons by name.
    const auto rows =
        db.queryCatalogue(tx,
                          QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) AS NAME, F.RDB$FIELD_TYPE AS FTYPE "
                                         "FROM RDB$RELATION_FIELDS RF "
                                         "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                         "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"),
                          {table});
    for (const db::Row& r : rows)
        out.push_back({r.text(QStringLiteral("NAME")), static_cast<int>(r.integer(QStringLiteral("FTYPE")))});
    return out;
}

// Inside quotes Firebird takes a name literally, upper and lower case included. Callers therefore
// pass the spelling read from the catalogue, never the upper-cased form used as a search key.
QString quoted(const QString& identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// INSERT INTO <to> (...) SELECT ... FROM <from> WHERE <document key>: every column the two
// tables share, with the NULL rules of the listed ones. Empty when they share none.
QString buildCopy(db::Database& db, db::Transaction& tx, const QString& from, const QString& to,
                  const CopiedColumn* listed, size_t listedCount) {
    QHash<QString, NullAs> rules;
    for (size_t i = 0; i < listedCount; ++i)
        rules.insert(QString::fromLatin1(listed[i].name), listed[i].nullAs);
    // Name in upper case to field type of the source table; the type is needed later to pick the
    // right date literal.
    QHash<QString, int> source;
    for (const CatalogueColumn& c : tableColumns(db, tx, from))
        source.insert(c.name.toUpper(), c.fieldType);
    QStringList targets, values;
    for (const CatalogueColumn& c : tableColumns(db, tx, to)) {
        const QString name = c.name.toUpper();
        // A column found only in the archive is left out of the statement, and one found only in
        // the live table is never reached by this loop.
        if (!source.contains(name)) continue;
        const QString col = quoted(c.name);
        QString expr = col;
        // The rule becomes part of the SELECT expression: a NULL N_COLLI is read as
        // COALESCE("N_COLLI", 0) and arrives as 0, while a NULL in an unlisted column stays NULL.
        switch (rules.value(name, NullAs::Kept)) {
        case NullAs::Kept:
            break;
        case NullAs::EmptyText:
            expr = QStringLiteral("COALESCE(%1, '')").arg(col);
            break;
        case NullAs::Zero:
            expr = QStringLiteral("COALESCE(%1, 0)").arg(col);
            break;
        case NullAs::ZeroDate:
            // The literal follows the type of the source column, so that both arguments of
            // COALESCE agree: type 35 gets a TIMESTAMP, anything else a DATE.
            expr = source.value(name) == 35
                       ? QStringLiteral("COALESCE(%1, TIMESTAMP '1899-12-30 00:00:00')").arg(col)
                       : QStringLiteral("COALESCE(%1, DATE '1899-12-30')").arg(col);
            break;
        }
        // Both lists grow together, so the n-th expression always belongs to the n-th target
        // column.
        targets << col;
        values << expr;
    }
    if (targets.isEmpty()) return QString();
    // With TIPO and N_COLLI shared between FTORD and ATORD the text is INSERT INTO ATORD ("TIPO",
    // "N_COLLI") SELECT "TIPO", COALESCE("N_COLLI", 0) FROM FTORD, followed by the key condition
    // with its five open parameters.
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
               .arg(to, targets.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), from) +
           documentKey;
}

} // namespace

std::optional<ArchiveTables> SetArchiveTables(ArchiveKind kind) {
    switch (kind) {
    case ArchiveKind::Quotes:
        return ArchiveTables{QStringLiteral("FTPREVC"), QStringLiteral("FDPREVC"), QStringLiteral("ATPREVC"),
                             QStringLiteral("ADPREVC")};
    case ArchiveKind::Orders:
        return ArchiveTables{QStringLiteral("FTORD"), QStringLiteral("FDORD"), QStringLiteral("ATORD"),
                             QStringLiteral("ADORD")};
    case ArchiveKind::PurchaseProposals:
        return ArchiveTables{QStringLiteral("FTPROPA"), QStringLiteral("FDPROPA"), QStringLiteral("ATPROPA"),
                             QStringLiteral("ADPROPA")};
    }
    // Reached only by a value outside the enumeration, such as a number cast to it;
    // ArchiveDocument reports it and stops before it opens a transaction.
    return std::nullopt;
}

// Returns true only after the commit went through. Every failure shows its own message, naming the
// step, and returns false at once, so no later step runs; in particular nothing is deleted after a
// failed copy.
bool ArchiveDocument(DataModule& dm, ArchiveKind kind, const QString& nDocumento, const QString& documentata,
                     const QString& cCliFor, const QString& tipo, const QDate& dDocumento) {
    const std::optional<ArchiveTables> t = SetArchiveTables(kind);
    if (!t) {
        Messages::internalError(QStringLiteral("ERRORE INTERNO:tipo documento da archiviare non previsto:") +
                                QString::number(static_cast<int>(kind)));
        return false;
    }
    // An owned transaction is rolled back by the scope on every failure; a joined one is left
    // open, holding what was done, for its owner.
    TransactionScope scope(dm);
    if (!scope.ok()) {
        Messages::error(QStringLiteral("Archivio non disponibile:") + scope.error());
        return false;
    }
    db::Database& db = scope.db();
    db::Transaction& tx = scope.tx();
    // In the order of the marks in documentKey, which differs from the order of this function's
    // parameters. The same list serves every statement below.
    const db::Params key{tipo, cCliFor, nDocumento, dDocumento, documentata};

    // Head. Values travel inside the server, so no text of the head can break the statement.
    QString insert;
    try {
        // The row read is not used. The query is there so that a live table that cannot be read is
        // reported as such, before any copy starts.
        db.queryOne(tx, QStringLiteral("SELECT FIRST 1 TIPO FROM ") + t->fromHead + documentKey, key);
        insert = buildCopy(db, tx, t->fromHead, t->toHead, headColumns, std::size(headColumns));
        // Thrown to share the handler below: a missing ATORD shows "Archivio non disponibile:"
        // followed by "tabella ATORD assente".
        if (insert.isEmpty())
            throw db::DbError(QStringLiteral("tabella ") + t->toHead + QStringLiteral(" assente"));
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio non disponibile:") + e.message());
        return false;
    }
    try {
        db.execute(tx, insert, key);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore inserimento testata in tabella appoggio:") + e.message() +
                        QStringLiteral("\r\n sql insert:") + insert);
        return false;
    }

    // Lines.
    try {
        db.queryOne(tx, QStringLiteral("SELECT FIRST 1 PROGRESSIVO FROM ") + t->fromLines + documentKey, key);
        // The lines carry the same five key columns as the head, so one statement copies all lines
        // of the document. The variable is reused, as the head's statement has already run.
        insert = buildCopy(db, tx, t->fromLines, t->toLines, lineColumns, std::size(lineColumns));
        if (insert.isEmpty())
            throw db::DbError(QStringLiteral("tabella ") + t->toLines + QStringLiteral(" assente"));
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio Dettagli non disponibile:") + e.message());
        return false;
    }
    try {
        db.execute(tx, insert, key);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore inserimento dettaglio in appoggio:") + e.message());
        return false;
    }

    // Live rows: the lines first, the head only when they are gone.
    try {
        db.execute(tx, QStringLiteral("DELETE FROM ") + t->fromLines + documentKey, key);
        db.execute(tx, QStringLiteral("DELETE FROM ") + t->fromHead + documentKey, key);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in cancellazione documento:") + e.message());
        return false;
    }

    // commit hands back its error as text instead of throwing, so it needs a test of its own.
    const QString err = scope.commit();
    if (!err.isEmpty()) {
        Messages::error(QStringLiteral("Errore in cancellazione documento:") + err);
        return false;
    }
    return true;
}

// The names stand without the _PRT suffix and in upper case; callers trim and upper-case what they
// look for, so " ftord " is found as FTORD.
const QStringList& PrintTableBaseNames() {
    static const QStringList names{QStringLiteral("FTESS"),      QStringLiteral("FDETS"),
                                   QStringLiteral("FTESS_DEXT"), QStringLiteral("FTORD"),
                                   QStringLiteral("FDORD"),      QStringLiteral("FTPREVC"),
                                   QStringLiteral("FDPREVC")};
    return names;
}

namespace {

bool isTextColumn(const db::ColumnInfo& c) {
    // Firebird sets the lowest bit of a type code when the column may be NULL. Clearing it makes
    // 449 equal to 448 and 453 equal to 452, so nullable and mandatory texts are both recognised.
    const int type = c.sqlType & ~1;
    return type == 452 /* SQL_TEXT */ || type == 448 /* SQL_VARYING */;
}

// Inserts rows handed out one by one by `nextRow` (null at the end) into <base>_PRT, in the
// caller's transaction of the second connection. Throws db::DbError.
template <typename NextRow>
void insertRows(db::Database& ib, db::Transaction& tx, const QString& baseTable,
                const std::vector<db::ColumnInfo>& columns, NextRow nextRow) {
    const QString base = baseTable.trimmed().toUpper();
    // The name becomes part of the SQL text and cannot be a parameter, so only the listed tables
    // are accepted. The test is repeated here because one CopyRowsToPrintTable overload does not
    // pass through copyRows.
    if (!PrintTableBaseNames().contains(base))
        throw db::DbError(QStringLiteral("Tabella di stampa non prevista:") + baseTable);
    const QString target = base + QStringLiteral("_PRT");
    // Upper-case name to the spelling in the catalogue, so that a query column matches whatever
    // its case.
    QHash<QString, QString> targetColumns;
    for (const CatalogueColumn& c : tableColumns(ib, tx, target))
        targetColumns.insert(c.name.toUpper(), c.name);
    if (targetColumns.isEmpty())
        throw db::DbError(QStringLiteral("Tabella ") + target + QStringLiteral(" non trovata"));
    QStringList names, marks;
    for (const db::ColumnInfo& c : columns) {
        const QString name = targetColumns.value(c.name.toUpper());
        // Unlike buildCopy, which skips what the tables do not share, a query column without a
        // counterpart stops the copy before any row is inserted.
        if (name.isEmpty())
            throw db::DbError(target + QStringLiteral(": campo '") + c.name +
                              QStringLiteral("' non trovato"));
        names << quoted(name);
        marks << QStringLiteral("?");
    }
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(target, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // Each row is used up before the next is requested, so the callback may hand out the same
    // object with new contents every time.
    const db::Row* row = nullptr;
    while ((row = nextRow()) != nullptr) {
        db::Params values;
        values.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            // Values are taken by position: columns must describe the row's fields in the same
            // order.
            const QVariant& v = row->value(static_cast<int>(i));
            if (isTextColumn(columns[i])) {
                // The output program expects a blank, not an empty or NULL text.
                const QString text = v.isValid() && !v.isNull() ? v.toString() : QString();
                // An empty text sorts before " " and is replaced by one blank, as is NULL, which
                // was turned into an empty text above; "ABC" passes unchanged.
                values.emplace_back(text < QStringLiteral(" ") ? QStringLiteral(" ") : text);
            } else {
                values.push_back(v);
            }
        }
        ib.execute(tx, insert, values);
    }
}

// insertRows in a short transaction of its own on the second connection.
template <typename NextRow>
QString copyRows(DataModule& dm, const QString& baseTable, const std::vector<db::ColumnInfo>& columns,
                 NextRow nextRow) {
    // Refuses an unknown table before the second connection is opened at all.
    if (!PrintTableBaseNames().contains(baseTable.trimmed().toUpper()))
        return QStringLiteral("Tabella di stampa non prevista:") + baseTable;
    return WithPrintConnection(
        dm, [&](db::Database& ib, db::Transaction& tx) { insertRows(ib, tx, baseTable, columns, nextRow); });
}

} // namespace

QString CopyQueryToPrintTable(DataModule& dm, const QString& baseTable, db::Cursor& query) {
    bool first = true;
    bool more = true;
    // The first call hands out the row on which the cursor already stands, and only later calls
    // move it on. The caller must therefore pass a cursor positioned on its first row; calling
    // next() at once would lose that row.
    return copyRows(dm, baseTable, query.columnInfo(), [&]() -> const db::Row* {
        if (!first) more = query.next();
        first = false;
        return more ? &query.row() : nullptr;
    });
}

QString CopyRowsToPrintTable(DataModule& dm, const QString& baseTable,
                             const std::vector<db::ColumnInfo>& columns, const std::vector<db::Row>& rows) {
    size_t i = 0;
    // The counter is captured by reference and advances with each row; a null pointer after the
    // last one ends the copy. An empty list inserts nothing and is no error.
    return copyRows(dm, baseTable, columns,
                    [&]() -> const db::Row* { return i < rows.size() ? &rows[i++] : nullptr; });
}

// Works in the caller's transaction: it neither commits nor rolls back, and errors leave as
// db::DbError instead of a text. Used inside the work of WithPrintConnection, it lets several
// tables be filled together or not at all.
void CopyRowsToPrintTable(db::Database& ib, db::Transaction& tx, const QString& baseTable,
                          const std::vector<db::ColumnInfo>& columns, const std::vector<db::Row>& rows) {
    size_t i = 0;
    insertRows(ib, tx, baseTable, columns,
               [&]() -> const db::Row* { return i < rows.size() ? &rows[i++] : nullptr; });
}

// Returns an empty text on success, otherwise the message of the db::DbError that stopped it. The
// work has to report failure by throwing, since a normal return leads to the commit.
QString WithPrintConnection(DataModule& dm,
                            const std::function<void(db::Database&, db::Transaction&)>& work) {
    QString error;
    // Another user of the second connection keeps it; a connection opened here is closed again.
    const bool wasConnected = dm.isIBDB1Connected();
    db::Database* ib = nullptr;
    std::unique_ptr<db::Transaction> tx;
    try {
        ib = &dm.IBDB1();
        tx = ib->begin();
        work(*ib, *tx);
        tx->commit();
    } catch (const db::DbError& e) {
        error = e.message();
        // There is no transaction if attaching or beginning failed, and it may no longer be active
        // if the failure came from the commit.
        if (tx && tx->isActive()) {
            try {
                tx->rollback();
            } catch (const db::DbError&) {
                // The work's own failure is the one reported; the server ends what it leaves.
            }
        }
    }
    // The transaction belongs to the connection, so it is destroyed before the detach.
    tx.reset();
    // ib stays null when IBDB1() itself threw, and then there is nothing to detach.
    if (ib && !wasConnected) {
        try {
            ib->detach();
        } catch (const db::DbError&) {
            // The copy's outcome is already known; a detach that fails only leaves a connection.
        }
    }
    return error;
}

} // namespace quarvo
