// Invoice lines in the editor's session (entry, limits of a stored invoice, taxable total) and
// the delivery notes a deferred invoice takes.
#include "documents/InvoiceImport.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleCard.h"
#include "articles/Warehouses.h"
#include "documents/DocumentTotals.h"
#include "documents/DocumentTypeRows.h"
#include "documents/InvoiceSession.h"
#include "partners/BillingMonths.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// The clock is fixed at the first date and the delivery notes carry the second, which is why the
// expected reference texts end in 02/03/2026.
const QDate ImportToday(2026, 3, 10);
const QDate ImportNoteDate(2026, 3, 2);

// One delivery-note line: article (empty: descriptive), quantity, net price, amount.
struct NoteLine {
    const char* article;
    const char* qty;
    const char* price;
    // Given by the test and not worked out from quantity and price, so a line of quantity 0 can
    // still carry an amount of 3.
    const char* amount;
};

// Fills the database with the least an import needs: a stock causal, a warehouse, three document
// types, two VAT codes, one customer and four articles. A test stores a note with storeNote, opens
// an invoice with startInvoice, passes both to ImportDeliveryNote and compares the outcome through
// lineTexts.
class InvoiceImportTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The clock is fixed before any row is made, because the warehouse and article rows below
        // take their time from it and invoices started later are expected to carry ImportToday.
        Clock::setFixed(QDateTime(ImportToday, QTime(9, 5, 0)));
        // Settings are global to the program. The copy lets a test change RigheZeroInFattura
        // without the change reaching the tests that run after it.
        saved_ = Settings();
        tdb->exec(L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('VE', 'VENDITA')"));
        tdb->exec(L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                    "values ('VE', 1, 'SCA', 'GF-CMP')"));
        records::TTABMAGRecord main = NewWarehouse(Clock::now());
        main.TG_CODICE_MAG = L("GF-CMP");
        main.TG_DESCR = L("MAGAZZINO PRINCIPALE");
        main.TG_STABILIMENTO = L("SEDE");
        ASSERT_EQ(InsertWarehouse(*dm, main), QString());

        docType("DDT", "BOL", {{"MOVIMAG", "S"}, {"CAUSALE", "VE"}});
        // FAD takes DDT notes and moves no stock; FAI moves stock itself under causal VE. The
        // tests of modifications depend on this difference.
        docType("FAD", "FAT", {{"DOCUMENTA", "DDT"}, {"DOCUMENTATO", "S"}});
        docType("FAI", "FAT", {{"MOVIMAG", "S"}, {"CAUSALE", "VE"}});
        // Code, kind, rate and description. The rate is bound as a decimal, and the 0 of E8 is
        // what later gives the exempt expense line its rate.
        const char* codes[][4] = {{"22", "AL", "22", "IVA 22%"}, {"E8", "ES", "0", "NON IMPONIBILE ART. 8"}};
        for (const auto& c : codes)
            tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values (?, ?, ?, ?)"),
                      {L(c[0]), L(c[1]), QVariant::fromValue(D(c[2])), L(c[3])});
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                    "('C1', 'ROSSI SRL', '', 'N')"));
        // The second value goes to PRODUZ_PROPRIA and is all that sets the articles apart besides
        // code and description: T makes KIT an article the import leaves out, D makes NOTA a text
        // article whose line stays editable.
        for (const auto& [code, kind] :
             {std::pair{"ART1", "C"}, {"ART2", "C"}, {"KIT", "T"}, {"NOTA", "D"}}) {
            records::TFART2Record a = NewArticleRow(Clock::now());
            a.CODART = L(code);
            a.DESCART = L("ARTICOLO ") + L(code);
            a.PRODUZ_PROPRIA = L(kind);
            ASSERT_EQ(InsertArticleRow(*dm, a), QString());
        }
        // Drops whatever the preparation reported, so that lastText() in a test speaks of the
        // import alone.
        Messages::clear();
    }
    void TearDown() override {
        Settings() = saved_;
        Clock::reset();
        DataModuleTest::TearDown();
    }

    void docType(const char* code, const char* shortKind,
                 std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("DOCUMENTO ") + L(code));
        row.set(L("TIPOFORM"), L(shortKind));
        row.set(L("TIPOSHORT"), L(shortKind));
        row.set(L("REPORT"), L(shortKind));
        row.set(L("CF"), L("C"));
        row.set(L("NUME"), L(code));
        row.set(L("FLGINT1"), 2);
        row.set(L("DOCUMENTATO"), L("N"));
        // Applied after the defaults, so a type can override them: FAD turns DOCUMENTATO from N
        // into S this way. A column named twice keeps its last value.
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        // A fatal assertion ends just this helper, but since it is called from SetUp, googletest
        // then skips the test body.
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString()) << code;
    }

    // A delivery note as its save leaves it, through the records' writers.
    PickedNote storeNote(const char* number, const std::vector<NoteLine>& lines,
                         const std::function<void(records::TFTESSRecord&)>& head = {}) {
        records::TFTESSRecord h;
        h.TIPO = L("DDT");
        h.C_CLIFOR = L("C1");
        h.DOCUMENTATA = L("N");
        h.D_DOCUMENTO = ImportNoteDate.startOfDay();
        h.N_DOCUMENTO = L(number);
        h.NAZIONALITA = L("N");
        h.RIF_BANCA = L("V");
        // The callback runs once the defaults are in place and before the insert, so it can
        // replace a default or add values such as expenses, payment and discount. The lines below
        // copy their key from the head as the callback left it.
        if (head) head(h);
        // Head and lines go in under one transaction, so the note is stored whole or not at all.
        TransactionScope scope(*dm);
        records::insertRow(scope.db(), scope.tx(), L("FTESS"), records::rowOf(h));
        int progressive = 0;
        for (const NoteLine& l : lines) {
            records::TFDETSRecord d;
            d.TIPO = h.TIPO;
            d.C_CLIFOR = h.C_CLIFOR;
            d.DOCUMENTATA = L("N");
            d.D_DOCUMENTO = h.D_DOCUMENTO;
            d.N_DOCUMENTO = h.N_DOCUMENTO;
            d.PROGRESSIVO = ++progressive;
            d.CODART = L(l.article);
            // Tests the first character, so an empty article code makes a descriptive line with a
            // fixed text. The tests look for that text again in the invoice.
            d.DESCART = *l.article ? L("ARTICOLO ") + L(l.article) : L("CONSEGNA AL PIANO");
            d.QTA = D(l.qty);
            d.LIST_NETTO = D(l.price);
            d.IMPORTO = D(l.amount);
            // Each line has 22% VAT, the descriptive ones included, so a priced text line counts
            // towards the VAT of the expected totals.
            d.IVA = D("22");
            d.COD_IVA = L("22");
            records::insertRow(scope.db(), scope.tx(), L("FDETS"), records::rowOf(d));
        }
        // EXPECT and not ASSERT, because a fatal assertion can be used only in a function
        // returning void.
        EXPECT_EQ(scope.commit(), QString());
        // The key under which the note was just stored, in the form ImportDeliveryNote takes; the
        // three values after the number stay empty.
        return {L("DDT"), L("C1"), ImportNoteDate, L(number), QString(), QString(), QString()};
    }

    // Opens a new invoice for customer C1. The type must be one that docType has stored, since the
    // result of GetTipoDoc is dereferenced at once. The party is set before PartyLeft, and
    // PartyChanged runs only when PartyLeft returned false; either one returning true makes the
    // invoice ready for lines.
    bool startInvoice(InvoiceSession& s, const char* type = "FAD") {
        if (!s.StartNew(*GetTipoDoc(*dm, L(type)))) return false;
        s.setField(L("C_CLIFOR"), L("C1"));
        return s.PartyLeft() || s.PartyChanged();
    }

    // The invoice's lines: "article qty amount" or the descriptive text.
    QStringList lineTexts(InvoiceSession& s) {
        // The rows are read again first, so the comparison is with what is stored and not with an
        // earlier state of the list.
        s.RefreshLines();
        QStringList out;
        for (const db::Row& r : s.lines().rows()) {
            const QString code = r.text(L("CODART")).trimmed();
            // An empty code with an amount still takes the second form, so a priced text line of 3
            // reads " 0 3" with a leading space. Normalizing drops trailing zeros, which keeps the
            // column's decimals out of the expected texts.
            out << (code.isEmpty() && r.decimal(L("IMPORTO")).isZero()
                        ? r.text(L("DESCART")).trimmed()
                        : code + L(" ") + r.decimal(L("QTA")).normalized().toString() + L(" ") +
                              r.decimal(L("IMPORTO")).normalized().toString());
        }
        return out;
    }

    // A customer with years of invoiced delivery notes: taking this month's note reads the note,
    // not the years.
    void expectTheNoteReadAlone() {
        // The block below makes 300 heads, A0 to A299, with four lines each, so 1200 lines. They
        // are already invoiced (flag S) and dated one per day from 30 to 329 days before 2 March
        // 2026, the first on 31 January.
        constexpr int earlier = 300;
        tdb->exec(
            QStringLiteral(
                "execute block as declare i int = 0; declare j int; declare d date; begin while (i < %1) "
                "do begin d = dateadd(-(30 + :i) day to date '2026-03-02'); insert into FTESS (TIPO, "
                "C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, NAZIONALITA) values ('DDT', 'C1', 'S', "
                ":d, 'A' || :i, 'N'); j = 1; while (j <= 4) do begin insert into FDETS (TIPO, C_CLIFOR, "
                "DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, QTA, LIST_NETTO, IMPORTO, IVA, "
                "COD_IVA) values ('DDT', 'C1', 'S', :d, 'A' || :i, :j, 'ART1', 1, 5, 5, 22, '22'); "
                "j = j + 1; end i = i + 1; end end")
                .arg(earlier));
        const PickedNote picked = storeNote("7", {{"ART1", "2", "5", "10"}, {"ART2", "1", "10", "10"}});
        InvoiceSession s(*dm);
        ASSERT_TRUE(startInvoice(s));
        // Rows read from the two document tables together. The figure is used only as a difference
        // between two calls.
        const auto read = [&] {
            return test::RowsRead(*tdb, *dm, L("FTESS")) + test::RowsRead(*tdb, *dm, L("FDETS"));
        };
        // Taken once the invoice is open, so that the reads made by starting it do not count
        // against the import.
        const qint64 before = read();
        ASSERT_TRUE(ImportDeliveryNote(s, picked, {})) << Messages::lastText().toStdString();
        // The limit is 300 / 10 = 30 rows. The note itself has one head and two lines, which
        // leaves room for some repeated reads, while a walk through the customer's heads alone
        // would take 300.
        EXPECT_LT(read() - before, earlier / 10);
        EXPECT_EQ(lineTexts(s), (QStringList{L(">DDT n.7 del 02/03/2026"), L("ART1 2 10"), L("ART2 1 10")}));
    }

    ProgramSettings saved_;
};

TEST_F(InvoiceImportTest, NoteLinesAreCopiedOrGroupedByArticlePriceAndVat) {
    const std::vector<NoteLine> note = {{"ART2", "1", "10", "10"},
                                        {"ART1", "2", "5", "10"},
                                        {"", "0", "3", "3"}, // a priced descriptive line is never grouped
                                        {"ART1", "3", "5", "15"},
                                        {"ART1", "1", "6", "6"}};
    const QString ref = L(">DDT n.7 del 02/03/2026");
    // Ungrouped, the note's order is kept. Grouped, the two ART1 lines at price 5 become one of 2
    // + 3 = 5 pieces and 10 + 15 = 25, ART1 at price 6 stays apart, and the priced text line comes
    // before the articles, which follow by code and price.
    struct Case {
        bool group;
        QStringList lines;
    } cases[] = {
        {false, {ref, L("ART2 1 10"), L("ART1 2 10"), L(" 0 3"), L("ART1 3 15"), L("ART1 1 6")}},
        {true, {ref, L(" 0 3"), L("ART1 5 25"), L("ART1 1 6"), L("ART2 1 10")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // Both cases store a note 7 with the same key, so the note and the invoice of the case
        // before have to be gone first.
        tdb->exec(L("delete from FDETS"));
        tdb->exec(L("delete from FTESS"));
        const PickedNote picked = storeNote("7", note);
        InvoiceSession s(*dm);
        ASSERT_TRUE(startInvoice(s));
        InvoiceImportOptions options;
        options.groupEqualArticles = c.group;
        ASSERT_TRUE(ImportDeliveryNote(s, picked, options)) << Messages::lastText().toStdString();
        EXPECT_EQ(lineTexts(s), c.lines);
        // Every line takes the head's key and names the note it came from.
        for (const db::Row& r : s.lines().rows()) {
            EXPECT_EQ(r.text(L("DOCUMENTATA")).trimmed(), L("S"));
            EXPECT_EQ(r.text(L("TIPORD")).trimmed() + r.text(L("NUMORD")).trimmed(), L("DDT7"));
            EXPECT_EQ(r.date(L("DA_DOCUMENTO")), ImportNoteDate);
        }
        // 10 + 10 + 3 + 15 + 6 = 44, and 22% of it is 9.68, which gives 53.68. Grouping must not
        // change either figure, and the reference line adds nothing.
        EXPECT_EQ(s.head().decimal(L("TOT_IMPONIBILE")), D("44"));
        EXPECT_EQ(s.head().decimal(L("TOT_DOCUMENTO")), D("53.68"));
        ASSERT_EQ(s.sourceNotes().size(), 1u);
        EXPECT_EQ(s.sourceNotes().front().number, L("7"));
        s.Close();
    }
}

TEST_F(InvoiceImportTest, TakingANoteReadsItsOwnRowsNotTheCustomersYears) {
    expectTheNoteReadAlone();
}

// A database made before the documents were indexed by their key without the flag gets the
// indexes by migration.
TEST_F(InvoiceImportTest, AnOlderDatabaseGetsTheDocumentKeyIndexesByMigration) {
    // Without these two indexes the database is as it was before the migration. The same limit on
    // rows read then has to hold again once the migration has run.
    tdb->exec(L("drop index FTESS_DOC"));
    tdb->exec(L("drop index FDETS_DOC"));
    tdb->applyMigration(L("0109_document_key_indexes.sql"));
    expectTheNoteReadAlone();
}

// A price made from a cost of 10 and a markup of 25%: lines of 100 and 20 pieces at 12.50.
TEST_F(InvoiceImportTest, LargeAmountsAddUpInTheRunningTotal) {
    const PickedNote picked =
        storeNote("30", {{"ART1", "100", "12.5", "1250"}, {"ART1", "20", "12.5", "250"}});
    // The note is stored once for both rounds: an invoice that takes it and is closed without a
    // save leaves it available to the next one.
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group);
        InvoiceSession s(*dm);
        ASSERT_TRUE(startInvoice(s));
        InvoiceImportOptions options;
        options.groupEqualArticles = group;
        ASSERT_TRUE(ImportDeliveryNote(s, picked, options)) << Messages::lastText().toStdString();
        // Both lines agree in article, price and VAT, so grouping makes one line of 120 pieces;
        // the reference line is counted in both figures.
        EXPECT_EQ(lineTexts(s).size(), group ? 2 : 3);
        // 1250 + 250 = 1500, and with 22% VAT 1500 + 330 = 1830, whether the lines were grouped or
        // not.
        EXPECT_EQ(s.head().decimal(L("TOT_IMPONIBILE")), D("1500"));
        EXPECT_EQ(s.head().decimal(L("TOT_DOCUMENTO")), D("1830"));
        // The running total has the decimals of its column.
        EXPECT_LE(s.head().decimal(L("TOT_DOCUMENTO")).scale(), 4);
        s.Close();
    }
}

TEST_F(InvoiceImportTest, ANoteIsTakenOnce) {
    const PickedNote picked = storeNote("31", {{"ART1", "2", "5", "10"}});
    InvoiceSession s(*dm);
    ASSERT_TRUE(startInvoice(s));
    ASSERT_TRUE(ImportDeliveryNote(s, picked, {}));
    const QStringList once = lineTexts(s);
    // The refusal comes from the list of notes this session has taken, as nothing has been saved
    // yet. It must add neither article lines nor a second reference line, and the note stays
    // listed once.
    EXPECT_FALSE(ImportDeliveryNote(s, picked, {}));
    EXPECT_EQ(Messages::lastText(),
              QStringLiteral("Bolla n.31 del 02/03/2026 già acquisita nel documento !"));
    EXPECT_EQ(lineTexts(s), once);
    EXPECT_EQ(s.head().decimal(L("TOT_IMPONIBILE")), D("10"));
    EXPECT_EQ(s.sourceNotes().size(), 1u);
}

// Amounts beyond what the invoice's total holds: the import fails and leaves nothing behind, so
// that the note is neither invoiced empty at save nor hidden from the next pick.
TEST_F(InvoiceImportTest, AFailedImportLeavesNeitherLinesNorTheNoteTaken) {
    // Each line can be stored by itself; the sum is too much. Ninety lines of 9,000,000,000,000
    // make 810,000,000,000,000, and 988,200,000,000,000 with 22% VAT.
    const std::vector<NoteLine> huge(90, NoteLine{"ART1", "1", "9000000000000", "9000000000000"});
    const PickedNote tooLarge = storeNote("33", huge);
    const PickedNote fine = storeNote("34", {{"ART1", "1", "5", "5"}});
    InvoiceSession s(*dm);
    ASSERT_TRUE(startInvoice(s));
    EXPECT_FALSE(ImportDeliveryNote(s, tooLarge, {}));
    EXPECT_TRUE(Messages::lastText().startsWith(L("ERRORE INTERNO:"))) << Messages::lastText().toStdString();
    // The reference line has to disappear with the article lines, so the comparison is with an
    // empty list.
    EXPECT_EQ(lineTexts(s), QStringList());
    EXPECT_TRUE(s.sourceNotes().empty());
    // The same session goes on to take another note, which shows that the failure left it in
    // working order and not just empty.
    ASSERT_TRUE(ImportDeliveryNote(s, fine, {}));
    EXPECT_EQ(lineTexts(s), (QStringList{L(">DDT n.34 del 02/03/2026"), L("ART1 1 5")}));
    EXPECT_EQ(s.sourceNotes().size(), 1u);
}

TEST_F(InvoiceImportTest, ZeroPriceTextLinesFollowTheSettingAndKitsAreNeverInvoiced) {
    // One line for each rule: a plain article, a text without price, a kit with an amount, and an
    // article with neither quantity nor amount. The last one shows that the setting concerns text
    // lines and not zero lines in general.
    const std::vector<NoteLine> note = {
        {"ART1", "1", "4", "4"}, {"", "0", "0", "0"}, {"KIT", "1", "9", "9"}, {"ART2", "0", "0", "0"}};
    const QString ref = L(">DDT n.8 del 02/03/2026");
    struct Case {
        // Setting 1 keeps the text line without price; 0 and 2 both leave it out. The kit is
        // missing in all three cases although it has an amount of 9.
        int setting;
        QStringList lines;
    } cases[] = {
        {0, {ref, L("ART1 1 4"), L("ART2 0 0")}},
        {1, {ref, L("ART1 1 4"), L("CONSEGNA AL PIANO"), L("ART2 0 0")}},
        {2, {ref, L("ART1 1 4"), L("ART2 0 0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        tdb->exec(L("delete from FDETS"));
        tdb->exec(L("delete from FTESS"));
        // Has to be set before the import, which decides on the lines as it takes them. TearDown
        // puts the saved settings back.
        Settings().RigheZeroInFattura = c.setting;
        const PickedNote picked = storeNote("8", note);
        InvoiceSession s(*dm);
        ASSERT_TRUE(startInvoice(s));
        ASSERT_TRUE(ImportDeliveryNote(s, picked, {}));
        EXPECT_EQ(lineTexts(s), c.lines);
        s.Close();
    }
}

TEST_F(InvoiceImportTest, ATaxedExpenseLineCarriesItsTaxableAmountAndTheTotalsAddTheVat) {
    // The expenses are put on the note's head, one with VAT and one exempt; the import has to turn
    // each of them into an invoice line.
    const PickedNote picked = storeNote("9", {{"ART1", "1", "50", "50"}}, [](records::TFTESSRecord& h) {
        h.SPESE_IVA = D("100");
        h.TIP_SPESAI = L("TRASPORTO");
        h.COD_IVAI = L("22");
        h.SPESE_NOIVA = D("5");
        h.TIP_SPESAN = L("IMBALLO");
        h.COD_IVAN = L("E8");
    });
    InvoiceSession s(*dm);
    ASSERT_TRUE(startInvoice(s));
    ASSERT_TRUE(ImportDeliveryNote(s, picked, {}));
    s.RefreshLines();
    const auto& rows = s.lines().rows();
    // Reference line, article, exempt expense, taxed expense. The exempt one comes first, and the
    // fixed indexes below depend on that order.
    ASSERT_EQ(rows.size(), 4u);
    const db::Row& exempt = rows[2];
    const db::Row& taxed = rows[3];
    EXPECT_EQ(exempt.text(L("DESCART")).trimmed(), L("SPESE DI IMBALLO"));
    EXPECT_EQ(exempt.decimal(L("IMPORTO")), D("5"));
    EXPECT_TRUE(exempt.decimal(L("IVA")).isZero());
    EXPECT_EQ(exempt.text(L("COD_IVA")).trimmed(), L("E8"));
    EXPECT_EQ(taxed.text(L("DESCART")).trimmed(), L("SPESE DI TRASPORTO"));
    EXPECT_EQ(taxed.text(L("UNMISURA")).trimmed(), L("NR."));
    EXPECT_EQ(taxed.decimal(L("LIST_NETTO")), D("100"));
    // The line carries the 100 of the head as its taxable amount, not the 122 it comes to with
    // VAT. Otherwise the calculation below would add the VAT twice.
    EXPECT_EQ(taxed.decimal(L("IMPORTO")), D("100"));
    EXPECT_EQ(taxed.decimal(L("IVA")), D("22"));

    // Runs the stored lines through the totals calculator as well, so that the lines are proved
    // usable outside the session that made them. The head is set first, with the session's
    // currency, then the lines are added, and the totals can be read only after ComputeTotals.
    DocumentTotals calc(*dm);
    records::TFTESSRecord head;
    head.VALUTA = s.field(L("VALUTA"));
    calc.InitFromTess(head);
    for (const db::Row& r : rows) {
        records::TFDETSRecord line;
        line.IMPORTO = r.decimal(L("IMPORTO"));
        line.IVA = r.decimal(L("IVA"));
        calc.AddDettaglio(line);
    }
    calc.ComputeTotals();
    EXPECT_EQ(calc.TotIva(), D("33")); // 22% of 50 + 100
    // 50 + 5 + 100 = 155 taxable and exempt together, plus 33 of VAT. The session's TOT_IMPONIBILE
    // below is the same 155, so it includes the exempt amount.
    EXPECT_EQ(calc.TotDocumento(), D("188"));
    EXPECT_EQ(s.head().decimal(L("TOT_IMPONIBILE")), D("155"));
}

TEST_F(InvoiceImportTest, ADeclarationOfIntentIsTestedAtTheInvoiceDate) {
    // Makes sure the customer has a row in this table before it is read and changed; UpdateFanmf
    // then works on the row that was read.
    ASSERT_TRUE(EnsureFanmf(*dm, L("C1")));
    auto row = ReadFanmf(*dm, L("C1"));
    ASSERT_TRUE(row);
    // Valid from April: not today, but at the date of an invoice dated in April.
    row->A_LETT_INTENTO = 1;
    row->A_D_INIZ_L_INTENTO = QDate(2026, 4, 1).startOfDay();
    row->A_D_FINE_L_INTENTO = QDate(2026, 12, 31).startOfDay();
    ASSERT_EQ(UpdateFanmf(*dm, *row), QString());
    const PickedNote picked = storeNote("10", {{"ART1", "1", "4", "4"}});
    // While the declaration is valid, the line gets rate 0 and an empty VAT code in place of the
    // note's 22. The clock stays at 10 March in both cases, so the invoice date alone makes the
    // difference.
    struct Case {
        QDate invoiceDate;
        const char* vat;
        const char* code;
    } cases[] = {{QDate(2026, 4, 15), "0", ""}, {ImportToday, "22", "22"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invoiceDate.toString().toStdString());
        InvoiceSession s(*dm);
        ASSERT_TRUE(startInvoice(s));
        // Comes before the import, because the VAT of a line is settled when the line is taken
        // from the note.
        s.DateChanged(c.invoiceDate);
        ASSERT_TRUE(ImportDeliveryNote(s, picked, {}));
        s.RefreshLines();
        // The reference line and the one article line; the article line is the last.
        ASSERT_EQ(s.lines().recordCount(), 2);
        const db::Row& line = s.lines().rows().back();
        EXPECT_EQ(line.decimal(L("IVA")), D(c.vat));
        EXPECT_EQ(line.text(L("COD_IVA")).trimmed(), L(c.code));
        s.Close();
    }
}

TEST_F(InvoiceImportTest, ANoteWithoutOpenLinesIsTakenAndTheThreeHundredAndFirstIsRefused) {
    const PickedNote empty = storeNote("11", {});
    InvoiceSession s(*dm);
    ASSERT_TRUE(startInvoice(s));
    // A note without lines counts as taken: the import returns true, tells the operator, adds no
    // reference line and lists the note, so that the save can mark it.
    ASSERT_TRUE(ImportDeliveryNote(s, empty, {}));
    EXPECT_EQ(Messages::lastText(), L("Bolla senza dettagli !"));
    EXPECT_EQ(s.sourceNotes().size(), 1u);

    // Fills the list directly, without storing notes. The loop watches the size and not i, because
    // note 11 already holds a place, so one less than the maximum is added.
    for (int i = 0; static_cast<int>(s.sourceNotes().size()) < InvoiceSession::MaxSourceNotes; ++i)
        s.AddSourceNote({L("DDT"), QString::number(1000 + i), ImportNoteDate});
    const PickedNote one = storeNote("12", {{"ART1", "1", "4", "4"}});
    Messages::clear();
    EXPECT_FALSE(ImportDeliveryNote(s, one, {}));
    EXPECT_EQ(Messages::lastText(), TooManyNotesText());
    // Still no line at all: the refusal comes before the reference line of note 12 is written.
    EXPECT_EQ(lineTexts(s), QStringList());
    EXPECT_EQ(s.sourceNotes().size(), static_cast<size_t>(InvoiceSession::MaxSourceNotes));
}

TEST_F(InvoiceImportTest, HeadValuesOfTheNotesAreCollectedWithoutDuplicates) {
    tdb->exec(
        L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
          "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)"));
    tdb->exec(
        L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
          "values ('R30', 'RIMESSA 30 GG', 'N', 'S', 1, 30, 100)"));
    // Returns a callback for storeNote. It captures the two pointers by value, which is enough
    // because the tests pass string literals, and those live as long as the program.
    const auto withPayment = [](const char* payment, const char* discount) {
        return [=](records::TFTESSRecord& h) {
            h.CO_PAGAMENTO = L(payment);
            h.SCONTO = D(discount);
        };
    };
    const PickedNote a = storeNote("20", {{"ART1", "1", "4", "4"}}, withPayment("RD", "2"));
    const PickedNote b = storeNote("21", {{"ART1", "1", "4", "4"}}, withPayment("R30", "0"));
    const PickedNote c = storeNote("22", {{"ART1", "1", "4", "4"}}, withPayment("RD", "2"));
    InvoiceSession s(*dm);
    ASSERT_TRUE(startInvoice(s));
    for (const PickedNote& n : {a, b, c})
        ASSERT_TRUE(ImportDeliveryNote(s, n, {}));
    // RD comes from two notes and is listed once. R30 stands in front although it was met second,
    // so the list does not follow the order of the imports. Each entry is the code, an equals sign
    // and the description.
    EXPECT_EQ(s.headerValues().payments, (QStringList{L("R30=RIMESSA 30 GG"), L("RD=RIMESSA DIRETTA")}));
    // The discount of 0 on the second note is not collected, which leaves 2 as the only value met.
    EXPECT_EQ(s.headerValues().discounts, QStringList{L("2")});

    // At save the head's own values leave the lists; an empty head value takes the only one met.
    s.setField(L("CO_PAGAMENTO"), L("RD"));
    // The head already has payment RD, so RD leaves the list and R30 remains as a difference to
    // show. The discount passed is zero, so the head takes the 2 and the list of discounts becomes
    // empty.
    CollectHeaderValues(s, false, L("RD"), Decimal(), QString(), QString());
    EXPECT_EQ(s.headerValues().payments, QStringList{L("R30=RIMESSA 30 GG")});
    EXPECT_TRUE(s.headerValues().discounts.isEmpty());
    EXPECT_EQ(s.head().decimal(L("SCONTO")), D("2"));
}

// ---- lines entered in the editor ----

DocumentLine importedArticleLine(const char* code, const char* qty, const char* amount) {
    DocumentLine l;
    l.CodArt = L(code);
    l.DescArt = L("ARTICOLO ") + L(code);
    l.UnMisura = L("PZ");
    l.Qta = D(qty);
    l.ListNetto = D(amount);
    l.Importo = D(amount);
    l.CodIva = L("22");
    l.Iva = D("22");
    return l;
}

// A line without article: the text goes into DescrEstesa alone, and quantity, price and amount
// keep the values of a new DocumentLine.
DocumentLine textLine(const char* text) {
    DocumentLine l;
    l.IsArticolo = false;
    l.DescrEstesa = L(text);
    return l;
}

TEST_F(InvoiceImportTest, StoredLinesTakeTheHeadKeyAndTheTaxableTotalFollowsThem) {
    InvoiceSession s(*dm);
    ASSERT_TRUE(startInvoice(s, "FAI"));
    EXPECT_TRUE(s.RefreshTaxableTotal().isZero());
    ASSERT_TRUE(s.AppendLine(importedArticleLine("ART1", "2", "30")));
    ASSERT_TRUE(s.AppendLine(textLine("  CONSEGNA URGENTE  ")));
    ASSERT_TRUE(s.AppendLine(importedArticleLine("ART2", "1", "12.5")));
    // From the first lines on, the party can no longer be changed, since the stored lines carry it
    // in their key.
    EXPECT_FALSE(s.partyEditable());
    const auto& rows = s.lines().rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text(L("DESCR_ESTESA")).trimmed(), L("ARTICOLO ART1"))
        << "empty text takes the description";
    // Compared without trimming, unlike the other texts: the blanks around the typed text must
    // already be gone when the line is stored.
    EXPECT_EQ(rows[1].text(L("DESCR_ESTESA")), L("CONSEGNA URGENTE"));
    EXPECT_EQ(rows[1].text(L("NU_DOCUMENTO")).trimmed(), L("UNSET"));
    EXPECT_EQ(rows[2].integer(L("PROGRESSIVO")), 3);
    // 30 + 12.5; the text line between them adds nothing.
    EXPECT_EQ(s.head().decimal(L("TOT_IMPONIBILE")), D("42.5"));

    // A deleted line leaves a gap in the numbers.
    ASSERT_TRUE(s.DeleteLine(1));
    EXPECT_EQ(s.RefreshTaxableTotal(), D("42.5"));
    ASSERT_TRUE(s.AppendLine(textLine("FINE")));
    EXPECT_EQ(s.lines().rows().back().integer(L("PROGRESSIVO")), 4);
    ASSERT_TRUE(s.WriteBackLine(0, importedArticleLine("ART1", "3", "45")));
    // The rewritten line replaces its old amount in the total: 45 + 12.5 = 57.5, where adding it
    // would have given 87.5.
    EXPECT_EQ(s.head().decimal(L("TOT_IMPONIBILE")), D("57.5"));
    // A new document moves no stock while its lines are entered: the save does.
    EXPECT_EQ(tdb->query(L("select count(*) as N from FMOVI")).front().integer(L("N")), 0);
}

// Adds a way to leave a finished invoice in the database, so that a second session can open it for
// modification.
class StoredInvoice : public InvoiceImportTest {
protected:
    // A stored invoice of `type` with an article line, a line of a text article and a text line;
    // `sdi` its SDI type number (0 none).
    InvoiceKey store(const char* type, int sdi) {
        InvoiceSession s(*dm);
        EXPECT_TRUE(startInvoice(s, type));
        if (sdi) s.setField(L("RIF_REGF"), sdi);
        s.head().post();
        EXPECT_TRUE(s.AppendLine(importedArticleLine("ART1", "1", "10")));
        EXPECT_TRUE(s.AppendLine(importedArticleLine("NOTA", "0", "0")));
        // The text begins like the reference line an import writes. Both description fields get
        // it, so the line reads as a reference whichever of them is looked at.
        DocumentLine ref = textLine(">DDT n.1 del 01/03/2026");
        ref.DescArt = ref.DescrEstesa;
        EXPECT_TRUE(s.AppendLine(ref));
        // Built while the session is still open, from its starting number: SaveInvoice is not run,
        // so no definitive number is drawn and no stock is moved for these lines.
        const InvoiceKey key{L(type), s.field(L("DOCUMENTATA")), L("C1"), s.startNumber(), ImportToday};
        s.MarkSaved();
        EXPECT_EQ(dm->CommitDbTransaction(), QString());
        return key;
    }
};

TEST_F(StoredInvoice, AModificationLimitsWhichLinesChangeAndMovesTheStockOfNewArticles) {
    // The four messages differ in more than the verb: this first one alone has a colon after the
    // kind of invoice. They are compared exactly, line breaks and double blanks included.
    const QString directChange =
        L(" >> Fattura diretta: \r\n\r\n E' possibile modificare solo righe descrittive!! ");
    const QString directDelete =
        L(" >> Fattura diretta \r\n\r\n E' possibile cancellare solo righe descrittive!! ");
    const QString deferredChange =
        L(" >> Fattura differita \r\n\r\n E' possibile modificare solo righe descrittive!! ");
    const QString deferredDelete =
        L(" >> Fattura differita \r\n\r\n E' possibile cancellare solo righe descrittive!! ");
    struct Case {
        const char* type;
        int sdi;
        int line; // 0 article, 1 text article, 2 ">DDT" text
        bool allowed;
        QString change, deletion;
    } cases[] = {
        {"FAI", 0, 0, false, directChange, directDelete},
        {"FAI", 0, 1, true, {}, {}},
        {"FAI", 0, 2, true, {}, {}},
        {"FAD", 0, 0, true, {}, {}}, // moves no stock, not deferred
        {"FAD", 24, 0, false, deferredChange, deferredDelete},
        {"FAD", 24, 1, true, {}, {}},
        {"FAD", 24, 2, false, {}, {}}, // refused without a word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.sdi) + " " + std::to_string(c.line));
        tdb->exec(L("delete from FDETS"));
        tdb->exec(L("delete from FTESS"));
        const InvoiceKey key = store(c.type, c.sdi);
        InvoiceSession s(*dm);
        // The second argument opens the invoice for modification, which is what brings the limits
        // into play.
        ASSERT_TRUE(s.StartExisting(key, true));
        ASSERT_EQ(s.lines().recordCount(), 3);
        QString message;
        EXPECT_EQ(s.LineChangeAllowed(c.line, false, message), c.allowed);
        EXPECT_EQ(message, c.change);
        // The flag asks about deleting instead of changing. The message variable is used again, so
        // the second text has to replace the first and not be added to it.
        EXPECT_EQ(s.LineChangeAllowed(c.line, true, message), c.allowed);
        EXPECT_EQ(message, c.deletion);
        s.Close();
    }

    // An article added to a stock-moving direct invoice in modification moves its stock.
    tdb->exec(L("delete from FDETS"));
    tdb->exec(L("delete from FTESS"));
    const InvoiceKey key = store("FAI", 0);
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartExisting(key, true));
    ASSERT_TRUE(s.AppendLine(importedArticleLine("ART2", "4", "8")));
    // Read through dm, the connection the session works on, so that the movement is seen even if
    // it is not committed yet.
    const auto moves = dm->ReadRows(L("select DM_QTA, DM_CODICE_ART, DM_RIGA_DOC from FMOVI"));
    // One movement for the added line. The article line stored before has none, and opening the
    // invoice must not make up for it.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].text(L("DM_CODICE_ART")).trimmed(), L("ART2"));
    EXPECT_EQ(moves[0].decimal(L("DM_QTA")), D("-4")); // a sale unloads
    EXPECT_EQ(moves[0].integer(L("DM_RIGA_DOC")), 4);
    // The line itself shows that it moved stock: its MOVITRANS is no longer zero.
    EXPECT_NE(s.lines().rows().back().decimal(L("MOVITRANS")), Decimal());
    s.Close();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
