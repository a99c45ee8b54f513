// Where the save dialog of the grid export opens: the user's home, then the folder used last.

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridExportDialog.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// The file dialogs as the operator sees them: records the folder each one opens in and answers
// with the next name given.
class FolderRecorder : public Messages::Sink {
public:
    QStringList* folders;
    QStringList* names;
    void show(Messages::Kind, const QString&, const QString&) override {}
    Messages::Answer ask(const QString&, const QString&, bool, Messages::Answer d) override { return d; }
    QString openFileName(const QString&, const QString& dir, const QString&) override { return take(dir); }
    QString saveFileName(const QString&, const QString& dir, const QString&) override { return take(dir); }
    bool inputText(const QString&, const QString&, bool, QString&) override { return false; }

private:
    QString take(const QString& dir) {
        *folders << dir;
        return names->isEmpty() ? QString() : names->takeFirst();
    }
};

class ExportFolderTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        tdb->exec("create table TFOLD (CODICE varchar(10))");
        tdb->exec("insert into TFOLD values ('A1')");
        dbase = tdb->attach();
        grid = std::make_unique<DataGrid>();
        grid->setColumns({{"CODICE", "Codice", 60}});
        ASSERT_EQ(grid->open(*dbase, "select * from TFOLD"), "");
        auto sink = std::make_unique<FolderRecorder>();
        sink->folders = &folders;
        sink->names = &names;
        Messages::setSink(std::move(sink));
        Messages::setTestMode(false);
        ASSERT_TRUE(AcquireFGRID2EXL());
        FGRID2EXL()->prepare(grid.get(), false);
        FGRID2EXL()->setExportFormat(ExportFormat::Text);
    }
    void TearDown() override {
        ReleaseFGRID2EXL();
        Messages::setTestMode(true);
        Messages::setSink(nullptr);
        grid.reset();
        dbase.reset();
        DbTest::TearDown();
    }
    bool save(const QString& name) {
        names << name;
        return FGRID2EXL()->save(false);
    }
    QStringList folders;
    QStringList names;
    std::unique_ptr<db::Database> dbase;
    std::unique_ptr<DataGrid> grid;
};

TEST_F(ExportFolderTest, OpensInTheHomeThenInTheFolderUsedLast) {
    // Started from another folder, as the program is by its run script.
    QTemporaryDir started;
    const QString before = QDir::currentPath();
    QDir::setCurrent(started.path());
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(save(first.filePath("uno")));
    ASSERT_TRUE(save(second.filePath("due")));
    EXPECT_FALSE(save(QString())); // cancelled: the folder stays
    second.remove();
    EXPECT_FALSE(save(QString())); // gone: the home again
    QDir::setCurrent(before);
    EXPECT_EQ(folders, (QStringList{QDir::homePath(), first.path(), second.path(), QDir::homePath()}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
