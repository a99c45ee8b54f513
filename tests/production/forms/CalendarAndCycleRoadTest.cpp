// A line's calendar and an article's work cycle as an operator of a new installation reaches
// them with production switched on: Produzione > Centri Lavoro adds L1 and its "Calen&Dario"
// generates 2024 with 8 hours in the morning and 4.30 in the afternoon, edits February and keeps
// a working-time period; the article list's "&Fasi di Lavorazione" gives A100 its phases 10 and
// 20, the second creating its worked article. Each refused entry leaves the database as it was.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/ArticleList.h"
#include "articles/forms/BomEditor.h"
#include "production/Machines.h"
#include "production/WorkCycles.h"
#include "production/forms/CalendarMonthsForm.h"
#include "production/forms/CalendarYearForm.h"
#include "production/forms/LineCard.h"
#include "production/forms/LineList.h"
#include "production/forms/WorkCycleList.h"
#include "production/forms/WorkPhaseCard.h"
#include "production/forms/WorkingHoursDialog.h"
#include "production/forms/WorkingTimesForm.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/ScreenTexts.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Fills a field the way an operator does. Selecting all and pressing Delete removes a proposed
// value such as 0.00, which would otherwise mix with the new text. The closing Tab leaves the
// field, and tests rely on that: descriptions, cycle times and proposals are expected right after
// this call. An empty text just clears the field and still leaves it.
void type(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

QString text(QWidget* form, const char* name) {
    return part<QLineEdit>(form, name)->text();
}

// What the window shows reads as words.
void expectWords(QWidget* window) {
    // Each fault found becomes a line of the failure output, so one run shows the whole list for
    // the window.
    const QStringList faults = ScreenTextFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Asks the form for its own focus child instead of the application's focus widget, so the answer
// does not depend on the window being active. Without a focus child the name is empty, which
// matches none of the expected fields.
QString focused(QWidget* form) {
    QWidget* f = form->focusWidget();
    return f ? f->objectName() : QString();
}

// Drives the program from its main menu. A modal window holds up the code that opens it, so its
// handler is registered with whenModal before the click, key or menu entry that brings it up, and
// handlers of inner windows are registered inside those of outer ones. A handler has to close its
// window, by confirming or rejecting, or the opening call would not return.
class CalendarAndCycleRoad : public ProgramRoadTest {
protected:
    // The date handed to the base lies in 2024, the year a line without calendar is expected to
    // propose.
    CalendarAndCycleRoad() : ProgramRoadTest(QDateTime(QDate(2024, 3, 1), QTime(9, 0))) {}
    void SetUp() override {
        // A failed ASSERT in the base leaves only the base's SetUp; without this wrapper the lines
        // below would go on with members that were not prepared.
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        // What the operator entered before: a machine, two work phases of the code table, an
        // article.
        Machine m = NewMachine(QStringLiteral("M01"));
        m.MK_CODICE = QStringLiteral("M01");
        m.MK_DESCRI = QStringLiteral("TORNIO CNC");
        ASSERT_EQ(InsertMachine(*dm, m), QString());
        // FART2 holds these two articles at the start. The closing counts build on that: 4 after
        // two worked articles were created, still 2 after refused phases.
        seed({"insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (50, 'TORN', 'TORNITURA')",
              "insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (50, 'FRES', 'FRESATURA')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values ('A100', 'ALBERO 100', 'P')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values ('B200', 'BOCCOLA 200', 'P')"});
        openMainWindow(true);
        // Changing the setting alone does not touch the open window; ApplyModuleSwitches has to
        // follow before runMenu can find the production entries visible.
        Settings().SwProduzione = true;
        w->ApplyModuleSwitches();
        // Empties the record so that lastText() in a test cannot return a message from the start
        // of the program.
        Messages::clear();
    }
    // Visibility and enabled state are asserted first because triggering a disabled action does
    // nothing, and the test would then fail far from the cause. A failed ASSERT leaves just this
    // helper, not the calling test, which is why the tests also keep flags set inside their
    // handlers.
    void runMenu(const char* name) {
        QAction* item = w->menuItem(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isVisible() && item->isEnabled()) << name;
        item->trigger();
    }
    // Takes what follows "from": a table name, with a where clause if needed. The row is
    // dereferenced directly since count(*) returns one even for no matches.
    qint64 count(const QString& sql) {
        return dm->ReadOne(QStringLiteral("select count(*) as N from ") + sql)->integer(QStringLiteral("N"));
    }
    // Reads one day column of L1 for a month of 2024. A column name cannot be bound as a
    // parameter, so it is placed in the text, while the month is bound. The month's row must
    // exist, because the result is dereferenced unchecked.
    double hours(const char* column, int month) {
        return dm
            ->ReadOne(
                QStringLiteral("select %1 as H from FCALEN where LINEA = 'L1' and ANNO = 2024 and MESE = ?")
                    .arg(QLatin1String(column)),
                {month})
            ->real(QStringLiteral("H"));
    }
    // The work cycle of the article, from the article list's pop-up.
    template <class Fn> void openCycle(const QString& article, Fn drive) {
        // Becomes true only once drive has returned inside the innermost window. If an ASSERT ends
        // a handler early or a window does not appear, the check at the end reports it.
        bool opened = false;
        whenModal<ArticleList>([&](ArticleList* list) {
            ASSERT_TRUE(list->locate({article})) << article.toStdString();
            // Registered before the entry is triggered. Closing the cycle lets trigger() return,
            // closing the list then lets runMenu return, so the windows unwind from the inside
            // out.
            whenModal<WorkCycleList>([&](WorkCycleList* cycle) {
                drive(cycle);
                opened = true;
                cycle->reject();
            });
            auto* entry = part<QAction>(list, "workCyclesAction");
            ASSERT_TRUE(entry->isVisible() && entry->isEnabled());
            entry->trigger();
            list->reject();
        });
        // "&Listino Articoli" stands where the price-list export puts it.
        QAction* direct = w->menuItem(QStringLiteral("ListinoArticoli1"));
        // The article list can stand under either of two menu entries; the first is taken if it
        // exists and is visible, otherwise the second.
        runMenu(direct && direct->isVisible() ? "ListinoArticoli1" : "ListinoArticoli2");
        ASSERT_TRUE(opened);
    }
};

// Walks the accepted path in two halves, calendar and work cycle. The windows are checked while
// they are open, and afterwards the tables are read to confirm that what was shown is also what
// was stored.
TEST_F(CalendarAndCycleRoad, ALineGetsItsCalendarAndAnArticleItsWorkCycle) {
    // Produzione > Centri Lavoro: L1 on the main plant SEDE, then its "Calen&Dario".
    bool calendarDone = false;
    whenModal<LineList>([&](LineList* list) {
        whenModal<LineCard>([](LineCard* card) {
            type(card, "codeEdit", QStringLiteral("L1"));
            type(card, "plantEdit", QStringLiteral("SEDE"));
            type(card, "cadenceEdit", QStringLiteral("60"));
            part<QPushButton>(card, "confirmButton")->click();
        });
        // F8 inserts a line and returns after the handler above has confirmed the card, so L1 is
        // in the list when its calendar is opened.
        press(list, Qt::Key_F8);
        whenModal<CalendarYearForm>([&](CalendarYearForm* calendar) {
            expectWords(calendar);
            // A line without calendar proposes this year; nothing to change or regenerate yet.
            EXPECT_EQ(part<QPushButton>(calendar, "insertButton")->text(),
                      QStringLiteral("Genera Anno 2024"));
            EXPECT_FALSE(part<QPushButton>(calendar, "modifyButton")->isEnabled());
            EXPECT_FALSE(part<QPushButton>(calendar, "regenerateButton")->isEnabled());
            whenModal<WorkingHoursDialog>([](WorkingHoursDialog* hoursDialog) {
                expectWords(hoursDialog);
                EXPECT_EQ(hoursDialog->windowTitle(),
                          QStringLiteral("Inserimento Ore lavorative AM/PM per Linea L1"));
                EXPECT_EQ(text(hoursDialog, "morningEdit"), QStringLiteral("0.00"));
                type(hoursDialog, "morningEdit", QStringLiteral("8"));
                // Hours are typed as hours.minutes: 4.30 is four hours and thirty minutes, not 4.3
                // hours.
                type(hoursDialog, "afternoonEdit", QStringLiteral("4.30"));
                part<QPushButton>(hoursDialog, "confirmButton")->click();
            });
            // Opens the hours dialog and returns when it has closed, so the message read next is
            // the one about the generation.
            press(calendar, Qt::Key_F8);
            EXPECT_EQ(Messages::lastText(),
                      QStringLiteral("Generazione Calendario avvenuta correttamente!!"));
            // With 2024 generated, inserting moves on to the following year and regenerating
            // refers to the year that now exists.
            EXPECT_EQ(part<QPushButton>(calendar, "insertButton")->text(),
                      QStringLiteral("Genera Anno 2025"));
            EXPECT_EQ(part<QPushButton>(calendar, "regenerateButton")->text(),
                      QStringLiteral("&Rigenera Anno 2024"));

            // "&Modifica": February shows its 29th; a day of 24 hours 10 minutes is refused.
            whenModal<CalendarMonthsForm>([&](CalendarMonthsForm* months) {
                expectWords(months);
                auto* list = part<QListWidget>(months, "monthList");
                ASSERT_EQ(list->count(), 12);
                // Rows count from zero, so 1 is February. In 2024 it starts on a Thursday, which
                // puts the first Sunday on the 4th.
                list->setCurrentRow(1);
                EXPECT_EQ(part<QLabel>(months, "weekday1")->text(), QStringLiteral("GIO"));
                EXPECT_EQ(part<QLabel>(months, "weekday4")->text(), QStringLiteral("DOM"));
                // February 2024 has 29 days, so the fields of the 29th are shown and those of the
                // 30th are hidden.
                EXPECT_TRUE(part<QWidget>(months, "day29")->isVisible());
                EXPECT_FALSE(part<QWidget>(months, "day30")->isVisible());
                // The 29th is a Thursday and carries the generated hours; the 3rd is a Saturday
                // and gets none.
                EXPECT_EQ(text(months, "GG29"), QStringLiteral("8.00"));
                EXPECT_EQ(text(months, "PGG29"), QStringLiteral("4.30"));
                EXPECT_EQ(text(months, "GG3"), QStringLiteral("0.00"));
                // The day fields are locked until the modify button is clicked, so the click has
                // to come before any typing.
                EXPECT_FALSE(part<QLineEdit>(months, "GG1")->isEnabled());
                click(months, "modifyButton");
                type(months, "GG29", QStringLiteral("12.30"));
                // 12 h 30 min plus 11 h 40 min gives 24 h 10 min. Added as plain decimals the two
                // would make 23.70 and slip under the limit, so this pair proves that minutes are
                // carried into hours.
                type(months, "PGG29", QStringLiteral("11.40"));
                click(months, "confirmButton");
                EXPECT_EQ(Messages::lastText(),
                          QStringLiteral("ATTENZIONE!!Intervallo tempo lavorativo (HHAM+HHPM) "
                                         "per  29 FEBBRAIO  2024 non corretto !! "));
                EXPECT_TRUE(months->isVisible());
                // Now the sum is 12 h 30 min + 11 h 30 min = 24 h exactly, which is still
                // accepted; confirming closes the window.
                type(months, "PGG29", QStringLiteral("11.30"));
                click(months, "confirmButton");
                EXPECT_FALSE(months->isVisible());
            });
            // F9 opens the months window. The handler above has already been registered and runs
            // during this call.
            press(calendar, Qt::Key_F9);

            // "&Gestione Orari": the first period from 01/01/2024 to 30/06/2024, the next proposed
            // from 01/07/2024.
            whenModal<WorkingTimesForm>([](WorkingTimesForm* times) {
                expectWords(times);
                auto* row = part<GridEditRow>(times, "masterEditRow");
                press(times, Qt::Key_F8);
                ASSERT_TRUE(editing(*times));
                // With no period stored yet, the new row starts from the beginning of 1900 and
                // brings its own morning time.
                EXPECT_EQ(row->text(QStringLiteral("FL_DATA_INI_VAL")), QStringLiteral("01/01/1900"));
                EXPECT_EQ(row->text(QStringLiteral("FL_INIAM")), QStringLiteral("08:00"));
                typeInto(row, QStringLiteral("FL_DATA_INI_VAL"), QStringLiteral("01/01/2024"));
                typeInto(row, QStringLiteral("FL_DATA_FIN_VAL"), QStringLiteral("30/06/2024"));
                // F9 stores the row and ends editing. Should it be refused, editing stays on and
                // the last message is printed as the reason.
                press(times, Qt::Key_F9);
                ASSERT_FALSE(editing(*times)) << Messages::lastText().toStdString();
                press(times, Qt::Key_F8);
                // The proposed start is the day after the last period's end, 30/06/2024 + 1, and
                // the end is left far in the future, so periods follow each other without gap or
                // overlap.
                EXPECT_EQ(row->text(QStringLiteral("FL_DATA_INI_VAL")), QStringLiteral("01/07/2024"));
                EXPECT_EQ(row->text(QStringLiteral("FL_DATA_FIN_VAL")), QStringLiteral("31/12/4999"));
                // F10 abandons this second row; it was started just to read its proposal, and
                // FORLAV must end up with one row.
                press(times, Qt::Key_F10);
                times->reject();
            });
            click(calendar, "workingTimesButton");
            // Reached only when the handler has run this far, so the check after runMenu catches a
            // calendar that did not open.
            calendarDone = true;
            calendar->reject();
        });
        click(list, "calendarButton");
        list->reject();
    });
    // Everything registered above happens inside this call, which returns once the line list is
    // closed.
    runMenu("CentriLavoro1");
    ASSERT_TRUE(calendarDone);

    // A calendar year is stored as one row per month.
    EXPECT_EQ(count(QStringLiteral("FCALEN where LINEA = 'L1' and ANNO = 2024")), 12);
    EXPECT_EQ(
        dm->ReadOne(QStringLiteral("select QGG from FCALEN where LINEA = 'L1' and ANNO = 2024 and MESE = 2"))
            ->integer(QStringLiteral("QGG")),
        28);
    EXPECT_DOUBLE_EQ(hours("GG1", 3), 8.0); // Friday 1 March
    // Stored in the same hours.minutes form as typed, so 4.30 reads back as 4.3 and stands for
    // four and a half hours.
    EXPECT_DOUBLE_EQ(hours("PGG1", 3), 4.3);
    EXPECT_DOUBLE_EQ(hours("GG2", 3), 0.0);   // Saturday
    // Only the 29th was edited. The refused 11.40 must not show up in the afternoon column, which
    // holds the later 11.30.
    EXPECT_DOUBLE_EQ(hours("GG29", 2), 12.3); // as corrected
    EXPECT_DOUBLE_EQ(hours("PGG29", 2), 11.3);
    // The dates were typed day first and are compared here in ISO form, which shows that day and
    // month were not swapped.
    EXPECT_EQ(count(QStringLiteral("FORLAV where FL_LINEA = 'L1' and FL_DATA_INI_VAL = '2024-01-01' and "
                                   "FL_DATA_FIN_VAL = '2024-06-30'")),
              1);
    EXPECT_EQ(count(QStringLiteral("FORLAV")), 1);

    // A100's phases: 10 on M01 at 120 pieces an hour, 20 with its worked article proposed.
    openCycle(QStringLiteral("A100"), [](WorkCycleList* cycle) {
        EXPECT_FALSE(cycle->hasRows());
        expectWords(cycle);
        // One handler per card, in the order the cards appear: confirming a new phase brings up
        // the next empty card, and rejecting the third ends the series.
        ModalSteps<WorkPhaseCard> cards(
            {[](WorkPhaseCard* card) {
                 expectWords(card);
                 // An article without phases starts at 1; the operator overtypes the proposal with
                 // 10.
                 EXPECT_EQ(text(card, "editfc_fase"), QStringLiteral("1"));
                 type(card, "editfc_fase", QStringLiteral("10"));
                 // Typed in lower case on purpose: the description still turns up on leaving the
                 // field, and the same holds for the machine m01 below.
                 type(card, "EditFC_CODICE", QStringLiteral("torn"));
                 EXPECT_EQ(text(card, "EditFc_descri"), QStringLiteral("TORNITURA"));
                 type(card, "editFc_mak", QStringLiteral("m01"));
                 EXPECT_EQ(part<QLabel>(card, "EdDescriMak")->text(), QStringLiteral("TORNIO CNC"));
                 type(card, "EditFC_Cadenza", QStringLiteral("120"));
                 // The cycle time follows from the cadence: 3600 seconds / 120 pieces = 30 seconds
                 // a piece.
                 EXPECT_EQ(text(card, "EdTCinsec"), QStringLiteral("30.000000"));
                 // A worked article is proposed for every phase with a machine.
                 EXPECT_EQ(text(card, "EditFc_art_lav"), QStringLiteral("A100M0110"));
                 part<QPushButton>(card, "confirmButton")->click();
             },
             [](WorkPhaseCard* card) {
                 // The first card's phase 10 is already saved, so the proposal is 10 + 1 = 11.
                 EXPECT_EQ(text(card, "editfc_fase"), QStringLiteral("11"));
                 type(card, "editfc_fase", QStringLiteral("20"));
                 type(card, "EditFC_CODICE", QStringLiteral("FRES"));
                 type(card, "editFc_mak", QStringLiteral("M01"));
                 // The cadence from the cycle time: 20 seconds a piece.
                 type(card, "EdTCinsec", QStringLiteral("20"));
                 // The same formula the other way round: 3600 / 20 seconds = 180 pieces an hour.
                 EXPECT_EQ(text(card, "EditFC_Cadenza"), QStringLiteral("180"));
                 EXPECT_EQ(text(card, "EditFc_art_lav"), QStringLiteral("A100M0120"));
                 EXPECT_EQ(text(card, "EdDescrartLav"), QStringLiteral("ALBERO 100 (FRESATURA )"));
                 part<QPushButton>(card, "confirmButton")->click();
             },
             [](WorkPhaseCard* card) { card->reject(); }});
        // A single key press leads through all three cards, as the count of answered handlers
        // confirms.
        press(cycle, Qt::Key_F8);
        EXPECT_EQ(cards.answered(), 3u);
        // The two fields below show the worked article of the current row, so phase 20 has to be
        // selected first.
        ASSERT_TRUE(cycle->locate({20}));
        EXPECT_EQ(text(cycle, "workedCodeEdit"), QStringLiteral("A100M0120"));
        EXPECT_EQ(text(cycle, "workedDescriptionEdit"), QStringLiteral("ALBERO 100 (FRESATURA )"));
    });
    const auto phases =
        dm->ReadRows(QStringLiteral("select * from FCICLIXART where FC_CODART = 'A100' order by FC_FASE"));
    // Stops the test if the number of rows differs, since both are indexed below.
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[0].integer(QStringLiteral("FC_FASE")), 10);
    EXPECT_EQ(phases[0].text(QStringLiteral("FC_MAK")).trimmed(), QStringLiteral("M01"));
    EXPECT_EQ(phases[0].decimal(QStringLiteral("FC_CADENZA")), Decimal(120));
    EXPECT_EQ(phases[0].text(QStringLiteral("FC_ART_LAV")).trimmed(), QStringLiteral("A100M0110"));
    EXPECT_EQ(phases[1].text(QStringLiteral("FC_ART_LAV")).trimmed(), QStringLiteral("A100M0120"));
    EXPECT_EQ(phases[1].decimal(QStringLiteral("FC_CADENZA")), Decimal(180));
    const auto worked = dm->ReadOne(QStringLiteral("select * from FART2 where CODART = 'A100M0120'"));
    ASSERT_TRUE(worked);
    EXPECT_EQ(worked->text(QStringLiteral("DESCART")).trimmed(), QStringLiteral("ALBERO 100 (FRESATURA )"));
    EXPECT_EQ(worked->text(QStringLiteral("PRODUZ_PROPRIA")).trimmed(), QStringLiteral("P"));
    EXPECT_EQ(worked->text(QStringLiteral("CLAVORO")).trimmed(), QStringLiteral("S"));
    // The two seeded articles plus the worked articles of phases 10 and 20.
    EXPECT_EQ(count(QStringLiteral("FART2")), 4);
}

// Each entry is wrong in one respect. The card has to stay open with the cursor in the field at
// fault, and the final counts must equal the rows seeded at the start.
TEST_F(CalendarAndCycleRoad, RefusedPhasesLeaveNothingWritten) {
    // The phase of B200 claims the worked article B200M011, and the phase of A100 occupies number
    // 10; two of the entries below collide with exactly these rows.
    seed({"insert into FCICLIXART (FC_CODART, FC_FASE, FC_CODICE, FC_DESCRI, FC_MAK, FC_ART_LAV) values "
          "('B200', "
          "1, 'TORN', 'TORNITURA', 'M01', 'B200M011')",
          "insert into FCICLIXART (FC_CODART, FC_FASE, FC_CODICE, FC_DESCRI, FC_MAK) values ('A100', 10, "
          "'TORN', "
          "'TORNITURA', 'M01')"});
    // An empty worked code clears what the card proposes, so those entries can fail only for their
    // number or machine. The long code has 27 characters, one more than allowed.
    const struct {
        const char* number;
        const char* machine;
        const char* worked;
        const char* message;
        const char* focus;
    } cases[] = {
        {"10", "M01", "", "ATTENZIONE!Progressivo di Fase per articolo già esistente !", "editfc_fase"},
        {"20", "M99", "", "Macchina per Lavorazione NON ESISTENTE !", "editFc_mak"},
        {"20", "M01", "A100-ALBERO-LAVORATO-FASE20",
         "Codice Articolo Lavorato troppo lungo: 27 caratteri, al massimo 26 !", "EditFc_art_lav"},
        {"20", "M01", "B200M011", "Articolo Lavorato B200M011 già usato dall'articolo B200 (fase 1) !",
         "EditFc_art_lav"},
    };
    openCycle(QStringLiteral("A100"), [&](WorkCycleList* cycle) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.message);
            ModalSteps<WorkPhaseCard> cards({[&](WorkPhaseCard* card) {
                type(card, "editfc_fase", QLatin1String(c.number));
                type(card, "EditFC_CODICE", QStringLiteral("TORN"));
                type(card, "editFc_mak", QLatin1String(c.machine));
                // Comes last because leaving the machine field makes the card propose a worked
                // article; typed earlier, this value could be replaced by the proposal.
                type(card, "EditFc_art_lav", QLatin1String(c.worked));
                part<QPushButton>(card, "confirmButton")->click();
                EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
                EXPECT_EQ(focused(card), QLatin1String(c.focus));
                EXPECT_TRUE(card->isVisible());
                // The handler has to close the refused card itself. Rejecting brings up no further
                // card, so one answered handler is expected per entry.
                card->reject();
            }});
            press(cycle, Qt::Key_F8);
            EXPECT_EQ(cards.answered(), 1u);
        }
    });
    EXPECT_EQ(count(QStringLiteral("FCICLIXART")), 2);
    EXPECT_EQ(count(QStringLiteral("FART2")), 2);
}

TEST_F(CalendarAndCycleRoad, RefusedPeriodsLeaveNothingWritten) {
    // The period is stored directly for the plant calendar, so that the second entry below has
    // something to overlap.
    seed({"insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) values "
          "('0CALDEFAULT', '08:00', '14:00', '2024-01-01', '2024-06-30')"});
    // The first entry ends a day before it starts, and lies clear of the stored period. The second
    // begins on 1 June, inside a period that runs to 30 June. The third has free dates from 1 July
    // on, but its time uses a dot where hh:mm is required.
    const struct {
        const char* morning;
        const char* start;
        const char* end;
        const char* message;
        const char* column;
    } cases[] = {
        {"08:00", "01/08/2024", "31/07/2024", "Date inizio > DataFine ", "FL_DATA_INI_VAL"},
        {"08:00", "01/06/2024", "31/12/2024", "Periodo sovrapposto a quello dal 01/01/2024 al 30/06/2024 !",
         "FL_DATA_INI_VAL"},
        {"8.00", "01/07/2024", "31/12/2024",
         "Inizio Lav. AM errato: ora di inizio del mattino hh:mm (da 00:00 a 23:59) !", "FL_INIAM"},
    };
    bool walked = false;
    whenModal<CalendarYearForm>([&](CalendarYearForm* calendar) {
        whenModal<WorkingTimesForm>([&](WorkingTimesForm* times) {
            auto* row = part<GridEditRow>(times, "masterEditRow");
            for (const auto& c : cases) {
                SCOPED_TRACE(c.message);
                // A new row is started for every entry. F9 must leave a refused row in editing,
                // and F10 then drops it, so nothing typed carries over to the next entry.
                press(times, Qt::Key_F8);
                ASSERT_TRUE(editing(*times));
                typeInto(row, QStringLiteral("FL_INIAM"), QLatin1String(c.morning));
                typeInto(row, QStringLiteral("FL_DATA_INI_VAL"), QLatin1String(c.start));
                typeInto(row, QStringLiteral("FL_DATA_FIN_VAL"), QLatin1String(c.end));
                press(times, Qt::Key_F9);
                EXPECT_TRUE(editing(*times));
                EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
                // The cursor is moved to the column the message is about.
                EXPECT_EQ(row->currentColumn(), row->columnOf(QLatin1String(c.column)));
                press(times, Qt::Key_F10);
                EXPECT_FALSE(editing(*times));
            }
            walked = true;
            times->reject();
        });
        click(calendar, "workingTimesButton");
        calendar->reject();
    });
    // This entry opens the plant calendar directly, without going through the list of lines.
    runMenu("CalendarioStabilimento1");
    ASSERT_TRUE(walked);
    EXPECT_EQ(count(QStringLiteral("FORLAV")), 1);
}

TEST_F(CalendarAndCycleRoad, RefusedDaysLeaveTheMonthAsItWas) {
    // The plant calendar a new installation starts with: its first year, January.
    const auto stored = [this] {
        return dm->ReadOne(
            QStringLiteral("select GG5, PGG5 from FCALEN where LINEA = '0CALDEFAULT' and MESE = 1 "
                           "order by ANNO"));
    };
    const auto before = stored();
    ASSERT_TRUE(before);
    // 8.60 and 8.75 have more than 59 minutes, 24.01 is over a full day, -1 is negative and otto
    // is no number. 12.30 with 12.00 is valid field by field but adds up to 24 h 30 min. The
    // afternoon is reported where the morning is in order. Just the start of the message is
    // compared.
    const struct {
        const char* morning;
        const char* afternoon;
        const char* startOfMessage;
        const char* focus;
    } cases[] = {
        {"8.60", "0", "ATTENZIONE!!Valore Ore per Giorno 5 GENNAIO", "GG5"},
        {"24.01", "0", "ATTENZIONE!!Valore Ore per Giorno 5 GENNAIO", "GG5"},
        {"-1", "0", "ATTENZIONE!!Valore Ore per Giorno 5 GENNAIO", "GG5"},
        {"4", "8.75", "ATTENZIONE!!Valore Ore per Giorno 5 GENNAIO", "PGG5"},
        {"12.30", "12.00", "ATTENZIONE!!Intervallo tempo lavorativo (HHAM+HHPM) per  5 GENNAIO", "GG5"},
        {"otto", "0", "Ore AM giorno 5", "GG5"},
    };
    for (const auto& c : cases) {
        // One operand has to be a std::string, as two character pointers cannot be added.
        SCOPED_TRACE(c.morning + std::string(" + ") + c.afternoon);
        // Starts false for each entry and takes the window's state at the end of the handler, so
        // it fails both when the window closed and when it did not open.
        bool refused = false;
        whenModal<CalendarYearForm>([&](CalendarYearForm* calendar) {
            whenModal<CalendarMonthsForm>([&](CalendarMonthsForm* months) {
                click(months, "modifyButton");
                type(months, "GG5", QLatin1String(c.morning));
                type(months, "PGG5", QLatin1String(c.afternoon));
                click(months, "confirmButton");
                EXPECT_TRUE(Messages::lastText().startsWith(QLatin1String(c.startOfMessage)))
                    << Messages::lastText().toStdString();
                EXPECT_EQ(focused(months), QLatin1String(c.focus));
                // Another month is not shown either while this one is refused.
                part<QListWidget>(months, "monthList")->setCurrentRow(1);
                // Selecting February is turned back to row 0, January, so the refused values stay
                // on screen with the month they belong to.
                EXPECT_EQ(part<QListWidget>(months, "monthList")->currentRow(), 0);
                refused = months->isVisible();
                months->reject();
            });
            press(calendar, Qt::Key_F9);
            calendar->reject();
        });
        runMenu("CalendarioStabilimento1");
        EXPECT_TRUE(refused);
        // Read again after every entry, so a value that slipped through is reported with the entry
        // that caused it.
        const auto after = stored();
        EXPECT_EQ(after->real(QStringLiteral("GG5")), before->real(QStringLiteral("GG5")));
        EXPECT_EQ(after->real(QStringLiteral("PGG5")), before->real(QStringLiteral("PGG5")));
    }
}

// The same kinds of wrong hours, entered this time in the dialog that generates a year. The
// refusal has to come before any month is written.
TEST_F(CalendarAndCycleRoad, RefusedHoursLeaveNoCalendar) {
    // The morning is checked first, then the afternoon, then the sum: 12 h 30 min + 11 h 40 min =
    // 24 h 10 min. Here a wrong sum puts the cursor in the afternoon field, whereas the months
    // window goes to the morning one.
    const struct {
        const char* morning;
        const char* afternoon;
        const char* startOfMessage;
        const char* focus;
    } cases[] = {
        {"8.60", "0", "Numero Ore AM errato:", "morningEdit"},
        {"24.01", "0", "Numero Ore AM errato:", "morningEdit"},
        {"-1", "0", "Numero Ore AM errato:", "morningEdit"},
        {"8", "4.75", "Numero Ore PM errato:", "afternoonEdit"},
        {"12.30", "11.40", "ATTENZIONE!!Intervallo tempo lavorativo (HHAM+HHPM)", "afternoonEdit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.morning + std::string(" + ") + c.afternoon);
        bool refused = false;
        whenModal<CalendarYearForm>([&](CalendarYearForm* calendar) {
            whenModal<WorkingHoursDialog>([&](WorkingHoursDialog* hoursDialog) {
                type(hoursDialog, "morningEdit", QLatin1String(c.morning));
                type(hoursDialog, "afternoonEdit", QLatin1String(c.afternoon));
                part<QPushButton>(hoursDialog, "confirmButton")->click();
                EXPECT_TRUE(Messages::lastText().startsWith(QLatin1String(c.startOfMessage)))
                    << Messages::lastText().toStdString();
                EXPECT_EQ(focused(hoursDialog), QLatin1String(c.focus));
                refused = hoursDialog->isVisible();
                hoursDialog->reject();
            });
            // F8 asks for the hours of the year to generate. Since the dialog is rejected, control
            // comes back without a new year.
            press(calendar, Qt::Key_F8);
            calendar->reject();
        });
        runMenu("CalendarioStabilimento1");
        EXPECT_TRUE(refused);
    }
    // The plant calendar of a new installation keeps its two starter years only.
    EXPECT_EQ(count(QStringLiteral("FCALEN where LINEA = '0CALDEFAULT'")), 24);
    EXPECT_EQ(count(QStringLiteral("FCALEN where LINEA <> '0CALDEFAULT'")), 0);
}

// The bill of materials of A100 opened from the article list (F5): its pop-up "&Fasi di
// Lavorazione " opens the work cycles of the component under the cursor.
TEST_F(CalendarAndCycleRoad, TheBillOfMaterialsOpensTheWorkCyclesOfAComponent) {
    // The fixture switches on production alone. The bill of materials needs its own switch, and
    // again the menus follow only after ApplyModuleSwitches.
    Settings().SwDistintaBase = true;
    w->ApplyModuleSwitches();
    // Makes B200 a component of A100, valid from 2020 to 4999 and so on the test's date; without
    // it the editor would have no current line.
    seed(
        {"insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, DB_QTA_UTILIZZO, "
         "DB_GEST_PROD, "
         "DB_DATA_INI_VAL, DB_DATA_FIN_VAL) values ('A100', 'B200', 1, 2, 'P', '2020-01-01', '4999-12-31')"});
    WorkPhase p;
    p.FC_CODART = QStringLiteral("B200");
    p.FC_FASE = 10;
    p.FC_CODICE = QStringLiteral("TORN");
    p.FC_DESCRI = QStringLiteral("TORNITURA");
    p.FC_MAK = QStringLiteral("M01");
    p.FC_CADENZA = Decimal(60);
    p.FC_ART_LAV = QStringLiteral("B200M0110");
    // The phase names a worked article, but the fourth argument is false and the description
    // empty, so none is to be created with it.
    ASSERT_EQ(SavePhase(*dm, p, true, false, QString()), QString());
    bool shown = false;
    whenModal<ArticleList>([&](ArticleList* list) {
        ASSERT_TRUE(list->locate({QStringLiteral("A100")}));
        whenModal<BomEditor>([&](BomEditor* bom) {
            ASSERT_TRUE(bom->hasCurrentLine());
            QTableView* view = bom->lines()->view();
            // Raises the view's own signal in place of a right click. The position is the centre
            // of the current cell, so the pop-up refers to the line under the cursor.
            emit view->customContextMenuRequested(view->visualRect(view->currentIndex()).center());
            auto* entry = part<QAction>(bom, "phasesAction");
            ASSERT_TRUE(entry->isEnabled());
            whenModal<WorkCycleList>([&](WorkCycleList* cycle) {
                shown = true;
                // The caption must name the component B200; A100, from which the editor was
                // opened, would mean that the wrong article was passed on.
                EXPECT_TRUE(cycle->grid()->caption().contains(QStringLiteral("B200")));
                ASSERT_TRUE(cycle->hasRows());
                EXPECT_EQ(cycle->currentRecord()->integer(QStringLiteral("FC_FASE")), 10);
                cycle->reject();
            });
            entry->trigger();
            // Triggering the action from code does not close the pop-up as a mouse click would, so
            // it is closed here. The cast gives null if the action's parent is not a menu.
            if (QMenu* menu = qobject_cast<QMenu*>(entry->parent())) menu->close();
            bom->reject();
        });
        click(list, "bomButton");
        list->reject();
    });
    // Chooses the visible article list entry as openCycle does. That helper cannot be used here,
    // because it reaches the work cycle through the list's own pop-up and not through the bill of
    // materials.
    QAction* direct = w->menuItem(QStringLiteral("ListinoArticoli1"));
    runMenu(direct && direct->isVisible() ? "ListinoArticoli1" : "ListinoArticoli2");
    // Set as soon as the work cycle window opens, so it fails if any step on the way there did not
    // happen.
    EXPECT_TRUE(shown);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
