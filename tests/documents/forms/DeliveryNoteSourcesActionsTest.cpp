#include "documents/forms/DeliveryNoteSourceActions.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "documents/DocumentTypeRows.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/DeliveryNoteSourceDialog.h"
#include "documents/forms/DocumentLineDialog.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"
#include "warehouse/forms/UnderMinimumPicker.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

using quarvo::test::L;

class DeliveryNoteSourcesActionsTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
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
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString());
        // A causal loading the internal warehouse MAG1 (CAR is a starter movement kind).
        tdb->exec(L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('RC', 'RESO')"));
        tdb->exec(L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                    "values ('RC', 1, 'CAR', 'MAG1')"));
        tdb->exec(L("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) values ('S1', "
                    "'MAG1', 'I', 'MAGAZZINO CENTRALE')"));
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        c.ValutaDitta = L("EU");
        c.CurrencyInitialised = true;
        tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values "
                    "('22', 'AL', 22, 'IVA 22%')"));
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
        CompanyCurrency() = CompanyCurrencyValues();
        Clock::reset();
        DataModuleTest::TearDown();
    }

    static void type(QWidget* form, const char* name, const QString& text) {
        auto* e = part<QLineEdit>(form, name);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        emit e->editingFinished();
    }
};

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
        vat->setFocus();
        QTest::keyClicks(vat, L("22"));
        QTest::keyClick(vat, Qt::Key_Tab);
        QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
    }});
    bool listed = false;
    whenModal<UnderMinimumPicker>([&](UnderMinimumPicker* d) {
        listed = part<QLabel>(d, "titleLabel")->text() == L("LISTA ARTICOLI SOTTOSCORTA PER MAGAZZINO MAG1");
        EXPECT_EQ(d->grid()->rowCount(), 1);
        // Nothing chosen: the list says so and stays open.
        QTest::mouseClick(part<QPushButton>(d, "chooseNoneButton"), Qt::LeftButton);
        d->accept();
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(part<QPushButton>(d, "chooseAllButton"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
    });
    actions.Restock();
    EXPECT_TRUE(listed) << Messages::shownTexts().join(L(" | ")).toStdString();
    EXPECT_EQ(confirmed, 1);
    const auto rows = dm->ReadRows(L("select CODART, QTA from FDETS"));
    ASSERT_EQ(rows.size(), 1u) << Messages::shownTexts().join(L(" | ")).toStdString();
    EXPECT_EQ(rows[0].decimal(L("QTA")), Decimal(17));

    Messages::setNextAnswer(Messages::Answer::Yes);
    f.reject();
}

TEST_F(DeliveryNoteSourcesActionsTest, ADepotPlanIsChosenAmongSeveralAndTheNewLinesAreBookedOnIt) {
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
    const QDate week(2026, 3, 9);
    for (const char* number : {"P1", "P2"})
        tdb->exec(L("insert into FTESTPM (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, DEPOSITO, "
                    "ACT_WEEK) values ('PMD', 'C9', ?, ?, 'N', 'C1', ?)"),
                  {QDate(2026, 3, 1), L(number), week.startOfDay()});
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
    actions.setPlanChanged([&] { ++changes; });

    actions.SuggestMonthlyPlan();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.session().planCount(), 2);
    EXPECT_FALSE(actions.plan());
    EXPECT_TRUE(actions.planChoiceEnabled());

    whenModal<DeliveryNoteSourceDialog>([](DeliveryNoteSourceDialog* d) {
        auto* grid = part<QTableWidget>(d, "cxGrid1");
        ASSERT_EQ(grid->rowCount(), 2);
        grid->selectRow(grid->item(0, 2)->text() == L("P2") ? 0 : 1);
        QTest::mouseClick(part<QPushButton>(d, "BBCOnferma"), Qt::LeftButton);
    });
    actions.ChoosePlan();
    ASSERT_TRUE(actions.plan());
    EXPECT_EQ(actions.plan()->number, L("P2"));
    EXPECT_EQ(actions.planCustomerText(), L("C9"));
    EXPECT_EQ(actions.planWeekText(), L("09/03/2026"));
    EXPECT_EQ(f.session().planCustomer(), L("C9"));

    DocumentLine line = f.session().BlankLine();
    line.CodArt = L("ART1");
    line.DescArt = L("VITE M6");
    line.Qta = Decimal(4);
    ASSERT_TRUE(f.StoreLine(line));
    EXPECT_TRUE(actions.UpdateMonthlyPlan());
    const db::Row booked = dm->ReadRows(L("select QTAOUTW1, QTACONSW1 from FDETTPM")).front();
    EXPECT_EQ(booked.decimal(L("QTAOUTW1")), Decimal(6));
    EXPECT_EQ(booked.decimal(L("QTACONSW1")), Decimal(4));

    Messages::setNextAnswer(Messages::Answer::Yes);
    f.reject();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
