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
#include "support/ProgramRoad.h"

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

    QTemporaryDir printerDir{L("/tmp/qdp-XXXXXX")};
};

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
