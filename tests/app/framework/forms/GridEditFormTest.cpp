// The grid-edit base form on a table of its own: select mode reading the chosen row back by
// its key values, JOIN_ columns, read-only lists and the form's own messages.

#include "app/util/Messages.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "support/TestDatabase.h"

#include "support/FormDriver.h"

#include <QAction>
#include <QPushButton>

using namespace quarvo;
using namespace quarvo::test;

namespace {

// A small editor as the program's table editors are made.
class TestEditor : public GridEditForm {
public:
    TestEditor() {
        BaseSql = " select t.*, b.DESCRITAB as JOIN_BANCA from TGE t "
                  " left join FTBKI b on b.NUMTAB = 2 and b.CODTAB = t.BANCA where 1 = 1 ";
        SelectSql = " select * from TGE where 1 = 1 $KEY$ ";
        KeyFields = "code; giorno";
        InGridEdit = true;
        MasterViewKeyFields = "CODE;GIORNO";
        setMasterColumns({{"CODE", "Codice", 60},
                          {"GIORNO", "Giorno", 80},
                          {"NOTE", "Note", 120},
                          {"BANCA", "Banca", 60},
                          {"JOIN_BANCA", "Descrizione banca", 120}});
    }
};

class GridEditFormTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("create table TGE (CODE char(5), GIORNO date, NOTE varchar(30), BANCA char(5))");
        tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B1', 'BANCA UNO')");
        const char* ins = "insert into TGE (CODE, GIORNO, NOTE, BANCA) values (?, ?, ?, ?)";
        tdb->exec(ins, {"A", QDate(2024, 1, 31), "prima", "B1"});
        tdb->exec(ins, {"", QVariant(), "senza chiave", QVariant()});
        tdb->exec(ins, {"O'K", QDate(2024, 2, 1), "apice", QVariant()});
        tdb->exec(ins, {"", QDate(2024, 3, 1), "vuota con data", QVariant()});
    }
    void TearDown() override {
        if (frm) frm->hide();
        frm.reset();
        DataModuleTest::TearDown();
    }
    TestEditor& open(int mode = 7) {
        frm = std::make_unique<TestEditor>();
        frm->Mode = mode;
        showActive(frm.get());
        Messages::clear();
        return *frm;
    }
    int rowWithNote(const DataSet& ds, const QString& note) {
        for (int i = 0; i < ds.recordCount(); ++i)
            if (ds.rows()[static_cast<size_t>(i)].text("NOTE") == note) return i;
        return -1;
    }
    std::unique_ptr<TestEditor> frm;
};

TEST_F(GridEditFormTest, SelectReadsBackTheRowWithBlankTextAndNullDateKeys) {
    for (const char* note : {"senza chiave", "apice", "vuota con data"}) {
        TestEditor f;
        whenModal<GridEditForm>([this, note](GridEditForm* g) {
            const int r = rowWithNote(g->QrMain, note);
            ASSERT_GE(r, 0);
            g->dbGrid1->setCurrentRow(r);
            press(g, Qt::Key_F5);
        });
        ASSERT_TRUE(f.ExecuteSelect()) << note;
        ASSERT_EQ(f.QZoom.recordCount(), 1) << note;
        EXPECT_EQ(f.QZoom.text("NOTE"), QLatin1String(note));
    }
}

TEST_F(GridEditFormTest, SelectAtStartsOnTheGivenRowAndEnterPicksIt) {
    TestEditor f;
    whenModal<GridEditForm>([](GridEditForm* g) {
        EXPECT_EQ(g->QrMain.text("NOTE"), "apice");
        g->dbGrid1->view()->setFocus();
        press(g, Qt::Key_Return);
    });
    ASSERT_TRUE(f.ExecuteSelectAt("code", "O'K"));
    EXPECT_EQ(f.QZoom.text("CODE"), "O'K");
}

TEST_F(GridEditFormTest, JoinColumnsAreNeverEditableAndKeysOnlyOnInsert) {
    TestEditor& f = open();
    press(&f, Qt::Key_F8);
    ASSERT_TRUE(editing(f));
    EXPECT_TRUE(f.dbEditRow1->isEditableColumn("CODE"));
    EXPECT_TRUE(f.dbEditRow1->isEditableColumn("GIORNO"));
    EXPECT_FALSE(f.dbEditRow1->isEditableColumn("JOIN_BANCA"));
    typeInto(f.dbEditRow1, "CODE", "N");
    typeInto(f.dbEditRow1, "GIORNO", "29/02/2024");
    typeInto(f.dbEditRow1, "BANCA", "B1");
    press(&f, Qt::Key_F9);
    ASSERT_FALSE(editing(f));
    auto rows = tdb->query("select * from TGE where CODE = 'N'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date("GIORNO"), QDate(2024, 2, 29));
    EXPECT_EQ(f.QrMain.text("JOIN_BANCA"), "BANCA UNO");  // read again with its join

    press(&f, Qt::Key_F9);
    ASSERT_TRUE(editing(f));
    EXPECT_FALSE(f.dbEditRow1->isEditableColumn("CODE"));
    EXPECT_FALSE(f.dbEditRow1->isEditableColumn("GIORNO"));
    EXPECT_FALSE(f.dbEditRow1->isEditableColumn("JOIN_BANCA"));
    EXPECT_TRUE(f.dbEditRow1->isEditableColumn("NOTE"));

    // A text that is not a date keeps the edit open and writes nothing.
    press(&f, Qt::Key_F10);
    press(&f, Qt::Key_F8);
    typeInto(f.dbEditRow1, "CODE", "X");
    typeInto(f.dbEditRow1, "GIORNO", "31/02/2024");
    press(&f, Qt::Key_F9);
    EXPECT_TRUE(editing(f));
    EXPECT_EQ(Messages::lastText(), "Valore non valido: Giorno");
    EXPECT_TRUE(tdb->query("select * from TGE where CODE = 'X'").empty());
}

TEST_F(GridEditFormTest, ReadOnlyListsOfferNoEditing) {
    frm = std::make_unique<TestEditor>();
    frm->GridReadOnly = true;
    showActive(frm.get());
    for (QAction* a : {frm->ActNuovo, frm->ActModifica, frm->ActDelete}) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    press(frm.get(), Qt::Key_F8);
    press(frm.get(), Qt::Key_F9);
    EXPECT_FALSE(editing(*frm));
    EXPECT_FALSE(frm->QrMain.requestLive());
}

TEST_F(GridEditFormTest, ReportsATemplateWithoutMarkerAndAnUnreadableQuery) {
    TestEditor f;
    f.SelectSql = " select * from TGE where 1 = 1 ";
    whenModal<GridEditForm>([](GridEditForm* g) {
        press(g, Qt::Key_F5);
        EXPECT_EQ(Messages::lastText(), "bfrmGrEdit errorKEY01: Contattare l'assistenza");
        EXPECT_TRUE(g->isVisible());
        press(g, Qt::Key_Escape);
    });
    EXPECT_FALSE(f.ExecuteSelect());

    frm = std::make_unique<TestEditor>();
    frm->BaseSql = " select * from NO_SUCH_TABLE ";
    frm->MasterViewKeyFields.clear();
    Messages::clear();
    showActive(frm.get());
    const QStringList texts = Messages::shownTexts();
    EXPECT_FALSE(texts.filter("Attenzione ! Keyfield non settato !").isEmpty());
    EXPECT_FALSE(texts.filter(QRegularExpression("^Errore in Apertura Archivio :.+")).isEmpty()) << texts.join('|').toStdString();
    EXPECT_FALSE(frm->QrMain.isOpen());
    press(frm.get(), Qt::Key_F9);  // nothing to modify
    EXPECT_FALSE(editing(*frm));
}

} // namespace
