// Work centres and machines as an operator of a new installation reaches them with production
// switched on: Produzione > Centri Lavoro adds centre C01 on plant SEDE, Produzione > &Macchine
// adds two machines in one series with the short codes the program proposes, the centre's
// "&Macchine" numbers them 1 and 2; the program opened again still has them and picks the centre.
// Each refused entry leaves the database as it was.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "production/forms/CentreMachineCard.h"
#include "production/forms/CentreMachineList.h"
#include "production/forms/LineCard.h"
#include "production/forms/LineList.h"
#include "production/forms/MachineCard.h"
#include "production/forms/MachineList.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

void type(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(e, text);
}

QString current(RecordListForm* list, const char* column) {
    const db::Row* row = list->currentRecord();
    return row ? row->text(QLatin1String(column)).trimmed() : QString();
}

class WorkCentreRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openProgram();
    }
    void openProgram() {
        openMainWindow(true);
        Settings().SwProduzione = true;
        w->ApplyModuleSwitches();
        Messages::clear();
    }
    void reopenProgram() {
        w->forceClose();
        w.reset();
        dm.reset();
        dm = std::make_unique<DataModule>();
        ASSERT_TRUE(dm->DataModuleCreate(dir.filePath(QStringLiteral("quarvo")), {}));
        openProgram();
    }
    void runMenu(const char* name) {
        QAction* item = w->menuItem(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isVisible() && item->isEnabled()) << name;
        item->trigger();
    }
    qint64 rows(const char* table) {
        return dm->ReadOne(QStringLiteral("select count(*) as N from ") + QLatin1String(table))
            ->integer(QStringLiteral("N"));
    }
};

TEST_F(WorkCentreRoad, ACentreItsMachinesAndTheirNumbersStayAfterTheProgramIsOpenedAgain) {
    // Produzione > Centri Lavoro, "&Aggiungi": C01 on plant SEDE at 60 pieces an hour.
    bool centreAdded = false;
    whenModal<LineList>([&](LineList* list) {
        EXPECT_EQ(list->windowTitle(), QStringLiteral(" Centri Macchina  "));
        EXPECT_FALSE(list->hasRows());
        whenModal<LineCard>([](LineCard* card) {
            EXPECT_EQ(card->windowTitle(), QStringLiteral("Inserimento/Modifica Centro di Lavoro"));
            EXPECT_EQ(part<QLineEdit>(card, "typeText")->text(), QStringLiteral(" CENTRO LAVORO  "));
            type(card, "codeEdit", QStringLiteral("c01"));
            type(card, "plantEdit", QStringLiteral("sede"));
            type(card, "cadenceEdit", QStringLiteral("60"));
            // The cycle time follows the cadence.
            EXPECT_EQ(part<QLineEdit>(card, "secondsEdit")->text(), QStringLiteral("60.000000"));
            EXPECT_EQ(part<QLineEdit>(card, "minutesEdit")->text(), QStringLiteral("1.000000"));
            part<QPushButton>(card, "confirmButton")->click();
        });
        press(list, Qt::Key_F8);
        EXPECT_EQ(current(list, "LINEA"), QStringLiteral("C01"));
        EXPECT_EQ(current(list, "STATUS"), QStringLiteral("VALIDO"));
        centreAdded = true;
        list->reject();
    });
    runMenu("CentriLavoro1");
    ASSERT_TRUE(centreAdded);

    // Produzione > &Macchine: two machines in one series, then Esci on the third card.
    whenModal<MachineList>([](MachineList* list) {
        ModalSteps<MachineCard> cards(
            {[](MachineCard* card) {
                 EXPECT_EQ(part<QLineEdit>(card, "shortEdit")->text(), QStringLiteral("M01"));
                 type(card, "codeEdit", QStringLiteral("M01"));
                 type(card, "descriptionEdit", QStringLiteral("Pressa piegatrice"));
                 part<QPushButton>(card, "confirmButton")->click();
             },
             [](MachineCard* card) {
                 EXPECT_EQ(part<QLineEdit>(card, "shortEdit")->text(), QStringLiteral("M02"));
                 type(card, "codeEdit", QStringLiteral("M02"));
                 type(card, "descriptionEdit", QStringLiteral("Tornio"));
                 part<QPushButton>(card, "confirmButton")->click();
             },
             [](MachineCard* card) { card->reject(); }});
        press(list, Qt::Key_F8);
        EXPECT_EQ(cards.answered(), 3u);
        EXPECT_EQ(current(list, "MK_CODICE"), QStringLiteral("M02"));
        list->reject();
    });
    runMenu("Macchine1");
    ASSERT_EQ(rows("FMAKKINE"), 2);

    // The centre's "&Macchine": numbers 1 and 2 proposed; 1 typed again is refused.
    whenModal<LineList>([](LineList* list) {
        whenModal<CentreMachineList>([](CentreMachineList* machines) {
            ModalSteps<CentreMachineCard> cards(
                {[](CentreMachineCard* card) {
                     EXPECT_EQ(part<QLineEdit>(card, "centreEdit")->text(), QStringLiteral("C01"));
                     EXPECT_EQ(part<QLineEdit>(card, "numberEdit")->text(), QStringLiteral("1"));
                     type(card, "machineEdit", QStringLiteral("m01"));
                     part<QPushButton>(card, "confirmButton")->click();
                 },
                 [](CentreMachineCard* card) {
                     EXPECT_EQ(part<QLineEdit>(card, "numberEdit")->text(), QStringLiteral("2"));
                     // F2 on the machine: the machines list picks it.
                     whenModal<MachineList>([](MachineList* machines) {
                         ASSERT_TRUE(machines->locate(db::Params{QStringLiteral("M02")}));
                         press(machines, Qt::Key_Return);
                     });
                     part<QLineEdit>(card, "machineEdit")->setFocus();
                     press(card, Qt::Key_F2);
                     EXPECT_EQ(part<QLineEdit>(card, "machineEdit")->text(), QStringLiteral("M02"));
                     EXPECT_EQ(part<QLabel>(card, "machineDescription")->text(), QStringLiteral("TORNIO"));
                     part<QPushButton>(card, "confirmButton")->click();
                 },
                 [](CentreMachineCard* card) { card->reject(); }});
            press(machines, Qt::Key_F8);
            EXPECT_EQ(cards.answered(), 3u);
            machines->reject();
        });
        part<QPushButton>(list, "machinesButton")->click();
        list->reject();
    });
    runMenu("CentriLavoro1");

    // A machine in a centre is not deleted, and the message says where it stands.
    whenModal<MachineList>([](MachineList* list) {
        ASSERT_TRUE(list->locate(db::Params{QStringLiteral("M01")}));
        Messages::setNextAnswer(Messages::Answer::Yes);
        press(list, Qt::Key_F12, Qt::ShiftModifier);
        list->reject();
    });
    runMenu("Macchine1");
    EXPECT_EQ(Messages::lastText(),
              QStringLiteral("Errore in cancellazione record:\nLa macchina M01 è nei centri di "
                             "lavoro C01 (n.1): non si può eliminare !"));
    EXPECT_EQ(rows("FMAKKINE"), 2);

    ASSERT_NO_FATAL_FAILURE(reopenProgram());
    const auto numbered = dm->ReadRows(QStringLiteral(
        "select MC_NUM_MAK, MC_MAK from FCLMAK where MC_CENTRO_M = 'C01' order by MC_NUM_MAK"));
    ASSERT_EQ(numbered.size(), 2u);
    EXPECT_EQ(numbered[0].text(QStringLiteral("MC_MAK")).trimmed(), QStringLiteral("M01"));
    EXPECT_EQ(numbered[1].text(QStringLiteral("MC_MAK")).trimmed(), QStringLiteral("M02"));
    EXPECT_EQ(numbered[1].integer(QStringLiteral("MC_NUM_MAK")), 2);

    // The plan's centre choice picks it, and finds it where it left off.
    whenModal<LineList>([](LineList* list) {
        EXPECT_EQ(current(list, "LINEA"), QStringLiteral("C01"));
        list->pick();
    });
    const auto centre = SelectWorkCentreFrom(QStringLiteral("C01"), w.get());
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->LINEA.trimmed(), QStringLiteral("C01"));
    EXPECT_EQ(centre->STABILIMENTO.trimmed(), QStringLiteral("SEDE"));
    EXPECT_EQ(centre->CADENZA, Decimal(60));
    EXPECT_EQ(centre->TIPO.trimmed(), QStringLiteral("CM"));
    // Assembly lines are another list: the centre is not among them.
    whenModal<LineList>([](LineList* list) {
        EXPECT_FALSE(list->hasRows());
        list->reject();
    });
    EXPECT_FALSE(SelectAssemblyLine(w.get()));
}

TEST_F(WorkCentreRoad, RefusedCardsNameTheFieldTakeTheFocusAndWriteNothing) {
    seed({"insert into FLINEE (LINEA, STABILIMENTO, CADENZA, T_ALLEST, PVALID, TIPO) values "
          "('C01', 'SEDE', 60, 1, 1, 'CM')",
          "insert into FMAKKINE (MK_CODICE, MK_DESCRI, MK_ATTIVO, MK_SHORT) values ('M01', 'PRESSA', 'S', "
          "'M01')",
          "insert into FCLMAK (MC_CENTRO_M, MC_NUM_MAK, MC_MAK) values ('C01', 1, 'M01')"});
    struct Case {
        const char* what;
        std::function<bool()> open; // runs the card; true when it saved
        std::vector<std::pair<const char*, QString>> typed;
        const char* message;
        const char* focus;
    };
    QWidget* parent = w.get();
    const auto centreCard = [parent] {
        return LineCard(parent).InsertLine(QStringLiteral("CM")).has_value();
    };
    const auto machineCard = [parent] { return MachineCard(parent).InsertMachine().has_value(); };
    const auto numberCard = [parent] {
        return CentreMachineCard(parent).InsertCentreMachine(QStringLiteral("C01")).has_value();
    };
    const std::vector<std::pair<const char*, QString>> goodCentre = {{"codeEdit", QStringLiteral("C02")},
                                                                     {"plantEdit", QStringLiteral("SEDE")},
                                                                     {"cadenceEdit", QStringLiteral("60")}};
    auto centreWith = [&goodCentre](const char* field, const QString& text) {
        auto typed = goodCentre;
        for (auto& t : typed)
            if (qstrcmp(t.first, field) == 0) t.second = text;
        return typed;
    };
    const std::vector<Case> cases = {
        {"centre code used", centreCard, centreWith("codeEdit", QStringLiteral("C01")),
         " Codice Linea già esistente !", "codeEdit"},
        {"plant missing", centreCard, centreWith("plantEdit", QStringLiteral("NORD")),
         " Codice Stabilimento Errato !", "plantEdit"},
        {"cadence negative", centreCard, centreWith("cadenceEdit", QStringLiteral("-5")),
         " Cadenza Produzione errata !", "cadenceEdit"},
        {"cadence not a number", centreCard, centreWith("cadenceEdit", QStringLiteral("6o")),
         "Cadenza (PZ/hh)", "cadenceEdit"},
        {"set-up negative", centreCard,
         [&] {
             auto t = goodCentre;
             t.push_back({"setUpEdit", QStringLiteral("-3")});
             return t;
         }(),
         " Tempo Riallestimento linea errata !", "setUpEdit"},
        {"set-up not a number", centreCard,
         [&] {
             auto t = goodCentre;
             t.push_back({"setUpEdit", QStringLiteral("due")});
             return t;
         }(),
         "Tempo Allestimento (min)", "setUpEdit"},
        {"short code of one digit",
         machineCard,
         {{"codeEdit", QStringLiteral("M02")},
          {"descriptionEdit", QStringLiteral("TORNIO")},
          {"shortEdit", QStringLiteral("M2")}},
         "Codice breve macchina errato: da M01 a M99 !",
         "shortEdit"},
        {"short code not M and digits",
         machineCard,
         {{"codeEdit", QStringLiteral("M02")},
          {"descriptionEdit", QStringLiteral("TORNIO")},
          {"shortEdit", QStringLiteral("T02")}},
         "Codice breve macchina errato: da M01 a M99 !",
         "shortEdit"},
        {"machine code used",
         machineCard,
         {{"codeEdit", QStringLiteral("M01")}, {"descriptionEdit", QStringLiteral("TORNIO")}},
         " Codice Macchina già esistente !",
         "codeEdit"},
        {"machine number used",
         numberCard,
         {{"numberEdit", QStringLiteral("1")}, {"machineEdit", QStringLiteral("M01")}},
         "ATTENZIONE!Numero MAcchina per Centro già esistente !",
         "numberEdit"},
        {"machine number not whole",
         numberCard,
         {{"numberEdit", QStringLiteral("2a")}, {"machineEdit", QStringLiteral("M01")}},
         "Numero MAcchina non corretto !",
         "numberEdit"},
        {"machine missing",
         numberCard,
         {{"machineEdit", QStringLiteral("M77")}},
         "Mcchina per Centro lavoro NON ESISTENTE !",
         "machineEdit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages::clear();
        bool refused = false;
        whenModal<QDialog>([&](QDialog* card) {
            for (const auto& [field, text] : c.typed)
                type(card, field, text);
            part<QPushButton>(card, "confirmButton")->click();
            // Still open, on the field named.
            EXPECT_TRUE(card->isVisible());
            ASSERT_NE(card->focusWidget(), nullptr);
            EXPECT_EQ(card->focusWidget()->objectName(), QLatin1String(c.focus));
            refused = true;
            card->reject();
        });
        EXPECT_FALSE(c.open());
        EXPECT_TRUE(refused);
        // The message, or the field named by a number refused as typed.
        EXPECT_TRUE(Messages::lastText().contains(QString::fromUtf8(c.message)))
            << Messages::lastText().toStdString();
        EXPECT_EQ(rows("FLINEE"), 1);
        EXPECT_EQ(rows("FMAKKINE"), 1);
        EXPECT_EQ(rows("FCLMAK"), 1);
    }
}

TEST_F(WorkCentreRoad, ACentreModifiedByItsCycleTimeKeepsItsCodeAndPlant) {
    seed({"insert into FLINEE (LINEA, STABILIMENTO, CADENZA, T_ALLEST, PVALID, TIPO) values "
          "('C01', 'SEDE', 60, 1, 0, 'CM')"});
    whenModal<LineList>([](LineList* list) {
        EXPECT_EQ(current(list, "STATUS"), QStringLiteral("INVALIDATO"));
        whenModal<LineCard>([](LineCard* card) {
            // Shown first: the stored cadence's times, nothing to type until "&Modifica".
            EXPECT_EQ(part<QLineEdit>(card, "secondsEdit")->text(), QStringLiteral("60.000000"));
            EXPECT_FALSE(part<QLineEdit>(card, "cadenceEdit")->isEnabled());
            press(card, Qt::Key_F9);
            EXPECT_FALSE(part<QLineEdit>(card, "codeEdit")->isEnabled());
            EXPECT_FALSE(part<QLineEdit>(card, "plantEdit")->isEnabled());
            type(card, "secondsEdit", QStringLiteral("7"));
            EXPECT_EQ(part<QLineEdit>(card, "cadenceEdit")->text(), QStringLiteral("514.2857"));
            EXPECT_EQ(part<QLineEdit>(card, "minutesEdit")->text(), QStringLiteral("0.116667"));
            type(card, "minutesEdit", QStringLiteral("0.6"));
            EXPECT_EQ(part<QLineEdit>(card, "cadenceEdit")->text(), QStringLiteral("100"));
            EXPECT_EQ(part<QLineEdit>(card, "secondsEdit")->text(), QStringLiteral("36.000000"));
            type(card, "setUpEdit", QStringLiteral("2,5"));
            press(card, Qt::Key_F9);
        });
        press(list, Qt::Key_F9);
        EXPECT_EQ(current(list, "LINEA"), QStringLiteral("C01"));
        list->reject();
    });
    runMenu("CentriLavoro1");
    const auto centre = dm->ReadOne(QStringLiteral("select * from FLINEE where LINEA = 'C01'"));
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->decimal(QStringLiteral("CADENZA")), Decimal(100));
    EXPECT_EQ(centre->decimal(QStringLiteral("T_ALLEST")), *Decimal::parse(std::string_view("2.5")));
    EXPECT_EQ(centre->text(QStringLiteral("STABILIMENTO")).trimmed(), QStringLiteral("SEDE"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
