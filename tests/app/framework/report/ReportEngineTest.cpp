/*
 * Checks how a document made of bands is broken into pages and how it is written to PDF. The
 * layout tests build a document, run it through RecordReport and look up the recorded texts by
 * content, because their page and top edge show where a band was put. One PDF test writes a real
 * file and reads it back with the command-line tools pdftotext and pdffonts, so both must be
 * installed. The expected pages rest on a 297 mm page with 10 mm margins and on the band heights
 * set in documentWithLines; changing a height there moves the page breaks the tests count on.
 */
#include "app/framework/report/ReportEngine.h"

#include "support/Patience.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quarvo::report;

namespace {
namespace QUARVO_TEST_FILE {

// Each detail line carries its own number in its text, so a test can find any line by name. Every
// line text sits at top 0 of its band, so the differing tops that are recorded come from where the
// engine places the band.
ReportDocument documentWithLines(int lines, double lineHeight = 6) {
    ReportDocument doc;
    doc.name = QStringLiteral("Prova");
    doc.title = ReportBand(20);
    doc.title.add(ReportText::at({0, 0, 190, 10}, QStringLiteral("TITOLO"), ReportFont::bolded(14)));
    doc.pageHeader = ReportBand(8);
    doc.pageHeader.add(
        ReportText::at({150, 0, 40, 6}, QStringLiteral("Pag. ") + ReportDocument::pageNumberToken() +
                                            QStringLiteral("/") + ReportDocument::pageCountToken()));
    for (int i = 1; i <= lines; ++i) {
        ReportBand b(lineHeight);
        b.add(ReportText::at({0, 0, 40, 5}, QStringLiteral("RIGA%1").arg(i)));
        doc.detail.push_back(std::move(b));
    }
    doc.summary = ReportBand(30);
    doc.summary.add(ReportText::at({120, 0, 70, 6}, QStringLiteral("TOTALE"), ReportFont::bolded(10)));
    doc.pageFooter = ReportBand(6);
    doc.pageFooter.add(ReportText::at({0, 0, 60, 5}, QStringLiteral("piede")));
    return doc;
}

// Gives the top of the first match, or -1 when the text was not recorded, which lies above any
// real position.
double topOf(const RecordedReport& rec, const QString& text) {
    for (const RecordedText& t : rec.texts)
        if (t.text == text) return t.rectMm.top();
    return -1;
}

// Gives 0 for a text that was not recorded. Pages count from 1, so a lost text cannot pass for one
// on a real page.
int pageOf(const RecordedReport& rec, const QString& text) {
    for (const RecordedText& t : rec.texts)
        if (t.text == text) return t.page;
    return 0;
}

TEST(ReportEngine, PaginatesWithHeaderFooterAndSummaryAfterTheLastLine) {
    // Page 1 holds 40 lines of 6 mm between title + header (38 mm) and the footer (281 mm);
    // page 2 the other 30 and the summary.
    const RecordedReport rec = RecordReport(documentWithLines(70));
    ASSERT_EQ(rec.pageCount, 2);
    EXPECT_EQ(pageOf(rec, QStringLiteral("TITOLO")), 1);
    for (int p = 1; p <= 2; ++p) {
        int headers = 0, footers = 0;
        for (const RecordedText& t : rec.onPage(p)) {
            // The comparison adds 1 for a match and 0 otherwise. The expected text has both tokens
            // filled in, for example "Pag. 2/2", so the total must be known on page 1 as well.
            headers += t.text == QStringLiteral("Pag. %1/2").arg(p);
            footers += t.text == QStringLiteral("piede");
        }
        EXPECT_EQ(headers, 1) << "page " << p;
        EXPECT_EQ(footers, 1) << "page " << p;
    }
    // Lines keep their order and never run into the footer.
    int lastPage = 1;
    double lastTop = 0;
    for (int i = 1; i <= 70; ++i) {
        const QString name = QStringLiteral("RIGA%1").arg(i);
        const int page = pageOf(rec, name);
        const double top = topOf(rec, name);
        // A missing line gives page 0 and fails here, which matters because the loop below checks
        // nothing when no text matches.
        EXPECT_TRUE(page > lastPage || (page == lastPage && top > lastTop)) << i;
        for (const RecordedText& t : rec.texts) {
            if (t.text == name) {
                // The line's top plus its 6 mm height may reach 281 mm at most. The small
                // tolerance absorbs rounding in the summed heights.
                EXPECT_LE(t.rectMm.top() + 6, 297 - 10 - 6 + 1e-6) << i;
            }
        }
        lastPage = page;
        lastTop = top;
    }
    EXPECT_EQ(pageOf(rec, QStringLiteral("TOTALE")), pageOf(rec, QStringLiteral("RIGA70")));
    EXPECT_GT(topOf(rec, QStringLiteral("TOTALE")), topOf(rec, QStringLiteral("RIGA70")));
}

TEST(ReportEngine, SummaryThatDoesNotFitGoesToANewPage) {
    // 40 lines of 6 mm fill page 1 to 10+20+8+240 = 278 mm; the 30 mm summary cannot follow.
    const RecordedReport rec = RecordReport(documentWithLines(40));
    // The last line stays on page 1, so the summary moves on alone: 278 + 30 = 308 mm would pass
    // the 281 mm limit.
    EXPECT_EQ(pageOf(rec, QStringLiteral("RIGA40")), 1);
    EXPECT_EQ(pageOf(rec, QStringLiteral("TOTALE")), 2);
    EXPECT_EQ(rec.pageCount, 2);
}

TEST(ReportEngine, EmptyReportIsOnePageAndGroupHeaderStaysWithItsLine) {
    ReportDocument empty;
    EXPECT_EQ(RecordReport(empty).pageCount, 1);

    ReportDocument doc = documentWithLines(39);
    // With the summary emptied, the bands pushed below are the last ones in the document.
    doc.summary = ReportBand();
    ReportBand group(6, ReportBand::Kind::GroupHeader);
    // Title, header and 39 lines end at 272 mm. The group header would end at 278 mm and its line
    // at 284 mm, past the 281 mm limit, so both must move.
    group.keepWithNext = true;
    group.add(ReportText::at({0, 0, 40, 5}, QStringLiteral("GRUPPO")));
    ReportBand line(6);
    line.add(ReportText::at({0, 0, 40, 5}, QStringLiteral("DOPO")));
    doc.detail.push_back(group);
    doc.detail.push_back(line);
    ReportBand forced(6);
    // Page 2 still has plenty of room after two 6 mm bands, so the move to page 3 can come from
    // this flag alone.
    forced.pageBreakBefore = true;
    forced.add(ReportText::at({0, 0, 40, 5}, QStringLiteral("NUOVA")));
    doc.detail.push_back(forced);
    const RecordedReport rec = RecordReport(doc);
    // 39 lines leave 6 mm on page 1: the header alone would fit, but not with its line.
    EXPECT_EQ(pageOf(rec, QStringLiteral("GRUPPO")), 2);
    EXPECT_EQ(pageOf(rec, QStringLiteral("DOPO")), 2);
    EXPECT_EQ(pageOf(rec, QStringLiteral("NUOVA")), 3);
}

TEST(ReportEngine, PdfHasVectorTextAndEmbeddedFonts) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prova.pdf"));
    ASSERT_EQ(WriteReportPdf(documentWithLines(50), file), QString());

    QProcess text;
    // The final "-" makes pdftotext write to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(quarvo::test::kPatienceMs));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* s : {"TITOLO", "RIGA1", "RIGA50", "TOTALE", "Pag. 1/2", "Pag. 2/2"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(s))) << s;

    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {file});
    ASSERT_TRUE(fonts.waitForFinished(quarvo::test::kPatienceMs));
    const QStringList rows = QString::fromUtf8(fonts.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GT(rows.size(), 2);
    // The first two rows that pdffonts prints are the column titles and a dashed rule.
    for (int i = 2; i < rows.size(); ++i) {
        if (rows[i].trimmed().isEmpty()) continue;
        // Columns: name type encoding emb sub uni object ID
        const QStringList cols = rows[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 7);
        // Counted from the end, because a font type can contain blanks and shift the columns on
        // the left. The object ID takes two fields, so emb is the fifth from last.
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << rows[i].toStdString();
    }
}

TEST(ReportEngine, PdfIntoAMissingFolderIsAnError) {
    EXPECT_FALSE(
        WriteReportPdf(documentWithLines(1), QStringLiteral("/nonexistent-folder/x/prova.pdf")).isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
