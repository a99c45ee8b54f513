// Work centre C01 planned from its plan form: the centre works 8 hours a day in 2024 on two
// machines, article A100 is worked in two phases, one on each, at 60 pieces an hour. A customer
// order of A100 entered in "Ordini da cliente" is put twice into the centre's plan from "Nuovo
// Ordine" (10 and 10.5 pieces): each insertion re-plans the centre, whose phases are placed on
// the machines from the first working segment with the pause and re-setup rows, and the plan
// shows the orders' new start and end. Re-plannings the centre cannot do are refused with their
// message and leave every row as it was.
#include "app/data/DataModule.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/dialogs/PickDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/forms/OrderBacklogForm.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"
#include "production/LineCalendars.h"
#include "production/Machines.h"
#include "production/PlanPlanner.h"
#include "production/ProductionLines.h"
#include "production/WorkCycles.h"
#include "production/forms/CentreOrderView.h"
#include "production/forms/LineList.h"
#include "production/forms/OrderConfirmDialog.h"
#include "production/forms/ProductionPlanForm.h"

#include "orders/ProductionRoads.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

class CentrePlanRoad : public ProgramRoadTest {
protected:
    // Monday 8 January 2024, before work starts.
    CentrePlanRoad() : ProgramRoadTest(QDateTime(QDate(2024, 1, 8), QTime(7, 30))) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwOrdiniCliente = true;
        Settings().SwProduzione = true;
        workInEuro();
        openMainWindow();
        w->ApplyModuleSwitches();
        seed({"insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C001', 'ROSSI SRL', 'N')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A100', 'STAFFA A100', 'S', 'PZ', 'A1', 2)",
              "insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) values "
              "('C01', '08:00', '14:00', '1900-01-01', '4999-12-31')"});
        // What the centre, machine, calendar and work-cycle forms write.
        records::TFLINEERecord c01 = NewLine(WorkCentreType);
        c01.LINEA = L("C01");
        c01.STABILIMENTO = L("SEDE");
        c01.CADENZA = Decimal(60);
        ASSERT_EQ(InsertLine(*dm, c01), QString());
        ASSERT_EQ(GenerateYear(*dm, L("C01"), 2024, Decimal(8), Decimal(0)), QString());
        for (const auto& [code, shortCode, resetup, number] :
             {std::tuple{"MK1", "M01", 0, 1}, std::tuple{"MK2", "M02", 5, 2}}) {
            Machine m = NewMachine(L(shortCode));
            m.MK_CODICE = L(code);
            m.MK_DESCRI = L(code);
            m.MK_T_RIALL = Decimal(resetup);
            ASSERT_EQ(InsertMachine(*dm, m), QString());
            ASSERT_EQ(InsertCentreMachine(*dm, L("C01"), number, L(code)), QString());
            WorkPhase p;
            p.FC_CODART = L("A100");
            p.FC_FASE = number;
            p.FC_CODICE = L("F%1").arg(number);
            p.FC_DESCRI = L("Fase %1").arg(number);
            p.FC_MAK = L(code);
            p.FC_CADENZA = Decimal(60);
            p.FC_ART_LAV = L("A100F%1").arg(number);
            ASSERT_EQ(SavePhase(*dm, p, true, false, QString()), QString());
        }
        Messages::clear();
    }

    // "Ordini da cliente" > OC: C001, one line of 100 A100, saved with F5.
    void enterOrder() {
        QAction* item = documentItem("Doc_Ordini1", "OC");
        ASSERT_TRUE(item);
        whenModal<OrderEditor>([](OrderEditor* f) {
            typeIn(f, "EditC_Clifor", L("C001"));
            part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2024, 1, 31));
            ModalSteps<DocumentLineDialog> lines(
                {[](DocumentLineDialog* d) {
                     typeIn(d, "cxCodArt", L("A100"));
                     typeIn(d, "cxQta", L("100"));
                     typeIn(d, "cxListNetto", L("2"));
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
                 },
                 [](DocumentLineDialog* d) {
                     QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                 }});
            QTest::keyClick(f, Qt::Key_Insert);
            ASSERT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 1)
                << Messages::lastText().toStdString();
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<OrderEditor>([](OrderEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F5);
        });
        item->trigger();
        ASSERT_EQ(column("select cast(QTA as integer) from FDORD"), QStringList{L("100")});
        Messages::clear();
    }

    // Produzione > Piani di produzione > "Per centro lavoro": C01 picked, its plan driven by
    // `drive`, then the list left.
    template <class Fn> void onPlanOfC01(Fn drive) {
        bool shown = false;
        ModalSteps<LineList> lists(
            {[](LineList* list) { click(list, "selectButton"); }, [](LineList* list) { list->reject(); }});
        whenModal<ProductionPlanForm>([drive, &shown](ProductionPlanForm* f) {
            shown = true;
            drive(f);
            f->reject();
        });
        QAction* item = w->menuItem(L("Percentrolavoro1"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isVisible() && item->isEnabled());
        item->trigger();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(dm->InTransaction());
    }

    // "Nuovo Ordine": the order line picked from the backlog, confirmed with `qty` at 60 an hour.
    static void newOrder(ProductionPlanForm* f, const char* qty) {
        whenModal<OrderBacklogForm>([](OrderBacklogForm* b) {
            click(b, "allTypesButton");
            ASSERT_EQ(b->lines().size(), 1u);
            click(b, "selectButton");
        });
        whenModal<OrderConfirmDialog>([qty](OrderConfirmDialog* d) {
            retype(d, "quantityEdit", L(qty));
            retype(d, "cadenceEdit", L("60"));
            click(d, "confirmButton");
            EXPECT_FALSE(d->isVisible()) << Messages::lastText().toStdString();
        });
        click(f, "newOrderButton");
    }

    // "&Ripianifica" from `day`.
    static void replanFrom(ProductionPlanForm* f, const QString& day) {
        whenModal<DateDialog>([day](DateDialog* d) {
            retype(d, "fromEdit", day);
            click(d, "confirmButton");
        });
        click(f, "replanButton");
    }

    QStringList column(const char* sql) {
        QStringList out;
        for (const db::Row& r : dm->ReadRows(L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }
    // The plan as the form shows it: number, start and end of each row.
    static QStringList shownPlan(ProductionPlanForm* f) {
        QStringList out;
        for (int i = 0; i < f->head().rows; ++i) {
            const db::Row r = f->grid()->model()->row(i);
            out << r.text(L("DP_NUMORDP")).trimmed() + L(" ") +
                       r.dateTime(L("DP_DATA_INI")).toString(L("dd/MM hh:mm")) + L("-") +
                       r.dateTime(L("DP_DATA_FIN")).toString(L("hh:mm"));
        }
        return out;
    }
    // Every machine row: machine, kind, article, quantity, start and end.
    QStringList machineRows() {
        return column(
            "select trim(DP_LINEA) || ' ' || trim(DP_TIPORDP) || ' ' || trim(DP_CODART) || ' ' || "
            "cast(DP_QTA_RICHIESTA as numeric(18,1)) || ' ' || substring(cast(DP_DATA_INI as varchar(30)) "
            "from 12 for 5) || '-' || substring(cast(DP_DATA_FIN as varchar(30)) from 12 for 5) from "
            "FPPRODUZ where DP_LINEA <> 'C01' order by DP_LINEA, DP_DATA_INI, DP_PRIORITA");
    }
    QStringList everything() {
        QStringList out = machineRows();
        out << column("select trim(DP_NUMORDP) || ' ' || cast(DP_DATA_INI as varchar(30)) || ' ' || "
                      "cast(DP_DATA_FIN as varchar(30)) || ' ' || DP_PRIORITA from FPPRODUZ where DP_LINEA = "
                      "'C01' "
                      "order by DP_PRIORITA")
            << column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'XOP'");
        return out;
    }
};

TEST_F(CentrePlanRoad, TwoOrdersArePlacedOnTheMachinesFromTheFirstWorkingMinute) {
    ASSERT_NO_FATAL_FAILURE(enterOrder());
    onPlanOfC01([this](ProductionPlanForm* f) {
        newOrder(f, "10");
        EXPECT_EQ(shownPlan(f), QStringList{L("XOP1 08/01 08:00-08:21")});
        // The second goes below the first at once and the centre is planned again.
        newOrder(f, "10.5");
        EXPECT_EQ(shownPlan(f), (QStringList{L("XOP1 08/01 08:00-08:21"), L("XOP6 08/01 08:11-08:39")}));
        EXPECT_EQ(part<QLabel>(f, "realignedLabel")->text(), L(" PIANO RIALLINEATO "));
        EXPECT_EQ(machineRows(), (QStringList{
                                     L("MK1 M01 A100F1 10.0 08:00-08:10"),
                                     L("MK1 M01 A100F1 10.5 08:11-08:22"),
                                     L("MK2 P01 |PAUSA| 11.0 08:00-08:10"),
                                     L("MK2 M02 A100F2 10.0 08:11-08:21"),
                                     L("MK2 P01 |RIALLEST.| 5.0 08:22-08:27"),
                                     L("MK2 M02 A100F2 10.5 08:28-08:39"),
                                     L("MK2 P01 |RIALLEST.| 5.0 08:40-08:45"),
                                 }));
    });
    QStringList shown = Messages::shownTexts();
    shown.removeIf([](const QString& t) { return t.startsWith(L("Impossibile aprire il file")); });
    EXPECT_TRUE(shown.isEmpty()) << shown.join(L(" // ")).toStdString();
}

TEST_F(CentrePlanRoad, ReplanningsTheCentreCannotDoChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(enterOrder());
    const struct {
        const char* name;
        const char* change;
        const char* undo;
        const char* day;
        const char* message;
    } cases[] = {
        {"a month without calendar", "", "", "03/03/2025",
         "FATAL ERROR:Calendario per Linea C01 non definito !!"},
        {"a phase of cadence zero", "update FCICLIXART set FC_CADENZA = 0 where FC_FASE = 2",
         "update FCICLIXART set FC_CADENZA = 60 where FC_FASE = 2", "08/01/2024",
         "Cadenza a zero per la fase 2 dell'articolo A100 sulla macchina MK2: impossibile pianificare !"},
    };
    onPlanOfC01([&](ProductionPlanForm* f) {
        newOrder(f, "10");
        newOrder(f, "10.5");
        ASSERT_EQ(f->head().rows, 2);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            if (*c.change) seed({c.change});
            const QStringList before = everything();
            Messages::clear();
            replanFrom(f, L(c.day));
            EXPECT_EQ(Messages::lastText(), L(c.message));
            EXPECT_EQ(everything(), before);
            EXPECT_FALSE(dm->InTransaction());
            if (*c.undo) seed({c.undo});
        }
        // An article without phases: its orders keep their dates and are named, not planned.
        seed({"delete from FCICLIXART"});
        const QStringList plan = shownPlan(f);
        Messages::clear();
        replanFrom(f, L("08/01/2024"));
        EXPECT_EQ(Messages::lastText(), UnscheduledOrdersMessage({L("XOP1 A100"), L("XOP6 A100")}));
        EXPECT_EQ(shownPlan(f), plan);
        EXPECT_TRUE(machineRows().isEmpty());
    });
}

TEST_F(CentrePlanRoad, TheCentrePrintsItsSheetOrTheLoadOfItsOrdersOnTheMachinesAsPdf) {
    ASSERT_NO_FATAL_FAILURE(enterOrder());
    DittaRec().RagioneSociale = L("OFFICINE ROSSI SPA");
    std::vector<report::ReportDocument> previewed;
    onPlanOfC01([&](ProductionPlanForm* f) {
        newOrder(f, "10");
        newOrder(f, "10.5");
        report::SetReportPreviewer([&](const report::ReportDocument& doc) { previewed.push_back(doc); });
        // "Stampa &Foglio" for today; No to the short print: the machine loads, then Yes: the sheet,
        // then Cancel: nothing, as the box left without an answer.
        using Answer = std::optional<Messages::Answer>;
        for (const Answer& answer : {Answer(Messages::Answer::No), Answer(Messages::Answer::Yes),
                                     Answer(Messages::Answer::Cancel), Answer()}) {
            whenModal<DateDialog>([](DateDialog* d) { click(d, "confirmButton"); });
            Messages::clear();
            if (answer) Messages::setNextAnswer(*answer);
            click(f, "printSheetButton");
            EXPECT_EQ(
                Messages::lastText().toStdString(),
                "Stampa sintetica (Y)es\r\nStampa con carichi macchine (N)o\r\nAnnulla stampa (C)ancel ");
        }
        // "&Dettagli" on the second order: its machine rows, by start.
        f->grid()->setCurrentRow(1);
        whenModal<CentreOrderView>([](CentreOrderView* v) {
            EXPECT_EQ(part<QLabel>(v, "numberLabel")->text(), L("XOP6"));
            EXPECT_EQ(part<QLabel>(v, "gridCaption")->text(), L(" PIANO PRODUZIONE per CENTRO LAVORO:C01"));
            QStringList rows;
            for (int i = 0; i < v->grid()->model()->rowCount(); ++i) {
                const db::Row r = v->grid()->model()->row(i);
                rows << r.text(L("DP_LINEA")).trimmed() + L(" ") + r.text(L("DP_CODART")).trimmed();
            }
            EXPECT_EQ(rows, (QStringList{L("MK1 A100F1"), L("MK2 A100F2"), L("MK2 |RIALLEST.|")}));
            click(v, "closeButton");
        });
        click(f, "detailsButton");
    });
    ASSERT_EQ(previewed.size(), 2u);
    const report::RecordedReport loads = report::RecordReport(previewed[0]);
    for (const char* text : {"Schedulazione Ordini per Centro Lavoro", "OFFICINE ROSSI SPA", "C01", "XOP1",
                             "XOP6", "MK1", "MK2", "- Pausa di Attesa MIN:11", "---", "10.50", "< FINE >"})
        EXPECT_TRUE(loads.contains(L(text))) << text;
    const report::RecordedReport sheet = report::RecordReport(previewed[1]);
    for (const char* text : {"Foglio di Produzione ", "Centro lav.", "C01", "08.01.2024 00:01:00",
                             "08.01.2024 23:59:00", "A100", "10.00", "10.50", "<FINE>"})
        EXPECT_TRUE(sheet.contains(L(text))) << text;
    for (const report::ReportDocument& doc : previewed) {
        const QString file = dir.filePath(L("PDFDocs/") + doc.name + L(".pdf"));
        ASSERT_EQ(report::WriteReportPdf(doc, file), QString());
        EXPECT_GT(QFileInfo(file).size(), 0);
    }
}

// "In produ&Z." of the backlog on an article worked by a work cycle: the work centres are offered
// (not the assembly lines), the order line goes into C01's plan, and "Sit.&Prod." of the same line
// opens that plan.
TEST_F(CentrePlanRoad, TheBacklogSendsAnArticleWithAWorkCycleToAWorkCentreAndShowsItsPlan) {
    ASSERT_NO_FATAL_FAILURE(enterOrder());
    // 5 of the line are already in the line schedule, so that the backlog shows it in production.
    ASSERT_NO_FATAL_FAILURE(SeedAssemblyLine(*dm));
    const db::Row ordered = *dm->ReadOne(L("select * from FDORD"));
    ASSERT_NE(ScheduleOnAssemblyLine(*dm,
                                     {L("OC"), L("C001"), ordered.date(L("D_DOCUMENTO")),
                                      ordered.text(L("N_DOCUMENTO")).trimmed(), 1},
                                     L("A100"), Decimal(5)),
              0);
    records::TFLINEERecord l1 = NewLine(AssemblyLineType);
    l1.LINEA = L("L1");
    l1.STABILIMENTO = L("SEDE");
    l1.CADENZA = Decimal(60);
    ASSERT_EQ(InsertLine(*dm, l1), QString());
    QAction* all = w->menuItem(L("ODCtutti"));
    ASSERT_TRUE(all && all->isEnabled());
    bool opened = false;
    whenModal<OrderBacklogForm>([&](OrderBacklogForm* b) {
        click(b, "allTypesButton");
        ASSERT_EQ(b->lines().size(), 1u);
        whenModal<LineList>([](LineList* list) {
            QStringList codes;
            for (const db::Row& r : list->grid()->model()->rows())
                codes << r.text(L("LINEA")).trimmed();
            EXPECT_EQ(codes, QStringList{L("C01")});
            ASSERT_TRUE(list->locate(db::Params{L("C01")}));
            QTest::keyClick(list->grid()->view(), Qt::Key_Return);
        });
        whenModal<OrderConfirmDialog>([](OrderConfirmDialog* d) {
            EXPECT_EQ(part<QLineEdit>(d, "lineEdit")->text(), L("C01"));
            retype(d, "quantityEdit", L("10"));
            retype(d, "cadenceEdit", L("60"));
            click(d, "confirmButton");
        });
        click(b, "toProductionButton");
        EXPECT_EQ(column("select trim(DP_LINEA) || ' ' || cast(DP_QTA_RICHIESTA as integer) from FPPRODUZ "
                         "where DP_TIPO = 'OC'"),
                  QStringList{L("C01 10")});

        whenModal<PickDialog>([](PickDialog* d) { click(d, "selectButton"); });
        whenModal<ProductionPlanForm>([&](ProductionPlanForm* f) {
            opened = true;
            EXPECT_EQ(part<QLineEdit>(f, "edLinea")->text(), L("C01"));
            EXPECT_EQ(f->head().rows, 1);
            f->reject();
        });
        click(b, "productionStatusButton");
        click(b, "cancelButton");
    });
    all->trigger();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(dm->InTransaction());
}

// "Per centro lavoro" opens its list again on the centre last chosen; "Riallinea tutte" in the
// work centres re-plans every centre, marks realigned those that went, names the one that could
// not (no machines) and ends with "Operazione terminata !".
TEST_F(CentrePlanRoad, TheCentresListReopensOnTheLastCentreAndRealignsThemAll) {
    ASSERT_NO_FATAL_FAILURE(enterOrder());
    records::TFLINEERecord c02 = NewLine(WorkCentreType);
    c02.LINEA = L("C02");
    c02.STABILIMENTO = L("SEDE");
    c02.CADENZA = Decimal(60);
    ASSERT_EQ(InsertLine(*dm, c02), QString());
    onPlanOfC01([](ProductionPlanForm* f) { newOrder(f, "10"); });

    QStringList picked;
    ModalSteps<LineList> lists({[](LineList* list) {
                                    ASSERT_TRUE(list->locate(db::Params{L("C02")}));
                                    click(list, "selectButton");
                                },
                                [&picked](LineList* list) {
                                    picked << list->currentRecord()->text(L("LINEA")).trimmed();
                                    list->reject();
                                }});
    whenModal<ProductionPlanForm>([&picked](ProductionPlanForm* f) {
        picked << f->findChild<QLineEdit*>(L("edLinea"))->text();
        f->reject();
    });
    w->menuItem(L("Percentrolavoro1"))->trigger();
    EXPECT_EQ(picked, (QStringList{L("C02"), L("C02")}));

    seed({"update FLINEE set PVALID = 0", "delete from FPPRODUZ where DP_LINEA <> 'C01'"});
    bool listed = false;
    whenModal<LineList>([&](LineList* list) {
        listed = true;
        whenModal<DateDialog>([](DateDialog* d) {
            retype(d, "fromEdit", L("08/01/2024"));
            click(d, "confirmButton");
        });
        Messages::clear();
        click(list, "realignAllButton");
        EXPECT_EQ(Messages::shownTexts(),
                  (QStringList{L("C02:  Nessuna macchina assegnata al centro di lavoro C02"),
                               L("Operazione terminata !")}));
        EXPECT_EQ(list->currentRecord()->text(L("LINEA")).trimmed(), L("C01"));
        EXPECT_EQ(list->currentRecord()->text(L("STATUS")).trimmed(), L("VALIDO"));
        list->reject();
    });
    w->menuItem(L("CentriLavoro1"))->trigger();
    EXPECT_TRUE(listed);
    EXPECT_EQ(column("select trim(LINEA) || ' ' || PVALID from FLINEE order by LINEA"),
              (QStringList{L("C01 1"), L("C02 0")}));
    EXPECT_EQ(machineRows(),
              (QStringList{L("MK1 M01 A100F1 10.0 08:00-08:10"), L("MK2 P01 |PAUSA| 11.0 08:00-08:10"),
                           L("MK2 M02 A100F2 10.0 08:11-08:21"), L("MK2 P01 |RIALLEST.| 5.0 08:22-08:27")}));
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
