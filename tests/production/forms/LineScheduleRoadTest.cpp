// The line schedule as an operator of a new installation reaches it with production switched
// on: the lines typed in Produzione > "Linee Montaggio" (a line is never deleted), three orders
// on assembly line LM1, "Per linea montaggio" showing them in their day groups with the coverage
// light, the production sheet of 13-17 May written as a PDF whose barcodes scan back to the
// job-order numbers, and the requests of A100 waiting on "LI-DEFAULT" given line LI2. Each
// refused input leaves the database as it was; the commands follow the deposit causal and the
// coverage semaphore.
#include "production/LineScheduleSeed.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/framework/report/ReportEngine.h"
#include "app/framework/report/ReportOutput.h"
#include "app/framework/report/ZintBarcodePainter.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "production/LineSchedule.h"
#include "production/forms/DefaultLineAssignmentForm.h"
#include "production/forms/LineAssignmentDialog.h"
#include "production/forms/LineScheduleForm.h"
#include "production/forms/RecalculationForm.h"
#include "production/forms/RequestDestinationsEditor.h"
#include "production/forms/RequestDetailsForm.h"
#include "production/forms/RequestTreeForm.h"
#include "production/forms/ScheduleLineList.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/ProgramRoad.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Drives the main window through its menu and checks both what the widgets show and what the
// tables hold. A modal window keeps the call that opened it from returning, so its steps are
// queued with whenModal before the trigger or click that opens it, and a nested window is queued
// from inside the handler of the outer one. The fixture switches production on and offers the
// roads shared by the tests: typing a line, opening a schedule, counting rows. LineScheduleSeed
// fills the database, and the ids it returns are compared with grids and barcodes. The printed
// sheet leaves the form's handler through a member of the fixture.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// What the schedule's command buttons allow now, by button.
std::map<std::string, bool> buttonsOf(LineScheduleForm* f) {
    // Keyed by object name, so a comparison with an expected map checks the whole set at once. A
    // button added to this list must be added to the expected maps too, or they no longer compare
    // equal.
    std::map<std::string, bool> out;
    for (const char* b : {"newOrderButton", "refreshButton", "depositButton", "printButton",
                          "deleteCloseButton", "replanButton", "moveButton", "recalcButton"})
        out[b] = part<QPushButton>(f, b)->isEnabled();
    return out;
}

// The barcodes a scanner reads on the pages of a PDF.
QStringList scannedBarcodes(const QString& pdf, const QString& folder) {
    // Works in two steps: pdftoppm draws the pages as PNG files in the folder, then zbarimg
    // decodes them all in one run. A tool that cannot start or takes over a minute yields a single
    // failure text instead of barcodes, so the caller's comparison fails and shows the reason.
    QProcess render;
    // The last argument is a prefix, not a file: pdftoppm appends the page number and extension to
    // it, which is why the files are then looked up as page*.png. The folder must already exist.
    render.start(L("pdftoppm"), {L("-r"), L("200"), L("-png"), pdf, folder + L("/page")});
    if (!render.waitForFinished(60000) || render.exitCode() != 0) return {L("pdftoppm failed")};
    QStringList pages;
    for (const QString& f : QDir(folder).entryList({L("page*.png")}, QDir::Files, QDir::Name))
        pages << folder + L("/") + f;
    QProcess scan;
    // With --raw each symbol comes out as its bare text on one line, without the barcode type in
    // front. The output ends with a newline, and skipping empty parts keeps that from counting as
    // one more barcode.
    scan.start(L("zbarimg"), QStringList{L("--quiet"), L("--raw")} + pages);
    if (!scan.waitForFinished(60000)) return {L("zbarimg failed")};
    return QString::fromUtf8(scan.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Each test starts at 9:00 on 10 May, before the first order day of 13 May, so the dates expected
// in the texts do not depend on the day the tests run.
class LineScheduleRoad : public ProgramRoadTest {
protected:
    LineScheduleRoad() : ProgramRoadTest(QDateTime(mayDay(10), QTime(9, 0))) {}
    void SetUp() override {
        // A fatal failure in the base only returns from the base's own SetUp. This wrapper also
        // stops here, so no window is opened on a half-prepared fixture.
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openMainWindow(true);
        Settings().SwProduzione = true;
        // The menu follows the switch only when it is applied, so this must come after both the
        // window and the setting; runMenu requires its item to be visible and enabled. The
        // messages are then cleared so that the tests see only their own.
        w->ApplyModuleSwitches();
        Messages::clear();
    }
    void runMenu(const char* name) {
        QAction* item = w->menuItem(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isVisible() && item->isEnabled()) << name;
        // Returns only when the windows opened by the command are closed, so their handlers must
        // be queued before runMenu is called.
        item->trigger();
    }
    // A line typed in the lines grid: F8, the columns, F9.
    static void typeLine(ScheduleLineList* list, const char* code, const char* description,
                         const char* type) {
        press(list, Qt::Key_F8);
        GridEditRow* row = part<GridEditRow>(list, "masterEditRow");
        // The columns are addressed by field name, not by position, so reordering the grid does
        // not break the typing.
        typeInto(row, L("PL_LINEA"), L(code));
        typeInto(row, L("PL_DESCRI"), L(description));
        // The type is chosen from the line types' list.
        row->focusColumn(L("PL_TIPO"));
        auto* types = qobject_cast<QComboBox*>(QApplication::focusWidget());
        // Moving to the column may or may not leave the focus in the choice list. If it does not,
        // the cell is opened for editing explicitly and the focused widget is read again.
        if (!types) {
            row->editItem(row->item(0, row->columnOf(L("PL_TIPO"))));
            types = qobject_cast<QComboBox*>(QApplication::focusWidget());
        }
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->objectName(), L("PL_TIPOChoice"));
        EXPECT_EQ(types->itemText(0), L("LINEA INTERNA (LI)"));
        // Selected by the code kept as the item's data, since the visible text also carries the
        // description: "LI" is found behind "LINEA INTERNA (LI)".
        types->setCurrentIndex(types->findData(L(type)));
        press(list, Qt::Key_F9);
    }
    qint64 count(const char* sql) { return LineScheduleSeed(*dm).count(sql); }
    // The schedule of `line` from the menu, driven by `drive`.
    template <class Fn> void openSchedule(const char* line, Fn drive) {
        // Queues three windows in the order they appear: the line list, the schedule opened by
        // Return on the row found, and the list again once the schedule closes. The list has to be
        // rejected the second time, or the menu command would not return.
        whenModal<ScheduleLineList>([line](ScheduleLineList* list) {
            ASSERT_TRUE(list->workGrid()->locateWhere(
                [line](const db::Row& r) { return r.text(L("PL_LINEA")).trimmed() == L(line); }));
            // Return goes to the focused widget, so the grid's view takes the focus first and the
            // key opens the row just located.
            list->workGrid()->view()->setFocus();
            press(list, Qt::Key_Return);
        });
        whenModal<LineScheduleForm>([drive](LineScheduleForm* f) {
            // A failed ASSERT inside drive returns from drive alone; the reject after it still
            // closes the schedule, so the test goes on to its end instead of hanging on an open
            // window.
            drive(f);
            f->reject();
        });
        whenModal<ScheduleLineList>([](ScheduleLineList* list) { list->reject(); });
        runMenu("Perlineamontaggio1");
    }
    // Filled by the previewer that the first test installs, which copies the document here so that
    // it outlives the schedule form. It stays empty when nothing was printed.
    std::optional<report::ReportDocument> previewed;
};

// One continuous road on one database: the lines typed first are those the orders, the sheet and
// the assignment then use, so the order of the stages matters.
TEST_F(LineScheduleRoad, ScheduleGroupsColoursSheetBarcodesAndInternalLineAssignment) {
    // Produzione > Linee Montaggio: LM1 and LI2 typed; an empty row and a deletion refused.
    whenModal<ScheduleLineList>([](ScheduleLineList* list) {
        EXPECT_EQ(list->windowTitle(), L("Linee"));
        typeLine(list, "lm1", "montaggio tavoli", "LM");
        typeLine(list, "LI2", "FALEGNAMERIA", "LI");
        list->reject();
    });
    runMenu("LineaMontaggio1");
    // "lm1" was typed in small letters and is found as LM1, so the entry is raised to capitals.
    // The deletion flag, the plant and the validity were not typed: saving fills them in.
    ASSERT_EQ(count("select count(*) from FSLINEE where PL_LINEA in ('LM1', 'LI2') and PL_CAN_DEL = 'S'"
                    " and PL_STABILIMENTO = 'NOT USED' and PL_VALID = 1"),
              2);
    ASSERT_EQ(count("select count(*) from FSLINEE where PL_DESCRI = 'MONTAGGIO TAVOLI' and PL_TIPO = 'LM'"),
              1);

    LineScheduleSeed seed(*dm);
    const auto o = seed.example(false);
    // Must be installed before the print button is clicked, as the report is handed over during
    // that click.
    report::SetReportPreviewer([this](const report::ReportDocument& doc) { previewed = doc; });

    openSchedule("LM1", [&](LineScheduleForm* f) {
        EXPECT_EQ(part<QLineEdit>(f, "lineBox")->text(), L("LM1 - MONTAGGIO TAVOLI"));
        EXPECT_EQ(part<QComboBox>(f, "assemblyLineSelector")->currentText(), L("LM1 | MONTAGGIO TAVOLI"));
        // Two groups, the first of two orders; three orders in day and priority order.
        DataGrid* groups = f->groupsGrid();
        // Three orders make two rows here because they are grouped by day: two on 13 May and one
        // on 14 May.
        ASSERT_EQ(groups->model()->rowCount(), 2);
        EXPECT_EQ(groups->model()->row(0).text(L("DATA_PROD_TEXT")), L("13/05/2030"));
        EXPECT_EQ(groups->model()->row(0).integer(L("PRODUZIONI_PIANIFICATE")), 2);
        EXPECT_EQ(groups->model()->row(1).text(L("DATA_PROD_TEXT")), L("14/05/2030"));
        DataGrid* orders = f->ordersGrid();
        ASSERT_EQ(orders->model()->rowCount(), 3);
        EXPECT_EQ(orders->model()->row(0).integer(L("PS_ID")), o.a);
        EXPECT_EQ(orders->model()->row(2).integer(L("PS_ID")), o.c);
        EXPECT_EQ(f->currentGroupDate(), mayDay(13));
        // Coverage current: green "OK", every command of a planned row but "Pianifica".
        EXPECT_EQ(part<QLabel>(f, "coverageText")->text(), L("OK"));
        EXPECT_EQ(part<QFrame>(f, "coverageColour")->property("colour").toString(), QColor(Qt::green).name());
        // "recalcButton" is the only one off, because the coverage is already current. The same
        // holds for the plan action checked below.
        EXPECT_EQ(buttonsOf(f), (std::map<std::string, bool>{{"newOrderButton", true},
                                                             {"refreshButton", true},
                                                             {"depositButton", true},
                                                             {"printButton", true},
                                                             {"deleteCloseButton", true},
                                                             {"replanButton", true},
                                                             {"moveButton", true},
                                                             {"recalcButton", false}}));
        EXPECT_FALSE(f->findChild<QAction*>(L("planAction"))->isEnabled());
        // The day of the third order becomes the current group.
        orders->setCurrentRow(2);
        // The group is polled rather than read at once, so an update that arrives a little after
        // the row change is accepted; the wait gives up after kPatienceMs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->currentGroupDate() == mayDay(14); }, kPatienceMs));
        EXPECT_EQ(groups->currentRecord()->date(L("DATA_PROD")), mayDay(14));

        // The sheet of 13-17 May.
        orders->setCurrentRow(0);
        whenModal<DateDialog>([](DateDialog* d) {
            EXPECT_EQ(d->windowTitle(), L("Stampa Piano Produzione"));
            EXPECT_EQ(part<QLineEdit>(d, "fromEdit")->text(), L("13/05/2030"));
            typeIn(d, "toEdit", L("17/05/2030"));
            click(d, "confirmButton");
        });
        click(f, "printButton");
    });
    // Fatal on purpose, since the lines below dereference the optional.
    ASSERT_TRUE(previewed);
    // Only the day 17/05/2030 was typed; the report carries it to 23:59, so the last day is
    // covered whole.
    EXPECT_TRUE(report::RecordReport(*previewed).contains(L("17.05.2030 23:59")));
    const QString pdf = dir.filePath(L("foglio.pdf"));
    // The painter has to be in place before the PDF is written, because the barcodes are drawn
    // during the writing. WriteReportPdf reports a failure as a text, and an empty one means
    // success.
    report::InstallZintBarcodePainter();
    ASSERT_EQ(report::WriteReportPdf(*previewed, pdf), QString());
    QDir(dir.path()).mkpath(L("pages"));
    QStringList expected{JobOrderBarcodeText(o.a), JobOrderBarcodeText(o.b), JobOrderBarcodeText(o.c)};
    QStringList scanned = scannedBarcodes(pdf, dir.filePath(L("pages")));
    // The scanner's order follows the pages and the position of the symbols, not the order ids, so
    // both lists are sorted and only their contents compared.
    scanned.sort();
    expected.sort();
    EXPECT_EQ(scanned, expected);

    // A100's requests waiting on "LI-DEFAULT" (article B200) given LI2; "-- Seleziona --" refused.
    ASSERT_EQ(count("select count(*) from FSPRODUZ where PS_LINEA = 'LI-DEFAULT'"), 2);
    openSchedule("LM1", [&](LineScheduleForm* f) {
        whenModal<DefaultLineAssignmentForm>([&](DefaultLineAssignmentForm* a) {
            EXPECT_EQ(a->windowTitle(), L("ASSEGNAZIONE LINEA INTERNA DI PRODUZIONE PER ARTICOLO"));
            // The grid has one row per article, not per request: the two waiting requests are both
            // for B200 and show as a single row. Assigning that row must therefore move both, from
            // two on LI-DEFAULT to two on LI2.
            ASSERT_EQ(a->workGrid()->model()->rowCount(), 1);
            click(a, "selectAllButton");
            EXPECT_EQ(part<QPushButton>(a, "modifySelectedButton")->text(),
                      L("Modifica la riga selezionata"));
            whenModal<LineAssignmentDialog>([&](LineAssignmentDialog* d) {
                EXPECT_EQ(part<QLabel>(d, "headingLabel")->text(), L("MODIFICA LA RIGA"));
                auto* lines = part<QComboBox>(d, "lineCombo");
                EXPECT_EQ(lines->currentText(), ChooseLineItem);
                click(d, "assignButton");
                EXPECT_EQ(Messages::lastText(), L("Nuova linea: scegliere la linea da assegnare !"));
                EXPECT_EQ(count("select count(*) from FSPRODUZ where PS_LINEA = 'LI-DEFAULT'"), 2);
                // The refusal leaves the dialog open, which lets the same handler choose LI2 and
                // click again without a second window being queued.
                EXPECT_TRUE(d->isVisible());
                lines->setCurrentIndex(lines->findText(L("LI2")));
                click(d, "assignButton");
            });
            click(a, "modifySelectedButton");
            // Read after the nested dialog has closed: the assigned article no longer waits for a
            // line, so the grid is empty.
            EXPECT_EQ(a->workGrid()->model()->rowCount(), 0);
            a->reject();
        });
        click(f, "assignLineButton");
        // With no request left on LI-DEFAULT the schedule has nothing to offer for assignment and
        // switches the button off.
        EXPECT_FALSE(part<QPushButton>(f, "assignLineButton")->isEnabled());
    });
    EXPECT_EQ(count("select count(*) from FSPRODUZ where PS_LINEA = 'LI-DEFAULT'"), 0);
    EXPECT_EQ(count("select count(*) from FSPRODUZ where PS_LINEA = 'LI2' and PS_CODART = 'B200'"), 2);
}

// Each case carries its own steps, the message it must raise and a row count taken before and
// after. A new refusal needs only a new entry in the table.
TEST_F(LineScheduleRoad, RefusedInputsWriteNothing) {
    LineScheduleSeed seed(*dm);
    seed.example();
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message;
        const char* unchanged; // a count that must not move
    };
    const Case cases[] = {
        {"a line without code, description and type",
         [&] {
             whenModal<ScheduleLineList>([](ScheduleLineList* list) {
                 press(list, Qt::Key_F8);
                 press(list, Qt::Key_F9);
                 // The refused row stays open for editing with the cursor on the code, the field
                 // named by the message. Escape abandons it, so that the list can then be closed
                 // without a pending row.
                 EXPECT_TRUE(editing(*list));
                 EXPECT_TRUE(part<GridEditRow>(list, "masterEditRow")->hasFocus());
                 EXPECT_EQ(part<GridEditRow>(list, "masterEditRow")->currentColumn(),
                           part<GridEditRow>(list, "masterEditRow")->columnOf(L("PL_LINEA")));
                 press(list, Qt::Key_Escape);
                 list->reject();
             });
             runMenu("LineaMontaggio1");
         },
         "Codice linea mancante !", "select count(*) from FSLINEE"},
        {"deleting a line",
         [&] {
             whenModal<ScheduleLineList>([](ScheduleLineList* list) {
                 // The delete key, Shift+F12, is sent to the focused widget, so the focus is put
                 // on the grid first.
                 list->workGrid()->view()->setFocus();
                 press(list, Qt::Key_F12, Qt::ShiftModifier);
                 list->reject();
             });
             runMenu("LineaMontaggio1");
         },
         "Questa linea non puo' essere eliminata !", "select count(*) from FSLINEE"},
        {"a destination without its line type",
         [&] {
             whenModal<RequestDestinationsEditor>([](RequestDestinationsEditor* e) {
                 press(e, Qt::Key_F8);
                 // The code is filled in so that the missing type is what stops the save.
                 typeInto(part<GridEditRow>(e, "masterEditRow"), L("TR_CODICE"), L("T1"));
                 press(e, Qt::Key_F9);
                 EXPECT_TRUE(editing(*e));
                 click(e, "cancelButton");
                 e->reject();
             });
             runMenu("ArticoliRichieste1");
         },
         "Tipo linea  mancante !", "select count(*) from FS_TYPES4REQUEST"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message left by the previous one cannot satisfy this check.
        // The lookup compares whole texts, so the expected message must match to the last space.
        Messages::clear();
        const qint64 before = count(c.unchanged);
        c.act();
        EXPECT_TRUE(Messages::shownTexts().contains(L(c.message)))
            << c.what << " " << Messages::shownTexts().join(L("|")).toStdString();
        EXPECT_EQ(count(c.unchanged), before) << c.what;
    }
}

// 101 is the smallest selection over the limit of 100, so this holds the boundary itself and not
// merely a large number.
TEST_F(LineScheduleRoad, MoreThanAHundredArticlesAreNotHandedToTheAssignment) {
    LineScheduleSeed seed(*dm);
    seed.masters();
    // Article P100 made of 101 components, each made in house.
    ASSERT_EQ(dm->ExecSql(L("seed"), L("insert into FART2 (CODART, DESCART) values ('P100', 'ARMADIO')")),
              QString());
    for (int i = 1; i <= 101; ++i) {
        // Padded to three digits: K001, K002, up to K101.
        const QString k = QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_EQ(
            dm->ExecSql(L("seed"), L("insert into FART2 (CODART, DESCART) values (?, 'PANNELLO')"), {k}),
            QString());
        ASSERT_EQ(
            dm->ExecSql(
                L("seed"),
                L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA)"
                  " values ('P100', ?, 1, ?)"),
                {k, i}),
            QString());
        // Each component gets D400 below it, which makes it an article with its own production
        // request. D400 has nothing below it and adds no request, so the single order of P100
        // leaves exactly 101 on LI-DEFAULT.
        ASSERT_EQ(
            dm->ExecSql(
                L("seed"),
                L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA)"
                  " values (?, 'D400', 1, 1)"),
                {k}),
            QString());
    }
    seed.order("P100", mayDay(13), "1", 1);
    ASSERT_EQ(count("select count(*) from FSPRODUZ where PS_LINEA = 'LI-DEFAULT'"), 101);
    whenModal<DefaultLineAssignmentForm>([&](DefaultLineAssignmentForm* a) {
        ASSERT_EQ(a->workGrid()->model()->rowCount(), 101);
        click(a, "selectAllButton");
        EXPECT_EQ(part<QPushButton>(a, "modifySelectedButton")->text(),
                  L("Modifica le 101 righe selezionate"));
        // No LineAssignmentDialog is queued here, because the refusal is expected before that
        // dialog opens.
        click(a, "modifySelectedButton");
        EXPECT_EQ(Messages::lastText(),
                  L("Selezionati troppi articoli (Max 100)\r\nLimitare la selezione !"));
        click(a, "deselectAllButton");
        EXPECT_FALSE(part<QPushButton>(a, "modifySelectedButton")->isEnabled());
        a->reject();
    });
    // Called directly instead of through the schedule; the call returns once the handler above has
    // rejected the form.
    ShowDefaultLineAssignment(w.get());
    EXPECT_EQ(count("select count(*) from FSPRODUZ where PS_LINEA = 'LI-DEFAULT'"), 101);
}

TEST_F(LineScheduleRoad, CommandsFollowTheDepositCausalAndTheSemaphore) {
    LineScheduleSeed seed(*dm);
    seed.example();
    const std::map<std::string, bool> allOff{{"newOrderButton", false},    {"refreshButton", false},
                                             {"depositButton", false},     {"printButton", false},
                                             {"deleteCloseButton", false}, {"replanButton", false},
                                             {"moveButton", false},        {"recalcButton", false}};

    // A run in progress on another workstation: its semaphore "E" committed, its own row held.
    db::Database other;
    other.attach(dm->DB1().params());
    {
        // Committed at once, because the program can read the "E" only after the commit.
        auto raise = other.begin();
        other.execute(*raise, L("update FS_DISPON_STAT set DS_SEMAFORO = 'E' where ID = 1"));
        raise->commit();
    }
    auto run = other.begin();
    // Sets the column to its own value: nothing changes, but the open transaction holds the row.
    // That hold is what tells a live run from a light left behind.
    other.execute(*run, L("update FS_DISPON_STAT set DS_CNT = DS_CNT where ID = 0"));
    openSchedule("LM1", [&](LineScheduleForm* f) {
        EXPECT_EQ(part<QLabel>(f, "coverageText")->text(), L("In elaborazione..."));
        EXPECT_EQ(part<QFrame>(f, "coverageColour")->property("colour").toString(), QColor(Qt::red).name());
        // Each row is visited because a change of row re-evaluates the buttons, and none may come
        // back on while the run lasts.
        for (int row : {0, 1, 2}) {
            f->ordersGrid()->setCurrentRow(row);
            EXPECT_EQ(buttonsOf(f), allOff) << row;
        }
        EXPECT_TRUE(part<QPushButton>(f, "depositFromJobButton")->isEnabled());
        EXPECT_TRUE(part<QCheckBox>(f, "coverageCheck")->isEnabled());
    });
    // That run ends without lowering its light (its workstation stopped): "E" stays, but no run
    // holds it any more.
    run->rollback();
    other.detach();

    // A line whose type takes no deposit ("000"): neither deposit nor sheet, the rest as usual;
    // the dead run's light reads as to be recalculated, and F10 recalculates.
    seed.line("LX1", "MONTAGGIO SENZA VERSAMENTO", "LX");
    ASSERT_EQ(dm->ExecSql(L("seed"), L("insert into FSTIPOLINEA (TL_TIPO, TL_DESCRI, TL_CAU_VERS, TL_TIPORD)"
                                       " values ('LX', 'LINEA SENZA VERSAMENTO', '000', 'OPM')")),
              QString());
    ASSERT_EQ(dm->ExecSql(L("seed"), L("update FSLINEE set PL_TIPO = 'LM' where PL_LINEA = 'LX1'")),
              QString());
    // The causal belongs to the line type, so changing it for LM reaches LM1 without touching the
    // line itself.
    ASSERT_EQ(dm->ExecSql(L("seed"), L("update FSTIPOLINEA set TL_CAU_VERS = '000' where TL_TIPO = 'LM'")),
              QString());
    openSchedule("LM1", [&](LineScheduleForm* f) {
        EXPECT_EQ(part<QLabel>(f, "coverageText")->text(), L("Da Ricalcolare"));
        // Compared with the ordinary state, deposit and print are off because of the causal, and
        // recalculation is on because the coverage is out of date.
        EXPECT_EQ(buttonsOf(f), (std::map<std::string, bool>{{"newOrderButton", true},
                                                             {"refreshButton", true},
                                                             {"depositButton", false},
                                                             {"printButton", false},
                                                             {"deleteCloseButton", true},
                                                             {"replanButton", true},
                                                             {"moveButton", true},
                                                             {"recalcButton", true}}));
        RecalculationForm recalc(f);
        recalc.start();
        EXPECT_EQ(recalc.result(), QDialog::Accepted);
        // The recalculation was run beside the form rather than by its button, so the light is
        // refreshed explicitly before it is read.
        f->ShowDisponState();
        EXPECT_EQ(part<QLabel>(f, "coverageText")->text(), L("OK"));
    });
}

TEST_F(LineScheduleRoad, RequestDetailsAndTreeOfAnOrder) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    // A fourth order, on 15 May, whose requests turn out not to be necessary. It shows how the two
    // windows differ: the details list nothing for it, while the tree still shows its requests.
    const int late = seed.order("A100", mayDay(15), "1", 5);

    RequestDetailsForm details(w.get());
    details.load(o.a, L("OPM"), mayDay(13), o.a);
    auto* grid = part<QTableWidget>(&details, "detailsGrid");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 4)->text(), L("B200"));
    EXPECT_EQ(grid->item(0, 7)->text(), L("Dettagli"));
    // The state is compared with its trailing blanks, which are part of the cell's text.
    EXPECT_EQ(grid->item(0, 8)->text(), L("SCOPERTO              "));
    // Only a row with requests of its own offers "Dettagli"; this one has none below it.
    EXPECT_EQ(grid->item(1, 7)->text(), QString());
    whenModal<RequestDetailsForm>([](RequestDetailsForm* next) {
        auto* g = part<QTableWidget>(next, "detailsGrid");
        ASSERT_EQ(g->rowCount(), 1);
        EXPECT_EQ(g->item(0, 4)->text(), L("D400"));
        next->reject();
    });
    // Opens a second details window for B200, answered by the handler queued above, which finds
    // D400 as its only request.
    details.openDetails(0);

    details.load(late, L("OPM"), mayDay(15), late);
    EXPECT_EQ(grid->rowCount(), 0);
    RequestTreeForm tree(w.get());
    tree.load(late);
    QTreeWidgetItem* root = tree.tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 2);
    // The text is built from article, day, line, quantity and state, in that order.
    EXPECT_EQ(root->child(0)->text(0), L("B200 - 15/05/2030 - LI-DEFAULT - 1.00 - NON-NECESSARIO"));
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_TRUE(root->child(0)->child(0)->text(0).endsWith(L("NON-NECESSARIO")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
