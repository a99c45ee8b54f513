// The transport sheet: the documents a carrier took to a customer in a period, picked in the form,
// and the sheet of the picked ones with the goods by class.

#include "output/forms/TransportSheetForm.h"
#include "output/forms/TransportSheetNotesDialog.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Tests the transport sheet at two levels: the functions that check a selection, list the
// documents, sum the goods and build the report, and the form, worked through its named widgets.
// The set-up fixes the clock, seeds one customer with five delivery notes and diverts report
// previews into `previewed`, where tests read back what would have been shown. Most function tests
// start from the valid selection of `may()` and change what they need. The previewer holds a
// pointer to the fixture, so the tear-down has to remove it.
class TransportSheetTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The form tests set just the start date, yet the refusal text they expect gives
        // 31/05/2026 as the end. That is the day fixed here, so the tests depend on it.
        Clock::setFixed(QDateTime(QDate(2026, 5, 31), QTime(9, 0)));
        Messages::clear();
        for (const char* sql :
             {"insert into FANAF (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CITTA, CAP, PROVINCIA, PARTITA_IVA) "
              "values "
              "('V1', 'AUTOTRASPORTI VERDI SRL', 'VIA ROMA 2', 'BERGAMO', '24100', 'BG', '02345678901')",
              "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CITTA, CAP, PROVINCIA) values "
              "('C1', 'FERRAMENTA ROSSI SNC', 'VIA PO 1', 'COMO', '22100', 'CO')",
              // The delivery notes' and deferred invoices' types, as a new installation has them.
              "insert into FTIPDOC (CODICE, DESCRIZIONE, MENU, CF) values ('DDT', 'DOCUMENTO DI TRASPORTO', "
              "'BU', "
              "'C')",
              "insert into FTIPDOC (CODICE, DESCRIZIONE, MENU, CF) values ('FTD', 'FATTURA DIFFERITA', 'FU', "
              "'C')",
              "insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('VIT', 'VITERIA')",
              "insert into SOTTOCLASSI (CATEGORIA, CODICE, DESCRIZIONE) values ('VIT', 'M6', 'VITI M6')",
              "insert into SOTTOCLASSI (CATEGORIA, CODICE, DESCRIZIONE) values ('VIT', 'M8', 'VITI M8')",
              "insert into FART2 (CODART, DESCART, CLASSEPROD, SOTTOCLASSE) values ('VITE-M6', 'VITE M6', "
              "'VIT', 'M6')",
              "insert into FART2 (CODART, DESCART, CLASSEPROD, SOTTOCLASSE) values ('VITE-M8', 'VITE M8', "
              "'VIT', 'M8')"})
            tdb->exec(L(sql));
        // Three delivery notes of May carried by V1, one still under its provisional number, and
        // one of another carrier.
        note("1", QDate(2026, 5, 4), "V1", {{"VITE-M6", "10"}, {"", "99"}});
        // This note mixes both sub-classes, so a sum has to join lines of different notes and also
        // split the lines of one. With note 1 it gives 10 + 5 = 15 of M6 and 4 of M8.
        note("2", QDate(2026, 5, 12), "V1", {{"VITE-M8", "4"}, {"VITE-M6", "5"}});
        note("3", QDate(2026, 5, 20), "V1", {{"VITE-M6", "7"}});
        // Customer, carrier, date and type all match the selection of `may()`, so the number alone
        // can keep this note out.
        note("FSV000001", QDate(2026, 5, 21), "V1", {{"VITE-M6", "1"}});
        // V2 has no FANAF row at this point; the test that needs its name inserts one.
        note("4", QDate(2026, 5, 22), "V2", {{"VITE-M6", "1"}});
        // Each document is copied, so its bands can still be read after the form has finished with
        // it.
        report::SetReportPreviewer([this](const report::ReportDocument& doc) { previewed.push_back(doc); });
    }
    void TearDown() override {
        report::SetReportPreviewer({});
        Clock::reset();
        Messages::clear();
        DataModuleTest::TearDown();
    }
    // Stores a delivery note of customer C1 with its lines. Head and lines share type, customer,
    // DOCUMENTATA, date and number, which is what ties them together. The totals are fixed at 100
    // and 122 whatever the lines hold, so no test should derive amounts from them. Quantities are
    // passed as text, so a value such as 2.125 does not go through floating point on its way to
    // the database.
    void note(const char* number, const QDate& date, const char* carrier,
              std::vector<std::pair<const char*, const char*>> lines) {
        tdb->exec(L("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, C_VETTORE, "
                    "TOT_IMPONIBILE, TOT_DOCUMENTO) values ('DDT', 'C1', 'N', ?, ?, ?, 100, 122)"),
                  {date, L(number), L(carrier)});
        int progressive = 0;
        for (const auto& [article, qty] : lines)
            tdb->exec(
                L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                  "CODART, QTA) values ('DDT', 'C1', 'N', ?, ?, ?, ?, ?)"),
                {date, L(number), ++progressive, L(article), L(qty)});
    }
    // A selection that passes every check: one known customer, one known carrier, the whole of May
    // and one document type.
    TransportSelection may() const {
        TransportSelection s;
        s.party = L("C1");
        s.carrier = L("V1");
        s.from = QDate(2026, 5, 1);
        s.to = QDate(2026, 5, 31);
        s.types = {L("DDT")};
        return s;
    }
    // Every text of a report's detail bands, in order.
    static QStringList texts(const report::ReportDocument& doc) {
        // Empty items are skipped, so neighbours in this list are neighbouring printed texts. The
        // check that looks at the text just before a quantity relies on that.
        QStringList out;
        for (const auto& band : doc.detail)
            for (const auto& item : band.items)
                if (!item.text.isEmpty()) out << item.text;
        return out;
    }
    std::vector<report::ReportDocument> previewed;
};

TEST_F(TransportSheetTest, TheCarriersDocumentsAreListedAndTheirGoodsSummedByClass) {
    TransportDocuments found = ListTransportDocuments(*dm, may());
    ASSERT_EQ(found.rows.size(), 3u); // never the provisional number, never another carrier
    EXPECT_FALSE(found.truncated);
    // Joining the numbers checks which notes were found and their order in one comparison.
    EXPECT_EQ(found.rows[0].number + found.rows[1].number + found.rows[2].number, L("123"));
    found.rows[0].selected = true;
    found.rows[1].selected = true;
    // The third note is listed but not selected, so it must be absent from the reference text.
    EXPECT_EQ(TransportDocumentsText(found.rows), L("(Rf.Doc. 1-04/05/26 2-12/05/26)"));
    // Two sub-classes of one class: two rows of the same class; the line without an article
    // counts nowhere.
    const auto goods = TransportSheetGoods(*dm, L("C1"), found.rows);
    // Notes 1 and 2 give 15 of M6 and 4 of M8. Counting the unselected note 3 would make the first
    // sum 22, and the 99 of the line without an article would show up as a wrong sum or an extra
    // row.
    ASSERT_EQ(goods.size(), 2u);
    EXPECT_EQ(goods[0].classe + L("/") + goods[0].sclasse, L("VITERIA/VITI M6"));
    EXPECT_EQ(goods[0].quantity, Decimal::fromString(L("15")));
    EXPECT_EQ(goods[1].classe + L("/") + goods[1].sclasse, L("VITERIA/VITI M8"));
    EXPECT_EQ(goods[1].quantity, Decimal::fromString(L("4")));
}

TEST_F(TransportSheetTest, ASelectionThatCannotBeListedIsRefusedNamingItsField) {
    // Each case spoils one thing in a valid selection, so the message and the field it names can
    // be put down to that change. A missing carrier and an unknown one get the same answer.
    const struct {
        const char* what;
        std::function<void(TransportSelection&)> change;
        const char* message;
        const char* field;
    } cases[] = {
        {"unknown customer", [](TransportSelection& s) { s.party = L("C9"); }, "Selezionare il cliente !",
         "party"},
        {"no carrier", [](TransportSelection& s) { s.carrier.clear(); }, "Selezionare il vettore !",
         "carrier"},
        {"unknown carrier", [](TransportSelection& s) { s.carrier = L("V9"); }, "Selezionare il vettore !",
         "carrier"},
        {"start after end", [](TransportSelection& s) { s.from = QDate(2026, 6, 1); },
         "La data iniziale (01/06/2026) è successiva alla finale (31/05/2026) !", "from"},
        {"no type", [](TransportSelection& s) { s.types.clear(); }, "Nessun documento selezionato !!!",
         "types"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TransportSelection s = may();
        c.change(s);
        const auto refused = CheckTransportSelection(*dm, s);
        // The refusal is dereferenced below, so the test has to stop here when there is none.
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->message, L(c.message));
        EXPECT_EQ(refused->field, L(c.field));
    }
    // The unchanged selection is accepted, which shows that the refusals above come from the
    // changes.
    EXPECT_FALSE(CheckTransportSelection(*dm, may()).has_value());
}

TEST_F(TransportSheetTest, MoreThanTwoHundredDocumentsListTheFirstTwoHundred) {
    // Adds 201 notes, A0000 to A0200, in one statement run by the server. The zero padding makes
    // the order of the numbers as text the same as their numeric order.
    tdb->exec(L("execute block as declare i int = 0; begin while (i < 201) do begin "
                "insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, C_VETTORE) values "
                "('DDT', 'C1', 'N', '2026-04-10', 'A' || lpad(:i, 4, '0'), 'V1'); i = i + 1; end end"));
    TransportSelection s = may();
    // Moving the start to 1 April keeps the three May notes in range too, so 204 documents match
    // and 200 may be returned.
    s.from = QDate(2026, 4, 1);
    const TransportDocuments found = ListTransportDocuments(*dm, s);
    EXPECT_EQ(found.rows.size(), 200u);
    EXPECT_TRUE(found.truncated);
    // The 200th number counted from A0000 is A0199, so the April notes come before those of May
    // and it is the end of the list that is cut.
    EXPECT_EQ(found.rows.back().number, L("A0199"));
}

TEST_F(TransportSheetTest, TheFormListsPicksAndPreviewsTheSheet) {
    TransportSheetForm form(*dm);
    form.show();
    auto* types = part<QListWidget>(&form, "CLBTipi");
    ASSERT_GT(types->count(), 0);
    bool deliveryNotesTicked = false;
    // The entry is looked up by the code in braces at the end of its text, not by position. The
    // test never ticks it, so the tick must be the form's own initial state.
    for (int i = 0; i < types->count(); ++i)
        if (types->item(i)->text().endsWith(L("{DDT}")))
            deliveryNotesTicked = types->item(i)->checkState() == Qt::Checked;
    EXPECT_TRUE(deliveryNotesTicked);
    part<QDateEdit>(&form, "MeDaData")->setDate(QDate(2026, 5, 1));
    auto* party = part<QLineEdit>(&form, "EditC_Clifor");
    party->setText(L("C1"));

    // No carrier: refused, the cursor on it.
    click(&form, "BBVisualizza");
    EXPECT_EQ(Messages::lastText(), L("Selezionare il vettore !"));
    // The form is asked for its own focus widget, which Qt keeps even when the window is not the
    // active one. This test merely shows the form, so the application-wide focus could be empty.
    EXPECT_EQ(form.focusWidget(), part<QLineEdit>(&form, "EditC_Vettore"));
    part<QLineEdit>(&form, "EditC_Vettore")->setText(L("V1"));
    click(&form, "BBVisualizza");
    auto* grid = part<QTableWidget>(&form, "GrDocumenti");
    ASSERT_EQ(grid->rowCount(), 3);

    // Nothing picked: refused.
    Messages::clear();
    // The messages were cleared just before, so the text read next can come from this click alone.
    click(&form, "BBStampa");
    EXPECT_EQ(Messages::lastText(), L("Selezionare almeno un documento !"));
    EXPECT_TRUE(previewed.empty());

    // The second and third picked with the space bar, the principal is the customer.
    grid->setFocus();
    // Rows count from zero, so 1 and 2 are delivery notes 2 and 3. The space bar acts on the
    // current cell's row, which is why the cell is set before each key.
    for (int row : {1, 2}) {
        grid->setCurrentCell(row, 0);
        QTest::keyClick(grid, Qt::Key_Space);
    }
    EXPECT_FALSE(form.documents()[0].selected);
    EXPECT_TRUE(form.documents()[1].selected && form.documents()[2].selected);
    part<QCheckBox>(&form, "CBCommittente")->setChecked(true);
    // The answer to the notes dialog has to be arranged before the click that opens it, because
    // the click does not return while the modal dialog is open.
    whenModal<TransportSheetNotesDialog>([](TransportSheetNotesDialog* d) {
        typeIn(d, "EditLuogoScarico", L("Como"));
        typeIn(d, "EditIstruzioni", L("Consegna entro le 12"));
        QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
    });
    click(&form, "BBStampa");
    ASSERT_EQ(previewed.size(), 1u);
    const QStringList sheet = texts(previewed[0]);
    EXPECT_EQ(previewed[0].name, L("STAMPA SCHEDA DI TRASPORTO"));
    EXPECT_TRUE(sheet.contains(L("AUTOTRASPORTI VERDI SRL"))) << sheet.join(L("|")).toStdString();
    EXPECT_TRUE(sheet.contains(L("FERRAMENTA ROSSI SNC"))) << sheet.join(L("|")).toStdString();
    // Note 1 was left unpicked, so the reference text has to start at note 2.
    EXPECT_TRUE(sheet.contains(L("(Rf.Doc. 2-12/05/26 3-20/05/26)"))) << sheet.join(L("|")).toStdString();
    // Goods: 5 + 7 of M6, 4 of M8.
    const int m6 = sheet.indexOf(L("12,00"));
    // The index must be above zero, not just found, because the next check reads the text before
    // it.
    EXPECT_GT(m6, 0) << sheet.join(L("|")).toStdString();
    // The class is expected directly before its quantity, which ties the 12,00 to a goods row and
    // not to some other number on the sheet.
    EXPECT_EQ(sheet.at(m6 - 1), L("VITERIA"));
    EXPECT_TRUE(sheet.contains(L("4,00"))) << sheet.join(L("|")).toStdString();
    // What was typed on the sheet, and offered again for the next one.
    EXPECT_TRUE(sheet.contains(L("Como"))) << sheet.join(L("|")).toStdString();
    EXPECT_TRUE(sheet.contains(L("Consegna entro le 12"))) << sheet.join(L("|")).toStdString();
    QString offered;
    // The second time, the dialog is opened to read what it offers and is then rejected. This
    // covers two rules at once: the earlier instructions come back, and leaving the dialog
    // previews nothing.
    whenModal<TransportSheetNotesDialog>([&offered](TransportSheetNotesDialog* d) {
        offered = part<QLineEdit>(d, "EditIstruzioni")->text();
        d->reject();
    });
    click(&form, "BBStampa");
    EXPECT_EQ(offered, L("Consegna entro le 12"));
    EXPECT_EQ(previewed.size(), 1u) << "left with Annulla, nothing previewed";

    // A new from-date clears what was listed.
    part<QDateEdit>(&form, "MeDaData")->setDate(QDate(2026, 5, 2));
    // The rows belong to the period they were listed for, so a change of date has to empty the
    // grid. With nothing left to pick, the print button is disabled as well.
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_FALSE(part<QPushButton>(&form, "BBStampa")->isEnabled());
}

TEST_F(TransportSheetTest, TheSheetNamesTheCarrierItWasListedForAndStatesQuantitiesUnrounded) {
    // The second carrier needs a name on file: without one, the later check that this name is not
    // on the sheet would prove nothing.
    tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('V2', 'TRASPORTI NERI SNC')"));
    // Three decimals are needed here: at the two decimals that whole quantities show, such as
    // 4,00, this one would lose its last digit.
    note("5", QDate(2026, 5, 25), "V1", {{"VITE-M8", "2.125"}});
    TransportSheetForm form(*dm);
    showActive(&form);
    part<QDateEdit>(&form, "MeDaData")->setDate(QDate(2026, 5, 1));
    typeIn(&form, "EditC_Clifor", L("C1"));
    typeIn(&form, "EditC_Vettore", L("V1"));
    click(&form, "BBVisualizza");
    // The notes are 1, 2, 3 and the new 5. Row 3 is read and toggled next, so the test stops here
    // if it is missing.
    ASSERT_EQ(form.documents().size(), 4u) << Messages::lastText().toStdString();
    ASSERT_EQ(form.documents()[3].number, L("5"));
    form.toggleRow(3);
    // The carrier's field changed after the listing: the notes listed are still V1's.
    typeIn(&form, "EditC_Vettore", L("V2"));
    whenModal<TransportSheetNotesDialog>([](TransportSheetNotesDialog* d) {
        QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
    });
    click(&form, "BBStampa");
    ASSERT_EQ(previewed.size(), 1u);
    const QStringList sheet = texts(previewed[0]);
    // The name printed must come from the carrier used for the listing, not from what the field
    // holds when the print button is pressed.
    EXPECT_TRUE(sheet.contains(L("AUTOTRASPORTI VERDI SRL"))) << sheet.join(L("|")).toStdString();
    EXPECT_FALSE(sheet.contains(L("TRASPORTI NERI SNC"))) << sheet.join(L("|")).toStdString();
    EXPECT_TRUE(sheet.contains(L("2,125"))) << sheet.join(L("|")).toStdString();
}

TEST_F(TransportSheetTest, ManyDocumentsPrintEveryReferenceWithinTheSheetsWidth) {
    TransportSelection s = may();
    std::vector<TransportDocument> documents;
    // Forty references are far too many for one printed line. The numbers run from 2026/1000 to
    // 2026/1039, and the remainder keeps the days between 1 and 28: index 27 gives 28 May and
    // index 28 starts again at 1 May. The documents exist in memory only and are handed straight
    // to the builder.
    for (int i = 0; i < 40; ++i) {
        TransportDocument d;
        d.tipo = L("DDT");
        d.number = L("2026/%1").arg(1000 + i);
        d.date = QDate(2026, 5, 1 + i % 28);
        d.selected = true;
        documents.push_back(d);
    }
    const TransportSheetData data = BuildTransportSheetData(*dm, s, false, documents);
    const report::ReportDocument sheet = TransportSheetReport(data).build();
    QStringList printed;
    for (const auto& band : sheet.detail)
        for (const auto& item : band.items)
            if (item.text.startsWith(L("(Rf.Doc.")) || item.text.startsWith(L("2026/"))) {
                // The first piece starts with the opening "(Rf.Doc." and a continuation starts
                // with a document number. A piece that began in the middle of a reference would
                // not be collected, and the final comparison would fail.
                printed << item.text;
                // The width is measured in the item's own font and in millimetres, and compared
                // with the rectangle the item is printed in.
                EXPECT_LE(report::TextWidthMm(item.text, item.font), item.rect.width())
                    << item.text.toStdString();
            }
    // More than one piece proves that the text was really divided; otherwise the width check would
    // say little about wrapping.
    EXPECT_GT(printed.size(), 1);
    // Joined with single spaces, the pieces must give back the whole text, so no reference is
    // lost, repeated or cut in two.
    EXPECT_EQ(printed.join(L(" ")), data.documentsText);
}

TEST_F(TransportSheetTest, EachRefusalOfTheFormNamesItsFieldAndWritesNothing) {
    // Puts the row counts of six tables into one text such as "5/7/1/…", so a single comparison
    // covers them all and a failure shows which count moved.
    const auto written = [this] {
        QStringList out;
        for (const char* table : {"FTESS", "FDETS", "FANAF", "FANAC", "FART2", "FTIPDOC"})
            out << QString::number(tdb->query(L("select * from ") + L(table)).size());
        return out.join(L("/"));
    };
    const QString before = written();
    // `print` goes on to the print button after listing, and `pick` first selects a row and
    // cancels the notes dialog. An empty message means that nothing may be said, and a null
    // `focus` skips the cursor check.
    const struct {
        const char* what;
        const char* carrier;
        QDate from;
        bool print;
        bool pick;
        const char* message;
        const char* focus;
    } cases[] = {
        {"no carrier chosen", "", QDate(2026, 5, 1), false, false, "Selezionare il vettore !",
         "EditC_Vettore"},
        {"a carrier that does not exist", "V9", QDate(2026, 5, 1), false, false, "Selezionare il vettore !",
         "EditC_Vettore"},
        {"start after end", "V1", QDate(2026, 6, 1), false, false,
         "La data iniziale (01/06/2026) è successiva alla finale (31/05/2026) !", "MeDaData"},
        {"printing with no document selected", "V1", QDate(2026, 5, 1), true, false,
         "Selezionare almeno un documento !", "GrDocumenti"},
        {"the sheet's notes left with Annulla", "V1", QDate(2026, 5, 1), true, true, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case keeps the dates, picks and listed rows of one case out of the
        // next.
        TransportSheetForm form(*dm);
        showActive(&form);
        part<QDateEdit>(&form, "MeDaData")->setDate(c.from);
        typeIn(&form, "EditC_Clifor", L("C1"));
        typeIn(&form, "EditC_Vettore", L(c.carrier));
        Messages::clear();
        click(&form, "BBVisualizza");
        if (c.print) {
            // The listing has to succeed first, or a refusal seen later could come from it and not
            // from the print button.
            ASSERT_EQ(part<QTableWidget>(&form, "GrDocumenti")->rowCount(), 3)
                << Messages::lastText().toStdString();
            if (c.pick) {
                form.toggleRow(0);
                whenModal<TransportSheetNotesDialog>([](TransportSheetNotesDialog* d) {
                    Messages::clear(); // what opening the window said about its pictures
                    // Something is typed before cancelling, so the case covers a dialog left with
                    // unsaved text and not just an untouched one.
                    typeIn(d, "EditOsservazioni", L("non stampare"));
                    QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                });
            }
            click(&form, "BBStampa");
        } else {
            EXPECT_EQ(part<QTableWidget>(&form, "GrDocumenti")->rowCount(), 0);
        }
        EXPECT_EQ(Messages::lastText(), L(c.message));
        if (c.focus) {
            // Here the application-wide focus is checked, which needs an active window; that is
            // why the form is opened with `showActive`.
            EXPECT_EQ(QApplication::focusWidget(), part<QWidget>(&form, c.focus));
        }
        EXPECT_TRUE(previewed.empty());
        EXPECT_EQ(written(), before);
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
