/*
 * Runs the actions that fill a delivery note from other sources: restocking articles under their
 * minimum, booking lines on a depot's plan, and sending components for a subcontractor's order.
 * Each test opens an editor, fills the head, builds the actions object on that editor and calls
 * one action. The action opens its own dialogs and blocks, so the handlers that answer them are
 * registered beforehand. The lines end up in the editor's open transaction, are read back through
 * dm, and are discarded when the test cancels the editor.
 */
#include "documents/forms/DeliveryNoteSourceActions.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/framework/forms/DateEdit.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentTypeRows.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/DeliveryNoteSourceDialog.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/OpenSubcontractOrderPicker.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"
#include "warehouse/forms/UnderMinimumPicker.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <utility>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

using quarvo::test::L;

// The plan picker, the clock and the company currency are shared by the whole process, so TearDown
// puts each of them back.
class DeliveryNoteSourcesActionsTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The editor's own plan dialog, not the program's list another test may have installed.
        savedPlanPicker = std::exchange(DeliveryNoteSourceActions::planPicker(), {});
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 0)));
        db::Row row = NewTipoDocRow();
        for (const auto& [column, value] :
             std::vector<std::pair<const char*, const char*>>{{"CODICE", "DDR"},
                                                              {"DESCRIZIONE", "DDT RESO"},
                                                              {"TIPOFORM", "BOL"},
                                                              {"CF", "C"},
                                                              {"NUME", "DDR"},
                                                              {"CONTRSOR", "1"},
                                                              {"REPORT", "DDT"},
                                                              {"DOCUMENTATO", "N"},
                                                              {"CAUSALE", "RC"}})
            row.set(L(column), L(value));
        row.set(L("FLGINT1"), 2);
        // An empty string means the type was stored. The causal RC it names is inserted only
        // afterwards.
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString());
        // A causal loading the internal warehouse MAG1 (CAR is a starter movement kind).
        tdb->exec(L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('RC', 'RESO')"));
        tdb->exec(L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                    "values ('RC', 1, 'CAR', 'MAG1')"));
        // MAG1 is registered as kind I, the same kind the stock row for ART1 carries below.
        tdb->exec(L("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) values ('S1', "
                    "'MAG1', 'I', 'MAGAZZINO CENTRALE')"));
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        c.ValutaDitta = L("EU");
        c.CurrencyInitialised = true;
        tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values "
                    "('22', 'AL', 22, 'IVA 22%')"));
        // A minimum of 5 and a maximum of 20, against the stock of 3 inserted next, put ART1 under
        // its minimum and leave room for 17.
        tdb->exec(
            L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UNMISURA, UMACQ, COD_IVA, PZ_IMPONIBILE, "
              "MINSCORTA, MAXSCORTA) values ('ART1', 'VITE M6', 'C', 'PZ', 'PZ', '22', 10, 5, 20)"));
        tdb->exec(
            L("insert into SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_QTA_GIAC) values ('ART1', "
              "'MAG1', 'I', 3)"));
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
              "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) "
                    "values ('C1', 'ROSSI SRL', 'RD', 'N')"));
        Messages::clear();
    }
    void TearDown() override {
        DeliveryNoteSourceActions::planPicker() = savedPlanPicker;
        CompanyCurrency() = CompanyCurrencyValues();
        Clock::reset();
        DataModuleTest::TearDown();
    }
    // Holds whatever picker was installed before the test. It has to be a member because SetUp
    // takes the value and TearDown gives it back.
    DeliveryNoteSourceActions::PlanPicker savedPlanPicker;

    // Clears the box, types the text and emits editingFinished by hand, since the focus stays
    // where it is. The editor's lookups and checks for the box hang on that signal.
    static void type(QWidget* form, const char* name, const QString& text) {
        auto* e = part<QLineEdit>(form, name);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        emit e->editingFinished();
    }
};

// Two kinds of dialog follow each other inside Restock: the list of articles, then a line editor
// for the article chosen. Both handlers are set before the call, and the line editor's comes first
// only in the text, not in the run.
TEST_F(DeliveryNoteSourcesActionsTest,
       RestockOfAnOrdinaryCausalListsItsLoadWarehouseAndStoresTheConfirmedLines) {
    DeliveryNoteEditor f(*dm);
    ASSERT_TRUE(f.OpenNew(*GetTipoDoc(*dm, L("DDR"))));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    type(&f, "EditC_Clifor", L("C1"));
    type(&f, "DBCAspettoBeni", L("SCATOLE"));
    type(&f, "DBCA_Mezzo", L("V"));
    DeliveryNoteSourceActions actions(f);

    // The line editor: the operator confirms the proposed line.
    int confirmed = 0;
    test::ModalSteps<DocumentLineDialog> lineEditor({[&](DocumentLineDialog* d) {
        ++confirmed;
        // The restock line leaves the VAT code to the operator.
        auto* vat = part<QLineEdit>(d, "cxCodIva");
        // Tab makes the focus leave the VAT box before the click, so the code has been taken when
        // the line is confirmed.
        vat->setFocus();
        QTest::keyClicks(vat, L("22"));
        QTest::keyClick(vat, Qt::Key_Tab);
        QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
    }});
    bool listed = false;
    whenModal<UnderMinimumPicker>([&](UnderMinimumPicker* d) {
        // The title names the warehouse, which shows that MAG1 was found through the causal.
        // Setting the flag here also proves that the list was opened.
        listed = part<QLabel>(d, "titleLabel")->text() == L("LISTA ARTICOLI SOTTOSCORTA PER MAGAZZINO MAG1");
        EXPECT_EQ(d->grid()->rowCount(), 1);
        // Nothing chosen: the list says so and stays open.
        QTest::mouseClick(part<QPushButton>(d, "chooseNoneButton"), Qt::LeftButton);
        // accept is called directly to try confirming with no article chosen. Only after the
        // dialog has stayed open are all the rows chosen and confirmed.
        d->accept();
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(part<QPushButton>(d, "chooseAllButton"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
    });
    actions.Restock();
    // On failure the messages shown during the run are printed, as a refusal by the action would
    // be explained there.
    EXPECT_TRUE(listed) << Messages::shownTexts().join(L(" | ")).toStdString();
    EXPECT_EQ(confirmed, 1);
    const auto rows = dm->ReadRows(L("select CODART, QTA from FDETS"));
    ASSERT_EQ(rows.size(), 1u) << Messages::shownTexts().join(L(" | ")).toStdString();
    // The proposed quantity fills the stock up to its maximum, not just to its minimum: 20 - 3 =
    // 17, where reaching the minimum would take 2.
    EXPECT_EQ(rows[0].decimal(L("QTA")), Decimal(17));

    Messages::setNextAnswer(Messages::Answer::Yes);
    f.reject();
}

TEST_F(DeliveryNoteSourcesActionsTest, ADepotPlanIsChosenAmongSeveralAndTheNewLinesAreBookedOnIt) {
    // Unlike DDR, this type is given no causal.
    db::Row row = NewTipoDocRow();
    for (const auto& [column, value] :
         std::vector<std::pair<const char*, const char*>>{{"CODICE", "UCD"},
                                                          {"DESCRIZIONE", "SCARICO DEPOSITO"},
                                                          {"TIPOFORM", "BOL"},
                                                          {"CF", "C"},
                                                          {"NUME", "UCD"},
                                                          {"CONTRSOR", "1"},
                                                          {"REPORT", "DDT"},
                                                          {"DOCUMENTATO", "N"}})
        row.set(L(column), L(value));
    row.set(L("FLGINT1"), 2);
    ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString());
    // The Monday of the week that contains the fixed clock's day, 10 March 2026.
    const QDate week(2026, 3, 9);
    // Both plans name C1 as their depot, the party typed in the note below, while the plan's own
    // customer is C9. Having two of them is what forces a choice.
    for (const char* number : {"P1", "P2"})
        tdb->exec(L("insert into FTESTPM (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, DEPOSITO, "
                    "ACT_WEEK) values ('PMD', 'C9', ?, ?, 'N', 'C1', ?)"),
                  {QDate(2026, 3, 1), L(number), week.startOfDay()});
    // Only P2 has a detail row, with 10 still to go out and 0 delivered, so the booking at the end
    // can land only there.
    tdb->exec(L("insert into FDETTPM (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, ACT_WEEK, CODART, QTAOUTW1, "
                "QTACONSW1) values ('PMD', 'C9', ?, 'P2', ?, 'ART1', 10, 0)"),
              {QDate(2026, 3, 1), week});

    DeliveryNoteEditor f(*dm);
    ASSERT_TRUE(f.OpenNew(*GetTipoDoc(*dm, L("UCD"))));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    type(&f, "EditC_Clifor", L("C1"));
    DeliveryNoteSourceActions actions(f);
    int changes = 0;
    // Counts the notifications. The suggestion must send one even though it selects no plan,
    // because the choice has become available.
    actions.setPlanChanged([&] { ++changes; });

    actions.SuggestMonthlyPlan();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.session().planCount(), 2);
    // With two candidates nothing is picked automatically: the plan stays empty and the choice is
    // enabled instead.
    EXPECT_FALSE(actions.plan());
    EXPECT_TRUE(actions.planChoiceEnabled());

    whenModal<DeliveryNoteSourceDialog>([](DeliveryNoteSourceDialog* d) {
        auto* grid = part<QTableWidget>(d, "cxGrid1");
        ASSERT_EQ(grid->rowCount(), 2);
        // The order of the plans is not assumed. The number in column 2 of the first row decides
        // which row to select, so P2 is picked wherever it stands.
        grid->selectRow(grid->item(0, 2)->text() == L("P2") ? 0 : 1);
        QTest::mouseClick(part<QPushButton>(d, "BBCOnferma"), Qt::LeftButton);
    });
    actions.ChoosePlan();
    ASSERT_TRUE(actions.plan());
    EXPECT_EQ(actions.plan()->number, L("P2"));
    EXPECT_EQ(actions.planCustomerText(), L("C9"));
    EXPECT_EQ(actions.planWeekText(), L("09/03/2026"));
    // The chosen plan's customer has to reach the session as well as the actions object.
    EXPECT_EQ(f.session().planCustomer(), L("C9"));

    // The line is created and stored after the plan has been chosen. UpdateMonthlyPlan then
    // carries its quantity over to the plan.
    DocumentLine line = f.session().BlankLine();
    line.CodArt = L("ART1");
    line.DescArt = L("VITE M6");
    line.Qta = Decimal(4);
    ASSERT_TRUE(f.StoreLine(line));
    EXPECT_TRUE(actions.UpdateMonthlyPlan());
    const db::Row booked = dm->ReadRows(L("select QTAOUTW1, QTACONSW1 from FDETTPM")).front();
    // The 4 sent move from one column to the other: 10 - 4 = 6 still to go out, and 0 + 4 = 4
    // delivered.
    EXPECT_EQ(booked.decimal(L("QTAOUTW1")), Decimal(6));
    EXPECT_EQ(booked.decimal(L("QTACONSW1")), Decimal(4));

    Messages::setNextAnswer(Messages::Answer::Yes);
    f.reject();
}

// "Materiali in CL" on a delivery note to a subcontractor: its open work-on-account orders by
// requested delivery, narrowed to a range with "Visualizza" (leaving a date empties the list);
// the order picked shows in "Ordine selezionato " over its components, whose quantity becomes the
// note's line.
TEST_F(DeliveryNoteSourcesActionsTest, MaterialsOnAccountPickAnOrderOfTheRangeAndSendItsComponents) {
    // The materials button is enabled only with the production module on. The switch is shared by
    // the process, so the test turns it off again at the end.
    Settings().SwProduzione = true;
    // Two types are needed: DCL for the note being written and OCL for the orders it draws on.
    // Both are for suppliers and carry CLAVORO and USCITA; ORDINE marks the second as an order.
    for (const auto& values :
         std::vector<std::vector<std::pair<const char*, const char*>>>{{{"CODICE", "DCL"},
                                                                        {"DESCRIZIONE", "DDT C/LAVORO"},
                                                                        {"TIPOFORM", "BOL"},
                                                                        {"CF", "F"},
                                                                        {"NUME", "DCL"},
                                                                        {"CONTRSOR", "1"},
                                                                        {"REPORT", "DDT"},
                                                                        {"DOCUMENTATO", "N"},
                                                                        {"CAUSALE", "RC"},
                                                                        {"BOLLE", "S"},
                                                                        {"USCITA", "S"},
                                                                        {"CLAVORO", "S"}},
                                                                       {{"CODICE", "OCL"},
                                                                        {"DESCRIZIONE", "ORDINE C/LAVORO"},
                                                                        {"TIPOFORM", "ORD"},
                                                                        {"CF", "F"},
                                                                        {"NUME", "OCL"},
                                                                        {"ORDINE", "S"},
                                                                        {"CLAVORO", "S"},
                                                                        {"USCITA", "S"}}}) {
        db::Row row = NewTipoDocRow();
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString());
    }
    tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values ('F1', "
                "'TORNERIA VERDI', 'RD', 'N')"));
    tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F1', '10')"));
    tdb->exec(L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UNMISURA, UMACQ, COD_IVA) values "
                "('P1', 'TELAIO', 'P', 'PZ', 'PZ', '22')"));
    // Each P1 uses two ART1. The orders are for P1, but what goes to the subcontractor is ART1.
    tdb->exec(L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_DISEGNO) values "
                "('P1', 'ART1', 2, 'S')"));
    // Two open orders, wanted in March and in May; the May one has 5 frames still to work.
    for (const auto& [number, wanted] :
         {std::pair{"7", QDate(2026, 3, 20)}, std::pair{"8", QDate(2026, 5, 10)}}) {
        tdb->exec(
            L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, DATARICHIESTA) "
              "values ('OCL', 'F1', '2026-03-02', ?, 'N', ?)"),
            {L(number), wanted});
        // Both orders get the same line, 5 of P1 with none delivered. Only their number and wanted
        // date tell them apart.
        tdb->exec(L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                    "CODART, QTA, QTACONS) values ('OCL', 'F1', '2026-03-02', ?, 1, 'N', 'P1', 5, 0)"),
                  {L(number)});
    }

    DeliveryNoteEditor f(*dm);
    ASSERT_TRUE(f.OpenNew(*GetTipoDoc(*dm, L("DCL"))));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    type(&f, "EditC_Clifor", L("F1"));
    type(&f, "EditCo_Pagamento", L("RD"));
    type(&f, "DBCAspettoBeni", L("SCATOLE"));
    type(&f, "DBCA_Mezzo", L("V"));
    DeliveryNoteSourceActions actions(f);

    QStringList group;
    whenModal<OpenSubcontractOrderPicker>([&](OpenSubcontractOrderPicker* d) {
        EXPECT_EQ(d->windowTitle(), L("Ordini C/L inevasi "));
        EXPECT_EQ(part<QLineEdit>(d, "LabEdForn")->text(), L("F1"));
        EXPECT_EQ(part<QLineEdit>(d, "Edit1")->text(), L("TORNERIA VERDI"));
        auto* grid = part<QTableWidget>(d, "cxGrid1");
        ASSERT_EQ(grid->rowCount(), 2);
        // The first row carries the earlier wanted date, 20 March.
        EXPECT_EQ(grid->item(0, 0)->text(), L("20/03/2026"));
        // A date typed and left: the list waits for "Visualizza".
        auto* from = part<DateEdit>(d, "MEDaDataCons");
        // Eight digits are typed without separators, and moving the focus to the other date ends
        // the entry. A start of 1 April drops the order wanted on 20 March and keeps the one
        // wanted on 10 May.
        from->setFocus();
        QTest::keyClicks(from, L("01042026"));
        part<DateEdit>(d, "MeADataCons")->setFocus();
        EXPECT_EQ(grid->rowCount(), 0);
        QTest::mouseClick(part<QPushButton>(d, "BVisualizza"), Qt::LeftButton);
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 3)->text(), L("8"));
        // The component dialog is found by name, and its handler is registered before the click
        // that opens it. The boxes are read in a fixed order, which the comparison after the
        // action repeats: party, name, type, number, date.
        test::whenModalNamed(L("FFARTXDDT"), [&](QDialog* c) {
            for (const char* name : {"Edit1", "Edit2", "EdTipo", "EdNumDoc", "EdDataDoc"})
                group << part<QLineEdit>(c, name)->text();
            EXPECT_EQ(part<QGroupBox>(c, "GroupBox1")->title(), L("Ordine selezionato "));
            // Confirmed without touching the grid, so the note takes the quantity the dialog
            // proposes.
            QTest::mouseClick(part<QPushButton>(c, "BBCOnferma"), Qt::LeftButton);
        });
        QTest::mouseClick(part<QPushButton>(d, "BBCOnferma"), Qt::LeftButton);
    });
    actions.MaterialsOnAccount();
    // The order's date appears here with points, 02.03.2026, while the list of orders writes its
    // dates with slashes.
    EXPECT_EQ(group, (QStringList{L("F1"), L("TORNERIA VERDI"), L("OCL"), L("8"), L("02.03.2026")}))
        << Messages::shownTexts().join(L(" | ")).toStdString();
    const auto rows = dm->ReadRows(L("select CODART, QTA, NU_DOCUMENTO from FDETS"));
    ASSERT_EQ(rows.size(), 1u) << Messages::shownTexts().join(L(" | ")).toStdString();
    EXPECT_EQ(rows[0].text(L("CODART")).trimmed(), L("ART1"));
    // 5 frames at 2 pieces each make 10. A result of 5 would mean that the order's own quantity
    // had been copied.
    EXPECT_EQ(rows[0].decimal(L("QTA")), Decimal(10));

    // The note is not saved; answering Yes drops the line that was just checked.
    Messages::setNextAnswer(Messages::Answer::Yes);
    f.reject();
    Settings().SwProduzione = false;
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
