// Every production value a card or dialog refuses (a quantity to produce of 0 or below, a
// cadence or a time below 0) its service refuses too, with the same words naming the field, and
// neither writes anything: the order confirmations of the plan and of the line schedule, the
// machine, line and work-phase cards, the lines editor of the schedule.
#include "app/data/DataModule.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "production/LineCalendars.h"
#include "production/LineScheduleSeed.h"
#include "production/Machines.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlan.h"
#include "production/ScheduleOrders.h"
#include "production/WorkCycles.h"
#include "production/forms/LineCard.h"
#include "production/forms/MachineCard.h"
#include "production/forms/NewScheduleOrderDialog.h"
#include "production/forms/OrderConfirmDialog.h"
#include "production/forms/ScheduleLineList.h"
#include "production/forms/WorkPhaseCard.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

using Typed = std::vector<std::pair<const char*, QString>>;

class ProductionValues : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(mayDay(10), QTime(9, 0)));
        // What the operator entered before: a plant, assembly line L1, machine M01, the work
        // phase TORN of the code table, the schedule's masters and its line LM1.
        tdb->exec(L("insert into STABI (SB_STABILIMENTO, SB_DESCRI_STAB) values ('SEDE', 'SEDE')"));
        tdb->exec(L("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (50, 'TORN', 'TORNITURA')"));
        tdb->exec(L("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) values "
                    "('XOP', 'XOP', 0, 0)"));
        line_ = NewLine(AssemblyLineType);
        line_.LINEA = L("L1");
        line_.STABILIMENTO = L("SEDE");
        line_.CADENZA = Decimal(10);
        ASSERT_EQ(InsertLine(*dm, line_), QString());
        machine_ = NewMachine(L("M01"));
        machine_.MK_CODICE = L("M01");
        machine_.MK_DESCRI = L("TORNIO");
        ASSERT_EQ(InsertMachine(*dm, machine_), QString());
        LineScheduleSeed(*dm).masters();
        Messages::clear();
    }
    void TearDown() override {
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // Everything the cards and services could write.
    QStringList written() {
        QStringList out;
        for (const char* sql : {"select count(*) || '/' || coalesce(max(ND_PROGRESSIVO), 0) from FNUMDOC "
                                "where ND_CODICE = 'XOP'",
                                "select count(*) from FPPRODUZ", "select count(*) from FSPRODUZ",
                                "select count(*) || '/' || sum(MK_T_PAUSA + MK_T_RIALL + MK_MAX_LAV + "
                                "MK_GG_MANUT) from FMAKKINE",
                                "select count(*) || '/' || sum(CADENZA + T_ALLEST) from FLINEE",
                                "select count(*) from FCICLIXART", "select count(*) from FCADXART"})
            out << dm->ReadOne(L(sql))->value(0).toString();
        return out;
    }

    PendingOrderLine pending() const {
        PendingOrderLine o;
        o.tipo = L("OC");
        o.cliFor = L("C001");
        o.number = L("25");
        o.date = mayDay(2);
        o.delivery = mayDay(20);
        o.line = 1;
        o.article = L("A100");
        o.residual = o.toProduce = Decimal(100);
        return o;
    }
    ScheduleOrderLine scheduled() const {
        ScheduleOrderLine o;
        o.tipo = L("OC");
        o.cliFor = L("C001");
        o.number = L("25");
        o.date = mayDay(2);
        o.delivery = mayDay(20);
        o.progressivo = 1;
        o.article = L("A100");
        o.residual = Decimal(100);
        return o;
    }

    // The plan's confirmation, the values typed, confirmed: the message, the dialog still open on
    // the field.
    QString confirmPlanOrder(const Typed& typed, const char* focus) {
        OrderConfirmDialog d(L("L1"), pending());
        d.show();
        return confirmed(&d, typed, focus);
    }
    QString confirmScheduleOrder(const Typed& typed, const char* focus) {
        NewScheduleOrderDialog d(L("LM1"), true, false, scheduled());
        d.show();
        return confirmed(&d, typed, focus);
    }
    QString confirmed(QDialog* d, const Typed& typed, const char* focus) {
        for (const auto& [field, text] : typed)
            retype(d, field, text);
        Messages::clear();
        click(d, "confirmButton");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->result(), 0);
        EXPECT_EQ(d->focusWidget() ? d->focusWidget()->objectName() : QString(), L(focus));
        return Messages::lastText();
    }
    // A card run modally by `open`, the values typed, confirmed and then left.
    template <class Card>
    QString confirmCard(std::function<void()> open, const Typed& typed, const char* focus) {
        QString said;
        bool shown = false;
        whenModal<Card>([&](Card* card) {
            for (const auto& [field, text] : typed)
                retype(card, field, text);
            Messages::clear();
            click(card, "confirmButton");
            EXPECT_TRUE(card->isVisible());
            EXPECT_EQ(card->focusWidget() ? card->focusWidget()->objectName() : QString(), L(focus));
            said = Messages::lastText();
            shown = true;
            card->reject();
        });
        open();
        EXPECT_TRUE(shown);
        return said;
    }

    records::TFLINEERecord line_;
    Machine machine_;
};

TEST_F(ProductionValues, EachBadValueIsRefusedByItsDialogAndItsServiceWithTheFieldsWords) {
    const QString negativeCadence =
        L("Cadenza non Corretta:Cadenza ( Pz/Ora): non sono ammessi valori negativi");
    const auto planned = [this](const Decimal& qty, const Decimal& cadence) {
        PendingOrderLine o = pending();
        o.toProduce = qty;
        o.cadence = cadence;
        return InsertOrderInPlan(*dm, PlanResourceOf(line_), o, InsertPlace::EmptyPlan, 0,
                                 Realignment::Automatic, Clock::now())
            .error;
    };
    const auto onSchedule = [this](const Decimal& qty) {
        const auto lm1 = ReadScheduleLine(*dm, L("LM1"));
        return InsertScheduleOrder(*dm, *lm1, scheduled(), NewOrderChoice{qty, mayDay(13), mayDay(13)}, true)
            .errorText;
    };
    const auto machineWith = [this](Decimal Machine::*field, const char* value) {
        Machine m = machine_;
        m.MK_CODICE = L("M02");
        m.MK_DESCRI = L("PRESSA");
        m.MK_SHORT = L("M02");
        m.*field = Decimal::fromString(L(value));
        return m;
    };
    const auto machineCase = [this, machineWith](Decimal Machine::*field, const char* edit,
                                                 const char* value) {
        return std::pair<std::function<QString()>, std::function<QString()>>{
            [this, edit, value] {
                return confirmCard<MachineCard>(
                    [] { (void)MachineCard().InsertMachine(); },
                    {{"codeEdit", L("M02")}, {"descriptionEdit", L("PRESSA")}, {edit, L(value)}}, edit);
            },
            [this, machineWith, field, value] {
                const Machine m = machineWith(field, value);
                const QString inserted = InsertMachine(*dm, m);
                Machine changed = machine_;
                changed.*field = m.*field;
                const QString updated = UpdateMachine(*dm, changed);
                EXPECT_EQ(updated, inserted) << "UpdateMachine";
                return inserted;
            }};
    };
    const auto lineCase = [this](const char* edit, const char* value) {
        return std::pair<std::function<QString()>, std::function<QString()>>{
            [this, edit, value] {
                return confirmCard<LineCard>([] { (void)LineCard().InsertLine(AssemblyLineType); },
                                             {{"codeEdit", L("L2")},
                                              {"plantEdit", L("SEDE")},
                                              {"cadenceEdit", L("60")},
                                              {edit, L(value)}},
                                             edit);
            },
            [this, edit, value] {
                records::TFLINEERecord l = line_;
                l.LINEA = L("L2");
                (qstrcmp(edit, "cadenceEdit") == 0 ? l.CADENZA : l.T_ALLEST) = Decimal::fromString(L(value));
                const QString inserted = InsertLine(*dm, l);
                l.LINEA = line_.LINEA;
                EXPECT_EQ(UpdateLine(*dm, l), inserted) << "UpdateLine";
                return inserted;
            }};
    };
    const struct Case {
        const char* what;
        std::function<QString()> dialog;
        std::function<QString()> service;
        QString message;
    } cases[] = {
        {"plan: quantity 0",
         [&] {
             return confirmPlanOrder({{"quantityEdit", L("0")}}, "quantityEdit");
         },
         [&] { return planned(Decimal(0), Decimal(0)); }, L("Qta da Produrre Non Corretta: 0 !!")},
        {"plan: quantity below 0",
         [&] {
             return confirmPlanOrder({{"quantityEdit", L("-5")}}, "quantityEdit");
         },
         [&] { return planned(Decimal(-5), Decimal(0)); }, L("Qta da Produrre Non Corretta: 0 !!")},
        {"plan: quantity above the residual",
         [&] {
             return confirmPlanOrder({{"quantityEdit", L("101")}}, "quantityEdit");
         },
         [&] { return planned(Decimal(101), Decimal(0)); },
         L("Qta da Produrre > di quella residua dell' ordine !!")},
        {"plan: cadence -30",
         [&] {
             return confirmPlanOrder({{"cadenceEdit", L("-30")}}, "cadenceEdit");
         },
         [&] { return planned(Decimal(100), Decimal(-30)); }, negativeCadence},
        {"schedule: quantity 0",
         [&] {
             return confirmScheduleOrder({{"quantityEdit", L("0")}}, "quantityEdit");
         },
         [&] { return onSchedule(Decimal(0)); }, L("Qta da Produrre Non Corretta: 0 !!")},
        {"schedule: quantity below 0",
         [&] {
             return confirmScheduleOrder({{"quantityEdit", L("-5")}}, "quantityEdit");
         },
         [&] { return onSchedule(Decimal(-5)); }, L("Qta da Produrre Non Corretta: 0 !!")},
        {"machine: re-setup time -30", machineCase(&Machine::MK_T_RIALL, "setUpEdit", "-30").first,
         machineCase(&Machine::MK_T_RIALL, "setUpEdit", "-30").second,
         L("Tempo Allestimento: non sono ammessi valori negativi")},
        {"machine: pause time -1", machineCase(&Machine::MK_T_PAUSA, "pauseEdit", "-1").first,
         machineCase(&Machine::MK_T_PAUSA, "pauseEdit", "-1").second,
         L("Tempo Pausa: non sono ammessi valori negativi")},
        {"machine: maximum working -1", machineCase(&Machine::MK_MAX_LAV, "maxWorkEdit", "-1").first,
         machineCase(&Machine::MK_MAX_LAV, "maxWorkEdit", "-1").second,
         L("Max Lavor.: non sono ammessi valori negativi")},
        {"machine: maintenance days -1", machineCase(&Machine::MK_GG_MANUT, "maintenanceEdit", "-1").first,
         machineCase(&Machine::MK_GG_MANUT, "maintenanceEdit", "-1").second,
         L("GG Manut.: non sono ammessi valori negativi")},
        {"line: cadence -5", lineCase("cadenceEdit", "-5").first, lineCase("cadenceEdit", "-5").second,
         L(" Cadenza Produzione errata !")},
        {"line: set-up time -3", lineCase("setUpEdit", "-3").first, lineCase("setUpEdit", "-3").second,
         L(" Tempo Riallestimento linea errata !")},
        {"work phase: cadence -30",
         [&] {
             return confirmCard<WorkPhaseCard>(
                 [] { (void)WorkPhaseCard().InsertPhase(L("A100"), L("TAVOLO ALLUNGABILE")); },
                 {{"EditFC_CODICE", L("TORN")}, {"editFc_mak", L("M01")}, {"EditFC_Cadenza", L("-30")}},
                 "EditFC_Cadenza");
         },
         [&] {
             WorkPhase p;
             p.FC_CODART = L("A100");
             p.FC_FASE = 1;
             p.FC_CODICE = L("TORN");
             p.FC_DESCRI = L("TORNITURA");
             p.FC_MAK = L("M01");
             p.FC_CADENZA = Decimal(-30);
             return SavePhase(*dm, p, true, false, QString());
         },
         L("Cadenza PZ/Ora: non sono ammessi valori negativi")},
    };
    const QStringList before = written();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.dialog(), c.message);
        EXPECT_EQ(written(), before);
        EXPECT_EQ(c.service(), c.message);
        EXPECT_EQ(written(), before);
    }
    EXPECT_FALSE(dm->InTransaction());
}

// The lines editor refuses lead days of the requests below 0 (they would be asked for after the
// order starts), on the column named, and stores nothing.
TEST_F(ProductionValues, TheLinesEditorRefusesRequestLeadDaysBelowZero) {
    const QStringList before = written();
    const qint64 lines = LineScheduleSeed(*dm).count("select count(*) from FSLINEE");
    bool refused = false;
    whenModal<ScheduleLineList>([&](ScheduleLineList* list) {
        press(list, Qt::Key_F8);
        auto* row = part<GridEditRow>(list, "masterEditRow");
        typeInto(row, L("PL_LINEA"), L("LM9"));
        typeInto(row, L("PL_DESCRI"), L("MONTAGGIO SEDIE"));
        typeInto(row, L("PL_ANTICIPO_FIGLI"), L("-2"));
        Messages::clear();
        press(list, Qt::Key_F9);
        EXPECT_TRUE(editing(*list));
        EXPECT_EQ(Messages::lastText(), L("GG Anticipo Richieste: non sono ammessi valori negativi"));
        EXPECT_EQ(row->currentColumn(), row->columnOf(L("PL_ANTICIPO_FIGLI")));
        refused = true;
        press(list, Qt::Key_Escape);
        list->reject();
    });
    ScheduleLineList(ScheduleAssemblyType).browse();
    EXPECT_TRUE(refused);
    EXPECT_EQ(LineScheduleSeed(*dm).count("select count(*) from FSLINEE"), lines);
    EXPECT_EQ(written(), before);
}

// An order an earlier build stored with a cadence below 0 stops the planner with the order and
// the field named, not with a calendar said to be missing.
TEST_F(ProductionValues, ThePlannerNamesAnOrderStoredWithACadenceBelowZero) {
    // L1 works Monday to Friday from 08:00 and from 14:00.
    ASSERT_EQ(GenerateYear(*dm, L("L1"), kScheduleYear, Decimal(4), Decimal(4)), QString());
    tdb->exec(L("insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) values "
                "('L1', '08:00', '14:00', '1900-01-01', '4999-12-31')"));
    // The customer order line the plan order comes from.
    tdb->exec(L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                "CODART, QTA, QTAESE, QTACONS) values ('OC', 'C001', ?, '25', 1, 'N', 'A100', 100, 0, 0)"),
              {mayDay(2)});
    ASSERT_TRUE(InsertOrderInPlan(*dm, PlanResourceOf(line_), pending(), InsertPlace::EmptyPlan, 0,
                                  Realignment::Automatic, Clock::now())
                    .ok());
    tdb->exec(L("update FPPRODUZ set DP_CADENZA = -30"));
    EXPECT_EQ(ReplanLine(*dm, L("L1"), AssemblyLineType, Clock::now(), line_.CADENZA),
              L("Ordine di produzione XOP1: Cadenza non Corretta:Cadenza ( Pz/Ora): non sono ammessi valori "
                "negativi"));
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
