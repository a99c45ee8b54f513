/*
 * Builds the starting record of a causal and writes causals to TECAU. Insert and update pass their
 * statement to write, which runs it in a TransactionScope and turns a DbError into the returned
 * text; delete goes through the data module's ExecSql instead.
 */
#include "warehouse/forms/CausalRows.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"

namespace quarvo {

namespace {

const QString Table = QStringLiteral("TECAU");

template <class F> QString write(DataModule& dm, F&& statement) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    try {
        statement(scope);
    } catch (const db::DbError& e) {
        // Leaves without reaching commit, so only a statement that ran to its end is committed.
        return e.message();
    }
    return scope.commit();
}

} // namespace

records::TTECAURecord NewCausale() {
    records::TTECAURecord rec;
    const QString blank = QStringLiteral(" ");
    for (QString* text : {&rec.TE_CODICE_CAUSALE, &rec.TE_DESCRI_CAUSALE, &rec.TE_TIPO_CAUSALE, &rec.TE_FORM,
                          &rec.TE_STABILIMENTO, &rec.TE_FLAG1, &rec.TE_FLAG2, &rec.TE_FLAG3, &rec.TE_FLAG4})
        *text = blank;
    rec.TE_DITTA = 1;
    rec.TE_DATA_INS = Clock::now();
    // Copied from the insertion time and not read from the clock again, so both stamps of a new
    // causal are equal.
    rec.TE_DATA_VAR = rec.TE_DATA_INS;
    rec.TE_OPERATORE = QStringLiteral("USER");
    return rec;
}

QString InsertCausaleRow(DataModule& dm, const records::TTECAURecord& rec) {
    return write(
        dm, [&](TransactionScope& s) { records::insertRow(s.db(), s.tx(), Table, records::rowOf(rec)); });
}

QString UpdateCausaleRow(DataModule& dm, const records::TTECAURecord& rec) {
    return write(dm, [&](TransactionScope& s) {
        // An update that touches no row raises no database error by itself. It is thrown here so
        // that write returns "Causale 01 non trovata" for code 01 instead of committing and
        // reporting success.
        if (records::updateRow(s.db(), s.tx(), Table, records::rowOf(rec),
                               {QStringLiteral("TE_CODICE_CAUSALE")}, {rec.TE_CODICE_CAUSALE}) == 0)
            throw db::DbError(QStringLiteral("Causale ") + rec.TE_CODICE_CAUSALE +
                              QStringLiteral(" non trovata"));
    });
}

QString DeleteCausaleRow(DataModule& dm, const QString& code) {
    return dm.ExecSql(QStringLiteral("DoDelete"),
                      QStringLiteral("delete from TECAU where TE_CODICE_CAUSALE = ?"), {code});
}

} // namespace quarvo
