// The price-list export grid read back from its xlsx, the parameters dialog and the text prints'
// entries.

#include "articles/forms/PriceListExport.h"
#include "articles/forms/PriceListParamsDialog.h"
#include "articles/forms/PriceListPrint.h"

#include "app/framework/GridExport.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/FormDriver.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Used for the fixed clock in SetUp; the caption of the export grid must show the same day as
// 15.06.2026.
const QDate Today(2026, 6, 15);

// A member of an xlsx (a zip) as text.
QString unzipped(const QString& file, const QString& member) {
    // Runs the unzip command, which must be on the PATH; with -p it writes the member to standard
    // output. If the command cannot start or the member is absent, the result is an empty text,
    // and the callers then find no strings or rows.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    unzip.waitForFinished(test::kPatienceMs);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// The sheet's rows as lists of cell texts by column (shared and inline strings resolved, numbers
// as written, empty cells empty).
std::vector<QStringList> sheetRows(const QString& file) {
    // The lazy groups matter: a greedy one would run from the first opening tag to the last
    // closing tag and merge every string into one.
    static const QRegularExpression si(QStringLiteral("<si>(.*?)</si>"));
    static const QRegularExpression t(QStringLiteral("<t[^>]*>(.*?)</t>"));
    // A single string may be split over several t elements when it holds differently formatted
    // runs, so their texts are joined in order.
    auto texts = [](const QString& xml) {
        QString text;
        for (auto n = t.globalMatch(xml); n.hasNext();)
            text += n.next().captured(1);
        // The ampersand has to come last. The escaped text "&amp;gt;" stands for the literal
        // "&gt;"; replacing the ampersand first would turn it into ">" by a second replacement.
        return text.replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    };
    QStringList shared;
    const QString strings = unzipped(file, QStringLiteral("xl/sharedStrings.xml"));
    // Cells refer to these strings by position, so they are collected in file order, one entry per
    // si element even when it is empty.
    for (auto m = si.globalMatch(strings); m.hasNext();)
        shared << texts(m.next().captured(1));
    std::vector<QStringList> rows;
    const QString sheet = unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    static const QRegularExpression row(QStringLiteral("<row [^>]*>(.*?)</row>"));
    // Captures the column letters, the other attributes and the body. An empty cell may be written
    // as a self-closing element; the first alternative accepts it and leaves the body empty.
    static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+)[0-9]+\"([^>]*?)(?:/>|>(.*?)</c>)"));
    static const QRegularExpression value(QStringLiteral("<v>(.*?)</v>"));
    for (auto m = row.globalMatch(sheet); m.hasNext();) {
        QStringList cells;
        const QString r = m.next().captured(1);
        for (auto c = cell.globalMatch(r); c.hasNext();) {
            const auto cm = c.next();
            // Only the first letter is used, so the result holds for columns A to Z: A gives 0 and
            // I, the last of the nine exported columns, gives 8.
            const int column = cm.captured(1).at(0).unicode() - 'A';
            // A sheet may leave out empty cells, so the list is padded up to the column found. If
            // C follows A directly, B gets an empty string and C still lands at index 2.
            while (cells.size() <= column)
                cells << QString();
            const QString attributes = cm.captured(2), body = cm.captured(3);
            const QString v = value.match(body).captured(1);
            // For type "s" the value is not the text but an index into the shared strings; an
            // index out of range gives an empty text. Inline strings carry their text in the body,
            // and numbers are kept as written.
            if (attributes.contains(QStringLiteral("t=\"s\"")))
                cells[column] = shared.value(v.toInt());
            else if (attributes.contains(QStringLiteral("t=\"inlineStr\"")))
                cells[column] = texts(body);
            else
                cells[column] = v;
        }
        rows.push_back(cells);
    }
    return rows;
}

class PriceListFormsTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Done here and again in TearDown, because tests below write InstallVariant and
        // TextPrinter into the shared settings.
        InitGlobalSettings(Settings());
        Clock::setFixed(QDateTime(Today, QTime(9, 30)));
        Messages::clear();
        tdb->exec("insert into FDITT (CODDITTA, RAGIONESOCIALE, INDIRIZZO, CAP, LOCALITA, PROVINCIA) "
                  "values (1, 'MOBILI ROSSI SRL', 'VIA ROMA 5', '20100', 'MILANO', 'MI')");
        // B2 goes in before A1, so output that lists A1 first must have been sorted and cannot
        // simply follow the order of insertion.
        tdb->exec("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, CLASSEPROD, UMACQ, CONFEZIONE, "
                  "PZ_IMPONIBILE, PZ_LISTINO) values ('B2', 'ZOCCOLO', 'C', 'CUC', 'NR', 1, 12.5, 15.25)");
        tdb->exec("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, CLASSEPROD, UMACQ, CONFEZIONE, "
                  "PZ_IMPONIBILE, PZ_LISTINO) values ('A1', 'ANTA', 'P', 'CUC', 'PZ', 2, 100, 122)");
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        Clock::reset();
        InitGlobalSettings(Settings());
        DataModuleTest::TearDown();
    }
    // Each test has its own fixture and so its own directory, which is deleted with the files in
    // it when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(PriceListFormsTest, TheExportGridOpensInAnXlsxWithTheExpectedRows) {
    PriceListExport form;
    showActive(&form);
    DataGrid* grid = form.grid();
    ASSERT_EQ(grid->visibleRowCount(), 2);
    // Only the beginning is compared here; whatever follows the last separator is left open.
    EXPECT_TRUE(grid->caption().startsWith(QStringLiteral(
        ">> MOBILI ROSSI SRL VIA ROMA 5 20100 MILANO (MI) - LISTINO ARTICOLI - DATA: 15.06.2026 .::. ")));
    const QString file = dir.filePath(QStringLiteral("listino.xlsx"));
    ExportRequest req;
    // The export reads the proxy and not the model behind it, so it writes the rows as the grid
    // sorts and filters them.
    req.rows = grid->proxy();
    req.heading = grid->caption();
    req.path = file;
    // An empty string means success; otherwise the text is shown by the failed assertion.
    ASSERT_EQ(ExportGrid(req, ExportFormat::Excel), QString());

    const auto rows = sheetRows(file);
    ASSERT_EQ(rows.size(), 4u); // heading, captions, two articles
    EXPECT_EQ(rows[0].value(0), grid->caption());
    EXPECT_EQ(rows[1], (QStringList{"C.Articolo", "Descrizione", "TP", "Classe", "Sottoclasse", "Conf.", "UM",
                                    "Pz.Impon.", "Pz.Listino"}));
    EXPECT_EQ(rows[2].value(0), QStringLiteral("A1"));
    EXPECT_EQ(rows[2].value(1), QStringLiteral("ANTA"));
    // Compared as numbers, since sheetRows returns the digits as the file has them and their
    // notation may differ.
    EXPECT_EQ(rows[2].value(7).toDouble(), 100.0);
    EXPECT_EQ(rows[3].value(0), QStringLiteral("B2"));
    EXPECT_EQ(rows[3].value(8).toDouble(), 15.25);
    form.reject();
}

TEST_F(PriceListFormsTest, ParametersRefuseNoTypeAndABadDiscountThenGiveTheRange) {
    PriceListParamsDialog dialog;
    whenModal<PriceListParamsDialog>([](PriceListParamsDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Parametri di stampa listino"));
        auto* types = part<QListWidget>(d, "clbTipi");
        // The callback later checks item 0, so at least one type has to be present.
        ASSERT_GT(types->count(), 0);
        // Clears whatever the dialog ticks by itself, so that the refusal below does not depend on
        // its initial choice.
        for (int i = 0; i < types->count(); ++i)
            types->item(i)->setCheckState(Qt::Unchecked);
        d->confirm();
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Nessun tipo articolo selezionato !"));
        EXPECT_TRUE(d->isVisible());
        types->item(0)->setCheckState(Qt::Checked);
        // The type check is satisfied now, so the next confirm gets as far as the discounts and
        // stops at the second one.
        part<QLineEdit>(d, "edtSconto2")->setText(QStringLiteral("x"));
        d->confirm();
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Sconto 2 errato !"));
        // Typed with a decimal comma; the parameters must hold it as the decimal 5.5.
        part<QLineEdit>(d, "edtSconto2")->setText(QStringLiteral("5,5"));
        part<QLineEdit>(d, "edtDaCodice")->setText(QStringLiteral("A"));
        d->confirm();
    });
    ASSERT_TRUE(dialog.RunParams(2));
    const PriceListParams& p = dialog.params();
    EXPECT_EQ(p.from, QStringLiteral("A"));
    // The upper limit was not typed, so this is the value the dialog supplies for an open end,
    // matching the lower limit "A" typed above.
    EXPECT_EQ(p.to, QStringLiteral("z"));
    // Just the first type in the list was ticked, so the condition holds one quoted letter.
    EXPECT_EQ(p.typesCondition, QStringLiteral("\"C\""));
    EXPECT_EQ(p.discount2, Decimal::fromString(QStringLiteral("5.5")));
    EXPECT_EQ(p.format, PriceListParams::Format::A4Preview);
    EXPECT_EQ(p.linesPerSheet, 72);
}

TEST_F(PriceListFormsTest, RangePrintAsksThreeQuestionsAndSaysWhenNothingMatches) {
    Settings().InstallVariant = 1;
    Settings().TextPrinter = dir.filePath(QStringLiteral("articoli.prn"));
    // The three questions take these answers in the order they are queued: first code, last code,
    // class. Starting from "x" lies beyond both A1 and B2, so nothing matches.
    Messages::setNextInput(QStringLiteral("x"));
    Messages::setNextInput(QString());
    Messages::setNextInput(QString());
    StampaArticoli({}, true);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Niente da stampare"));
    // With nothing to print the output file must not even be created.
    EXPECT_FALSE(QFile::exists(Settings().TextPrinter));

    // The lower-case answers still match the stored capitals. The end "b" must also take in B2,
    // although "B2" sorts after a plain "B", so it covers the codes that begin with it.
    Messages::setNextInput(QStringLiteral("a"));
    Messages::setNextInput(QStringLiteral("b"));
    Messages::setNextInput(QStringLiteral("cuc"));
    StampaArticoli({}, true);
    QFile out(Settings().TextPrinter);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray text = out.readAll();
    EXPECT_TRUE(text.contains("ANTA"));
    EXPECT_TRUE(text.contains("ZOCCOLO"));
}

TEST_F(PriceListFormsTest, TextPriceListGoesToTheTextPrinter) {
    Settings().TextPrinter = dir.filePath(QStringLiteral("listino.prn"));
    PrintListinoTesto(false, QStringLiteral("b"));
    QFile out(Settings().TextPrinter);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray text = out.readAll();
    // The second argument was "b", so it reaches the heading in capitals.
    EXPECT_TRUE(text.contains("LISTINO ARTICOLI (B)"));
    EXPECT_LT(text.indexOf("ANTA"), text.indexOf("ZOCCOLO"));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
