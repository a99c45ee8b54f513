#include "support/TestDatabase.h"

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class TwinTablesTest : public test::DbTest {
protected:
    // Column name, type, length and scale, in name order.
    QStringList columns(const QString& table) {
        QStringList out;
        for (const auto& r : tdb->query(
                 "select trim(rf.rdb$field_name) as n, f.rdb$field_type as t, f.rdb$field_length as l, "
                 "f.rdb$field_scale as s from rdb$relation_fields rf "
                 "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                 "where rf.rdb$relation_name = ? order by 1",
                 {table}))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.text("n"))
                       .arg(r.integer("t"))
                       .arg(r.integer("l"))
                       .arg(r.integer("s"));
        return out;
    }
};

// Archive and print copies are written column by column from their live tables: a column
// added to one side only would be lost silently.
TEST_F(TwinTablesTest, ArchiveAndPrintCopiesHaveTheColumnsOfTheirLiveTables) {
    const std::pair<const char*, const char*> twins[] = {
        {"FTORD", "ATORD"},
        {"FDORD", "ADORD"},
        {"FTPREVC", "ATPREVC"},
        {"FDPREVC", "ADPREVC"},
        {"FTPROPA", "ATPROPA"},
        {"FDPROPA", "ADPROPA"},
        {"FTORD", "FTORD_PRT"},
        {"FDORD", "FDORD_PRT"},
        {"FTPREVC", "FTPREVC_PRT"},
        {"FDPREVC", "FDPREVC_PRT"},
        {"FTESS", "FTESS_PRT"},
        {"FDETS", "FDETS_PRT"},
        {"FTESS_DEXT", "FTESS_DEXT_PRT"},
    };
    for (const auto& [live, copy] : twins) {
        const QStringList l = columns(QString::fromLatin1(live));
        ASSERT_FALSE(l.isEmpty()) << live;
        EXPECT_EQ(l, columns(QString::fromLatin1(copy))) << live << " / " << copy;
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
