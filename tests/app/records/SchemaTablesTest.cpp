// Every table that the record layouts cover exists on a freshly built database and has
// every column its layout carries.
#include "app/records/RecordLayouts.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace quarvo;
using namespace quarvo::records;

namespace {
namespace QUARVO_TEST_FILE {

// Reads the column names from Firebird's system table, in table order. The names there are padded
// with blanks, hence the trim. An unknown table gives an empty list and no error.
QStringList tableColumns(const test::TestDatabase& tdb, const QString& table) {
    QStringList cols;
    for (const auto& r : tdb.query(QStringLiteral("select trim(rdb$field_name) as n from rdb$relation_fields "
                                                  "where rdb$relation_name = ? order by rdb$field_position"),
                                   {table}))
        cols << r.text(QStringLiteral("N"));
    return cols;
}

class SchemaTables : public test::DbTest {};

TEST_F(SchemaTables, EveryLayoutTableHasItsColumns) {
    for (const auto& l : allLayouts()) {
        const QStringList cols = tableColumns(*tdb, l.table);
        // Stops at a missing table, which would otherwise report each of its columns as missing
        // too.
        ASSERT_FALSE(cols.isEmpty()) << "missing table " << l.table.toStdString();
        // Layout names can be in mixed case, while Firebird stores unquoted names in upper case.
        for (const QString& c : l.columns)
            EXPECT_TRUE(cols.contains(c.toUpper())) << l.table.toStdString() << "." << c.toStdString();
    }
}

TEST_F(SchemaTables, FirstNotesAndScheduleAreNumberedByTheDatabase) {
    for (const char* t : {"FPNBA", "FPNCA", "FSCAD"}) {
        const QString table = QString::fromLatin1(t);
        // The insert leaves out N_PROGRESSIVO, so the number must come from the database. The
        // table name is put into the text because it cannot be a bound parameter.
        tdb->exec(QStringLiteral("insert into %1 (CONTO, IMPORTO_ATTIVO) values ('BANCA', 10)").arg(table));
        tdb->exec(QStringLiteral("insert into %1 (CONTO, IMPORTO_ATTIVO) values ('BANCA', 20)").arg(table));
        auto rows =
            tdb->query(QStringLiteral("select N_PROGRESSIVO from %1 order by N_PROGRESSIVO").arg(table));
        ASSERT_EQ(rows.size(), 2u) << t;
        EXPECT_GT(rows[0].integer(QStringLiteral("N_PROGRESSIVO")), 0) << t;
        // The second number has to be greater than the first but need not follow it directly, so
        // gaps are allowed.
        EXPECT_GT(rows[1].integer(QStringLiteral("N_PROGRESSIVO")),
                  rows[0].integer(QStringLiteral("N_PROGRESSIVO")));
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
