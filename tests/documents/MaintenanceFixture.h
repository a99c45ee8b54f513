/*
 * Prepares the database for each test and offers small helpers that write rows with plain SQL, so
 * a test states only the keys and flags it cares about. SetUp has to finish before a helper is
 * called, since the helpers work through the inherited `tdb`. A head, its lines, its extension and
 * its register row are tied only by the same type, party, date and number being passed to each
 * call. TearDown releases the fixed clock before the base fixture closes down.
 */
#pragma once

// Documents for the maintenance tests: the document and order types a new installation starts
// with, two customers, and heads, lines, e-invoice extensions and register rows stored as the
// saves and the e-invoice batch leave them.

#include "app/data/DataModule.h"
#include "app/db/SchemaRunner.h"
#include "app/util/Clock.h"
#include "support/TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quarvo::test {

inline QString T(const char* text) {
    return QString::fromUtf8(text);
}

class MaintenanceTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        for (const char* name : {"STABI_TABMAG_main.sql", "FTIPDOC_document_types.sql",
                                 "FTIPDOC_order_types.sql", "FTIPDOC_order_row_types.sql"}) {
            QFile script(sourceSchemaDir() + T("/firststart/") + QLatin1String(name));
            // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
            // runs on partly filled type tables.
            ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << name;
            for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
                tdb->exec(statement);
        }
        for (const char* c : {"C1", "C2"})
            tdb->exec(T("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values (?, ?, "
                        "'RD', 'N')"),
                      {T(c), T(c) + T(" SRL")});
    }
    void TearDown() override {
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // A document head of FTESS (or FTORD) with `lines` lines of FDETS (or FDORD).
    void head(const char* table, const char* tipo, const char* party, const char* number, const QDate& date,
              const char* documentata = "N", int lines = 2, int rifRegf = 0) {
        // Compared as text, not as pointers. An order head has no RIF_REGF in its insert, so
        // `rifRegf` is ignored for FTORD.
        const bool orders = QLatin1String(table) == QLatin1String("FTORD");
        if (orders)
            tdb->exec(T("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) values "
                        "(?, ?, ?, ?, ?)"),
                      {T(tipo), T(party), date, T(number), T(documentata)});
        else
            tdb->exec(T("insert into FTESS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, RIF_REGF)"
                        " values (?, ?, ?, ?, ?, ?)"),
                      {T(tipo), T(party), date, T(number), T(documentata), rifRegf});
        // Lines repeat the five key values of the head and count from 1: the default of 2 gives
        // ART1 and ART2, and 0 leaves a head without lines.
        for (int i = 1; i <= lines; ++i)
            tdb->exec(
                T("insert into ") + (orders ? T("FDORD") : T("FDETS")) +
                    T(" (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, PROGRESSIVO, CODART, QTA)"
                      " values (?, ?, ?, ?, ?, ?, ?, 1)"),
                {T(tipo), T(party), date, T(number), T(documentata), i, T("ART") + QString::number(i)});
    }
    // DOCUMENTATA is not written here, so the row alone cannot tell apart two heads that differ
    // only in that flag.
    void extension(const char* tipo, const char* party, const char* number, const QDate& date) {
        tdb->exec(T("insert into FTESS_DEXT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, CODDEST, CODICECIG)"
                    " values (?, ?, ?, ?, '0', 'CIG1')"),
                  {T(tipo), T(party), date, T(number)});
    }
    void register_(const char* progressive, const char* tipo, const char* party, const char* number,
                   const QDate& date, const char* documentata = "N") {
        tdb->exec(T("insert into FATT_FE (SDI_PROGRE, TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO)"
                    " values (?, ?, ?, ?, ?, ?)"),
                  {T(progressive), T(tipo), T(party), T(documentata), date, T(number)});
    }
    // `sql` is whatever follows "from", where clause included, with its values in `params`. A
    // plain count returns one row even when nothing matches, so `[0]` exists; a "group by" would
    // break that.
    qint64 count(const QString& sql, const db::Params& params = {}) {
        return tdb->query(T("select count(*) as N from ") + sql, params)[0].integer(T("N"));
    }
};

} // namespace quarvo::test
