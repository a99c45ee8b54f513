// The grid button and the shared export dialog: filtered heading, nested users, the files.

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/grid/GridExportDialog.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include <zlib.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// Gives each test a grid of five columns over three rows, with a menu button bound to it. Two
// codes begin with AB and one does not, so a filter on AB leaves two rows. The column numbers used
// in the tests are positions in the setColumns list, from 0 for CODICE to 4 for DATA.
class ExportTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        tdb->exec("create table TEXP (CODICE varchar(10), DESCR varchar(40), IMPORTO numeric(18,4), "
                  "QTA integer, DATA date)");
        const char* ins = "insert into TEXP values (?, ?, ?, ?, ?)";
        tdb->exec(ins, {"AB1", "Vite <M6> & dado", QVariant::fromValue(Decimal::fromString("1234.5")), 3,
                        QDate(2024, 2, 29)});
        tdb->exec(ins, {"AB2", "Rondella", QVariant::fromValue(Decimal::fromString("-0.25")), 10,
                        QDate(2024, 3, 1)});
        // The missing date makes this row end early in the text export.
        tdb->exec(ins, {"XY9", "Bullone", QVariant::fromValue(Decimal::fromString("7")), 1, QVariant()});
        dbase = tdb->attach();
        grid = std::make_unique<DataGrid>();
        grid->setColumns({{"CODICE", "Codice", 60},
                          {"DESCR", "Descrizione", 200},
                          {"IMPORTO", "Importo", 90, ColFormat::Decimal, 2},
                          {"QTA", "Qta", 50},
                          {"DATA", "Data", 80}});
        // The order by fixes the rows as AB1, AB2, XY9, which the text export checks line by line.
        // An empty string means the query opened.
        ASSERT_EQ(grid->open(*dbase, "select * from TEXP order by CODICE"), "");
        btn.setBGrid(grid.get());
    }
    void TearDown() override {
        // The hook set by the text export test captures a local list by reference, so it must not
        // outlive that test.
        SetOpenWithShellHook(nullptr);
        grid.reset();
        dbase.reset();
        DbTest::TearDown();
    }
    QAction* action(const char* name) { return btn.popup()->findChild<QAction*>(name); }
    // Column 0 is CODICE: AB1 and AB2 stay, XY9 goes.
    void filterAB() {
        GridFilter f;
        f.conditions = {{0, FilterOp::BeginsWith, "AB"}};
        grid->setFilter(f);
    }
    std::unique_ptr<db::Database> dbase;
    std::unique_ptr<DataGrid> grid;
    GridControlButton btn;
    QTemporaryDir dir;
};

TEST_F(ExportTest, MenuOfTheGridButton) {
    EXPECT_EQ(btn.text(), "Griglia");
    EXPECT_EQ(btn.popup()->objectName(), "gridMenu");
    QStringList items;
    // A separator has neither name nor text and gets no slash, so it comes out as a bare "=".
    for (QAction* a : btn.popup()->actions())
        items << a->objectName() + "=" + a->text() + (a->isSeparator() ? "" : "/" + a->data().toString());
    EXPECT_EQ(items,
              QStringList({"exportAction=Esporta/1", "expandAction=Espandi/2", "collapseAction=Contrai/3",
                           "=", "groupAction=Raggruppa/4", "changeOrderAction=Cambia ordinamento/5"}));
    EXPECT_EQ(btn.OrderShortCut(), "F3");
    btn.setOrderShortCut("F4");
    EXPECT_EQ(action("changeOrderAction")->shortcut().toString(), "F4");

    // Without a handler "Esporta" does nothing.
    filterAB();
    action("exportAction")->trigger();
    // The filter is on, so a filtered heading set here and not taken back would show up in the
    // caption.
    EXPECT_EQ(grid->caption(), "");

    // "Raggruppa" shows and hides the group box, with its check mark.
    action("groupAction")->trigger();
    EXPECT_TRUE(grid->groupBoxVisible());
    EXPECT_TRUE(action("groupAction")->isChecked());
    action("groupAction")->trigger();
    EXPECT_FALSE(grid->groupBoxVisible());
}

TEST_F(ExportTest, FilteredExportCarriesTheFilterInTheHeadingThenRestoresIt) {
    QStringList seen;
    // Reads the caption while the export runs, the moment at which it carries the filter. With no
    // caption the heading starts with "Lista Filtrata"; with one, the filter follows it in
    // brackets.
    btn.OnExportGrid = [&](GridControlButton*, DataGrid* g) { seen << g->caption(); };
    filterAB();
    action("exportAction")->trigger();
    grid->setCaption("Articoli");
    action("exportAction")->trigger();
    EXPECT_EQ(seen, QStringList({"Lista Filtrata x:Codice comincia con AB",
                                 "Articoli (Filtrata x:Codice comincia con AB)"}));
    EXPECT_EQ(grid->caption(), "Articoli");

    // A handler that switches the filter off does not leave a stale heading behind.
    btn.OnExportGrid = [&](GridControlButton*, DataGrid* g) { g->clearFilter(); };
    filterAB();
    action("exportAction")->trigger();
    EXPECT_EQ(grid->caption(), "Articoli");

    // Unfiltered: the heading is the caption itself.
    btn.OnExportGrid = [&](GridControlButton*, DataGrid* g) { seen << g->caption(); };
    // The handler before this one cleared the filter, so the grid is already unfiltered here.
    action("exportAction")->trigger();
    EXPECT_EQ(seen.last(), "Articoli");
}

TEST_F(ExportTest, NestedUsersShareOneDialog) {
    ASSERT_TRUE(AcquireFGRID2EXL());
    // A QPointer turns null when its object is deleted, so it tells a dialog that is still alive
    // from one destroyed by the last release.
    QPointer<GridExportDialog> first = FGRID2EXL();
    ASSERT_TRUE(AcquireFGRID2EXL());
    EXPECT_EQ(FGRID2EXL(), first.data());
    EXPECT_EQ(FGRID2EXLUseCount(), 2);
    ReleaseFGRID2EXL();
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(FGRID2EXLUseCount(), 1);
    ReleaseFGRID2EXL();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(FGRID2EXL(), nullptr);
    EXPECT_EQ(FGRID2EXLUseCount(), 0);
    ReleaseFGRID2EXL(); // an extra release does not go below zero
    EXPECT_EQ(FGRID2EXLUseCount(), 0);
}

// One member of a zip file, read through its central directory (stored or deflated).
QByteArray zipMember(const QString& zipPath, const QByteArray& name) {
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    const QByteArray z = f.readAll();
    // Zip numbers are little-endian: the bytes 18 00 in hex give 24. The cast to quint8 keeps a
    // byte above 127 from being extended as a negative number.
    auto u16 = [&](qsizetype at) { return quint32(quint8(z[at])) | quint32(quint8(z[at + 1])) << 8; };
    auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    // The end record closes the archive, so the search runs from the back. It holds the number of
    // entries at 10 and the start of the central directory at 16.
    const qsizetype eocd = z.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0) return QByteArray();
    qsizetype at = u32(eocd + 16);
    for (quint32 i = 0, n = u16(eocd + 10); i < n; ++i) {
        const quint32 method = u16(at + 10), csize = u32(at + 20), usize = u32(at + 24);
        const quint32 nlen = u16(at + 28), xlen = u16(at + 30), clen = u16(at + 32), local = u32(at + 42);
        if (z.mid(at + 46, nlen) == name) {
            // The local header has 30 fixed bytes, then its own name and extra field, whose length
            // may differ from the central one and is therefore read again. With the header at 100,
            // a name of 24 bytes and no extra field, the data start at 154.
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            if (method == 0) return z.mid(data, csize);
            QByteArray out(static_cast<qsizetype>(usize), '\0');
            z_stream s{};
            // Negative window bits tell zlib to expect raw deflate data, as zip members hold,
            // without the zlib header and checksum.
            if (inflateInit2(&s, -MAX_WBITS) != Z_OK) return QByteArray();
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData() + data));
            s.avail_in = csize;
            s.next_out = reinterpret_cast<Bytef*>(out.data());
            s.avail_out = usize;
            // One call has to finish the stream in a buffer of exactly the declared size; any
            // other outcome gives an empty array, like a file that cannot be opened or a member
            // not found.
            const int rc = inflate(&s, Z_FINISH);
            inflateEnd(&s);
            return rc == Z_STREAM_END ? out : QByteArray();
        }
        // Steps over the 46 fixed bytes of the entry and its three variable fields to the next
        // one.
        at += 46 + nlen + xlen + clen;
    }
    return QByteArray();
}

QString sheetXml(const QString& xlsx) {
    return QString::fromUtf8(zipMember(xlsx, "xl/worksheets/sheet1.xml"));
}

TEST_F(ExportTest, ExcelExportIsARealWorkbookWithNumbersAsNumbers) {
    grid->sortByColumn(2, Qt::DescendingOrder); // 1234.5, 7, -0.25
    filterAB();                                 // AB1, AB2
    grid->setCaption("Articoli");
    ASSERT_TRUE(AcquireFGRID2EXL());
    GridExportDialog* dlg = FGRID2EXL();
    dlg->prepare(grid.get(), true);
    EXPECT_EQ(dlg->exportFormat(), ExportFormat::Excel);

    // The name is given with .xls, and the file checked below must end in .xlsx.
    Messages::setNextFileName(dir.path() + "/lista.xls");
    ASSERT_TRUE(dlg->save(false));
    const QString file = dir.path() + "/lista.xlsx";
    EXPECT_EQ(dlg->lastFile(), file);
    const QString xml = sheetXml(file);
    ASSERT_FALSE(xml.isEmpty());
    // Gives the attributes of a cell and its content with "|" between them, or an empty string
    // when the sheet has no such cell. Row 1 is the caption, row 2 the column titles, and the data
    // start at row 3.
    auto cell = [&](const QString& ref) {
        QRegularExpression re("<c r=\"" + ref + "\"([^>]*)>(.*?)</c>");
        auto m = re.match(xml);
        return m.hasMatch() ? m.captured(1) + "|" + m.captured(2) : QString();
    };
    EXPECT_TRUE(cell("A1").contains("<t>Articoli</t>")) << cell("A1").toStdString();
    EXPECT_TRUE(cell("C2").contains("<t>Importo</t>"));
    EXPECT_TRUE(cell("A3").contains("<t>AB1</t>"));
    EXPECT_TRUE(cell("B3").contains("Vite &lt;M6&gt; &amp; dado"));
    // Numbers are numeric cells (no type attribute), exact values.
    EXPECT_FALSE(cell("C3").contains("t=\""));
    // The "|" right before the value proves that the cell holds nothing else.
    EXPECT_TRUE(cell("C3").endsWith("|<v>1234.5</v>")) << cell("C3").toStdString();
    EXPECT_TRUE(cell("C4").endsWith("|<v>-0.25</v>")) << cell("C4").toStdString();
    EXPECT_TRUE(cell("D4").endsWith("|<v>10</v>"));
    EXPECT_TRUE(cell("E3").endsWith("|<v>45351</v>"))
        << cell("E3").toStdString();   // 29/02/2024 as a date serial
    EXPECT_TRUE(cell("A5").isEmpty()); // the filtered row is not there
    ReleaseFGRID2EXL();
}

TEST_F(ExportTest, TextAndHtmlExportsAndSaveAndRun) {
    ASSERT_TRUE(AcquireFGRID2EXL());
    GridExportDialog* dlg = FGRID2EXL();
    QStringList opened;
    // Records the file instead of starting a program for it.
    SetOpenWithShellHook([&](const QString& f) { opened << f; });
    grid->setCaption("Lista");

    dlg->prepare(grid.get(), false);
    dlg->setExportFormat(ExportFormat::Text);
    Messages::setNextFileName(dir.path() + "/lista");
    // True asks to open the file after writing; the save below passes false, and the list stays at
    // one entry.
    ASSERT_TRUE(dlg->save(true));
    EXPECT_EQ(opened, QStringList({dir.path() + "/lista.txt"}));
    QFile t(dir.path() + "/lista.txt");
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(t.readAll()).split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "Lista");
    EXPECT_TRUE(lines[1].startsWith("Codice Descrizione"));
    // Each column is as wide as its longest text, title included: AB1 is padded to the six
    // characters of "Codice". Amounts and quantities are aligned to the right, and the markup
    // characters stay as they are, while the HTML below escapes them.
    EXPECT_EQ(lines[2], "AB1    Vite <M6> & dado 1,234.50   3 29/02/2024");
    EXPECT_EQ(lines[4], "XY9    Bullone              7.00   1");

    dlg->setExportFormat(ExportFormat::Html);
    // The .txt given here must be replaced by the extension of the chosen format.
    Messages::setNextFileName(dir.path() + "/lista.txt");
    ASSERT_TRUE(dlg->save(false));
    QFile h(dir.path() + "/lista.html");
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(html.contains("<h3>Lista</h3>"));
    EXPECT_TRUE(html.contains("<td>Vite &lt;M6&gt; &amp; dado</td>"));
    EXPECT_TRUE(html.contains("<td align=\"right\">-0.25</td>"));
    EXPECT_EQ(opened.size(), 1);

    // No file name: nothing written, the dialog stays.
    EXPECT_FALSE(dlg->save(false));
    ReleaseFGRID2EXL();
}

TEST_F(ExportTest, ChangeOrderMovesToTheNextVisibleColumnAndWrapsAround) {
    grid->view()->setColumnHidden(1, true);
    grid->setFocusedColumn(0);
    btn.ChangeOrder();
    EXPECT_EQ(grid->sortColumn(), 2); // hidden column skipped
    EXPECT_EQ(grid->focusedColumn(), 2);
    // Column 4 is the last one, so the next is column 0 again.
    grid->setFocusedColumn(4);
    btn.ChangeOrder();
    EXPECT_EQ(grid->sortColumn(), 0);
    EXPECT_EQ(grid->sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(grid->focusedColumn(), 0);
}

} // namespace QUARVO_TEST_FILE
} // namespace
