// Loading documents (FTEST/FDETT) edited through their session: the head checks, the stored
// document taken over by its key, lines numbered after the stored ones, posted lines reversed
// when deleted, the confirmation and the cancel that removes what the edit added; and the
// figures and the link of the receipt-line editors.
#include "documents/LoadingDocument.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/SchemaRunner.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "documents/ReceiptLine.h"
#include "documents/StagedDocuments.h"

#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QFile>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The clock is fixed to 10:30 on this day, so a head that is given no date gets 15 March 2024.
// Tests rely on it when they look a document up again by its key or compare the date in a message.
const QDate LoadingToday(2024, 3, 15);

using quarvo::test::D;

// Tests start from the same small world: a firm in euro, supplier F001, and two articles, each
// tied to F001 by one link (RV-1 for VITE, RD-2 for DADO). Sessions work on dm, while tdb prepares
// the rows and reads back most of the results.
class LoadingDocumentTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(LoadingToday, QTime(10, 30)));
        // The currency values are shared by the whole program, so they are reset first and then
        // set to euro; amounts such as 8.55 need the decimals of that currency.
        CompanyCurrency() = CompanyCurrencyValues();
        CompanyCurrency().ValutaDitta = QStringLiteral("EU");
        CompanyCurrency().CurrencyInitialised = true;
        // What a new installation starts with: the loading types, the main warehouse.
        for (const char* name : {"STABI_TABMAG_main.sql", "FTIPDOC_loading_types.sql"}) {
            // The shipped scripts are read from the source tree and run one statement at a time,
            // so a change to the loading types a new installation receives is felt by these tests
            // too.
            QFile script(sourceSchemaDir() + QStringLiteral("/firststart/") + QLatin1String(name));
            ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << name;
            for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
                tdb->exec(statement);
        }
        tdb->exec(
            QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F001', 'ROSSI SRL')"));
        tdb->exec(QStringLiteral("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) "
                                 "values (1, 'F001', '10')"));
        // CNVACQTEC is 1 for both articles, and the stock checks expect the quantity of the line
        // unchanged: 3 received, 3 in the warehouse.
        for (const char* code : {"VITE", "DADO"})
            tdb->exec(QStringLiteral(
                          "insert into FART2 (CODART, DESCART, UMACQ, CNVACQTEC) values (?, ?, 'PZ', 1)"),
                      {QString::fromLatin1(code), QString::fromLatin1(code)});
        // This link's price explains the amounts used below: 10 less 10 % is 9, less 5 % is 8.55,
        // and three pieces make 25.65.
        tdb->exec(QStringLiteral(
            "insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
            "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) values ('F001', 'RV-1', 'VITE', 10, 10, 5, 0)"));
        // No discounts here, so ten pieces at 2 make the 20 of the DADO lines. ULTIMO_ACQUISTO is
        // left null on both links, which the link test uses to tell an untouched row.
        tdb->exec(QStringLiteral("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO) "
                                 "values ('F001', 'RD-2', 'DADO', 2)"));
    }
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        // The invoice test installs a handler that holds a reference to one of its local
        // variables. It has to be removed here, before another test could call it after that
        // variable is gone.
        LoadingDocumentSession::setSupplierInvoiceEntry({});
        DataModuleTest::TearDown();
    }
    // The result is dereferenced straight away, so the code must be one of the types loaded in
    // SetUp.
    records::TFTIPDOCRecord type(const char* code) { return *GetTipoDoc(*dm, QString::fromLatin1(code)); }

    // A new head of the supplier's delivery note, confirmed.
    void openHead(LoadingDocumentSession& s, const char* number = "DDT-77", const char* type = "BCF") {
        // The parameter hides the member function of the same name, hence this->. No date is set,
        // so calling the helper twice with the same number gives the same key, and the second call
        // meets the stored document. A failed assertion leaves this helper but not the test that
        // called it.
        ASSERT_TRUE(s.StartNew(this->type(type), LoadingMode::New));
        s.setField(QStringLiteral("C_CLIFOR"), QStringLiteral("F001"));
        s.setField(QStringLiteral("N_DOCUMENTO"), QString::fromLatin1(number));
        const HeadCheck v = s.ConfirmHead();
        ASSERT_TRUE(v.ok) << v.message.toStdString();
    }
    // The amount is taken as given, not worked out from a price: price and discounts keep their
    // defaults, and the caller must pass the figure it expects to see stored. The article code
    // doubles as the description.
    static ReceiptLine line(const char* supplierArticle, const char* article, int qty, const char* amount) {
        ReceiptLine l;
        l.codArtFor = QString::fromLatin1(supplierArticle);
        l.codArt = QString::fromLatin1(article);
        l.descArt = QString::fromLatin1(article);
        l.qta = Decimal(qty);
        l.importo = D(amount);
        return l;
    }
    // A table name cannot be a bound parameter, so it is joined to the text; pass literals. The
    // count returns one row even for an empty table, which makes front() valid.
    int count(const char* table) {
        return static_cast<int>(
            tdb->query(QStringLiteral("select count(*) as N from ") + QLatin1String(table))
                .front()
                .integer(QStringLiteral("N")));
    }
    // The stock of the main warehouse, as the movements left it.
    QString stock(const char* article) {
        const auto rows = tdb->query(
            QStringLiteral(
                "select SA_QTA_GIAC from SALDIMAG where SA_CODICE_ART = ? and SA_CODICE_MAG = 'GF-CMP'"),
            {QString::fromLatin1(article)});
        // "none" tells an article without a balance row from one whose stock is 0. Normalizing
        // drops trailing zeros, so 3.0000 compares equal to "3".
        return rows.empty() ? QStringLiteral("none")
                            : rows.front().decimal(QStringLiteral("SA_QTA_GIAC")).normalized().toString();
    }
};

// The head starts valid in every case and one thing is then spoiled or left out, so the message
// and the box to focus belong to the check under test and not to an earlier one.
TEST_F(LoadingDocumentTest, TheHeadIsCheckedFieldByFieldWithTheBoxToFocus) {
    struct Case {
        const char* type;
        std::vector<std::pair<const char*, QVariant>> fields;
        // The rate is text as typed in its box, so that "x" can fail to convert. "0" is refused
        // just where a taxed charge was entered: the FCF cases carry it as well and get past that
        // check to the totals.
        const char* rate;
        const char* message;
        const char* focus;
    };
    // The cases for charges and totals build on one another: once the charge has its type the code
    // is asked for, and once the invoice has its taxable amount the document total is asked for. A
    // missing date and the two extreme dates share one message.
    const Case cases[] = {
        {"BCF", {{"C_CLIFOR", QStringLiteral("F999")}}, "0", "Fornitore errato !", "editc_clifor"},
        {"BCF", {{"N_DOCUMENTO", QString()}}, "0", "Manca il numero documento !", "EditN_Documento"},
        {"BCF", {{"D_DOCUMENTO", QVariant()}}, "0", "Data documento errata !", "EditD_Documento"},
        {"BCF", {{"D_DOCUMENTO", QDate(9999, 12, 31)}}, "0", "Data documento errata !", "EditD_Documento"},
        {"BCF", {{"D_DOCUMENTO", QDate(1, 1, 1)}}, "0", "Data documento errata !", "EditD_Documento"},
        {"BCF",
         {{"SPESE_NOIVA", QVariant::fromValue(D("5"))}},
         "0",
         "Tipo spesa esente richiesto",
         "DBTIP_SPESAN"},
        {"BCF",
         {{"SPESE_NOIVA", QVariant::fromValue(D("5"))}, {"TIP_SPESAN", QStringLiteral("TR")}},
         "0",
         "Codice spese esenti richiesto",
         "cxAliq_NoIva"},
        {"BCF",
         {{"SPESE_IVA", QVariant::fromValue(D("5"))}, {"TIP_SPESAI", QStringLiteral("TR")}},
         "x",
         "Errore conversione aliquota per spese soggette",
         "cxAliq_Iva"},
        {"BCF",
         {{"SPESE_IVA", QVariant::fromValue(D("5"))}, {"TIP_SPESAI", QStringLiteral("TR")}},
         "0",
         "Aliquota per spese soggette = 0",
         "cxAliq_Iva"},
        {"FCF", {}, "0", "Inserire il totale imponibile del documento", "cxTot_imponibile"},
        {"FCF",
         {{"TOT_IMPONIBILE", QVariant::fromValue(D("100"))}},
         "0",
         "Inserire il totale documento",
         "DBEdit1"},
    };
    for (const Case& c : cases) {
        // A session for each case keeps the fields set by one from reaching the next.
        LoadingDocumentSession s(*dm);
        ASSERT_TRUE(s.StartNew(type(c.type), LoadingMode::New));
        s.setField(QStringLiteral("C_CLIFOR"), QStringLiteral("F001"));
        s.setField(QStringLiteral("N_DOCUMENTO"), QStringLiteral("A1"));
        // Applied after the valid supplier and number, so that a case can overwrite them, as those
        // with F999 and with the empty number do.
        for (const auto& [column, value] : c.fields)
            s.setField(QString::fromLatin1(column), value);
        s.taxedRateText = QString::fromLatin1(c.rate);
        const HeadCheck v = s.ConfirmHead();
        EXPECT_FALSE(v.ok) << c.message;
        EXPECT_EQ(v.message, QString::fromLatin1(c.message));
        EXPECT_EQ(v.focus, QString::fromLatin1(c.focus)) << c.message;
        // A refused head keeps the session out of the lines, and the count after the loop shows
        // that no refusal left a row in FTEST.
        EXPECT_FALSE(s.inLines());
    }
    EXPECT_EQ(count("FTEST"), 0);
}

// Two lines are stored and a third is refused, then the whole edit is cancelled. The inner block
// destroys the session before the tables are counted, so the counts show what is left once the
// editor is gone.
TEST_F(LoadingDocumentTest, CancellingANewSupplierLoadLeavesNothing) {
    {
        LoadingDocumentSession s(*dm);
        openHead(s);
        EXPECT_EQ(s.partyName(), QStringLiteral("ROSSI SRL"));
        ASSERT_EQ(s.AddReceiptLine(line("RV-1", "VITE", 3, "25.65")), QString());
        ASSERT_EQ(s.AddReceiptLine(line("RD-2", "DADO", 10, "20")), QString());
        // A supplier line rests on one of the supplier's links.
        EXPECT_EQ(s.AddReceiptLine(line("XX-9", "VITE", 1, "1")),
                  QStringLiteral(" Articolo fornitore inesistente !"));
        // The refused article adds no line and disturbs neither the numbering nor the total.
        ASSERT_EQ(s.lines().size(), 2u);
        EXPECT_EQ(s.lines()[0].integer(QStringLiteral("PROGRESSIVO")), 1);
        EXPECT_EQ(s.lines()[1].integer(QStringLiteral("PROGRESSIVO")), 2);
        EXPECT_EQ(s.lines()[1].text(QStringLiteral("CAUSALE")).trimmed(), QStringLiteral("ACQ"));
        // A line typed by hand comes from no order, and its document number is stored as the word
        // UNSET rather than left empty.
        EXPECT_EQ(s.lines()[1].text(QStringLiteral("NU_DOCUMENTO")).trimmed(), QStringLiteral("UNSET"));
        // The line carries the session's stock transaction number, which ties it to the movements
        // of this edit.
        EXPECT_EQ(s.lines()[1].integer(QStringLiteral("MOVITRANS")), s.transNum());
        // 25.65 + 20 = 45.65. On a delivery note the document total follows the lines; an invoice
        // behaves differently, as a later test shows.
        EXPECT_EQ(s.linesTotal(), D("45.65"));
        EXPECT_EQ(s.amount(QStringLiteral("TOT_FATTURA")), D("45.65"));
        EXPECT_TRUE(s.CancelDocument());
        s.Close();
    }
    // The session opened the transaction itself, so it must also have ended it by the time it
    // closes. Otherwise the next edit would run inside it.
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(count("FTEST"), 0);
    EXPECT_EQ(count("FDETT"), 0);
    EXPECT_EQ(count("FMOVI"), 0);
}

// What the receipt-line editors refuse is refused by AddReceiptLine alike, and nothing is written.
TEST_F(LoadingDocumentTest, AReceiptLineIsRefusedAsItsEditorsRefuseItAndNothingIsWritten) {
    LoadingDocumentSession s(*dm);
    openHead(s);
    // Each change spoils one aspect of a line that would otherwise be accepted, so a refusal can
    // be put down to that change.
    const struct {
        const char* what;
        std::function<void(ReceiptLine&)> change;
        QString message;
    } cases[] = {
        {"quantity 0", [](ReceiptLine& l) { l.qta = Decimal(0); }, QStringLiteral("Quantita' errata !")},
        {"quantity -5", [](ReceiptLine& l) { l.qta = Decimal(-5); }, QStringLiteral("Quantita' errata !")},
        {"quantity 0.00001", [](ReceiptLine& l) { l.qta = D("0.00001"); },
         QStringLiteral("Quantita': al massimo 4 decimali")},
        {"quantity 99,999,999,999,999",
         [](ReceiptLine& l) {
             l.qta = D("99999999999999");
             // The quantity itself fits its column, so the amount has to be raised with it to
             // reach the limit under test: at 8.55 a piece it comes to 854999999999991.45, far
             // above 999999999999.999999.
             l.importo = l.qta * D("8.55");
         },
         QStringLiteral("Importo: numero troppo grande (massimo 999999999999.999999)")},
        {"description of 10,000 characters",
         [](ReceiptLine& l) { l.descArt = QString(10000, QLatin1Char('V')); },
         QStringLiteral("Descrizione: al massimo 80 caratteri (ne sono stati scritti 10000)")},
        {"discount 150 %", [](ReceiptLine& l) { l.sconto1 = D("150"); },
         QStringLiteral("Sconto1 errato: deve essere tra 0 e 100 !")},
        {"discount -20 %", [](ReceiptLine& l) { l.sconto2 = D("-20"); },
         QStringLiteral("Sconto2 errato: deve essere tra 0 e 100 !")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiptLine l = line("RV-1", "VITE", 3, "25.65");
        c.change(l);
        EXPECT_EQ(s.AddReceiptLine(l), c.message);
        // The same session goes on through all the cases: a refusal must leave it without lines
        // and still able to take the good one at the end.
        EXPECT_TRUE(s.lines().empty());
        EXPECT_EQ(count("FDETT"), 0);
    }
    // A quantity of 0 the operator confirmed (the full editor asks) is taken.
    ReceiptLine zero = line("RV-1", "VITE", 0, "0");
    // The flag is the sole difference from the first case of the table: without it a quantity of 0
    // is answered with "Quantita' errata !".
    zero.zeroQuantityConfirmed = true;
    EXPECT_EQ(s.AddReceiptLine(zero), QString());
    EXPECT_EQ(s.lines().size(), 1u);
    s.Close();
}

TEST_F(LoadingDocumentTest, AStoredKeyIsTakenOverAndOnlyTheLinesOfTheEditAreCancelled) {
    {
        LoadingDocumentSession s(*dm);
        openHead(s);
        ASSERT_EQ(s.AddReceiptLine(line("RV-1", "VITE", 3, "25.65")), QString());
        ASSERT_EQ(s.AddReceiptLine(line("RD-2", "DADO", 10, "20")), QString());
        // Confirm makes the edit permanent; Close without it rolls back, as the deletion test
        // shows.
        ASSERT_TRUE(s.Confirm());
        s.Close();
    }
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(stock("VITE"), QStringLiteral("3"));
    EXPECT_EQ(stock("DADO"), QStringLiteral("10"));

    // The same key typed in a new head: the stored document, its lines, numbering after them.
    LoadingDocumentSession s(*dm);
    // The session is started as a new document. Confirming the head finds the key already stored
    // and turns the mode to Existing, with the stored lines loaded.
    openHead(s);
    EXPECT_EQ(s.mode(), LoadingMode::Existing);
    EXPECT_TRUE(s.documentExists());
    EXPECT_EQ(s.lines().size(), 2u);
    // With two lines stored this is 2, the last number already taken and not the number of the
    // next line, which is 3. Lines above it belong to the edit, and a cancel takes those away.
    EXPECT_EQ(s.firstNewLine(), 2);
    ASSERT_EQ(s.AddReceiptLine(line("RV-1", "VITE", 1, "8.55")), QString());
    EXPECT_EQ(s.lines().back().integer(QStringLiteral("PROGRESSIVO")), 3);
    EXPECT_EQ(s.addedLines(), 1);
    // A document with lines keeps its head.
    EXPECT_EQ(s.ReturnToHead(), QStringLiteral("Operazione non abilitata"));
    EXPECT_TRUE(s.CancelDocument());
    s.Close();
    EXPECT_EQ(count("FTEST"), 1);
    EXPECT_EQ(tdb->query(QStringLiteral("select PROGRESSIVO from FDETT order by PROGRESSIVO")).size(), 2u);
    EXPECT_EQ(stock("VITE"), QStringLiteral("3"));
}

// A line the database refuses takes no number: the next line has it, the edit counts only the
// lines it stored, and the refusal is handed back without being shown.
TEST_F(LoadingDocumentTest, ALineTheDatabaseRefusesTakesNoNumber) {
    LoadingDocumentSession s(*dm);
    openHead(s);
    DocumentLine tooLarge;
    tooLarge.CodArt = QStringLiteral("VITE");
    tooLarge.DescArt = QStringLiteral("VITE");
    tooLarge.Qta = D("99999999999999999"); // QTA holds 14 digits before the point
    Messages::clear();
    // The text comes from the database, so the test asks for a refusal of some kind and not for
    // its wording. Messages were cleared just before, which lets the next check prove that nothing
    // was shown.
    EXPECT_FALSE(s.AddLine(tooLarge).isEmpty());
    EXPECT_TRUE(Messages::lastText().isEmpty()) << Messages::lastText().toStdString();
    EXPECT_TRUE(s.lines().empty());
    ASSERT_EQ(s.AddReceiptLine(line("RV-1", "VITE", 3, "25.65")), QString());
    ASSERT_EQ(s.lines().size(), 1u);
    // The number is used up by a line that was stored, not by an attempt: the first accepted line
    // is 1, and count and total know nothing of the refused one.
    EXPECT_EQ(s.lines()[0].integer(QStringLiteral("PROGRESSIVO")), 1);
    EXPECT_EQ(s.lines()[0].text(QStringLiteral("CODARTFOR")).trimmed(), QStringLiteral("RV-1"));
    EXPECT_EQ(s.lines()[0].text(QStringLiteral("DOCUMENTATA")).trimmed(), QStringLiteral("N"));
    EXPECT_EQ(s.addedLines(), 1);
    EXPECT_EQ(s.linesTotal(), D("25.65"));
    s.Close();
}

TEST_F(LoadingDocumentTest, DeletingAPostedLineReversesItsMovementAndADescriptiveOneJustGoes) {
    {
        LoadingDocumentSession s(*dm);
        openHead(s);
        ASSERT_EQ(s.AddReceiptLine(line("RV-1", "VITE", 3, "25.65")), QString());
        DocumentLine note;
        // A descriptive line has text but no article, so it has no stock movement to reverse when
        // it is deleted.
        note.IsArticolo = false;
        note.DescrEstesa = QStringLiteral("MERCE SALDO ORDINE");
        ASSERT_EQ(s.AddLine(note), QString());
        ASSERT_TRUE(s.Confirm());
        s.Close();
    }
    ASSERT_EQ(stock("VITE"), QStringLiteral("3"));
    LoadingDocumentSession s(*dm);
    ASSERT_TRUE(s.StartExisting(
        {QStringLiteral("BCF"), QStringLiteral("F001"), QStringLiteral("DDT-77"), LoadingToday}));
    ASSERT_EQ(s.lines().size(), 2u);
    EXPECT_FALSE(s.isNewLine(1));
    // The in-grid edit of a posted line: price and discounts, the amount from them.
    ASSERT_EQ(s.UpdateLinePrice(1, D("10"), D("10"), D("5"), D("0")), QString());
    EXPECT_EQ(s.lineRow(1)->decimal(QStringLiteral("IMPORTO")), D("25.65"));
    // A price whose amount IMPORTO does not hold is refused naming the line, and nothing changes.
    EXPECT_EQ(s.UpdateLinePrice(1, D("999999999999.999999"), D("0"), D("0"), D("0")),
              QStringLiteral("riga 1 del documento BCF DDT-77 del %1: Importo: numero troppo grande (massimo "
                             "999999999999.999999)")
                  .arg(LoadingToday.toString(QStringLiteral("dd/MM/yyyy"))));
    // The refused price would fit its own column, but three times it does not fit IMPORTO. Price
    // and amount must both keep their old values, or the line would no longer agree with itself.
    EXPECT_EQ(s.lineRow(1)->decimal(QStringLiteral("LIST_NETTO")), D("10"));
    EXPECT_EQ(s.lineRow(1)->decimal(QStringLiteral("IMPORTO")), D("25.65"));
    EXPECT_TRUE(s.DeletePostedLine(1).ok);
    EXPECT_TRUE(s.DeletePostedLine(2).ok);
    EXPECT_TRUE(s.lines().empty());
    // Read through dm, on which the session is working, because the edit is not confirmed at this
    // point.
    const auto reversal = dm->ReadRows(
        QStringLiteral("select DM_QTA, DM_CODICE_CAUSALE from FMOVI where DM_CODICE_ART = 'VITE' "
                       "order by DM_TRANSAZIONE, DM_SEQUENZA"));
    // The original movement is kept and a second one with the same cause and the opposite quantity
    // is added, +3 and then -3. The order by transaction and sequence puts the reversal last.
    ASSERT_EQ(reversal.size(), 2u);
    EXPECT_EQ(reversal.back().text(QStringLiteral("DM_CODICE_CAUSALE")).trimmed(), QStringLiteral("ACQ"));
    EXPECT_EQ(reversal.back().decimal(QStringLiteral("DM_QTA")), Decimal(-3));
    EXPECT_TRUE(Messages::lastText().isEmpty()) << Messages::lastText().toStdString();
    s.Close(); // not confirmed: the deletions roll back with the edit
    EXPECT_EQ(stock("VITE"), QStringLiteral("3"));
    EXPECT_EQ(count("FDETT"), 2);
}

TEST_F(LoadingDocumentTest, ANewInvoiceAsksTheSupplierInvoiceAndItsScheduleGoesWithACancel) {
    std::optional<SupplierInvoiceRequest> asked;
    // The handler stands in for the supplier invoice window: it records what it was asked and
    // returns nothing, as when no schedule comes back. Confirming the head must still succeed.
    LoadingDocumentSession::setSupplierInvoiceEntry(
        [&asked](const SupplierInvoiceRequest& r) -> std::optional<TRecXScad> {
            asked = r;
            return std::nullopt;
        });
    LoadingDocumentSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FCF"), LoadingMode::New));
    s.setField(QStringLiteral("C_CLIFOR"), QStringLiteral("F001"));
    s.setField(QStringLiteral("N_DOCUMENTO"), QStringLiteral("FT 12"));
    // Both totals are needed, since an invoice head without either of them is refused before the
    // supplier invoice is asked for.
    s.setField(QStringLiteral("TOT_IMPONIBILE"), QVariant::fromValue(D("100")));
    s.setField(QStringLiteral("TOT_FATTURA"), QVariant::fromValue(D("122")));
    ASSERT_TRUE(s.ConfirmHead().ok);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->supplier, QStringLiteral("F001"));
    EXPECT_EQ(asked->supplierName, QStringLiteral("ROSSI SRL"));
    EXPECT_EQ(asked->number, QStringLiteral("FT 12"));
    EXPECT_EQ(asked->date, LoadingToday);
    // An invoice keeps the totals typed on its head, whatever its lines add up to.
    ASSERT_EQ(s.AddReceiptLine(line("RD-2", "DADO", 10, "20")), QString());
    EXPECT_EQ(s.amount(QStringLiteral("TOT_FATTURA")), D("122"));
}

TEST_F(LoadingDocumentTest, InsideTheCallersTransactionACancelDeletesTheHeadOfAGivenDateToo) {
    // Begun before the session exists, so the session finds a transaction already open, treats it
    // as the caller's and must neither commit it nor roll it back.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    {
        LoadingDocumentSession s(*dm);
        // This mode takes its date from the last argument, 1 March, and not from the clock, which
        // says 15 March.
        ASSERT_TRUE(s.StartNew(type("BCF"), LoadingMode::NewOfDate, QString(), QDate(2024, 3, 1)));
        EXPECT_TRUE(s.callersTransaction());
        EXPECT_EQ(s.key().date, QDate(2024, 3, 1));
        s.setField(QStringLiteral("C_CLIFOR"), QStringLiteral("F001"));
        s.setField(QStringLiteral("N_DOCUMENTO"), QStringLiteral("T-1"));
        ASSERT_TRUE(s.ConfirmHead().ok);
        ASSERT_EQ(s.AddReceiptLine(line("RV-1", "VITE", 3, "25.65")), QString());
        // The caller's transaction is never ended by the editor.
        EXPECT_EQ(s.ReturnToHead(), QStringLiteral("Operazione non abilitata"));
        // A rollback would also undo the caller's own work, so head and line have to be deleted
        // one by one.
        EXPECT_TRUE(s.CancelDocument());
        s.Close();
        EXPECT_TRUE(dm->InTransaction());
    }
    // Committing is what gives the counts their meaning: had the cancel left its rows for a
    // rollback to remove, they would now be stored.
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(count("FTEST"), 0);
    EXPECT_EQ(count("FDETT"), 0);
}

TEST_F(LoadingDocumentTest, NoEditorOpensWithoutAStockTransactionNumber) {
    // Without this counter row no stock transaction number can be drawn. StartNew must then fail
    // with a message and leave no transaction open behind it.
    tdb->exec(QStringLiteral("delete from FNUMDOC where ND_CODICE = 'XTR'"));
    LoadingDocumentSession s(*dm);
    EXPECT_FALSE(s.StartNew(type("BCF"), LoadingMode::New));
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("ERRORE GENERAZIONE MOVIMENTI:")))
        << Messages::lastText().toStdString();
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(LoadingDocumentTest, AnOlderDatabaseGetsTheHeadColumnsAndTheStarterTypes) {
    // A new test database already has the columns, so they are dropped first and the migrations
    // then have something to add.
    TestDatabase older;
    // As a database made when the head table held its key alone and no loading type shipped.
    QFile script(sourceSchemaDir() + QStringLiteral("/migrations/0069_loading_document_heads.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString add = QStringLiteral("ALTER TABLE FTEST ADD ");
    for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll()))) {
        const qsizetype at = statement.indexOf(add);
        // The column names are cut out of the migration itself: the word after "ADD " up to the
        // next space. A statement of another form would give a wrong name to drop, so the test
        // stops here instead.
        ASSERT_GE(at, 0) << statement.toStdString();
        older.exec(QStringLiteral("ALTER TABLE FTEST DROP ") +
                   statement.mid(at + add.size()).section(QLatin1Char(' '), 0, 0));
    }
    older.applyMigration(QStringLiteral("0069_loading_document_heads.sql"));
    older.applyMigration(QStringLiteral("0070_starter_loading_types.sql"));
    older.applyMigration(QStringLiteral("0070_starter_loading_types.sql")); // rows already there are kept
    // Still two types after the second run of the same script: it adds what is missing and makes
    // no duplicates.
    EXPECT_EQ(older.query(QStringLiteral("select CODICE from FTIPDOC where TIPOFORM = 'COE' order by CODICE"))
                  .size(),
              2u);
    older.exec(QStringLiteral("insert into FTEST (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, TOT_FATTURA) "
                              "values ('BCF', 'F001', '2024-03-15', 'A', 10)"));
}

// ---- the receipt-line editors ----

TEST_F(LoadingDocumentTest, ReceiptFiguresOfTheEditors) {
    struct Case {
        const char* qty;
        const char* list;
        const char* d1;
        const char* d2;
        const char* unit;
        const char* amount;
    };
    // 100 less 10 % is 90, less 5 % is 85.5, times 3 is 256.5; the second case is a tenth of the
    // first.
    const Case cases[] = {{"3", "100", "10", "5", "85.5", "256.5"}, {"3", "10", "10", "5", "8.55", "25.65"}};
    for (const Case& c : cases) {
        const ReceiptFigures f = ComputeReceiptFigures(*dm, D(c.qty), D(c.list), D(c.d1), D(c.d2), Decimal());
        EXPECT_EQ(f.unit, D(c.unit)) << c.list;
        EXPECT_EQ(f.amount, D(c.amount)) << c.list;
    }
    // The loading document's own amount of a line is the same.
    EXPECT_EQ(
        LoadingDocumentSession::LineAmount(*dm, D("3"), D("10"), D("10"), D("5"), Decimal()).price.amount,
        D("25.65"));
    // The purchase quantity is multiplied by the conversion factor: 2 packs of 12 make 24 pieces,
    // and a factor of 1 changes nothing.
    EXPECT_EQ(TechnicalQuantity(D("2"), D("12")), D("24"));
    EXPECT_EQ(TechnicalQuantity(D("2"), D("1")), D("2"));
    // The fixed rate is 1936.27 lire to the euro, so 193627 lire are exactly 100 euro and the
    // conversion can be checked both ways without rounding.
    EXPECT_EQ(EuroFromLire(D("193627")), D("100"));
    EXPECT_EQ(LireFromEuro(D("100")), D("193627"));
}

TEST_F(LoadingDocumentTest, FullEditorFiguresAndTheArticlesPrices) {
    struct Case {
        const char* currency;
        const char* qty;
        const char* list;
        const char* d1;
        const char* d2;
        const char* unit;
        const char* amount;
        const char* theoretical; // at 100 % markup, no VAT code
        const char* euroPrice;
        const char* euroAmount;
    };
    // A euro firm gets 0 for the euro figures. For a lira firm the euro price is the list price
    // before discounts and the euro amount comes after them: 193627 less 50 % gives 100 and 50.
    // The unit price stays at 96813.5 here, not rounded to whole lire. A markup of 100 % doubles
    // the unit price, so 85.5 gives 171.
    const Case cases[] = {
        {"EU", "3", "100", "10", "5", "85.5", "256.5", "171", "0", "0"},
        {"EU", "3", "10", "10", "5", "8.55", "25.65", "17.1", "0", "0"},
        {"EU", "4", "10", "50", "0", "5", "20", "10", "0", "0"},
        {"LT", "2", "193627", "0", "0", "193627", "387254", "387254", "100", "200"},
        {"LT", "1", "193627", "50", "0", "96813.5", "96813.5", "193627", "100", "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        CompanyCurrency().ValutaDitta = QString::fromLatin1(c.currency);
        FullReceiptInput in;
        in.quantity = D(c.qty);
        in.listPrice = D(c.list);
        in.discount1 = D(c.d1);
        in.discount2 = D(c.d2);
        in.markup = Decimal(100);
        const FullReceiptFigures f = ComputeFullReceiptFigures(*dm, in);
        EXPECT_EQ(f.unit, D(c.unit));
        EXPECT_EQ(f.amount, D(c.amount));
        EXPECT_EQ(f.theoretical, D(c.theoretical));
        EXPECT_EQ(f.euroPrice, D(c.euroPrice));
        EXPECT_EQ(f.euroAmount, D(c.euroAmount));
    }
    // The last cases left the firm in lire; the article prices below are meant for a firm in euro.
    CompanyCurrency().ValutaDitta = QStringLiteral("EU");
    // The article's prices from cost and markup: a changed list price is told once by the caller.
    records::TFART2Record a;
    a.PZ_STD = Decimal(10);
    a.P_RICARICA = Decimal(50);
    a.COSTOCP = Decimal(1);
    a.PZ_LISTINO = Decimal(15);
    // 10 plus 50 % is 15, which is already the list price, so nothing is reported as changed; the
    // cost becomes 10 + 1 = 11. At 60 % the price becomes 16, the list price follows and the
    // result is true.
    EXPECT_FALSE(RecalcArticlePrices(*dm, a));
    EXPECT_EQ(a.COSTOIN, Decimal(11));
    EXPECT_EQ(a.PZ_RICARICATO, Decimal(15));
    a.P_RICARICA = Decimal(60);
    EXPECT_TRUE(RecalcArticlePrices(*dm, a));
    EXPECT_EQ(a.PZ_LISTINO, Decimal(16));
}

TEST_F(LoadingDocumentTest, TheLinkIsHeldForTheDialogAndACancelLeavesItAsItWas) {
    // The row is held by the transaction of dm, so one has to be open before the link is.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    {
        ReceiptLinkEdit link(*dm);
        // An unknown supplier article is refused, and the same object can then open a link that
        // exists.
        EXPECT_FALSE(link.Open(QStringLiteral("F001"), QStringLiteral("NONE"), QStringLiteral("VITE"),
                               QDateTime(LoadingToday, QTime(9, 0))));
        ASSERT_TRUE(link.Open(QStringLiteral("F001"), QStringLiteral("RV-1"), QStringLiteral("VITE"),
                              QDateTime(LoadingToday, QTime(9, 0))));
        EXPECT_EQ(link.link().ULTIMO_LIST_NETTO, D("10"));
        // Another workstation cannot take the row meanwhile.
        auto other = tdb->attach();
        auto tx = other->begin();
        EXPECT_THROW(other->run(*tx, QStringLiteral(
                                         "update FART1 set ULTIMO_LIST_NETTO = 1 where CODARTFOR = 'RV-1'")),
                     db::DbError);
        // The second connection's transaction has to be ended even though its update failed.
        tx->rollback();
        link.Cancel();
    }
    {
        ReceiptLinkEdit link(*dm);
        ASSERT_TRUE(link.Open(QStringLiteral("F001"), QStringLiteral("RD-2"), QStringLiteral("DADO"),
                              QDateTime(LoadingToday, QTime(9, 0))));
        // The last figure is the net price, 2.5 less 10 % = 2.25.
        ASSERT_EQ(link.Save(D("2.5"), D("10"), Decimal(), Decimal(), D("2.25")), QString());
    }
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    const auto rows = tdb->query(
        QStringLiteral("select CODARTFOR, ULTIMO_LIST_NETTO, ULTIMO_ACQUISTO from FART1 order by CODARTFOR"));
    // RD-2 sorts before RV-1, so the first row is the saved link and the second the cancelled one,
    // with its price of 10 and its empty purchase date.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].decimal(QStringLiteral("ULTIMO_LIST_NETTO")), D("2.5"));
    EXPECT_EQ(rows[1].decimal(QStringLiteral("ULTIMO_LIST_NETTO")), D("10"));
    EXPECT_TRUE(rows[1].isNull(QStringLiteral("ULTIMO_ACQUISTO")));
}

TEST_F(LoadingDocumentTest, ThePickerOffersOnlyRowsToLoadAndRepricesAChangedOne) {
    // Two orders staged under transaction 7: one with a row still open and one already carried.
    const auto stage = [this](const char* number, int line, const char* documentata, int qty) {
        tdb->exec(
            QStringLiteral(
                "insert into FDOCAP (TRANSNUM, TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, "
                "PROGRESSIVO, CODART, QTARICH, QTA, LIST_NETTO, SCONTO_P1, SCONTO_P2, SCONTO_P3, "
                "IMPORTO, SELEZIONA, SALDOFORZATO, CARICATO) values (7, 'OFO', 'F001', '2024-03-01', ?, ?, "
                "?, 'VITE', ?, ?, 10, 50, 0, 0, 30, 'S', 'N', 0)"),
            {QString::fromLatin1(number), QString::fromLatin1(documentata), line, qty, qty});
    };
    stage("ORD-1", 1, "N", 6);
    stage("ORD-1", 2, "S", 2);
    stage("ORD-2", 1, "S", 5);
    // ORD-2 has no row left to load and is not offered at all; ORD-1 is offered for its first row,
    // and its second, already carried, is left out of the rows as well.
    const auto documents = StagedDocuments(*dm, 7);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].text(QStringLiteral("N_DOCUMENTO")).trimmed(), QStringLiteral("ORD-1"));
    const StagedDocumentKey order{7, QStringLiteral("OFO"), QStringLiteral("F001"), QDate(2024, 3, 1),
                                  QStringLiteral("ORD-1")};
    ASSERT_EQ(StagedRows(*dm, order).size(), 1u);
    // Six pieces become four at 10 less 50 %.
    ASSERT_EQ(SaveStagedRow(*dm, order, 1, D("4"), D("10"), D("50"), Decimal(), Decimal(), true), QString());
    // The row was staged as selected, so one toggle turns SELEZIONA from S to N.
    ASSERT_EQ(ToggleStagedRow(*dm, order, 1), QString());
    const db::Row row = StagedRows(*dm, order).front();
    // 4 x 10 less 50 % = 20 takes the place of the staged 30, and the true passed as last argument
    // of the save is stored as S in SALDOFORZATO.
    EXPECT_EQ(row.decimal(QStringLiteral("IMPORTO")), D("20"));
    EXPECT_EQ(row.text(QStringLiteral("SELEZIONA")).trimmed(), QStringLiteral("N"));
    EXPECT_EQ(row.text(QStringLiteral("SALDOFORZATO")).trimmed(), QStringLiteral("S"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
