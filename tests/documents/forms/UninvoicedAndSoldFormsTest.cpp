/*
 * Drives two forms against a test database that holds one open delivery note of two lines: a list
 * that groups uninvoiced notes, and a form that totals sold quantities. The fixture writes the
 * client, the document types and the note; each test then works the widgets or calls the form's
 * methods and reads back grids, texts and the last message. Between steps the tests change stored
 * rows with plain SQL, so that a later refresh or search has a different result to show. The fixed
 * clock and the registered editor live outside the fixture, so its TearDown must reset both.
 */
#include "documents/forms/UninvoicedDeliveryNoteList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/records/DocumentRecords.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "documents/DocumentTypeRows.h"
#include "documents/forms/SoldQuantitiesForm.h"
#include "documents/forms/StoredDocumentEditors.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;

using quarvo::test::L;

// The note's day, 18 days before the fixed clock: a selection from today to today misses it.
const QDate March(2026, 3, 2);

class UninvoicedDeliveryNoteListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        // The tests compare the last message, so none may be left from an earlier test.
        Messages::clear();
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                    "('C1', 'ROSSI SRL', 'RD', 'N')"));
        // The sale types a new installation starts with.
        for (const auto& [code, form, eff, documenta] :
             {std::tuple{"DDT", "BOL", "", ""}, {"FTI", "FAT", "FV", ""}, {"FTD", "FAT", "FV", "DDT"}}) {
            // Columns not listed below keep what NewTipoDocRow gives them.
            db::Row row = NewTipoDocRow();
            for (const auto& [column, value] : {std::pair{"CODICE", code},
                                                {"DESCRIZIONE", code},
                                                {"TIPOFORM", form},
                                                {"TIPOSHORT", form},
                                                {"TIPOEFF", eff},
                                                {"DOCUMENTA", documenta},
                                                {"CF", "C"},
                                                {"MENU", "FU"},
                                                {"NUME", "FATTURE"},
                                                {"REPORT", form}})
                row.set(L(column), L(value));
            // An empty string means saved. A failed assertion here ends SetUp, and the test body
            // is then not run.
            ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString());
        }
        // A delivery note of two priced lines, as its save leaves it.
        records::TFTESSRecord h;
        h.TIPO = L("DDT");
        h.C_CLIFOR = L("C1");
        h.DOCUMENTATA = L("N");
        h.D_DOCUMENTO = March.startOfDay();
        h.N_DOCUMENTO = L("1");
        h.CO_PAGAMENTO = L("RD");
        h.NAZIONALITA = L("N");
        TransactionScope scope(*dm);
        records::insertRow(scope.db(), scope.tx(), L("FTESS"), records::rowOf(h));
        for (int i = 1; i <= 2; ++i) {
            records::TFDETSRecord d;
            // The line repeats the head's five key fields to belong to it; PROGRESSIVO alone tells
            // the two lines apart.
            d.TIPO = h.TIPO;
            d.C_CLIFOR = h.C_CLIFOR;
            d.DOCUMENTATA = h.DOCUMENTATA;
            d.D_DOCUMENTO = h.D_DOCUMENTO;
            d.N_DOCUMENTO = h.N_DOCUMENTO;
            d.PROGRESSIVO = i;
            d.CODART = L("ART1");
            d.DESCART = L("VITE INOX");
            // Quantities 1 and 2 at price 5 give amounts 5 and 10, hence the totals 3 and 15.00
            // expected of the sold quantities.
            d.QTA = Decimal(i);
            d.LIST_NETTO = Decimal(5);
            d.IMPORTO = Decimal(5 * i);
            records::insertRow(scope.db(), scope.tx(), L("FDETS"), records::rowOf(d));
        }
        ASSERT_EQ(scope.commit(), QString());
    }
    void TearDown() override {
        // Replaces the editor a test registered: its lambda refers to locals that are gone once
        // the test ends.
        SetStoredDocumentEditor(L("BOL"), {});
        Clock::reset();
        DataModuleTest::TearDown();
    }
};

TEST_F(UninvoicedDeliveryNoteListTest, EmptyUntilSelectionAndAChangedFilterEmptiesIt) {
    UninvoicedDeliveryNoteList list(*dm);
    list.prepare(QString(), Clock::today(), Clock::today());
    test::showActive(&list);
    EXPECT_EQ(part<QLineEdit>(&list, "EDescC_clifor")->text(), L("-- TUTTI I CLIENTI --"));
    EXPECT_FALSE(list.groupsGrid()->isOpen());
    part<QDateEdit>(&list, "DateTimePickerDA")->setDate(March);
    part<QPushButton>(&list, "BBAvviaSelezione")->click();
    ASSERT_EQ(list.groupsGrid()->visibleRowCount(), 1);
    // The first toggle opens the group's lines, the second on the same row closes them; the edit
    // button follows.
    list.ToggleGroup(0);
    EXPECT_EQ(list.linesGrid()->visibleRowCount(), 2);
    EXPECT_TRUE(part<QPushButton>(&list, "BBModificaDDT")->isEnabled());
    list.ToggleGroup(0);
    EXPECT_FALSE(list.linesGrid()->isOpen());
    EXPECT_FALSE(part<QPushButton>(&list, "BBModificaDDT")->isEnabled());

    // The range 2 to 3 March still holds the note, so the grid closes because the filter changed,
    // not because nothing matches.
    part<QDateEdit>(&list, "DateTimePickerA")->setDate(March.addDays(1));
    EXPECT_FALSE(list.groupsGrid()->isOpen());
    auto* customer = part<QLineEdit>(&list, "Edit1");
    customer->setText(L("NESSUNO"));
    // setText does not emit editingFinished, which Qt raises on Enter or loss of focus.
    emit customer->editingFinished();
    EXPECT_EQ(part<QLineEdit>(&list, "EDescC_clifor")->text(), L("-- INESISTENTE --"));
}

TEST_F(UninvoicedDeliveryNoteListTest, ALineOpensItsDocumentAndAnInvoicedNoteLeavesTheList) {
    UninvoicedDeliveryNoteList list(*dm);
    list.prepare(QString(), March, March);
    test::showActive(&list);
    list.StartSelection();
    list.ToggleGroup(0);
    // Without an editor for the type's form the document cannot be opened.
    list.EditCurrentDocument();
    EXPECT_EQ(Messages::lastText(), L("Documento:DDT non gestito in aggiornamento per form:BOL"));

    // The editor invoices the note meanwhile: the group goes.
    DocumentEditKey opened;
    // Only the lines are marked, the head keeps 'N': the group leaves the list on the lines'
    // state.
    SetStoredDocumentEditor(L("BOL"), [&](const DocumentEditKey& key, QWidget*) {
        opened = key;
        return dm->ExecSql(L("fattura"), L("update FDETS set DOCUMENTATA = 'S'")).isEmpty();
    });
    list.EditCurrentDocument();
    EXPECT_EQ(opened.number, L("1"));
    EXPECT_EQ(opened.date, March);
    EXPECT_EQ(opened.cliFor, L("C1"));
    EXPECT_FALSE(list.expandedGroup());
    EXPECT_EQ(list.groupsGrid()->visibleRowCount(), 0);
}

TEST_F(UninvoicedDeliveryNoteListTest, SoldQuantitiesNeedAnInvoiceType) {
    SoldQuantitiesForm form(*dm);
    test::showActive(&form);
    // Matches part of the description VITE INOX; the article code is ART1.
    part<QLineEdit>(&form, "EdC1V1")->setText(L("VITE"));
    // A delivery note is not invoiced: nothing sold.
    ASSERT_TRUE(form.Search());
    EXPECT_EQ(form.totalQtyText(), L("0"));
    EXPECT_EQ(form.grid()->visibleRowCount(), 0);
    // An invoice's lines are found; without invoice types nothing is searched.
    tdb->exec(L("update FDETS set TIPO = 'FTI'"));
    // Head and lines change type together, or they would no longer share a key.
    tdb->exec(L("update FTESS set TIPO = 'FTI'"));
    ASSERT_TRUE(form.Search());
    EXPECT_EQ(form.totalQtyText(), L("3"));
    // The grid's amounts and their total read alike.
    EXPECT_EQ(form.totalAmountText(), L("15.00"));
    QStringList amounts;
    for (int r = 0; r < form.grid()->model()->rowCount(); ++r)
        amounts << form.grid()->model()->index(r, 3).data().toString();
    // Row order is not under test. Sorted as text, "10.00" comes before "5.00".
    amounts.sort();
    EXPECT_EQ(amounts, (QStringList{L("10.00"), L("5.00")}));
    // FTI and FTD both carry FV, so no invoice type remains. Search then fails with a message,
    // whereas finding no lines above still returned true.
    tdb->exec(L("update FTIPDOC set TIPOEFF = 'XX' where TIPOEFF in ('FV', 'FC')"));
    EXPECT_FALSE(form.Search());
    EXPECT_EQ(Messages::lastText(), L("ERROR 001-Nessun documento di tipo fattura !!"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
