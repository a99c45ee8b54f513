// The quote report without its preview: the quote filled in its layout, the PDF named by the
// quote's own key, the customer's quote address and the message that carries the PDF.
#include "output/QuoteReport.h"

#include "app/framework/report/ReportEngine.h"
#include "orders/OrderFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

// Fixture for the quote report, with a quote type in print mode R and the PDF folder redirected to
// a temporary directory. Tests either build requests alone, to check names and mail data, or store
// a quote and turn it into a document and then a file. A request holds two numbers: the one the
// quote is read under and the one it is shown and filed under.
class QuoteReportTest : public OrderFixture {
protected:
    void SetUp() override {
        OrderFixture::SetUp();
        docType("PRQ", {{"CF", "C"}, {"REPORT", "OFFERTA"}, {"TIPOSTAMPA", "R"}, {"PREVENTIVO", "S"}});
        Settings().PdfFolder = pdfDir.path();
    }
    // QTemporaryDir removes the directory when the fixture is destroyed, and each test has its own
    // fixture, so no PDF survives into the next test.
    QTemporaryDir pdfDir;
};

TEST_F(QuoteReportTest, EachQuotesPdfCarriesItsOwnKey) {
    const QuoteReportRequest first{L("PRQ"), L("C1"), QDate(2026, 3, 5), L("7"), L("7")};
    const QuoteReportRequest second{L("PRQ"), L("C1"), QDate(2026, 3, 5), L("8"), L("8")};
    // A new quote is read under its provisional number and named by its definitive one.
    const QuoteReportRequest unsaved{L("PRQ"), L("C1"), QDate(2026, 3, 5), L("FSV12"), L("9")};
    const QFileInfo a(QuotePdfPath(first)), b(QuotePdfPath(second)), c(QuotePdfPath(unsaved));
    // Both sides are made absolute so that the same folder compares equal however it was written.
    EXPECT_EQ(a.absolutePath(), QFileInfo(pdfDir.path()).absoluteFilePath());
    EXPECT_NE(a.fileName(), b.fileName());
    // The third pair expects 9, not FSV12. The underscore is part of the checked ending, so a name
    // ending in _17.pdf would not pass for number 7.
    for (const auto& [file, number] : {std::pair{a, "7"}, std::pair{b, "8"}, std::pair{c, "9"}}) {
        EXPECT_TRUE(file.fileName().startsWith(L("CPRQ"))) << file.fileName().toStdString();
        EXPECT_TRUE(file.fileName().contains(L("C1"))) << file.fileName().toStdString();
        EXPECT_TRUE(file.fileName().endsWith(L("_") + L(number) + L(".pdf")))
            << file.fileName().toStdString();
        EXPECT_FALSE(file.fileName().contains(L("prv0001200504")));
    }
}

TEST_F(QuoteReportTest, TheQuoteIsFilledFromTheDatabaseAndWrittenAsPdf) {
    tdb->exec(L("insert into FTPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, NOTA1) values "
                "('PRQ', 'C1', '2026-03-05', '7', 'S', 'MARIO')"));
    tdb->exec(
        L("insert into FDPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
          "CODART, DESCART, QTA, LIST_NETTO, IMPORTO, IVA, COD_IVA) values ('PRQ', 'C1', '2026-03-05', '7', "
          "1, 'S', 'ART1', 'ARTICOLO ART1', 2, 5, 10, 22, '22')"));
    const QuoteReportRequest quote{L("PRQ"), L("C1"), QDate(2026, 3, 5), L("7"), L("7")};
    // An empty optional means that no document was built; the reason is then in the last message,
    // which the assertion prints.
    const std::optional<report::ReportDocument> doc = QuoteReportOf(*dm, quote);
    ASSERT_TRUE(doc) << Messages::lastText().toStdString();
    // WriteReportPdf returns an empty string on success. The size check below adds only that the
    // file exists and isn't empty.
    ASSERT_EQ(report::WriteReportPdf(*doc, QuotePdfPath(quote)), QString());
    EXPECT_GT(QFileInfo(QuotePdfPath(quote)).size(), 0);
    // A quote that is not there is told, nothing built.
    Messages::clear();
    EXPECT_FALSE(QuoteReportOf(*dm, {L("PRQ"), L("C1"), QDate(2026, 3, 5), L("99"), L("99")}));
    // The messages were cleared before the call, so the text naming 99 can only come from this
    // lookup.
    EXPECT_TRUE(Messages::lastText().contains(L("99"))) << Messages::lastText().toStdString();
}

TEST_F(QuoteReportTest, TheRecipientIsTheCustomersQuoteAddress) {
    const auto type = GetTipoDoc(*dm, L("PRQ"));
    ASSERT_TRUE(type);
    struct Case {
        const char* name;
        const char* row; // FCLIMAIL values (ABILITATO, PRVABIL, MAILPRV); null: none
        const char* expected;
    };
    // An address is returned only with PRVABIL at 1 and a real MAILPRV; the word SCONOSCIUTA
    // counts as no address. MAILORD is filled in each inserted row, so an empty result also shows
    // that the order address isn't used instead.
    for (const Case& c :
         {Case{"no mail data", nullptr, ""}, Case{"quotes not enabled", "1, 0, 'a@rossi.it'", ""},
          Case{"unknown address", "1, 1, 'SCONOSCIUTA'", ""},
          Case{"its quote address", "1, 1, 'preventivi@rossi.it'", "preventivi@rossi.it"}}) {
        SCOPED_TRACE(c.name);
        // Leaves each case with at most one row for C1, and the first with none.
        tdb->exec(L("delete from FCLIMAIL"));
        if (c.row)
            tdb->exec(
                L("insert into FCLIMAIL (C_CLIFOR, ABILITATO, PRVABIL, MAILPRV, MAILORD) values ('C1', ") +
                L(c.row) + L(", 'ordini@rossi.it')"));
        EXPECT_EQ(QuoteMailRecipient(*dm, *type, L("C1")), L(c.expected));
    }
    // The blanks around the address are deliberate: the record must hold it trimmed, while the
    // attachment path passes through unchanged.
    const mail::MailRecord m = QuoteMailRecord(L(" preventivi@rossi.it "), L("/tmp/q.pdf"));
    EXPECT_EQ(m.recipients, L("preventivi@rossi.it"));
    EXPECT_EQ(m.attachment, L("/tmp/q.pdf"));
    EXPECT_EQ(m.subject, L("Preventivo di fornitura"));
    EXPECT_EQ(m.body, (QStringList{L("Come da accordi inviamo preventivo di fornitura"), L("Distinti saluti"),
                                   L("---------------------------")}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
