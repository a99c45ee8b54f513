/*
 * Refreshes the print copies (*_PRT) of one document from its live rows. ReplacePrintCopies takes
 * the list of tables for the document's kind, reads all the live rows first, then deletes and
 * rewrites the copies in a single transaction, with the due dates last if given. PrintCopyDueDates
 * works out those due dates from the payment term beforehand. The key conditions and their
 * parameters are built by a pair of helpers that must stay in step.
 */
#include "output/PrintCopies.h"

#include "app/data/ArchiveCopy.h"
#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"

namespace quarvo {

namespace {

struct CopyStep {
    QString table;        // live table
    bool withDocumentata; // part of the key of this table
    QString errorPrefix;
};

// The order of the steps is the order in which tables are read and replaced, master before detail,
// and decides which error is reported first. DOCUMENTATA is part of the key only in FTESS and
// FTPREVC.
std::vector<CopyStep> stepsOf(PrintCopyKind kind) {
    const QString master = QStringLiteral("Errore in copia master:");
    const QString detail = QStringLiteral("Errore in copia detail:");
    switch (kind) {
    case PrintCopyKind::Ftess:
        return {{QStringLiteral("FTESS"), true, master},
                {QStringLiteral("FDETS"), false, detail},
                {QStringLiteral("FTESS_DEXT"), false, QStringLiteral("Errore in copia ftess_dext:")}};
    case PrintCopyKind::Order:
        return {{QStringLiteral("FTORD"), false, master}, {QStringLiteral("FDORD"), false, detail}};
    case PrintCopyKind::Quote:
        return {{QStringLiteral("FTPREVC"), true, master}, {QStringLiteral("FDPREVC"), false, detail}};
    }
    return {};
}

// The placeholders must keep the order of keyParams, and both must get the same flag: four values
// without DOCUMENTATA, five with it.
QString keyCondition(bool withDocumentata) {
    QString where =
        QStringLiteral(" where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");
    if (withDocumentata) where += QStringLiteral(" and DOCUMENTATA = ?");
    return where;
}

db::Params keyParams(const PrintDocumentKey& key, bool withDocumentata) {
    db::Params p{key.tipo, key.cCliFor, key.dDocumento, key.nDocumento};
    if (withDocumentata) p.emplace_back(key.documentata);
    return p;
}

// The live rows of one table, read before the copies are replaced.
struct LiveRows {
    std::vector<db::ColumnInfo> columns;
    std::vector<db::Row> rows;
};

LiveRows readLive(DataModule& dm, const CopyStep& step, const PrintDocumentKey& key) {
    LiveRows live;
    const QString select = QStringLiteral("select * from ") + step.table + keyCondition(step.withDocumentata);
    const db::Params params = keyParams(key, step.withDocumentata);
    // Columns and rows are read in the same transaction, so that the description belongs to the
    // rows it is used to copy.
    dm.InReadTransaction([&](db::Transaction& tx) {
        live.columns = dm.DB1().describe(tx, select);
        live.rows = dm.DB1().query(tx, select, params);
    });
    return live;
}

void replaceDueDates(db::Database& ib, db::Transaction& tx, const PrintDocumentKey& key,
                     const ScadenzeRate& dueDates) {
    // The old rows go first, so a document that now has fewer instalments keeps none of the
    // earlier ones.
    ib.execute(tx, QStringLiteral("delete from FSCADXDOC_PRT") + keyCondition(true), keyParams(key, true));
    const QString today = Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
    // Nine values are bound: five of the key, then SCAD_PRG, SCAD_DATA, SCAD_IMPORTO and FLAG3,
    // which takes today's date as text. The other flags are literals.
    const QString insert = QStringLiteral("insert into FSCADXDOC_PRT (TIPO, C_CLIFOR, D_DOCUMENTO, "
                                          "N_DOCUMENTO, DOCUMENTATA, SCAD_PRG, SCAD_DATA, "
                                          "SCAD_IMPORTO, FLAG1, FLAG2, FLAG3, FLAG4, FLAG5) values (?, ?, ?, "
                                          "?, ?, ?, ?, ?, ' ', ' ', ?, 0, 0)");
    for (int i = 0; i < dueDates.NRate(); ++i) {
        const Rata& r = dueDates.Rate[size_t(i)];
        db::Params p = keyParams(key, true);
        // Instalments are numbered from 1: three of them give SCAD_PRG 1, 2 and 3.
        p.emplace_back(i + 1);
        p.emplace_back(r.DataScadenza);
        p.push_back(QVariant::fromValue(r.Importo));
        p.emplace_back(today);
        ib.execute(tx, insert, p);
    }
}

} // namespace

QString ReplacePrintCopies(DataModule& dm, PrintCopyKind kind, const PrintDocumentKey& key,
                           const std::optional<ScadenzeRate>& dueDates) {
    const std::vector<CopyStep> steps = stepsOf(kind);
    std::vector<LiveRows> live;
    // Every read is finished before any copy is touched, so a failed read returns with the old
    // copies intact. The lists live and steps share their index.
    for (const CopyStep& step : steps) {
        try {
            live.push_back(readLive(dm, step, key));
        } catch (const db::DbError& e) {
            return step.errorPrefix + e.message();
        }
    }
    // The old copies of the document go and the new ones come in one transaction: a failure
    // leaves the copies as they were, and the first error is the one reported.
    QString prefix;
    const QString error = WithPrintConnection(dm, [&](db::Database& ib, db::Transaction& tx) {
        for (size_t i = 0; i < steps.size(); ++i) {
            const CopyStep& step = steps[i];
            // Set before the work of each table and captured by reference, so after a failure it
            // still names the table being replaced.
            prefix = step.errorPrefix;
            // Runs even when there are no live rows: a document whose FTESS_DEXT rows are gone
            // must lose their copies too.
            ib.execute(tx,
                       QStringLiteral("delete from ") + step.table + QStringLiteral("_PRT") +
                           keyCondition(step.withDocumentata),
                       keyParams(key, step.withDocumentata));
            if (!live[i].rows.empty())
                CopyRowsToPrintTable(ib, tx, step.table, live[i].columns, live[i].rows);
        }
        // No value leaves the stored due dates as they are, while a value with no instalments
        // deletes them and inserts none.
        if (dueDates) {
            prefix = QStringLiteral("Errore inserimento scadenze (_PRT):");
            replaceDueDates(ib, tx, key, *dueDates);
        }
    });
    // The prefix has been set by now even on success, so it may be joined only to a real error.
    return error.isEmpty() ? QString() : prefix + error;
}

ScadenzeRate PrintCopyDueDates(DataModule& dm, const QString& coPagamento, const QDate& dDocumento,
                               const Decimal& total, const Decimal& vat, const Decimal& taxable) {
    const std::optional<records::TFPAGARecord> term = GetPagamento(dm, coPagamento);
    // An unknown payment term and a failed calculation both give an empty set of instalments;
    // handed to ReplacePrintCopies, it clears the document's earlier due dates.
    if (!term) return {};
    ScadenzeResult result = CalcScadenzeCorrente(dm, *term, dDocumento, total, vat, taxable);
    if (!result.ok) return {};
    return result.rate;
}

} // namespace quarvo
