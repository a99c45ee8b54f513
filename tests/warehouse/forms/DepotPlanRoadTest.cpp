// The monthly depot supply plan as an operator reaches it in a new installation with the depots
// turned on: "Magazzino" > "Pianifica Mensile ", INS on the empty list, the generation form typed
// and saved with "Registra e &Visualizza", week 3 of one article typed in the editor, two weeks
// forward, the graphic print to a PDF and the text print to the printer file; then a delivery
// note to the depot books against the plan. The refusals of the forms, each with nothing written.
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/framework/forms/dialogs/PrinterDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/TextOutput.h"
#include "documents/forms/DeliveryNoteSourceActions.h"
#include "partners/forms/PartnerList.h"
#include "warehouse/DepotPlan.h"
#include "warehouse/DepotSupplyPlans.h"
#include "warehouse/forms/DepotPlanEditor.h"
#include "warehouse/forms/DepotPlanGenerationForm.h"
#include "warehouse/forms/DepotPlanList.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/PipePrinter.h"
#include "support/ProgramRoad.h"
#include "support/TestSpooler.h"
#include "support/WindowWaits.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class DepotPlanRoad : public ProgramRoadTest {
protected:
    DepotPlanRoad() : ProgramRoadTest(QDateTime(QDate(2026, 5, 6), QTime(15, 20))) {} // a Wednesday

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        ASSERT_TRUE(printerDir.isValid());
        workInEuro();
        // What the operator entered before: the customer, its depots in the main plant and the articles.
        seed({"insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C1', 'ROSSI SPA', 'N')",
              "insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) values ('SEDE', "
              "'D1', "
              "'F', 'DEPOSITO ROSSI')",
              "insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) values ('SEDE', "
              "'D2', "
              "'F', 'DEPOSITO NORD')",
              "insert into FART2 (CODART, DESCART) values ('A100', 'STAFFA ZINCATA')",
              "insert into FART2 (CODART, DESCART) values ('A200', 'TASSELLO 8')"});
        openMainWindow();
        ASSERT_NO_FATAL_FAILURE(turnOnInSettings("SwDepositi"));
        ASSERT_TRUE(Settings().SwDepositi);
        Messages::clear();
    }

    int plans() { return static_cast<int>(dm->ReadRows(L("select 1 from FTESTPM")).size()); }
    db::Row planRow(const char* article) {
        return dm->ReadRows(L("select * from FDETTPM where CODART = ?"), {L(article)}).at(0);
    }

    static void fill(DepotPlanGenerationForm* f, const char* customer, const char* depot, const char* from,
                     const char* to) {
        part<QLineEdit>(f, "EditC_CliFor")->setText(L(customer));
        part<QLineEdit>(f, "EditDeposito")->setText(L(depot));
        part<QLineEdit>(f, "EdCodart1")->setText(L(from));
        part<QLineEdit>(f, "EdCodart2")->setText(L(to));
    }

    // The plan of D1 made, in its editor with the text print chosen.
    std::unique_ptr<DepotPlanEditor> planEditorForText() {
        const records::TFTIPDOCRecord type = *GetTipoDoc(*dm, L("ACW"));
        DepotPlanGenerationForm f(type);
        fill(&f, "C1", "D1", "A100", "A200");
        part<QPushButton>(&f, "Button1")->click();
        EXPECT_TRUE(f.created()) << Messages::lastText().toStdString();
        auto e = std::make_unique<DepotPlanEditor>(
            DepotPlanHeadOf(dm->ReadRows(L("select * from FTESTPM")).at(0)));
        showActive(e.get());
        part<QRadioButton>(e.get(), "textRadio")->click();
        return e;
    }
    // F7 on `printer`, as the operator picks it; what the print showed.
    static QStringList printTo(DepotPlanEditor* e, const QString& printer) {
        whenModal<PrinterDialog>([printer](PrinterDialog* d) {
            part<QComboBox>(d, "printerCombo")->setCurrentText(printer);
            EXPECT_EQ(d->selected(), printer);
            d->accept();
        });
        Messages::clear();
        // Active again after the wait dialog of the print before.
        showActive(e);
        press(e, Qt::Key_F7);
        return Messages::shownTexts();
    }

    QTemporaryDir printerDir{L("/tmp/qdp-XXXXXX")};
};

// The text print to a printer that takes no data (switched off, out of paper) waits with the
// window alive: after a moment the window's own loop tells the operator which printer it waits for
// and takes the answer while the data still waits, "Interrompi" stopping the print, or keeping on
// while the printer takes the data again and the print goes out whole; past the limit it is
// refused naming the printer.
TEST_F(DepotPlanRoad, ATextPrintWaitsForAPrinterThatTakesNoDataWithTheWindowAlive) {
    const QString printer = printerDir.filePath(L("lp0"));
    ASSERT_EQ(dm->ExecSql(L("seed"), L("insert into FPRTS (NOME_STAMPANTE) values (?)"), {printer}),
              QString());
    const std::unique_ptr<DepotPlanEditor> e = planEditorForText();
    using Kind = PipePrinter::Kind;
    enum class Answer { Interrupt, KeepWaiting, None };
    const QString named = L("\"") + printer + L("\"");
    const struct Case {
        const char* what;
        Kind kind;
        Answer answer;
        QStringList says;
    } cases[] = {
        {"switched off, stopped",
         Kind::NobodyReads,
         Answer::Interrupt,
         {L("Errore init stampante !\r\nStampa interrotta dall'operatore: la stampante ") + named +
          L(" non rispondeva")}},
        {"out of paper, stopped",
         Kind::ReaderFull,
         Answer::Interrupt,
         {L("Errore invio dati alla stampante\r\nStampa interrotta dall'operatore: la stampante ") + named +
          L(" non riceveva i dati")}},
        {"switched on while the operator waits", Kind::NobodyReads, Answer::KeepWaiting, {}},
        {"given paper while the operator waits", Kind::ReaderFull, Answer::KeepWaiting, {}},
        {"out of paper past the limit",
         Kind::ReaderFull,
         Answer::None,
         {L("Errore invio dati alla stampante\r\nLa stampante ") + named +
          L(" non ha ricevuto i dati entro 1 secondo (spenta, senza carta o non collegata?)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PipePrinter device(printer, c.kind);
        Settings().PrinterAnswerTimeout = c.answer == Answer::None ? 1 : 60;
        WindowWaits waits(c.answer == Answer::None ? 600000 : 300);
        QString told, title;
        std::optional<ModalSteps<DatabaseWaitDialog>> steps;
        if (c.answer != Answer::None)
            steps.emplace(std::vector<std::function<void(DatabaseWaitDialog*)>>{[&](DatabaseWaitDialog* d) {
                              told = WindowWaits::text(d);
                              title = d->windowTitle();
                              if (c.answer == Answer::Interrupt) {
                                  WindowWaits::interrupt(d);
                                  return;
                              }
                              device.startReading();
                              // It takes the rest at once: no second notice however busy the machine.
                              DatabaseWaitDialog::setNoticeDelayMs(600000);
                              WindowWaits::keepWaiting(d);
                          }},
                          L("OutsideWaitDialog"));
        EXPECT_EQ(printTo(e.get(), printer), c.says);
        if (steps) {
            EXPECT_EQ(steps->answered(), 1u);
            EXPECT_EQ(title, L("Attesa della stampante"));
            EXPECT_TRUE(told.startsWith(L("Si attende la stampante ") + named +
                                        L(", che non ha ancora risposto (attesa: ")))
                << told.toStdString();
        }
        const QByteArray printed = device.received();
        if (c.answer == Answer::KeepWaiting) {
            EXPECT_TRUE(printed.startsWith("\x0f=====")) << printed.left(20).toStdString();
            EXPECT_TRUE(printed.contains(" PIANIFICA MENSILE APPROVVIGIONAMENTO "));
            EXPECT_TRUE(printed.endsWith("\x12"));
        }
        // The editor is still there for the next print.
        EXPECT_TRUE(e->isVisible());
    }
}

// The text print to a queue while the spooler hangs waits with the window alive: the operator is
// told which queue it waits for and stops it, or it is refused past the limit naming the queue;
// each spooler command given up is ended. Once the spooler answers again the queue takes the print.
TEST_F(DepotPlanRoad, ATextPrintWaitsForAHangingSpoolerWithTheWindowAlive) {
    if (!spoolerAvailable()) GTEST_SKIP() << "no print spooler (CUPS_SERVER)";
    SpoolerQueue queue(L("QUARVO_PIANIFICA"));
    queue.stop();
    ASSERT_EQ(dm->ExecSql(L("seed"), L("insert into FPRTS (NOME_STAMPANTE) values (?)"), {queue.name()}),
              QString());
    const std::unique_ptr<DepotPlanEditor> e = planEditorForText();
    const struct Case {
        const char* what;
        bool interrupt;
        QString says;
    } cases[] = {
        {"stopped by the operator", true,
         L("Errore init stampante !\r\nStampa interrotta dall'operatore: il gestore delle code di stampa non "
           "rispondeva (coda \"QUARVO_PIANIFICA\")")},
        {"past the limit", false,
         L("Errore init stampante !\r\nIl gestore delle code di stampa non ha risposto entro 1 secondo: la "
           "coda \"QUARVO_PIANIFICA\" non è raggiungibile")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().PrinterAnswerTimeout = c.interrupt ? 60 : 1;
        WindowWaits waits(c.interrupt ? 300 : 600000);
        FrozenSpooler frozen;
        if (frozen.mayNotStop()) GTEST_SKIP() << "the spooler cannot be stopped by this process";
        ASSERT_TRUE(frozen.frozen());
        QString told;
        std::optional<ModalSteps<DatabaseWaitDialog>> steps;
        if (c.interrupt)
            steps.emplace(std::vector<std::function<void(DatabaseWaitDialog*)>>{[&](DatabaseWaitDialog* d) {
                              told = WindowWaits::text(d);
                              WindowWaits::interrupt(d);
                          }},
                          L("OutsideWaitDialog"));
        EXPECT_EQ(printTo(e.get(), queue.name()), QStringList{c.says});
        EXPECT_EQ(spoolerCommandsLeft(), QStringList());
        if (steps) {
            EXPECT_EQ(steps->answered(), 1u);
            EXPECT_TRUE(
                told.startsWith(L("Si attende il gestore delle code di stampa (coda \"QUARVO_PIANIFICA\"), "
                                  "che non ha ancora risposto")))
                << told.toStdString();
        }
    }
    Settings().PrinterAnswerTimeout = 60;
    EXPECT_EQ(printTo(e.get(), queue.name()), QStringList{text::QueueStoppedText(queue.name())});
    EXPECT_EQ(queue.jobs().size(), 1);
}

TEST_F(DepotPlanRoad, TheMonthIsPlannedEditedShiftedPrintedAndBookedByADeliveryNote) {
    const QString printerFile = printerDir.filePath(L("lpt1.txt"));
    // The text printer, as the supervisor lists it.
    ASSERT_EQ(dm->ExecSql(L("seed"), L("insert into FPRTS (NOME_STAMPANTE) values (?)"), {printerFile}),
              QString());
    QString pdf;
    report::SetReportPreviewer([&](const report::ReportDocument& doc) {
        pdf = dir.filePath(L("PDFDocs/pianifica.pdf"));
        EXPECT_EQ(report::WriteReportPdf(doc, pdf), QString());
    });

    QAction* item = w->menuItem(L("PianificaMensile1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    ASSERT_TRUE(item->isEnabled());
    bool edited = false;
    whenModal<DepotPlanList>([&](DepotPlanList* list) {
        EXPECT_EQ(part<QLineEdit>(list, "customerCode")->text(), L("TUTTI"));
        EXPECT_FALSE(list->hasRows());
        whenModal<DepotPlanGenerationForm>([](DepotPlanGenerationForm* f) {
            EXPECT_EQ(part<QLineEdit>(f, "EditN_Documento")->text(), L("PM1"));
            EXPECT_EQ(part<QLineEdit>(f, "DBact_week")->text(), L("04/05/2026")); // the Monday
            fill(f, "C1", "D1", "A100", "A200");
            part<QLineEdit>(f, "DBEdit1")->setText(L("ORDINE APERTO 2026"));
            part<QPushButton>(f, "Button2")->click();
        });
        whenModal<DepotPlanEditor>([&](DepotPlanEditor* e) {
            auto* grid = part<QTableWidget>(e, "plansGrid");
            ASSERT_EQ(grid->rowCount(), 2);
            EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), L("18/05/2026")); // week 3
            // Week 3 of A100 to 10, stored with F9.
            grid->item(0, 4)->setText(L("10"));
            EXPECT_TRUE(e->isEditing());
            press(e, Qt::Key_F9);
            EXPECT_FALSE(e->isEditing());
            EXPECT_EQ(planRow("A100").decimal(L("QTAOUTW3")), Decimal(10));
            EXPECT_EQ(planRow("A100").decimal(L("QTARICHW3")), Decimal(10));
            // Two weeks forward, each confirmed.
            for (int i = 0; i < 2; ++i) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                part<QPushButton>(e, "forwardButton")->click();
            }
            EXPECT_EQ(part<QLineEdit>(e, "weekEdit")->text(), L("18/05/2026"));
            EXPECT_EQ(grid->item(0, 2)->text(), L("10"));
            // Sorted by description, the search box finds "TASSELLO 8" as typed in small letters.
            grid->horizontalHeader()->sectionClicked(1);
            QTest::keyClicks(part<QLineEdit>(e, "searchEdit"), L("tas"));
            EXPECT_EQ(part<QLineEdit>(e, "searchEdit")->text(), L("TAS"));
            EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->currentRow() == 1; }, kPatienceMs));
            // The graphic print, then the text one on the printer listed.
            part<QPushButton>(e, "printButton")->click();
            part<QRadioButton>(e, "textRadio")->click();
            whenModal<PrinterDialog>([&](PrinterDialog* d) {
                EXPECT_EQ(d->selected(), printerFile);
                d->accept();
            });
            press(e, Qt::Key_F7);
            edited = true;
            part<QPushButton>(e, "closeButton")->click();
        });
        press(list, Qt::Key_Insert);
        ASSERT_TRUE(list->hasRows());
        // One plan for all: a new one is refused.
        press(list, Qt::Key_Insert);
        EXPECT_EQ(Messages::lastText(), L("Prima di Inserire una nuova Pianifica chiudere quella presente"));
        list->reject();
    });
    item->trigger();
    ASSERT_TRUE(edited) << Messages::shownTexts().join(L(" // ")).toStdString();

    const db::Row head = dm->ReadRows(L("select * from FTESTPM")).at(0);
    EXPECT_EQ(head.text(L("N_DOCUMENTO")).trimmed(), L("PM1"));
    EXPECT_EQ(head.text(L("VS_RIFERIMENTO")).trimmed(), L("ORDINE APERTO 2026"));
    EXPECT_EQ(head.dateTime(L("ACT_WEEK")), QDateTime(QDate(2026, 5, 18), QTime(15, 20)));
    EXPECT_EQ(planRow("A100").decimal(L("QTAOUTW1")), Decimal(10));

    // The PDF and the printer file.
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    QFile text(printerFile);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = text.readAll().split('\n');
    EXPECT_EQ(lines.first(), QByteArray("\x0f") + QByteArray(208, '=') + "\r");
    EXPECT_TRUE(lines.contains(QByteArray(" DATA INIZIO PIANIFICA  : 18/05/2026\r")));

    // A delivery note to D1 finds the one plan and books 10 on its first week.
    const PlanSuggestion found = SuggestDepotPlan(*dm, L("D1"));
    ASSERT_EQ(found.count, 1);
    ASSERT_TRUE(UpdateMonthlyPlan(*dm, found.count, *found.plan, {{1, L("A100"), Decimal(10)}}, 0));
    EXPECT_EQ(planRow("A100").decimal(L("QTAOUTW1")), Decimal(0));
    EXPECT_EQ(planRow("A100").decimal(L("QTACONSW1")), Decimal(10));
}

TEST_F(DepotPlanRoad, RefusedInputsNameTheirFieldAndWriteNothing) {
    const records::TFTIPDOCRecord type = *GetTipoDoc(*dm, L("ACW"));
    // A plan of D1 already there.
    {
        DepotPlanGenerationForm f(type);
        fill(&f, "C1", "D1", "A100", "A200");
        part<QPushButton>(&f, "Button1")->click();
        ASSERT_TRUE(f.created());
    }
    const int before = plans();
    struct Case {
        const char* customer;
        const char* depot;
        const char* from;
        const char* to;
        const char* message;
        const char* focus;
    } cases[] = {
        {"0000000", "D2", "A100", "A200", "Cliente errato", "EditC_CliFor"},
        {"C1", "D9", "A100", "A200", "Deposito errato", "EditDeposito"},
        {"C1", "D9", "", "A200", "Codice Articolo Da ...Richiesto!", "EdCodart1"},
        {"C1", "D9", "A200", "A100", "Range Articoli non Corretto:Da Articolo > A Articolo!", "EdCodart2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DepotPlanGenerationForm f(type);
        showActive(&f);
        fill(&f, c.customer, c.depot, c.from, c.to);
        Messages::clear();
        part<QPushButton>(&f, "Button1")->click();
        EXPECT_EQ(Messages::lastText(), L(c.message));
        EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(&f, c.focus));
        EXPECT_FALSE(f.created());
        EXPECT_EQ(plans(), before);
    }
    // The month of D1 is planned: said, and the operator may open that plan instead.
    {
        DepotPlanGenerationForm f(type);
        showActive(&f);
        fill(&f, "C1", "D1", "A100", "A200");
        Messages::clear();
        Messages::setNextAnswer(Messages::Answer::No);
        part<QPushButton>(&f, "Button1")->click();
        EXPECT_TRUE(Messages::lastText().startsWith(L("Il deposito D1 ha gia' la pianifica aperta N. PM1")))
            << Messages::lastText().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(&f, "EditDeposito"));
        EXPECT_FALSE(f.created());
        EXPECT_EQ(plans(), before);
    }

    // The editor: a negative week is refused naming it; a backward shift that would drop week 10
    // asks first, and No leaves the plan as it was.
    records::TFTESTPMRecord head = DepotPlanHeadOf(dm->ReadRows(L("select * from FTESTPM")).at(0));
    DepotPlanEditor e(head);
    showActive(&e);
    auto* grid = part<QTableWidget>(&e, "plansGrid");
    grid->item(0, 4)->setText(L("-1"));
    Messages::clear();
    press(&e, Qt::Key_F9);
    EXPECT_TRUE(Messages::lastText().startsWith(L("Settimana 3 (18/05/2026)")))
        << Messages::lastText().toStdString();
    EXPECT_EQ(grid->currentColumn(), 4);
    EXPECT_TRUE(e.isEditing());
    EXPECT_EQ(planRow("A100").decimal(L("QTAOUTW3")), Decimal(0));
    grid->item(0, 4)->setText(L("1,5"));
    grid->item(0, 11)->setText(L("7"));
    press(&e, Qt::Key_F9);
    ASSERT_FALSE(e.isEditing()) << Messages::lastText().toStdString();
    Messages::clear();
    Messages::setNextAnswer(Messages::Answer::No);
    part<QPushButton>(&e, "backButton")->click();
    EXPECT_TRUE(Messages::lastText().startsWith(L("Le quantita' della settimana 10 (06/07/2026)")))
        << Messages::lastText().toStdString();
    EXPECT_EQ(planRow("A100").decimal(L("QTAOUTW10")), Decimal(7));
    EXPECT_EQ(planRow("A100").date(L("ACT_WEEK")), QDate(2026, 5, 4));
    Messages::setNextAnswer(Messages::Answer::Yes);
    part<QPushButton>(&e, "backButton")->click();
    EXPECT_EQ(planRow("A100").decimal(L("QTAOUTW10")), Decimal(0));
    EXPECT_EQ(planRow("A100").decimal(L("QTAOUTW4")), *Decimal::parse(L("1.5")));
    EXPECT_EQ(e.head().act_week.date(), QDate(2026, 4, 27));
}

TEST_F(DepotPlanRoad, ACustomersOnePlanOpensAtOnceAndAClosedPlanLeavesTheList) {
    const records::TFTIPDOCRecord type = *GetTipoDoc(*dm, L("ACW"));
    for (const char* depot : {"D1", "D2"}) {
        DepotPlanGenerationForm f(type);
        fill(&f, "C1", depot, "A100", "A200");
        part<QPushButton>(&f, "Button1")->click();
        ASSERT_TRUE(f.created()) << Messages::lastText().toStdString();
    }
    // The plan of D1 closed from the list of every customer.
    bool listed = false;
    whenModal<DepotPlanList>([&](DepotPlanList* list) {
        ASSERT_EQ(list->grid()->visibleRowCount(), 2);
        Messages::setNextAnswer(Messages::Answer::Yes);
        part<QPushButton>(list, "closePlanButton")->click();
        EXPECT_EQ(list->grid()->visibleRowCount(), 1);
        listed = true;
        list->reject();
    });
    w->menuItem(L("Tutti9"))->trigger();
    ASSERT_TRUE(listed);
    EXPECT_EQ(Messages::lastText(), L("Conferma il Saldo dell' Ordine Corrente"));
    EXPECT_EQ(plans(), 1);
    EXPECT_TRUE(dm->ReadRows(L("select 1 from FDETTPM where N_DOCUMENTO = 'PM1'")).empty());

    // "Per Cliente": the customer picked, its one plan opens in the editor and the list goes too.
    whenModal<PartnerList>([](PartnerList* list) {
        auto* grid = part<DataGrid>(list, "partnersGrid");
        grid->setCurrentRow(0);
        QTest::keyClick(grid->view(), Qt::Key_Return);
    });
    QString opened;
    whenModal<DepotPlanEditor>([&](DepotPlanEditor* e) {
        opened = part<QLineEdit>(e, "numberEdit")->text();
        part<QPushButton>(e, "closeButton")->click();
    });
    w->menuItem(L("PerCliente6"))->trigger();
    EXPECT_EQ(opened, L("PM2"));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<DepotPlanList*>(top) && top->isVisible());

    // The delivery-note editor's pick: "&Chiudi" picks nothing, "&Sele&ziona" the depot's plan.
    whenModal<DepotPlanList>([](DepotPlanList* list) {
        EXPECT_FALSE(part<QPushButton>(list, "newPlanButton")->isVisible());
        list->reject();
    });
    EXPECT_FALSE(SelectPianificaDeposito(L("D2"), w.get()));
    whenModal<DepotPlanList>([](DepotPlanList* list) { list->pick(); });
    const auto picked = SelectPianificaDeposito(L("D2"), w.get());
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->N_Documento, L("PM2"));
    // The delivery note's "?" goes through the same list.
    whenModal<DepotPlanList>([](DepotPlanList* list) { list->pick(); });
    const auto key = DeliveryNoteSourceActions::planPicker()(L("D2"), w.get());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->number, L("PM2"));
    EXPECT_EQ(key->actWeek.date(), QDate(2026, 5, 4));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
