/*
 * Stores document lines in the FDETS and FDORD tables of a test database and checks what
 * LineFromRow makes of the rows. A test builds a DocumentLine, storeAndRead writes it through
 * InsertLineWithDefaults and selects it again, and the result is compared with the line sent or
 * with a copy holding the changes that storage is expected to make. One test writes a row with
 * bare SQL instead, to see how null columns read, and the last one needs no row.
 */
#include "documents/DocumentLineRow.h"

#include "app/data/DataModule.h"
#include "documents/DocumentLineStore.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// Lines as the editors confirm them, each stored in a line table and read back.
DocumentLine articleLine() {
    DocumentLine l;
    l.CodArt = L("ART1");
    l.DescArt = L("VITE TESTA ESAGONALE");
    l.DescrEstesa = L("VITE TESTA ESAGONALE\r\nzincata");
    l.UnMisura = L("PZ");
    l.Qta = D("12.5");
    l.ListNetto = D("0.12345");
    l.Sconto1 = D("10"), l.Sconto2 = D("5"), l.Sconto3 = D("2.5");
    l.Importo = D("1234.56");
    l.Iva = D("22");
    l.CodIva = L("22");
    l.Contropartita = 4010;
    l.Cdc = 7;
    l.Agenti[0] = {3, D("4"), D("49.38"), L("P"), L("A")};
    l.Agenti[2] = {12, Decimal(), D("10.01"), L("I"), L("A")};
    // Set to N by hand because an agent stored without a kind comes back as N; left blank, this
    // line would differ from its own copy read back.
    l.Agenti[1] = {0, Decimal(), Decimal(), L("N"), L("N")};
    return l;
}

DocumentLine descriptiveLine() {
    DocumentLine l;
    l.IsArticolo = false;
    // The line break and the accented letter are there so that the round trip covers both.
    l.DescrEstesa = QString(79, QLatin1Char('x')) + L("\r\nsecond line è");
    l.DescArt = DescriptiveLineDescription(l.DescrEstesa);
    for (LineAgent& a : l.Agenti)
        a.kind = a.managed = L("N");
    return l;
}

class DocumentLineRowTest : public test::DataModuleTest {
protected:
    // Stores the line under line number `n` of a document in `table` and reads the row back.
    db::Row storeAndRead(const char* table, int n, const DocumentLine& line) {
        const QString t = QString::fromLatin1(table);
        const LineValues key{{L("TIPO"), L("BOL")},          {L("C_CLIFOR"), L("C1")},
                             {L("DOCUMENTATA"), L("N")},     {L("D_DOCUMENTO"), QDate(2026, 3, 10)},
                             {L("N_DOCUMENTO"), L("00001")}, {L("PROGRESSIVO"), n}};
        const QString err = InsertLineWithDefaults(*dm, t, key, nullptr, &line);
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        // The row is found by document number and PROGRESSIVO alone, so a second call on the same
        // table needs another `n`, or the size check below could see two rows.
        const auto rows =
            tdb->query(L("select * from ") + t + L(" where N_DOCUMENTO = '00001' and PROGRESSIVO = ?"), {n});
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed check goes on
        // and the next line returns an empty row rather than calling front() on nothing.
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? db::Row() : rows.front();
    }
};

TEST_F(DocumentLineRowTest, EveryColumnGoesThereAndBack) {
    DocumentLine longDescription = descriptiveLine();
    // Ninety characters go in and the expected copy below has 80: storing cuts the text to the
    // column and reports no error.
    longDescription.DescArt = QString(90, QLatin1Char('d'));
    DocumentLine withAmountOnly; // an expense line: no code, an amount
    withAmountOnly.DescArt = L("SPESE TRASPORTO");
    withAmountOnly.Importo = D("0.01");
    DocumentLine blankAgents = articleLine();
    blankAgents.Agenti = {};

    struct Case {
        const char* name;
        DocumentLine line;
        DocumentLine expected;
    } cases[] = {
        {"article", articleLine(), articleLine()},
        {"descriptive", descriptiveLine(), descriptiveLine()},
        {"description over the column", longDescription,
         [&] {
             DocumentLine e = longDescription;
             e.DescArt = QString(80, QLatin1Char('d'));
             return e;
         }()},
        {"expense line", withAmountOnly,
         [&] {
             DocumentLine e = withAmountOnly;
             for (LineAgent& a : e.Agenti)
                 a.kind = a.managed = L("N");
             return e;
         }()},
        {"agents without kind", blankAgents,
         [&] {
             DocumentLine e = blankAgents;
             for (LineAgent& a : e.Agenti)
                 a.kind = a.managed = L("N");
             return e;
         }()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const db::Row row = storeAndRead("FDETS", ++n, c.line);
        EXPECT_EQ(LineFromRow(row), c.expected);
    }
    // Amounts reach the row with every decimal.
    const db::Row row = storeAndRead("FDETS", ++n, articleLine());
    EXPECT_EQ(row.decimal(L("IMPORTO")), D("1234.56"));
    EXPECT_EQ(row.decimal(L("LIST_NETTO")), D("0.12345"));
    EXPECT_EQ(row.decimal(L("BP_IMPOPR1")), D("49.38"));
}

TEST_F(DocumentLineRowTest, OrderLinesKeepTheirDeliveryDate) {
    DocumentLine line = articleLine();
    line.DataConsegna = QDate(2026, 5, 4);
    EXPECT_EQ(LineFromRow(storeAndRead("FDORD", 1, line)), line);
    // A delivery line has no such column: the record keeps its "none".
    line.DataConsegna = QDate(1900, 1, 1);
    EXPECT_EQ(LineFromRow(storeAndRead("FDETS", 1, line)).DataConsegna, QDate(1900, 1, 1));
}

TEST_F(DocumentLineRowTest, NullColumnsReadAsABlankDescriptiveLine) {
    tdb->exec(L("insert into FDORD (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO) "
                "values ('ORC', 'C1', 'N', DATE '2026-03-10', '7', 1)"));
    const auto rows = tdb->query(L("select * from FDORD"));
    ASSERT_EQ(rows.size(), 1u);
    const DocumentLine l = LineFromRow(rows.front());
    EXPECT_FALSE(l.IsArticolo);
    // The agents keep their defaults here, while lines stored through InsertLineWithDefaults come
    // back with N in kind and managed.
    EXPECT_EQ(l, [] {
        DocumentLine blank;
        blank.IsArticolo = false;
        return blank;
    }());
}

TEST_F(DocumentLineRowTest, StoredExtendedDescription) {
    DocumentLine a = articleLine();
    EXPECT_EQ(StoredExtendedDescription(a), L("VITE TESTA ESAGONALE\r\nzincata"));
    // Spaces and line breaks alone count as no text, so the short description takes their place. A
    // descriptive line, checked last, gives its text unchanged.
    a.DescrEstesa = L("  \r\n");
    EXPECT_EQ(StoredExtendedDescription(a), L("VITE TESTA ESAGONALE"));
    const DocumentLine d = descriptiveLine();
    EXPECT_EQ(StoredExtendedDescription(d), d.DescrEstesa);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
