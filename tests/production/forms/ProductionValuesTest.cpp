// Every production value a card or dialog refuses (a quantity to produce of 0 or below, a
// cadence or a time below 0, and any of them beyond what the planners' computations hold) its
// service refuses too, with the same words naming the field, and neither writes anything: the
// order confirmations of the plan and of the line schedule, the machine, line and work-phase
// cards, the lines editor of the schedule. The planners check the values they read the same way.
#include "app/data/DataModule.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "production/LineCalendars.h"
#include "production/LineScheduleSeed.h"
#include "production/Machines.h"
#include "production/OrderValues.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlan.h"
#include "production/ScheduleOrders.h"
#include "production/WorkCycles.h"
#include "production/forms/LineCard.h"
#include "production/forms/MachineCard.h"
#include "production/forms/NewScheduleOrderDialog.h"
#include "production/forms/OrderConfirmDialog.h"
#include "production/forms/RecalculationForm.h"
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

// Literals are read as UTF-8 because many expected messages hold accented letters ("Qtà", "non è
// un numero"). They are compared whole with what the program says, so decoding them any other way
// would fail the comparison even where the wording is right. It also turns the texts to type and
// the SQL into QString.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

using Typed = std::vector<std::pair<const char*, QString>>;

// The fixture shared by the tests of dialogs, services and planners. It holds the stored masters
// as records (`line_`, `machine_`), so that a case can copy one, spoil a single field and hand it
// to a service. Two snapshots prove that nothing was written: written() for the cards and
// insertions, planned() for the planner runs. They are only worth comparing with a snapshot of the
// same kind taken earlier in the same test.
class ProductionValues : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The planners take their starting moment from Clock::now(), so it is fixed at 9:00 on a
        // May day before anything is seeded. With the real clock the plans would depend on the day
        // the test runs and could fall outside the calendar of kScheduleYear.
        Clock::setFixed(QDateTime(mayDay(10), QTime(9, 0)));
        // What the operator entered before: a plant, assembly line L1, machine M01, the work
        // phase TORN of the code table, the schedule's masters and its line LM1.
        tdb->exec(L("insert into STABI (SB_STABILIMENTO, SB_DESCRI_STAB) values ('SEDE', 'SEDE')"));
        tdb->exec(L("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (50, 'TORN', 'TORNITURA')"));
        // The counter starts from 0, so the first production order inserted is XOP1 and the second
        // XOP2. The planner cases address the orders by these numbers in their SQL and in the
        // expected messages.
        tdb->exec(L("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) values "
                    "('XOP', 'XOP', 0, 0)"));
        line_ = NewLine(AssemblyLineType);
        line_.LINEA = L("L1");
        line_.STABILIMENTO = L("SEDE");
        line_.CADENZA = Decimal(10);
        // A fatal failure here leaves SetUp at once, and GoogleTest then skips the test's body, so
        // no test runs on half the masters. TearDown still runs.
        ASSERT_EQ(InsertLine(*dm, line_), QString());
        machine_ = NewMachine(L("M01"));
        machine_.MK_CODICE = L("M01");
        machine_.MK_DESCRI = L("TORNIO");
        ASSERT_EQ(InsertMachine(*dm, machine_), QString());
        LineScheduleSeed(*dm).masters();
        // Comes last, so that a message shown while seeding cannot be taken for one shown by the
        // test.
        Messages::clear();
    }
    void TearDown() override {
        // The fixed clock is shared by the whole process; left in place it would reach whichever
        // test runs next.
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // Everything the cards and services could write.
    QStringList written() {
        // One string per table. The counts show a row added or removed; the sums of the checked
        // columns show an update that leaves the number of rows as it was, such as UpdateMachine
        // storing a pause. The XOP counter is included because a refused confirmation must not use
        // up an order number either.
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

    // A valid customer order line; the cases spoil one value of the copy they get. Its key (OC,
    // C001, number 25, 2 May, line) is the one used for the FDORD rows that plantWithCentre and
    // the last test insert, so whoever changes `line` must have a row with that PROGRESSIVO when
    // the order has to be found there.
    PendingOrderLine pending(const Decimal& residual = Decimal(100)) const {
        PendingOrderLine o;
        o.tipo = L("OC");
        o.cliFor = L("C001");
        o.number = L("25");
        o.date = mayDay(2);
        o.delivery = mayDay(20);
        o.line = 1;
        o.article = L("A100");
        // The quantity to produce starts equal to the residual, the largest one the residual
        // admits. A case that needs a quantity of its own sets toProduce afterwards and leaves the
        // residual alone.
        o.residual = o.toProduce = residual;
        return o;
    }
    // The same order line as pending(), in the form the line schedule takes. It carries no
    // quantity to produce: the service receives that separately, in NewOrderChoice.
    ScheduleOrderLine scheduled(const Decimal& residual = Decimal(100)) const {
        ScheduleOrderLine o;
        o.tipo = L("OC");
        o.cliFor = L("C001");
        o.number = L("25");
        o.date = mayDay(2);
        o.delivery = mayDay(20);
        o.progressivo = 1;
        o.article = L("A100");
        o.residual = residual;
        return o;
    }

    // The plan's confirmation, the values typed, confirmed: the message, the dialog still open on
    // the field.
    QString confirmPlanOrder(const Typed& typed, const char* focus, const Decimal& residual = Decimal(100)) {
        // Shown with show() and not run modally, so control comes straight back and confirmed()
        // can type, click and look at the dialog while it is still a local of this function.
        OrderConfirmDialog d(L("L1"), pending(residual));
        d.show();
        return confirmed(&d, typed, focus);
    }
    QString confirmScheduleOrder(const Typed& typed, const char* focus,
                                 const Decimal& residual = Decimal(100)) {
        NewScheduleOrderDialog d(L("LM1"), true, false, scheduled(residual));
        d.show();
        return confirmed(&d, typed, focus);
    }
    QString confirmed(QDialog* d, const Typed& typed, const char* focus) {
        for (const auto& [field, text] : typed)
            retype(d, field, text);
        // Emptied after the typing and just before the click, so that the text returned can only
        // come from the confirmation.
        Messages::clear();
        click(d, "confirmButton");
        EXPECT_TRUE(d->isVisible());
        // A dialog that was accepted would have result 1 (QDialog::Accepted). With the visibility
        // check above, 0 says that the confirmation neither accepted nor closed it.
        EXPECT_EQ(d->result(), 0);
        // A missing focus widget is compared as an empty name, so the case fails with a readable
        // difference instead of dereferencing null.
        EXPECT_EQ(d->focusWidget() ? d->focusWidget()->objectName() : QString(), L(focus));
        return Messages::lastText();
    }
    // A card run modally by `open`, the values typed, confirmed and then left.
    template <class Card>
    QString confirmCard(std::function<void()> open, const Typed& typed, const char* focus) {
        QString said;
        bool shown = false;
        // Registered before `open` is called, because `open` does not return until the card is
        // closed: everything to be done on the card has to happen inside this callback. It
        // captures the locals by reference, which holds because `open` runs and ends within this
        // function.
        whenModal<Card>([&](Card* card) {
            for (const auto& [field, text] : typed)
                retype(card, field, text);
            Messages::clear();
            click(card, "confirmButton");
            EXPECT_TRUE(card->isVisible());
            EXPECT_EQ(card->focusWidget() ? card->focusWidget()->objectName() : QString(), L(focus));
            said = Messages::lastText();
            shown = true;
            // Lets the modal run end and `open` return. The message is copied into `said` before
            // this, while the refusal is still the last thing shown.
            card->reject();
        });
        open();
        // Expectations inside the callback prove nothing if no card of this type ever appeared;
        // this one fails in that case.
        EXPECT_TRUE(shown);
        return said;
    }

    // The year's calendar of L1 and of work centre C01 (Monday to Friday, from 08:00 and from
    // 14:00), C01 made of M01, which turns C300 in its phase 1 at 60 an hour; the customer's order
    // OC 25 with a line of 100 A100 and one of 100 C300; XOP1 of line 1 in L1's plan, XOP2 of line
    // 2 in C01's.
    void plantWithCentre(const Decimal& morning = Decimal(4), const Decimal& afternoon = Decimal(4)) {
        // Uses ASSERT throughout, which only leaves this function and not the test that called it.
        // Callers therefore wrap the call in ASSERT_NO_FATAL_FAILURE, so as not to go on with half
        // a plant.
        records::TFLINEERecord c01 = NewLine(WorkCentreType);
        c01.LINEA = L("C01");
        c01.STABILIMENTO = L("SEDE");
        c01.CADENZA = Decimal(10);
        ASSERT_EQ(InsertLine(*dm, c01), QString());
        ASSERT_EQ(InsertCentreMachine(*dm, L("C01"), 1, L("M01")), QString());
        for (const char* line : {"L1", "C01"}) {
            // Only the year kScheduleYear is generated. A plan that needs more time than the year
            // holds runs off the calendar's end, which the last test uses to get the refusal that
            // names January of the following year.
            ASSERT_EQ(GenerateYear(*dm, L(line), kScheduleYear, morning, afternoon), QString());
            tdb->exec(L("insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) "
                        "values (?, '08:00', '14:00', '1900-01-01', '4999-12-31')"),
                      {L(line)});
        }
        WorkPhase p;
        p.FC_CODART = L("C300");
        p.FC_FASE = 1;
        p.FC_CODICE = L("TORN");
        p.FC_DESCRI = L("TORNITURA");
        p.FC_MAK = L("M01");
        p.FC_CADENZA = Decimal(60);
        ASSERT_EQ(SavePhase(*dm, p, true, false, QString()), QString());
        // The PROGRESSIVO of each row is what ties it to a plan order: 1 is the A100 line planned
        // on L1, 2 the C300 line planned on C01.
        for (const auto& [n, article] : {std::pair{1, "A100"}, std::pair{2, "C300"}})
            tdb->exec(
                L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                  "CODART, QTA, QTAESE, QTACONS) values ('OC', 'C001', ?, '25', ?, 'N', ?, 100, 0, 0)"),
                {mayDay(2), n, L(article)});
        // The order of the pairs matters: L1 goes first and takes XOP1, C01 second and takes XOP2.
        // Each goes into a plan that is still empty, hence EmptyPlan and priority 0 for both.
        for (const auto& [code, n] : {std::pair{"L1", 1}, std::pair{"C01", 2}}) {
            PendingOrderLine o = pending();
            o.line = n;
            if (n == 2) o.article = L("C300");
            const PlanChange c =
                InsertOrderInPlan(*dm, PlanResourceOf(*GetLine(*dm, L(code))), o, InsertPlace::EmptyPlan, 0,
                                  Realignment::Manual, Clock::now());
            ASSERT_TRUE(c.ok()) << c.error.toStdString();
        }
    }
    // What the planners write: the plans' rows with their places and times, the line's slots,
    // the schedule's rows.
    QStringList planned() {
        // Every query has an order by or returns a single row, so two snapshots can be compared
        // item by item. The dates go through coalesce because joining a null to a string would
        // turn the whole item null and hide the other columns. Quantities and cadences are left
        // out: the snapshot follows places, times and states, not the values the cases alter by
        // SQL.
        QStringList out;
        for (const char* sql :
             {"select trim(DP_LINEA) || ':' || trim(DP_NUMORDP) || ':' || DP_PRIORITA || ':' || "
              "coalesce(DP_DATA_INI, '') || ':' || coalesce(DP_DATA_FIN, '') from FPPRODUZ order by "
              "DP_LINEA, "
              "DP_NUMORDP",
              "select count(*) from FCAPROD",
              "select PS_ID || ':' || PS_PRIO || ':' || PS_DATA_START || ':' || PS_PIAN_FLAG || ':' || "
              "trim(PS_STATO) from FSPRODUZ order by PS_ID"})
            for (const db::Row& r : dm->ReadRows(L(sql)))
                out << r.value(0).toString();
        return out;
    }

    records::TFLINEERecord line_;
    Machine machine_;
};

// Each case holds a way to offer the bad value to the dialog, a way to offer it to the service
// directly, and the one message both must give. The loop at the end runs the two in turn and
// compares the tables after each.
TEST_F(ProductionValues, EachBadValueIsRefusedByItsDialogAndItsServiceWithTheFieldsWords) {
    const QString negativeCadence =
        L("Cadenza non Corretta:Cadenza ( Pz/Ora): non sono ammessi valori negativi");
    // A line of a billion pieces still to produce: more than one order may take.
    const Decimal billion(1000000000);
    // Hides the fixture's planned() inside this test. The quantity and the residual are separate
    // arguments so that a case can exceed one bound without exceeding the other; a cadence of 0
    // stands for an order with none of its own.
    const auto planned = [this](const Decimal& qty, const Decimal& cadence,
                                const Decimal& residual = Decimal(100)) {
        PendingOrderLine o = pending(residual);
        o.toProduce = qty;
        o.cadence = cadence;
        return InsertOrderInPlan(*dm, PlanResourceOf(line_), o, InsertPlace::EmptyPlan, 0,
                                 Realignment::Automatic, Clock::now())
            .error;
    };
    // The last argument says whether the line's plan is empty, which the last test reads from
    // PlanFillOf. Here it can be a plain true: every insertion of this test must be refused, so
    // LM1 stays empty throughout.
    const auto onSchedule = [this](const Decimal& qty, const Decimal& residual = Decimal(100)) {
        const auto lm1 = ReadScheduleLine(*dm, L("LM1"));
        return InsertScheduleOrder(*dm, *lm1, scheduled(residual),
                                   NewOrderChoice{qty, mayDay(13), mayDay(13)}, true)
            .errorText;
    };
    // The field to spoil comes as a pointer to member, so one helper serves all four times of the
    // machine. The code is M02, not the stored M01, so that the insertion has no duplicate key to
    // be refused for.
    const auto machineWith = [this](Decimal Machine::*field, const char* value) {
        Machine m = machine_;
        m.MK_CODICE = L("M02");
        m.MK_DESCRI = L("PRESSA");
        m.MK_SHORT = L("M02");
        m.*field = Decimal::fromString(L(value));
        return m;
    };
    // Returns the dialog's run and the service's run, in that order. Both capture `field`, `edit`
    // and `value` by value, so they stay usable after this call has returned and wait in the table
    // until the loop calls them.
    const auto machineCase = [this, machineWith](Decimal Machine::*field, const char* edit,
                                                 const char* value) {
        return std::pair<std::function<QString()>, std::function<QString()>>{
            [this, edit, value] {
                // `edit` serves twice: it names the box that receives the bad value and the box
                // that must have the focus after the refusal.
                return confirmCard<MachineCard>(
                    [] { (void)MachineCard().InsertMachine(); },
                    {{"codeEdit", L("M02")}, {"descriptionEdit", L("PRESSA")}, {edit, L(value)}}, edit);
            },
            [this, machineWith, field, value] {
                const Machine m = machineWith(field, value);
                const QString inserted = InsertMachine(*dm, m);
                // The update is tried on the stored M01 with the same bad value and must answer in
                // the same words as the insertion. Its text is only compared here; the caller gets
                // the insertion's.
                Machine changed = machine_;
                changed.*field = m.*field;
                const QString updated = UpdateMachine(*dm, changed);
                EXPECT_EQ(updated, inserted) << "UpdateMachine";
                return inserted;
            }};
    };
    // The pair is built as in machineCase. All the boxes get good values first and the one under
    // test is typed last, so it is the only thing wrong: for "setUpEdit" the cadence stays at 60,
    // for "cadenceEdit" the 60 is replaced.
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
                // A copy, so `line_` keeps its good values for the cases that follow. The
                // statement below sends the value to CADENZA for "cadenceEdit" and to T_ALLEST for
                // any other box name, so a case on a third box would need a branch of its own.
                records::TFLINEERecord l = line_;
                l.LINEA = L("L2");
                (qstrcmp(edit, "cadenceEdit") == 0 ? l.CADENZA : l.T_ALLEST) = Decimal::fromString(L(value));
                const QString inserted = InsertLine(*dm, l);
                // The same record goes back to the code L1, so that the update meets a stored line
                // and is refused for its value, not for a missing row.
                l.LINEA = line_.LINEA;
                EXPECT_EQ(UpdateLine(*dm, l), inserted) << "UpdateLine";
                return inserted;
            }};
    };
    // Only the cadence varies, so the box is fixed. The service is given the values that the card
    // case types, with phase 1 of an article that has no phases yet in this test.
    const auto phaseCase = [this](const char* cadence) {
        return std::pair<std::function<QString()>, std::function<QString()>>{
            [this, cadence] {
                return confirmCard<WorkPhaseCard>(
                    [] { (void)WorkPhaseCard().InsertPhase(L("A100"), L("TAVOLO ALLUNGABILE")); },
                    {{"EditFC_CODICE", L("TORN")}, {"editFc_mak", L("M01")}, {"EditFC_Cadenza", L(cadence)}},
                    "EditFC_Cadenza");
            },
            [this, cadence] {
                WorkPhase p;
                p.FC_CODART = L("A100");
                p.FC_FASE = 1;
                p.FC_CODICE = L("TORN");
                p.FC_DESCRI = L("TORNITURA");
                p.FC_MAK = L("M01");
                p.FC_CADENZA = Decimal::fromString(L(cadence));
                return SavePhase(*dm, p, true, false, QString());
            }};
    };
    // The dialog and service members are called only in the loop below, within the scope whose
    // locals the [&] lambdas refer to. The messages are compared character by character, so "Qta"
    // and "Qtà", the doubled exclamation marks and the leading blanks of the line card's texts all
    // count.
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
             // A negative quantity gets the same fixed text as zero: the "0" in the message is
             // part of the wording, not the value typed.
             return confirmPlanOrder({{"quantityEdit", L("-5")}}, "quantityEdit");
         },
         [&] { return planned(Decimal(-5), Decimal(0)); }, L("Qta da Produrre Non Corretta: 0 !!")},
        {"plan: quantity above the residual",
         [&] {
             // One piece above the residual of 100 that pending() gives by default.
             return confirmPlanOrder({{"quantityEdit", L("101")}}, "quantityEdit");
         },
         [&] { return planned(Decimal(101), Decimal(0)); },
         L("Qta da Produrre > di quella residua dell' ordine !!")},
        {"plan: cadence -30",
         [&] {
             return confirmPlanOrder({{"cadenceEdit", L("-30")}}, "cadenceEdit");
         },
         [&] { return planned(Decimal(100), Decimal(-30)); }, negativeCadence},
        {"plan: quantity beyond what the planners hold",
         [&] {
             // 100000000 is the first whole number above the bound of 99999999.9999. The residual
             // is raised to a billion because with the usual 100 the quantity would also exceed
             // the residual, and the case could not tell which check answered.
             return confirmPlanOrder({{"quantityEdit", L("100000000")}}, "quantityEdit", billion);
         },
         [&] { return planned(Decimal(100000000), Decimal(0), billion); },
         L("Qtà da Produrre Non Corretta:Qta Da Produrre: numero troppo grande (massimo 99999999.9999)")},
        {"plan: cadence 1,000,000,000",
         [&] {
             return confirmPlanOrder({{"cadenceEdit", L("1000000000")}}, "cadenceEdit");
         },
         [&] { return planned(Decimal(100), billion); },
         L("Cadenza non Corretta:Cadenza ( Pz/Ora): numero troppo grande (massimo 999999.9999)")},
        {"schedule: quantity beyond what the planners hold",
         [&] {
             return confirmScheduleOrder({{"quantityEdit", L("100000000")}}, "quantityEdit", billion);
         },
         [&] { return onSchedule(Decimal(100000000), billion); },
         L("Qtà da Produrre Non Corretta:Qta Da Produrre: numero troppo grande (massimo 99999999.9999)")},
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
        {"machine: re-setup time beyond the scheduler's minutes",
         machineCase(&Machine::MK_T_RIALL, "setUpEdit", "1000000000").first,
         machineCase(&Machine::MK_T_RIALL, "setUpEdit", "1000000000").second,
         L("Tempo Allestimento: numero troppo grande (massimo 999999999.9999)")},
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
        {"line: cadence 1,000,000", lineCase("cadenceEdit", "1000000").first,
         lineCase("cadenceEdit", "1000000").second,
         L("Cadenza (PZ/hh): numero troppo grande (massimo 999999.9999)")},
        {"line: set-up time -3", lineCase("setUpEdit", "-3").first, lineCase("setUpEdit", "-3").second,
         L(" Tempo Riallestimento linea errata !")},
        {"work phase: cadence -30", phaseCase("-30").first, phaseCase("-30").second,
         L("Cadenza PZ/Ora: non sono ammessi valori negativi")},
        {"work phase: cadence 1,000,000", phaseCase("1000000").first, phaseCase("1000000").second,
         L("Cadenza PZ/Ora: numero troppo grande (massimo 999999.9999)")},
    };
    // One snapshot serves all the cases, since none may change anything. If one does write, the
    // cases after it fail too, so the first trace reported is the one to look at.
    const QStringList before = written();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tables are compared after the dialog and again after the service, so a failure tells
        // which of the two wrote.
        EXPECT_EQ(c.dialog(), c.message);
        EXPECT_EQ(written(), before);
        EXPECT_EQ(c.service(), c.message);
        EXPECT_EQ(written(), before);
    }
    // A number typed longer than the database's exact numbers hold is refused by the field's own
    // bound, not the column's.
    const QString tooMuch =
        L("Qtà da Produrre Non Corretta:Qta Da Produrre: numero troppo grande (massimo 99999999.9999)");
    // Numbers of 16 and 30 digits. They must get the same answer as 100000000 did above, with the
    // field's caption and its maximum, and not an error from the conversion.
    for (const char* typed : {"1000000000000000", "123456789012345678901234567890"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(confirmPlanOrder({{"quantityEdit", L(typed)}}, "quantityEdit", billion), tooMuch);
        EXPECT_EQ(confirmScheduleOrder({{"quantityEdit", L(typed)}}, "quantityEdit", billion), tooMuch);
    }
    EXPECT_EQ(written(), before);
    // A refusal that returned without ending its transaction would leave the tables unchanged and
    // still hold it open; the snapshots alone would not show that.
    EXPECT_FALSE(dm->InTransaction());
}

// The cadence and cycle-time boxes of the line card, the work-centre card, the order confirmation
// and the work-phase card: a time typed gives the cadence only when that cadence is within the
// cadence's bound and above 0; a time or cadence out of its field, or not a number, shows nothing
// beside it (not what its first digits gave) and is refused on confirming, naming its box, never
// with an internal error, and the boxes go on working out each other.
TEST_F(ProductionValues, TheTimeBoxesGiveACadenceWithinItsBoundsOrAreRefusedNamingThemselves) {
    using Steps = std::function<void(QWidget*)>;
    // What differs from form to form: the object names of the three boxes, the captions and the
    // texts of the refusals. `open` shows the form, runs the given steps on it while it is open
    // and closes it, so the loop below is written once for all four.
    struct PaceForm {
        const char* what;
        const char* cadence;
        const char* seconds;
        const char* minutes;
        QString secondsCaption;
        QString minutesCaption;
        QString cadenceDecimals; // its refusal of a cadence of 0,000000000001
        QString cadenceTooBig;   // and of 1000000000000000
        std::function<void(const Steps&)> open;
    };
    // Returns the `open` of a line card for the given type; the assembly line and the work centre
    // use the same card class. Code and plant are filled before the steps, so that a confirmation
    // finds only the box under test wrong.
    const auto lineCard = [this](const QString& type) {
        return [this, type](const Steps& steps) {
            bool shown = false;
            whenModal<LineCard>([&](LineCard* card) {
                retype(card, "codeEdit", L("L2"));
                retype(card, "plantEdit", L("SEDE"));
                steps(card);
                shown = true;
                card->reject();
            });
            (void)LineCard().InsertLine(type);
            EXPECT_TRUE(shown);
        };
    };
    const QString lineCadence = L("Cadenza (PZ/hh)");
    const QString orderCadence = L("Cadenza non Corretta:Cadenza ( Pz/Ora)");
    const QString phaseCadence = L("Cadenza PZ/Ora");
    const PaceForm forms[] = {
        {"line card", "cadenceEdit", "secondsEdit", "minutesEdit", L("Tempo Ciclo (sec)"),
         L("Tempo Ciclo (min)"), lineCadence + L(": al massimo 4 decimali"),
         lineCadence + L(": numero troppo grande (massimo 999999.9999)"), lineCard(AssemblyLineType)},
        {"work-centre card", "cadenceEdit", "secondsEdit", "minutesEdit", L("Tempo Ciclo (sec)"),
         L("Tempo Ciclo (min)"), lineCadence + L(": al massimo 4 decimali"),
         lineCadence + L(": numero troppo grande (massimo 999999.9999)"), lineCard(WorkCentreType)},
        {"order confirmation", "cadenceEdit", "secondsEdit", "minutesEdit", L("Tempo di Ciclo in Secondi"),
         L("Tempo di Ciclo in Minuti"), orderCadence + L(": al massimo 4 decimali"),
         orderCadence + L(": numero troppo grande (massimo 999999.9999)"),
         [this](const Steps& steps) {
             // No whenModal here: the dialog is shown without a modal loop, so the steps can be
             // run directly on it and there is no callback that might never be called.
             OrderConfirmDialog d(L("L1"), pending());
             d.show();
             steps(&d);
             d.reject();
         }},
        {"work-phase card", "EditFC_Cadenza", "EdTCinsec", "EdTCinMin", L("Tempo di Ciclo in Secondi"),
         L("Tempo di Ciclo in Minuti"), phaseCadence + L(": al massimo 4 decimali"),
         phaseCadence + L(": numero troppo grande (massimo 999999.9999)"),
         [](const Steps& steps) {
             bool shown = false;
             whenModal<WorkPhaseCard>([&](WorkPhaseCard* card) {
                 retype(card, "EditFC_CODICE", L("TORN"));
                 retype(card, "editFc_mak", L("M01"));
                 steps(card);
                 shown = true;
                 card->reject();
             });
             (void)WorkPhaseCard().InsertPhase(L("A100"), L("TAVOLO ALLUNGABILE"));
             EXPECT_TRUE(shown);
         }},
    };
    // The time bounds follow from the cadence's, 0.0001 to 999999.9999 pieces an hour. The longest
    // cycle is 3600 / 0.0001 = 36000000 seconds, or 60 / 0.0001 = 600000 minutes. The shortest is
    // just over 0.0036 seconds, which at six decimals becomes 0.003601; 0.0036 itself would give
    // 1,000,000 an hour. In minutes, 0.00006 is refused for the same reason and 0.000061 is the
    // least taken.
    enum Box { Cadence, Seconds, Minutes };
    // What each box refuses, and the field it names.
    const struct Refused {
        Box box;
        const char* typed;
        const char* refusal; // after the time box's caption; nullptr: the form's cadence refusal
        // Read only when `refusal` is null: true picks the form's text on too many decimals, false
        // the one on a number too big. The decimals are complained of before the size:
        // 0,000000000001 is also below the minimum, yet it is refused for its decimals.
        bool decimals = false;
    } refused[] = {
        {Seconds, "0,000000000001", ": al massimo 6 decimali"},
        {Seconds, "0,0000001", ": al massimo 6 decimali"},
        {Seconds, "1000000000000000", ": numero troppo grande (massimo 36000000.000000)"},
        {Seconds, "36000000,000001", ": numero troppo grande (massimo 36000000.000000)"},
        {Seconds, "0,0036", ": numero troppo piccolo (minimo 0.003601)"},
        {Seconds, "-7", ": non sono ammessi valori negativi"},
        // Texts whose first digits are a number (1 second gives a cadence of 3600).
        {Seconds, "1e15", ": \"1e15\" non è un numero"},
        {Seconds, "1.000.000", ": \"1.000.000\" non è un numero"},
        {Minutes, "1,5,", ": \"1,5,\" non è un numero"},
        {Minutes, "999999,99995", ": numero troppo grande (massimo 600000.000000)"},
        {Minutes, "0,00006", ": numero troppo piccolo (minimo 0.000061)"},
        {Minutes, "0,000000000001", ": al massimo 6 decimali"},
        {Cadence, "0,000000000001", nullptr, true},
        {Cadence, "1000000000000000", nullptr, false},
    };
    // Times at the edges of what they take, and the cadence and other time they give.
    const struct Taken {
        // The cadence is cut at four decimals and not rounded: 3600 / 0.003601 is 999722.29936 and
        // shows as 999722.2993, 60 / 0.000061 is 983606.55737 and shows as 983606.5573. The other
        // time is rounded at six: 7 seconds are 0.1166666 minutes and show as 0.116667.
        Box box;
        const char* typed;
        const char* cadence;
        const char* other;
    } taken[] = {
        {Seconds, "0,003601", "999722.2993", "0.000060"}, {Seconds, "36000000", "0.0001", "600000.000000"},
        {Minutes, "0,000061", "983606.5573", "0.003660"}, {Minutes, "600000", "0.0001", "36000000.000000"},
        {Seconds, "7", "514.2857", "0.116667"},
    };
    const QStringList before = written();
    for (const PaceForm& f : forms) {
        SCOPED_TRACE(f.what);
        const auto name = [&f](Box b) {
            return b == Cadence ? f.cadence : (b == Seconds ? f.seconds : f.minutes);
        };
        const auto text = [](QWidget* form, const char* box) { return part<QLineEdit>(form, box)->text(); };
        // All the refused and then all the taken texts go through one opening of the form, so the
        // test also shows that a refusal leaves the boxes working for what is typed next.
        f.open([&](QWidget* form) {
            for (const Refused& r : refused) {
                SCOPED_TRACE(r.typed);
                Messages::clear();
                retype(form, name(r.box), L(r.typed));
                // Typing must stay silent, since a half-typed number is often out of bounds; the
                // refusal belongs to the confirmation.
                EXPECT_EQ(Messages::shownTexts(), QStringList()) << "while typing";
                // Nothing worked out from it stays beside it.
                for (const Box other : {Cadence, Seconds, Minutes}) {
                    if (other != r.box) {
                        EXPECT_EQ(text(form, name(other)), QString()) << name(other);
                    }
                }
                click(form, "confirmButton");
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(form->focusWidget() ? form->focusWidget()->objectName() : QString(),
                          L(name(r.box)));
                const QString expected =
                    !r.refusal ? (r.decimals ? f.cadenceDecimals : f.cadenceTooBig)
                               : (r.box == Seconds ? f.secondsCaption : f.minutesCaption) + L(r.refusal);
                EXPECT_EQ(Messages::lastText(), expected);
                // The boxes still work out each other.
                retype(form, f.seconds, L("36"));
                EXPECT_EQ(text(form, f.cadence), L("100"));
                EXPECT_EQ(text(form, f.minutes), L("0.600000"));
                retype(form, f.cadence, L("60"));
                EXPECT_EQ(text(form, f.seconds), L("60.000000"));
                EXPECT_EQ(text(form, f.minutes), L("1.000000"));
            }
            for (const Taken& t : taken) {
                SCOPED_TRACE(t.typed);
                retype(form, name(t.box), L(t.typed));
                EXPECT_EQ(text(form, f.cadence), L(t.cadence));
                // The table has times only, so the box to compare is the other time. These values
                // are never confirmed, which is why the tables must still be unchanged at the end.
                EXPECT_EQ(text(form, t.box == Seconds ? f.minutes : f.seconds), L(t.other));
            }
        });
    }
    EXPECT_EQ(written(), before);
}

// The lines editor refuses lead days of the requests below 0 (they would be asked for after the
// order starts) or beyond what a request's date can hold, on the column named, and stores nothing.
TEST_F(ProductionValues, TheLinesEditorRefusesRequestLeadDaysOutOfBounds) {
    const QStringList before = written();
    // Counted apart because written() does not look at FSLINEE, the table this editor stores into.
    const qint64 lines = LineScheduleSeed(*dm).count("select count(*) from FSLINEE");
    // 100000 is the first whole number above the maximum. 99999999999 no longer fits a 32-bit
    // integer and must still be refused by the bound, not wrapped into some acceptable value. 2,5
    // is within the bounds but is not a whole number of days.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {{"-2", "GG Anticipo Richieste: non sono ammessi valori negativi"},
                 {"100000", "GG Anticipo Richieste: numero troppo grande (massimo 99999)"},
                 {"99999999999", "GG Anticipo Richieste: numero troppo grande (massimo 99999)"},
                 {"2,5", "GG Anticipo Richieste: sono ammessi solo numeri interi"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool refused = false;
        whenModal<ScheduleLineList>([&](ScheduleLineList* list) {
            // F8 opens the row for a new line and F9 asks to store it. Code and description are
            // good, and LM9 is not a stored line, so the lead days are the only reason to refuse.
            press(list, Qt::Key_F8);
            auto* row = part<GridEditRow>(list, "masterEditRow");
            typeInto(row, L("PL_LINEA"), L("LM9"));
            typeInto(row, L("PL_DESCRI"), L("MONTAGGIO SEDIE"));
            typeInto(row, L("PL_ANTICIPO_FIGLI"), L(c.typed));
            Messages::clear();
            press(list, Qt::Key_F9);
            // The row must still be in editing after F9, with the current column on the value
            // refused, so that the operator can correct it without typing the rest again.
            EXPECT_TRUE(editing(*list));
            EXPECT_EQ(Messages::lastText(), L(c.message));
            EXPECT_EQ(row->currentColumn(), row->columnOf(L("PL_ANTICIPO_FIGLI")));
            // Says that the callback ran to this point, not that the value was refused: the
            // expectations above it do not stop on failure. Escape then gives up the row before
            // the list is closed.
            refused = true;
            press(list, Qt::Key_Escape);
            list->reject();
        });
        ScheduleLineList(ScheduleAssemblyType).browse();
        EXPECT_TRUE(refused);
    }
    EXPECT_EQ(LineScheduleSeed(*dm).count("select count(*) from FSLINEE"), lines);
    EXPECT_EQ(written(), before);
}

// The values each planner reads are checked as their windows check them: one stored before the
// checks (by an earlier build, or beyond a bound since added) stops the planner with the record and
// the field named, never a zero cadence said of a negative one or an order left out without a word,
// and nothing is written.
TEST_F(ProductionValues, ThePlannersNameAValueStoredBeforeItsCheck) {
    ASSERT_NO_FATAL_FAILURE(plantWithCentre());
    // The id of a schedule order of 5 A100, which the cases spoil and mend by SQL. The name hides
    // the fixture's scheduled() in this test.
    const int scheduled = LineScheduleSeed(*dm).order("A100", FarFutureDate(), "5", 3);
    const auto row =
        dm->ReadOne(L("select PS_TIPORDP, PS_NUMORDP from FSPRODUZ where PS_ID = ?"), {scheduled});
    // The type and number as the messages write them. They are read back from the row, so the
    // expected text does not depend on the number the seed happened to give.
    const QString scheduleOrder =
        row->text(L("PS_TIPORDP")).trimmed() + u' ' + row->value(L("PS_NUMORDP")).toString();
    const auto replanL1 = [this] {
        // The line's cadence is read again at each call, so a value changed by SQL a moment
        // before, such as the -5, is what reaches the planner.
        return ReplanLine(*dm, L("L1"), AssemblyLineType, Clock::now(), GetLine(*dm, L("L1"))->CADENZA);
    };
    const auto replanC01 = [this] {
        // The cadence passed is 0: for the work centre it is the phase's cadence (FC_CADENZA, 60
        // for C300) that the cases below spoil and expect to see named.
        return ReplanLine(*dm, L("C01"), WorkCentreType, Clock::now(), Decimal(0));
    };
    const auto planScheduled = [this, scheduled] {
        return PlanScheduleOrder(*dm, *ReadScheduleLine(*dm, L("LM1")), scheduled, mayDay(13)).errorText;
    };
    const QString negative = L(": non sono ammessi valori negativi");
    // `change` goes straight to the table, since the services would refuse the value. `undo` has
    // to put back exactly what plantWithCentre or the seed stored, because all the cases share one
    // database and the runs at the end need it mended.
    const struct {
        const char* what;
        const char* change;
        const char* undo;
        std::function<QString()> run;
        QString message;
    } cases[] = {
        {"a plan order of quantity -10",
         "update FPPRODUZ set DP_QTA_RICHIESTA = -10 where DP_NUMORDP = 'XOP1'",
         "update FPPRODUZ set DP_QTA_RICHIESTA = 100 where DP_NUMORDP = 'XOP1'", replanL1,
         L("Ordine di produzione XOP1: Qtà da Produrre Non Corretta:Qta Da Produrre") + negative},
        {"a plan order of cadence -30", "update FPPRODUZ set DP_CADENZA = -30 where DP_NUMORDP = 'XOP1'",
         "update FPPRODUZ set DP_CADENZA = 0 where DP_NUMORDP = 'XOP1'", replanL1,
         L("Ordine di produzione XOP1: Cadenza non Corretta:Cadenza ( Pz/Ora)") + negative},
        {"a plan order of cadence 1,000,000,000",
         "update FPPRODUZ set DP_CADENZA = 1000000000 where DP_NUMORDP = 'XOP1'",
         "update FPPRODUZ set DP_CADENZA = 0 where DP_NUMORDP = 'XOP1'", replanL1,
         L("Ordine di produzione XOP1: Cadenza non Corretta:Cadenza ( Pz/Ora): numero troppo grande (massimo "
           "999999.9999)")},
        {"a line of cadence -5", "update FLINEE set CADENZA = -5 where LINEA = 'L1'",
         "update FLINEE set CADENZA = 10 where LINEA = 'L1'", replanL1,
         L("Linea L1: Cadenza (PZ/hh)") + negative},
        {"a work-centre order of quantity -10",
         "update FPPRODUZ set DP_QTA_RICHIESTA = -10 where DP_NUMORDP = 'XOP2'",
         "update FPPRODUZ set DP_QTA_RICHIESTA = 100 where DP_NUMORDP = 'XOP2'", replanC01,
         L("Ordine di produzione XOP2: Qtà da Produrre Non Corretta:Qta Da Produrre") + negative},
        {"a machine of re-setup -30", "update FMAKKINE set MK_T_RIALL = -30 where MK_CODICE = 'M01'",
         "update FMAKKINE set MK_T_RIALL = 0 where MK_CODICE = 'M01'", replanC01,
         L("Macchina M01: Tempo Allestimento") + negative},
        {"a phase of cadence -60", "update FCICLIXART set FC_CADENZA = -60 where FC_CODART = 'C300'",
         "update FCICLIXART set FC_CADENZA = 60 where FC_CODART = 'C300'", replanC01,
         L("Fase 1 dell'articolo C300 sulla macchina M01: Cadenza PZ/Ora") + negative},
        {"a schedule order of quantity -10", "update FSPRODUZ set PS_QTA = -10 where PS_ID_PADRE = 0",
         "update FSPRODUZ set PS_QTA = 5 where PS_ID_PADRE = 0", planScheduled,
         L("Errore in pianifica ordini figli:Ordine di produzione ") + scheduleOrder +
             L(": Qtà da Produrre Non Corretta:Qta Da Produrre") + negative},
        {"a schedule line of lead days -2",
         "update FSLINEE set PL_ANTICIPO_FIGLI = -2 where PL_LINEA = 'LM1'",
         "update FSLINEE set PL_ANTICIPO_FIGLI = 0 where PL_LINEA = 'LM1'", planScheduled,
         L("Errore in pianifica ordini figli:Linea LM1: GG Anticipo Richieste") + negative},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tdb->exec(L(c.change));
        // Taken after the bad value is in place and just before the run, so any difference is the
        // planner's own doing.
        const QStringList before = planned();
        EXPECT_EQ(c.run(), c.message);
        EXPECT_EQ(planned(), before);
        EXPECT_FALSE(dm->InTransaction());
        tdb->exec(L(c.undo));
    }
    // Every value mended, each plans.
    EXPECT_EQ(replanL1(), QString());
    EXPECT_EQ(replanC01(), QString());
    EXPECT_EQ(planScheduled(), QString());
}

// The coverage run checks the quantities it works with as the planners check what they read: an
// open order stored below 0, or an order or request beyond its bound either way (before the checks,
// or by hand), stops "Ricalcola" with the row named, and neither the coverage nor its light changes.
// A request below 0 is the program's own (a negative use of the bill) and is worked out.
TEST_F(ProductionValues, TheCoverageRunNamesAStoredQuantityBeyondItsBound) {
    LineScheduleSeed seed(*dm);
    // An order of 4 A100, which raises a request for 8 C300 at two a piece; the undo statements
    // below put back these two quantities.
    const int order = seed.order("A100", mayDay(13), "4", 1);
    // A first good run, so that the coverage and its light hold real values which a failed run
    // could spoil.
    seed.coverage();
    const auto number = [this](const char* where, int id) {
        // `where` takes one parameter, the order's id, as the row's own id or as its parent's. The
        // outer trimmed() drops the separating blank when the type or the number is empty.
        const auto r = dm->ReadOne(L("select PS_TIPORDP, PS_NUMORDP from FSPRODUZ where ") + L(where), {id});
        return (r->text(L("PS_TIPORDP")).trimmed() + u' ' + r->value(L("PS_NUMORDP")).toString()).trimmed();
    };
    const QString orderName = number("PS_ID = ?", order);
    const QString request = L("Richiesta ") + number("PS_ID_PADRE = ? and PS_CODART = 'C300'", order) +
                            L(" (C300) dell'ordine di produzione ") + orderName + L(": Qta.Rich.: ");
    const QString ofOrder =
        L("Ordine di produzione ") + orderName + L(": Qtà da Produrre Non Corretta:Qta Da Produrre: ");
    const auto coverage = [this] {
        // One item per order with its state and committed quantity, then the light and its
        // counter. The light is included because a run that changed it on starting and then failed
        // would otherwise go unnoticed.
        QStringList out;
        for (const db::Row& r :
             dm->ReadRows(L("select FD_ID_ORD || ':' || FD_STATO || ':' || FD_QTA_IMPE from "
                            "FS_DISPON order by FD_ID_ORD")))
            out << r.value(0).toString();
        out << dm->ReadOne(L("select DS_SEMAFORO || ':' || DS_CNT from FS_DISPON_STAT where ID = 1"))
                   ->value(0)
                   .toString();
        return out;
    };
    // The two bounds differ: a request may reach 99999999999.9999, an order only 99999999.9999;
    // 1e12 exceeds both. The request of -1e12 is refused as too big and not as negative, because
    // only its size is limited, while the order of -10 is refused for its sign. Each statement
    // takes the order's id as its only parameter.
    const struct {
        const char* what;
        const char* change;
        const char* undo;
        QString message;
    } cases[] = {
        {"a request of -1e12",
         "update FSPRODUZ set PS_QTA = -1000000000000 where PS_ID_PADRE = ? and PS_CODART = 'C300'",
         "update FSPRODUZ set PS_QTA = 8 where PS_ID_PADRE = ? and PS_CODART = 'C300'",
         request + L("numero troppo grande (massimo 99999999999.9999)")},
        {"a request of 1e12",
         "update FSPRODUZ set PS_QTA = 1000000000000 where PS_ID_PADRE = ? and PS_CODART = 'C300'",
         "update FSPRODUZ set PS_QTA = 8 where PS_ID_PADRE = ? and PS_CODART = 'C300'",
         request + L("numero troppo grande (massimo 99999999999.9999)")},
        {"an order of -10", "update FSPRODUZ set PS_QTA = -10 where PS_ID = ?",
         "update FSPRODUZ set PS_QTA = 4 where PS_ID = ?", ofOrder + L("non sono ammessi valori negativi")},
        {"an order of 1e12", "update FSPRODUZ set PS_QTA = 1000000000000 where PS_ID = ?",
         "update FSPRODUZ set PS_QTA = 4 where PS_ID = ?",
         ofOrder + L("numero troppo grande (massimo 99999999.9999)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tdb->exec(L(c.change), {order});
        const QStringList before = coverage();
        Messages::clear();
        RecalculationForm recalc;
        recalc.start();
        // A QDialog starts with result 0, which is Rejected, so this alone would also pass for a
        // run that never began. The message checked next is what shows that it ran and failed.
        EXPECT_EQ(recalc.result(), QDialog::Rejected);
        EXPECT_EQ(Messages::lastText(), L("Ricalcolo avvenuto con errore:") + c.message);
        EXPECT_EQ(coverage(), before);
        EXPECT_FALSE(dm->InTransaction());
        tdb->exec(L(c.undo), {order});
    }
    // Mended, it runs.
    RecalculationForm recalc;
    recalc.start();
    EXPECT_EQ(recalc.result(), QDialog::Accepted);
}

// The largest values the checks let through plan on a calendar whose segments are not whole
// hours (4 h 07' and 3 h 53'), where a cadence of 1,000,000,000 broke the line planner's
// arithmetic: the largest quantity at the largest cadence, the line's and the order's own; at the
// smallest phase cadence the work centre walks its calendar to its end and says so; the line
// schedule raises the requests of the largest quantity, at their column's decimals.
TEST_F(ProductionValues, TheLargestValuesTheChecksTakePlanWithoutBreakingTheArithmetic) {
    // The digits after the point are minutes, not a fraction of an hour: 4.07 is 4 h 07' and 3.53
    // is 3 h 53', together a day of 480 minutes.
    ASSERT_NO_FATAL_FAILURE(plantWithCentre(Decimal::fromString(L("4.07")), Decimal::fromString(L("3.53"))));
    const Decimal quantity = QuantityToProduceFormat().limit();
    const Decimal cadence = CadenceFormat().limit();
    // The limits are taken from the formats the checks use and then pinned to their numbers. If a
    // bound is moved this stops first, as a sign that the worked amounts further down have to be
    // gone over again.
    ASSERT_EQ(quantity, Decimal::fromString(L("99999999.9999")));
    ASSERT_EQ(cadence, Decimal::fromString(L("999999.9999")));
    // The customer's order lines are raised to the same quantity, so that the residual admits it.
    // Both plans are then emptied, which lets the insertions below start from EmptyPlan again.
    tdb->exec(L("update FDORD set QTA = ?"), {QVariant::fromValue(quantity)});
    tdb->exec(L("delete from FPPRODUZ"));
    // `line_` is handed to PlanResourceOf further down, so the record and the stored row are
    // changed together.
    line_.CADENZA = cadence;
    ASSERT_EQ(UpdateLine(*dm, line_), QString());
    // One order at the line's cadence, one at a cadence of its own.
    for (const auto& [orderLine, own] :
         {std::pair{1, Decimal(0)}, std::pair{2, cadence - Decimal::fromString(L("0.0001"))}}) {
        PendingOrderLine o = pending(quantity);
        o.line = orderLine;
        o.cadence = own;
        // Read again for each order: the first finds no rows and uses EmptyPlan, the second goes
        // below the first, at the priority the head gives.
        const PlanHead head = ReadPlanHead(*dm, L("L1"));
        const PlanChange c = InsertOrderInPlan(*dm, PlanResourceOf(line_), o,
                                               head.rows ? InsertPlace::Below : InsertPlace::EmptyPlan,
                                               head.firstPriority, Realignment::Automatic, Clock::now());
        ASSERT_TRUE(c.ok()) << c.error.toStdString();
    }
    // Both orders must end after they start; a time lost in the arithmetic would show here even if
    // the insertion had reported no error.
    EXPECT_EQ(
        dm->ReadOne(L("select count(*) from FPPRODUZ where DP_LINEA = 'L1' and DP_DATA_FIN > DP_DATA_INI"))
            ->value(0)
            .toInt(),
        2);
    // More slots than orders: the work was really spread over the calendar and not put into one
    // slot each.
    EXPECT_GT(dm->ReadOne(L("select count(*) from FCAPROD where CR_LINEA = 'L1'"))->value(0).toInt(), 2);

    // The work centre: the largest quantity at the largest phase cadence plans, at the smallest
    // it needs more minutes than the calendar has.
    PendingOrderLine o = pending(quantity);
    o.line = 3;
    o.article = L("C300");
    tdb->exec(L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                "CODART, QTA, QTAESE, QTACONS) values ('OC', 'C001', ?, '25', 3, 'N', 'C300', ?, 0, 0)"),
              {mayDay(2), QVariant::fromValue(quantity)});
    tdb->exec(L("update FCICLIXART set FC_CADENZA = ?"), {QVariant::fromValue(cadence)});
    // Inserted with Manual and replanned by a separate call, so that the insertion and the
    // planning are checked apart.
    ASSERT_TRUE(InsertOrderInPlan(*dm, PlanResourceOf(*GetLine(*dm, L("C01"))), o, InsertPlace::EmptyPlan, 0,
                                  Realignment::Manual, Clock::now())
                    .ok());
    EXPECT_EQ(ReplanLine(*dm, L("C01"), WorkCentreType, Clock::now(), Decimal(0)), QString());
    // At 0.0001 pieces an hour the quantity would need about a million million hours against a
    // calendar of one year. The walk therefore ends at the first month without a calendar, January
    // of the year after, and the message names it.
    tdb->exec(L("update FCICLIXART set FC_CADENZA = 0.0001"));
    EXPECT_EQ(ReplanLine(*dm, L("C01"), WorkCentreType, Clock::now(), Decimal(0)),
              L("FATAL ERROR:Calendario per Linea C01 non definito !! Mese: 01/%1").arg(kScheduleYear + 1));
    // A kit of 1,000,000.5 C300 a piece takes a quantity within the bound (99,999,999.1234 kits)
    // beyond what the scheduler's minutes hold: the order is named, not the arithmetic.
    const Decimal kits = Decimal::fromString(L("99999999.1234"));
    // Back to the largest cadence, so that the C300 order already in the plan can be planned again
    // and the kit is what stops the run. The kit needs about 100 million million C300, which even
    // at this rate is about 6,000,000,000 minutes.
    tdb->exec(L("update FCICLIXART set FC_CADENZA = ?"), {QVariant::fromValue(cadence)});
    tdb->exec(L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values ('K900', 'KIT GAMBE', 'S')"));
    tdb->exec(
        L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA) values "
          "('K900', 'C300', 1000000.5, 1)"));
    tdb->exec(L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                "CODART, QTA, QTAESE, QTACONS) values ('OC', 'C001', ?, '25', 6, 'N', 'K900', ?, 0, 0)"),
              {mayDay(2), QVariant::fromValue(kits)});
    o.line = 6;
    o.residual = o.toProduce = kits;
    o.article = L("K900");
    // Accepted, because the quantity of kits is within its own bound. Only the replanning
    // multiplies it by the bill, so the refusal has to come from there and carry this order's
    // number.
    const PlanChange kit =
        InsertOrderInPlan(*dm, PlanResourceOf(*GetLine(*dm, L("C01"))), o, InsertPlace::Below,
                          ReadPlanHead(*dm, L("C01")).firstPriority, Realignment::Manual, Clock::now());
    ASSERT_TRUE(kit.ok()) << kit.error.toStdString();
    const QString said = ReplanLine(*dm, L("C01"), WorkCentreType, Clock::now(), Decimal(0));
    EXPECT_EQ(said, StoredOrderRefusal(kit.orderNumber, ValuesBeyondPlanningMessage)) << said.toStdString();

    // The line schedule: the largest quantity of A100 raises its requests through its bill (B200
    // and 2 x C300, 3 x D400 under B200); a bill whose use takes a request beyond what one holds
    // is refused in Italian, and nothing is written.
    const auto lm1 = ReadScheduleLine(*dm, L("LM1"));
    // Each call inserts a customer order line of its own and schedules all of it, so `orderLine`
    // must be a number not used yet: 4, 5 and 7 here, as 6 went to the kit. Whether the plan is
    // empty is read at each call, since the first order changes the answer.
    const auto schedule = [&](int orderLine) {
        tdb->exec(L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                    "CODART, QTA, QTAESE, QTACONS) values ('OC', 'C001', ?, '25', ?, 'N', 'A100', ?, 0, 0)"),
                  {mayDay(2), orderLine, QVariant::fromValue(quantity)});
        ScheduleOrderLine l = scheduled(quantity);
        l.progressivo = orderLine;
        return InsertScheduleOrder(*dm, *lm1, l, NewOrderChoice{quantity, mayDay(13), mayDay(13)},
                                   PlanFillOf(*dm, L("LM1")).empty);
    };
    const ScheduleCommandResult made = schedule(4);
    ASSERT_TRUE(made.ok) << made.errorText.toStdString();
    // Three requests, for B200, C300 and D400. D400 lies under B200 in the bill, but its request
    // too has the order itself as parent.
    EXPECT_EQ(
        LineScheduleSeed(*dm).count("select count(*) from FSPRODUZ where PS_ID_PADRE = ?", {made.orderId}),
        3);
    // Ten C300 a piece take the request to 999,999,999.999, worked out at its column's decimals;
    // ten thousand take it beyond what a request holds.
    tdb->exec(
        L("update DISBASE set DB_QTA_UTILIZZO = 10 where DB_CODICE_PADRE = 'A100' and DB_CODICE_FIGLIO = "
          "'C300'"));
    const ScheduleCommandResult tenfold = schedule(5);
    ASSERT_TRUE(tenfold.ok) << tenfold.errorText.toStdString();
    // 99999999.9999 x 10 = 999999999.999 exactly, so an equality in SQL will do; a result rounded
    // or cut at fewer decimals would not be found.
    EXPECT_EQ(
        LineScheduleSeed(*dm).count("select count(*) from FSPRODUZ where PS_ID_PADRE = ? and PS_CODART = "
                                    "'C300' and PS_QTA = 999999999.999",
                                    {tenfold.orderId}),
        1);
    tdb->exec(
        L("update DISBASE set DB_QTA_UTILIZZO = 10000 where DB_CODICE_PADRE = 'A100' and DB_CODICE_FIGLIO = "
          "'C300'"));
    // Taken after the two orders that succeeded, so it holds their rows. The refused use of 10000
    // would ask for 99999999.9999 x 10000 = 999999999999 pieces, above the 99999999999.9999 a
    // request may hold, and must leave neither the order nor some of its requests behind.
    const QStringList before = planned();
    const ScheduleCommandResult refused = schedule(7);
    EXPECT_EQ(refused.errorText, L("Errore:La richiesta di C300 per A100 (99999999.9999 x 10000.000000 della "
                                   "distinta base) supera la quantità massima di una richiesta "
                                   "(99999999999.9999) !"));
    EXPECT_EQ(planned(), before);
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
