// An export is the whole list or nothing: a broken read or a sheet that cannot hold the list
// refuses it with the reason, and leaves no file.

#include "app/framework/GridExport.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Every row shares one column list and one implicitly shared string, so even the million-row case
// holds its text only once.
std::vector<db::Row> textRows(int count, const QString& text) {
    auto cols = std::make_shared<const db::Columns>(QStringList{QStringLiteral("T")});
    std::vector<db::Row> rows;
    rows.reserve(static_cast<size_t>(count));
    const QVariant v(text);
    for (int i = 0; i < count; ++i)
        rows.emplace_back(cols, std::vector<QVariant>{v});
    return rows;
}

class GridExportTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        proxy.setTableModel(&model);
    }
    // Returns the message of ExportGrid, which is empty on success. The file name is fixed per
    // format, so written() looks at the same path, and a second export in one format meets the
    // file of the first.
    QString exportTo(ExportFormat f, const QString& heading = QString()) {
        ExportRequest req;
        req.rows = &proxy;
        req.heading = heading;
        req.path = dir.filePath(QStringLiteral("lista.") + ExportExtension(f));
        return ExportGrid(req, f);
    }
    bool written(ExportFormat f) {
        return QFile::exists(dir.filePath(QStringLiteral("lista.") + ExportExtension(f)));
    }
    QueryTableModel model;
    FilterProxyModel proxy;
    QTemporaryDir dir;
};

TEST_F(GridExportTest, ListWhoseReadBrokeIsNotExported) {
    tdb->exec("create table TBRK (ID integer not null primary key)");
    tdb->exec("execute block as declare i int = 1; begin while (i <= 10) do begin "
              "insert into TBRK values (:i); i = i + 1; end end");
    auto dbase = tdb->attach();
    // With chunks of 2, opening reads only rows 1 and 2. The export itself has to fetch the rest
    // and meets the division by zero at ID 5; the later formats find the read already broken.
    model.setChunkSize(2);
    model.open(*dbase, "select ID, 10 / (ID - 5) as Q from TBRK order by ID");
    for (ExportFormat f : {ExportFormat::Excel, ExportFormat::Text, ExportFormat::Html}) {
        const QString err = exportTo(f);
        EXPECT_TRUE(
            err.startsWith(QStringLiteral("Esportazione annullata: la lettura dell'elenco si e' interrotta")))
            << err.toStdString();
        EXPECT_FALSE(written(f)) << ExportExtension(f).toStdString();
    }
    // The rows read before the break stay in the model, so a row count above zero does not prove a
    // whole list.
    EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(GridExportTest, SpreadsheetLimitsRefuseTheExportNeverCutIt) {
    // The longest text an Excel cell takes: this length must pass, and one character more must be
    // refused.
    const QString longest(32767, QLatin1Char('x'));
    model.setRows(textRows(2, longest));
    EXPECT_EQ(exportTo(ExportFormat::Excel), QString());
    EXPECT_TRUE(written(ExportFormat::Excel));

    struct Case {
        std::vector<db::Row> rows;
        QString heading;
        const char* message;
    };
    // The million-row list goes last because the text export after the loop runs on the rows the
    // model then holds.
    std::vector<Case> cases;
    cases.push_back(
        {textRows(3, QStringLiteral("a")), QString(), "il testo di riga 2, colonna \"T\" supera"});
    // Index 1 is "riga 2" in the message: rows are counted from 1 and the caption line is not
    // included.
    cases.back().rows[1].set(QStringLiteral("T"), longest + QLatin1Char('x'));
    cases.push_back(
        {textRows(3, QStringLiteral("a")), longest + QLatin1Char('x'), "il testo di titolo supera"});
    // With the heading and the captions, one row more than a sheet has.
    cases.push_back({textRows(1048575, QStringLiteral("a")), QStringLiteral("Titolo"),
                     "1048575 righe non stanno in un foglio Excel"});
    for (auto& c : cases) {
        // The successful export above left this file; without the removal the first refusal would
        // seem to have written one.
        QFile::remove(dir.filePath(QStringLiteral("lista.xlsx")));
        // The rows are moved to spare a copy of the largest list, so c.rows must not be read after
        // this.
        model.setRows(std::move(c.rows));
        const QString err = exportTo(ExportFormat::Excel, c.heading);
        EXPECT_TRUE(err.startsWith(QStringLiteral("Esportazione annullata: "))) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.message))) << err.toStdString();
        EXPECT_TRUE(err.endsWith(QStringLiteral("Esportare in formato testo o HTML."))) << err.toStdString();
        EXPECT_FALSE(written(ExportFormat::Excel)) << c.message;
    }
    // The text export has no such limits.
    EXPECT_EQ(exportTo(ExportFormat::Text), QString());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
