// Readers and writers of the table record layouts against a real database.
#include "app/records/ArticleRecords.h"
#include "app/records/FirmRecords.h"
#include "app/records/OrderRecords.h"
#include "app/records/PartnerRecords.h"
#include "app/records/ProductionRecords.h"
#include "app/records/RecordFields.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace quarvo;
using namespace quarvo::records;

namespace {
namespace QUARVO_TEST_FILE {

// A record whose every field holds a value of its own that fits any column width
// (single letters for texts, whole days for date-times).
template <class R> R distinctRecord(int seed) {
    // Fields are filled in layout order from a counter that starts one above the seed. With seed 0
    // the counter is 1 at the first field, which gives "B" for a text, 1 for an integer, 1.1234
    // for a decimal or 2 January 2024 for a date-time. Letters come round again after 26 steps, so
    // two text fields that far apart hold the same one.
    R rec;
    int i = seed;
    for (const auto& f : R::fields()) {
        ++i;
        std::visit(
            [&](auto ptr) {
                using T = std::remove_cvref_t<decltype(rec.*ptr)>;
                // The branches must be chosen at compile time, since each assignment compiles for
                // its own field type alone. The last branch takes whatever is left to be a
                // date-time, so a layout with a new field type needs a branch of its own here.
                if constexpr (std::is_same_v<T, QString>)
                    rec.*ptr = QString(QChar(u'A' + i % 26));
                else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint16>)
                    rec.*ptr = static_cast<T>(i);
                else if constexpr (std::is_same_v<T, Decimal>)
                    rec.*ptr = Decimal::fromUnits(i * 10000 + 1234, 4);
                else
                    rec.*ptr = QDateTime(QDate(2024, 1, 1).addDays(i), QTime(0, 0));
            },
            f.member);
    }
    return rec;
}

// Inserts go through an attachment of their own and are committed before the helper returns, so
// the queries that follow can see them.
class Records : public test::DbTest {
protected:
    // The extra columns are ones the layout of R does not carry. Their names and values are
    // matched by position, so extraValues must be at least as long as extra.
    template <class R>
    void insert(const QString& table, const R& rec, const QStringList& extra = {},
                const db::Params& extraValues = {}) {
        db::Row row = rowOf(rec, extra);
        for (int i = 0; i < extra.size(); ++i)
            row.set(extra[i], extraValues[static_cast<size_t>(i)]);
        auto db = tdb->attach();
        auto tx = db->begin();
        insertRow(*db, *tx, table, row);
        tx->commit();
    }
    // Gives the first row, or nothing for an empty result, which is the form the readers take.
    // Tests that dereference the result directly rely on the row being there.
    std::optional<db::Row> one(const QString& sql, const db::Params& p = {}) {
        auto rows = tdb->query(sql, p);
        if (rows.empty()) return std::nullopt;
        return rows.front();
    }
};

TEST_F(Records, EmptyResultGivesTheZeroRecord) {
    // The record starts out full, so the comparison with a default record shows that the reader
    // clears old values when there is no row.
    TFTIPDOCRecord rec = distinctRecord<TFTIPDOCRecord>(0);
    ReadFTIPDOCRecord(one(QStringLiteral("select * from FTIPDOC where CODICE = ?"), {QStringLiteral("XYZ")}),
                      rec);
    EXPECT_EQ(rec, TFTIPDOCRecord{});
    EXPECT_TRUE(rec.CODICE.isEmpty());
    EXPECT_EQ(rec.MENORD, 0);
    EXPECT_TRUE(rec.FLGFLOAT1.isZero());
    // 30 December 1899 is day zero of Delphi's date type, and it stands for "no date" in these
    // records.
    EXPECT_EQ(rec.DATAREG, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST_F(Records, NullColumnsReadAsZeroAndANullDateIsWrittenBackAsTheZeroDate) {
    tdb->exec(QStringLiteral("insert into FART1 (CODFOR, CODARTFOR, CODART) values ('F1', 'AF1', 'A1')"));
    // A row sharing one column of the two-column key: the update must leave it alone.
    tdb->exec(QStringLiteral("insert into FART1 (CODFOR, CODARTFOR, CODART) values ('F1', 'AF2', 'A2')"));
    const QString select = QStringLiteral("select * from FART1 where CODARTFOR = 'AF1'");
    TFART1Record rec;
    ReadFART1Record(one(select), rec);
    EXPECT_EQ(rec.CODFOR, QStringLiteral("F1"));
    EXPECT_TRUE(rec.ULTIMO_IMPORTO.isZero());
    EXPECT_EQ(rec.ULTIMO_ACQUISTO, db::zeroDateTime());

    // The row is read again and the record written over it, so the update starts from what the
    // table holds.
    auto row = *one(select);
    WriteFART1Record(rec, row);
    auto db = tdb->attach();
    auto tx = db->begin();
    // Both rows have CODFOR 'F1', so a count of 1 shows that the second key column took part in
    // the where clause.
    EXPECT_EQ(updateRow(*db, *tx, QStringLiteral("FART1"), row,
                        {QStringLiteral("CODFOR"), QStringLiteral("CODARTFOR")},
                        {QStringLiteral("F1"), QStringLiteral("AF1")}),
              1);
    tx->commit();
    auto back = *one(select);
    // The column was null before. Reading turned it into the zero date, and writing back stores
    // that date rather than null.
    ASSERT_FALSE(back.isNull(QStringLiteral("ULTIMO_ACQUISTO")));
    EXPECT_EQ(back.dateTime(QStringLiteral("ULTIMO_ACQUISTO")), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_FALSE(back.isNull(QStringLiteral("QTA_IN_CARICO")));
    auto neighbour = *one(QStringLiteral("select * from FART1 where CODARTFOR = 'AF2'"));
    // The other row still has its null, so the update did not reach it.
    EXPECT_TRUE(neighbour.isNull(QStringLiteral("ULTIMO_ACQUISTO")));
    EXPECT_EQ(neighbour.text(QStringLiteral("CODART")), QStringLiteral("A2"));
}

TEST_F(Records, SupplierRowsAndTheirClassificationJoinReadLikeCustomerRows) {
    const TFANACRecord party = distinctRecord<TFANACRecord>(3);
    // The same record goes into both tables, so any difference between the records read below
    // comes from the readers or the tables.
    insert(QStringLiteral("FANAC"), party);
    insert(QStringLiteral("FANAF"), party);
    tdb->exec(QStringLiteral("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_CLIFOR, CTAN_TP_PERSONAL) "
                             "values (1, ?, 'F', '12')"),
              {party.C_CLIFOR});

    TFANACRecord customer, supplier, carrier, sameRow;
    ReadFANACRecord(one(QStringLiteral("select * from FANAC")), customer);
    ReadFANACRecordFromFANAF(one(QStringLiteral("select * from FANAF")), supplier);
    // The columns of FCTAN come first in this join, so the supplier reader has to find its fields
    // by name and not by position.
    ReadFANACRecordFromFANAF(one(QStringLiteral("select c.*, a.* from FCTAN c join FANAF a on a.C_CLIFOR = "
                                                "c.CTAN_CCLIFOR where c.CTAN_TP_PERSONAL = '12'")),
                             carrier);
    // The customer reader is run on a supplier row as well and must give the same record as the
    // supplier reader.
    ReadFANACRecord(one(QStringLiteral("select * from FANAF")), sameRow);
    EXPECT_EQ(customer, party);
    EXPECT_EQ(supplier, customer);
    EXPECT_EQ(carrier, customer);
    EXPECT_EQ(sameRow, supplier);
}

TEST_F(Records, OrderHeadReadAndWrittenIntoANewRowKeepsEveryColumn) {
    const TFTORDRecord source = distinctRecord<TFTORDRecord>(7);
    insert(QStringLiteral("FTORD"), source);
    TFTORDRecord rec;
    ReadFTORDRecord(one(QStringLiteral("select * from ftord")), rec);
    EXPECT_EQ(rec, source);

    // The changed number tells the copy from the source row in the two selects below.
    rec.N_DOCUMENTO = QStringLiteral("COPY");
    // The new row has the columns of the layout but no values yet, so whatever reaches the table
    // was put there by the writer.
    db::Row target = emptyRow(layoutColumns<TFTORDRecord>());
    WriteFTORDRecord(rec, target);
    EXPECT_EQ(rec.N_DOCUMENTO, QStringLiteral("COPY"));
    auto db = tdb->attach();
    auto tx = db->begin();
    insertRow(*db, *tx, QStringLiteral("FTORD"), target);
    tx->commit();

    auto a = *one(QStringLiteral("select * from FTORD where N_DOCUMENTO <> 'COPY'"));
    auto b = *one(QStringLiteral("select * from FTORD where N_DOCUMENTO = 'COPY'"));
    // The stored values are compared directly, without the reader, so a field mixed up in the same
    // way by reader and writer would still show.
    for (const QString& c : layoutColumns<TFTORDRecord>()) {
        if (c == QStringLiteral("N_DOCUMENTO")) continue;
        EXPECT_EQ(a.value(c), b.value(c)) << c.toStdString();
    }
}

TEST_F(Records, PlanRowChangedInOneWeekKeepsTheOtherWeeks) {
    const TFDETTPMRecord plan = distinctRecord<TFDETTPMRecord>(11);
    // CODART is not part of the plan layout but belongs to the key, so it is passed as an extra
    // column.
    insert(QStringLiteral("FDETTPM"), plan, {QStringLiteral("CODART")}, {QStringLiteral("ART-1")});

    const QString select = QStringLiteral("select * from FDETTPM");
    TFDETTPMRecord rec;
    ReadFDETTPMRecord(one(select), rec);
    ASSERT_EQ(rec, plan);
    rec.QTAOUTW3 = Decimal::fromString(QStringLiteral("-2.5"));
    rec.QTAConsW3 = rec.QTAConsW3 + Decimal(1);

    db::Row row = *one(select);
    // The row comes from the table and so includes CODART, which the record does not know; writing
    // into it must leave that column as it is.
    WriteFDETTPMRecord(rec, row);
    auto db = tdb->attach();
    auto tx = db->begin();
    const QStringList key{QStringLiteral("TIPO"),        QStringLiteral("C_CLIFOR"),
                          QStringLiteral("D_DOCUMENTO"), QStringLiteral("N_DOCUMENTO"),
                          QStringLiteral("ACT_WEEK"),    QStringLiteral("CODART")};
    EXPECT_EQ(updateRow(*db, *tx, QStringLiteral("FDETTPM"), row, key,
                        {plan.Tipo, plan.C_CliFor, plan.D_Documento, plan.N_Documento, plan.act_week,
                         QStringLiteral("ART-1")}),
              1);
    tx->commit();

    TFDETTPMRecord after;
    ReadFDETTPMRecord(one(select), after);
    // Starting from the original plan and changing two fields makes the comparison cover every
    // other week and column too.
    TFDETTPMRecord expected = plan;
    expected.QTAOUTW3 = rec.QTAOUTW3;
    expected.QTAConsW3 = rec.QTAConsW3;
    EXPECT_EQ(after, expected);
    EXPECT_EQ(one(select)->text(QStringLiteral("CODART")), QStringLiteral("ART-1"));
}

TEST_F(Records, LongExtendedDescriptionIsReadAndWrittenWhole) {
    TFART2Record art = distinctRecord<TFART2Record>(5);
    art.CODART = QStringLiteral("ART-LONG");
    QString text;
    // Appends numbered lines until the text has at least 70000 characters, beyond the 65535 that a
    // 16-bit length can hold. The accented letters take two bytes each in UTF-8, so bytes and
    // characters differ in number.
    for (int i = 0; text.size() < 70000; ++i)
        text += QStringLiteral("riga %1 àèìòù\r\n").arg(i);
    art.DESCR_ESTESA = text;
    insert(QStringLiteral("FART2"), art);

    TFART2Record rec;
    ReadFART2Record(one(QStringLiteral("select * from FART2")), rec);
    EXPECT_EQ(rec.DESCR_ESTESA.size(), text.size());
    EXPECT_EQ(rec, art);

    // The addition is at the very end, so an update that cut the text short would lose it.
    rec.DESCR_ESTESA += QStringLiteral("fine");
    db::Row row = *one(QStringLiteral("select * from FART2"));
    WriteFART2Record(rec, row);
    auto db = tdb->attach();
    auto tx = db->begin();
    updateRow(*db, *tx, QStringLiteral("FART2"), row, {QStringLiteral("CODART")}, {art.CODART});
    tx->commit();
    EXPECT_EQ(one(QStringLiteral("select DESCR_ESTESA from FART2"))->text(QStringLiteral("descr_estesa")),
              text + QStringLiteral("fine"));
}

TEST_F(Records, MissingColumnIsReportedByNameAndLeavesTheRecordPartlyFilled) {
    tdb->exec(QStringLiteral(
        "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO) values ('C1', 'ROSSI', 'VIA ROMA')"));
    TFANACRecord rec;
    // Set beforehand to show that the reader stops at the missing column and does not touch its
    // field, although the table holds 'VIA ROMA'.
    rec.INDIRIZZO = QStringLiteral("PRIMA");
    try {
        ReadFANACRecord(one(QStringLiteral("select c_clifor, RagioneSociale from FANAC")), rec);
        FAIL() << "no error";
    } catch (const db::MissingColumnError& e) {
        EXPECT_EQ(e.column(), QStringLiteral("INDIRIZZO"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("INDIRIZZO")));
    }
    // The two fields ahead of the missing one are already filled. A caller that catches the error
    // must not take the record for either the old or the new one.
    EXPECT_EQ(rec.C_CLIFOR, QStringLiteral("C1"));
    EXPECT_EQ(rec.RAGIONESOCIALE, QStringLiteral("ROSSI"));
    EXPECT_EQ(rec.INDIRIZZO, QStringLiteral("PRIMA"));

    // The target has two columns but lacks RAGIONESOCIALE, and the writer names the first column
    // it cannot find.
    db::Row target = emptyRow({QStringLiteral("CODCLI"), QStringLiteral("CODDEST")});
    try {
        WriteFLUDERecord(TFLUDERecord{}, target);
        FAIL() << "no error";
    } catch (const db::MissingColumnError& e) {
        EXPECT_EQ(e.column(), QStringLiteral("RAGIONESOCIALE"));
    }
}

TEST_F(Records, StatementsNameOnlyKnownIdentifiers) {
    db::Row row = emptyRow({QStringLiteral("A")});
    // Table and column names cannot be bound as parameters and become part of the SQL text, so a
    // name that is not known has to be refused before the statement is built.
    EXPECT_THROW(insertStatement(QStringLiteral("FANAC; drop table FANAC"), row), db::DbError);
    EXPECT_THROW(updateStatement(QStringLiteral("FANAC"), row, {QStringLiteral("A = A or 1")}, {1}),
                 db::DbError);
    // Lower-case names are accepted and come out in upper case. The two parameters are the value
    // for A and the key value, one for each placeholder.
    const db::SqlFragment st =
        updateStatement(QStringLiteral("fanac"), row, {QStringLiteral("c_clifor")}, {QStringLiteral("X")});
    EXPECT_EQ(st.sql, QStringLiteral("update FANAC set A = ? where C_CLIFOR = ?"));
    EXPECT_EQ(st.params.size(), 2u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
