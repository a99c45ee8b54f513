// Goods a subcontractor returns for the firm's clients: the supplier load passed on with one
// delivery note per owning client (lines chosen, stock moved, the link kept with the note), the
// notes invoiced in one run that stands or falls whole, and the refusals that write nothing.
#include "documents/TransitGoodsImport.h"
#include "documents/TransitImportSheet.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/SchemaRunner.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QFile>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The three dates all differ, so a check on a document's date shows which one the run used: the
// load's, the one answered at the prompt, or the clock's.
const QDate Today(2024, 5, 20);
const QDate LoadDate(2024, 5, 10);
const QDate DdtDate(2024, 5, 18);

// Each test starts from the first-start scripts plus supplier F2, clients C1 and C2 and three
// owned articles. The helpers and prompts are public because the refusal cases reach them through
// a plain reference to this fixture; module() hands those cases dm.
class TransitGoodsImportTest : public DataModuleTest {
public:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(Today, QTime(9, 15)));
        // CompanyCurrency() is shared by the whole process. It goes back to default values first,
        // so that the two fields set below are the only ones that differ from them.
        CompanyCurrency() = CompanyCurrencyValues();
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().CurrencyInitialised = true;
        // What a new installation starts with.
        for (const char* name : {"STABI_TABMAG_main.sql", "FCTCI_vat_codes.sql", "FTIPDOC_document_types.sql",
                                 "FTIPDOC_loading_types.sql", "FTIPDOC_transit_import_types.sql"}) {
            QFile script(sourceSchemaDir() + L("/firststart/") + QLatin1String(name));
            // A script that cannot be opened ends SetUp here with its name, and the test body is
            // then not run.
            ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << name;
            for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
                tdb->exec(statement);
        }
        tdb->exec(L(
            "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('F2', 'TERZISTA SRL', 'N')"));
        tdb->exec(
            L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F2', '10')"));
        for (const char* c : {"C1", "C2"})
            tdb->exec(
                L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, PAGAMENTO) values (?, ?, 'N', "
                  "'')"),
                {L(c), L(c) + L(" SPA")});
        // The second argument goes to PRODUZ_PROPRIA. SEMI carries T where the others carry C,
        // which is what later keeps it off the invoice although it does go on the delivery note.
        article("A100", "C", "10");
        article("B200", "C", "2.5");
        article("SEMI", "T", "1");
        // Ownership decides how a load is split: one holding all three articles gives a note for
        // C1 with A100 and SEMI, and another for C2 with B200.
        owner("C1", "A100");
        owner("C1", "SEMI");
        owner("C2", "B200");
        // The callbacks stand in for the operator. The date answer ignores the date offered, and
        // the pause returns at once so tests do not wait. With selectLines and editInvoice left
        // empty, the runs take the lines in full and go on without asking.
        prompts.askDdtDate = [](const QDate&) { return std::optional<QDate>(DdtDate); };
        prompts.pause = [](int) {};
    }
    // The shared currency values are put back before the base teardown, so a later test in the
    // same process does not inherit EU.
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    // Both units are PZ with a conversion of 1, so a loaded quantity reaches stock unchanged: 100
    // on the line is 100 in the balance.
    void article(const char* code, const char* own, const char* price) {
        tdb->exec(
            L("insert into FART2 (CODART, DESCART, UMTEC, UMACQ, CNVACQTEC, PRODUZ_PROPRIA, PZ_IMPONIBILE, "
              "COD_IVA) values (?, ?, 'PZ', 'PZ', 1, ?, ?, 'A1')"),
            {L(code), L("ARTICOLO ") + L(code), L(own), V(price)});
    }
    void owner(const char* client, const char* code) {
        tdb->exec(L("insert into FCLIXART (CL_CLIENTE, CL_CODART) values (?, ?)"), {L(client), L(code)});
    }
    // The subcontractor's invoice loaded as the operator does in "Carico" > "Da fornitore".
    void load(std::vector<std::pair<const char*, int>> lines, const char* number = "FT 7") {
        // The session's steps must keep this order: open the document, fill the head, confirm it,
        // add the lines, confirm the whole, close. AddLine answers with an error text, so an empty
        // string means the line was accepted. A failed ASSERT leaves only this helper, not the
        // test that called it.
        LoadingDocumentSession s(*dm);
        ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L("EFT")), LoadingMode::NewOfDate, QString(), LoadDate));
        s.setField(L("C_CLIFOR"), L("F2"));
        s.setField(L("N_DOCUMENTO"), L(number));
        ASSERT_TRUE(s.ConfirmHead().ok) << Messages::lastText().toStdString();
        for (const auto& [code, qty] : lines) {
            DocumentLine l;
            l.CodArt = L(code);
            l.DescArt = L("ARTICOLO ") + L(code);
            l.UnMisura = L("PZ");
            l.Qta = Decimal::fromUnits(qty, 0);
            ASSERT_EQ(s.AddLine(l), QString());
        }
        ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
        s.Close();
    }
    // These are the type, supplier, number and date that load() writes. Both helpers default to FT
    // 7, so a call without a number finds the load made without one.
    LoadingKey key(const char* number = "FT 7") const { return {L("EFT"), L("F2"), L(number), LoadDate}; }
    // The argument is the end of the statement, a table name with an optional where clause. A
    // count always returns one row, so front() is valid even on an empty table.
    int count(const QString& sql) const {
        return static_cast<int>(tdb->query(L("select count(*) as N from ") + sql).front().integer(L("N")));
    }
    QString stock(const char* code) const {
        const auto rows = tdb->query(
            L("select SA_QTA_GIAC from SALDIMAG where SA_CODICE_ART = ? and SA_CODICE_MAG = 'GF-CMP'"),
            {L(code)});
        // An article with no balance row gives "none", while one that was moved down to nothing
        // gives "0". Trailing decimals are dropped, so 100.000 compares as 100.
        return rows.empty() ? L("none") : rows.front().decimal(L("SA_QTA_GIAC")).normalized().toString();
    }
    // What the runs wrote: client documents, links, movements of the client notes.
    QString written() const {
        // The four counts are joined in a fixed order: heads, lines, links, movements. For
        // instance "0/0/1/0" means a single link row and nothing else. The UCL filter keeps the
        // movements of other document types out of the last count.
        return QString::number(count(L("FTESS"))) + L("/") + QString::number(count(L("FDETS"))) + L("/") +
               QString::number(count(L("FTRANSIM"))) + L("/") +
               QString::number(count(L("FMOVI where DM_TIPO_DOC = 'UCL'")));
    }

    DataModule& module() { return *dm; }
    TransitImportPrompts prompts;
};

TEST_F(TransitGoodsImportTest, TheLoadGoesToEachOwnerWithTheChosenLinesThenTheNotesAreInvoicedAtTheirDate) {
    load({{"A100", 100}, {"SEMI", 5}, {"B200", 40}});
    ASSERT_EQ(stock("A100"), L("100"));
    std::vector<QString> asked;
    // The callback runs once for each client. It records who was asked, in order, and changes the
    // quantity in place; returning true lets the run go on with the lines as they now stand.
    prompts.selectLines = [&](const ClientLinesRequest& r, std::vector<ClientLoadLine>& lines) {
        asked.push_back(r.client + L(":") + r.clientName + L(":") + r.supplierName);
        if (r.client == QLatin1String("C1")) {
            EXPECT_EQ(lines.size(), 2u);
            lines[0].qty = D("60"); // A100: 60 of the 100 go now
        }
        return true;
    };
    TransitGoodsImport run(*dm, prompts);
    ASSERT_FALSE(LoadHasClientDdts(*dm, key()));
    const ClientDdtRun ddts = run.GenerateClientDdts(key(), L("TERZISTA SRL"), false);
    EXPECT_EQ(Messages::shownTexts(), QStringList());
    EXPECT_EQ(ddts.generated, 2);
    EXPECT_EQ(asked, (std::vector<QString>{L("C1:C1 SPA:TERZISTA SRL"), L("C2:C2 SPA:TERZISTA SRL")}));
    // Each note moved what it carries, and only that.
    EXPECT_EQ(stock("A100"), L("40"));
    // SEMI goes from 5 to 0 and B200 from 40 to 0. Their rows must still exist, since a missing
    // one would read "none".
    EXPECT_EQ(stock("SEMI"), L("0"));
    EXPECT_EQ(stock("B200"), L("0"));
    const auto notes =
        tdb->query(L("select C_CLIFOR, N_DOCUMENTO, D_DOCUMENTO, DOCUMENTATA, TOT_IMPONIBILE from "
                     "FTESS where TIPO = 'UCL' order by C_CLIFOR"));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].date(L("D_DOCUMENTO")), DdtDate);
    EXPECT_EQ(notes[0].decimal(L("TOT_IMPONIBILE")), D("605")); // 60 x 10 + 5 x 1
    // C2's note holds 40 x 2.5 = 100.
    EXPECT_EQ(notes[1].decimal(L("TOT_IMPONIBILE")), D("100"));
    // Notes now exist but invoices do not, so the two questions about a load must give different
    // answers at this point.
    EXPECT_TRUE(LoadHasClientDdts(*dm, key()));
    EXPECT_FALSE(LoadHasClientInvoices(*dm, key()));

    // A second run finds every client served and writes nothing.
    const QString before = written();
    EXPECT_EQ(run.GenerateClientDdts(key(), L("TERZISTA SRL"), false).generated, 0);
    EXPECT_EQ(written(), before);

    // C2 buys under a VAT exemption: its invoice ends with the exemption's notes.
    tdb->exec(
        L("insert into FCLI1 (FC_C_CLIFOR, FC_ESENZIONE, FC_DATA_INI, FC_DATA_FIN, FC_RIGA1) values ('C2', "
          "'S', '2024-01-01', '2024-12-31', 'ESENTE ART. 8')"));
    Messages::clear();
    ASSERT_TRUE(run.GenerateClientInvoices(key()));
    EXPECT_EQ(Messages::shownTexts(), QStringList());
    const auto invoices = tdb->query(
        L("select C_CLIFOR, N_DOCUMENTO, D_DOCUMENTO, TOT_IMPONIBILE, TOT_DOCUMENTO, NOTA1 from FTESS "
          "where TIPO = 'FCL' order by C_CLIFOR"));
    ASSERT_EQ(invoices.size(), 2u);
    EXPECT_EQ(invoices[0].date(L("D_DOCUMENTO")), DdtDate); // the note's date, not the run's
    // The own-production component stays out of the invoice; the article keeps its 22% VAT.
    EXPECT_EQ(invoices[0].decimal(L("TOT_IMPONIBILE")), D("600"));
    // 600 plus 22% is 600 + 132 = 732.
    EXPECT_EQ(invoices[0].decimal(L("TOT_DOCUMENTO")), D("732"));
    EXPECT_EQ(invoices[0].text(L("NOTA1")).trimmed(), L("FATTURA C/LAVORO A CLIENTE"));
    const auto lines =
        tdb->query(L("select PROGRESSIVO, CODART, DESCART, QTA, IVA, TIPORD, RIGORD from FDETS where "
                     "TIPO = 'FCL' and C_CLIFOR = 'C1' order by PROGRESSIVO"));
    // One line refers to the note and one carries A100. SEMI was on the note, so a third line
    // would mean it had been billed.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text(L("DESCART")).trimmed(),
              L("Rif. Ddt N.") + notes[0].text(L("N_DOCUMENTO")).trimmed() + L(" del 18/05/2024"));
    EXPECT_EQ(lines[1].text(L("CODART")).trimmed(), L("A100"));
    EXPECT_EQ(lines[1].decimal(L("IVA")), D("22"));
    // The invoice line keeps the type of the document it came from, here the client note.
    EXPECT_EQ(lines[1].text(L("TIPORD")).trimmed(), L("UCL"));
    QStringList exempt;
    for (const db::Row& r : tdb->query(
             L("select DESCART from FDETS where TIPO = 'FCL' and C_CLIFOR = 'C2' order by PROGRESSIVO")))
        exempt << r.text(L("DESCART")).trimmed();
    // mid(1) skips the reference line, whose text depends on the note's number. After the article
    // come a blank line, the separator and the exemption text, in that order.
    EXPECT_EQ(exempt.mid(1), (QStringList{L("ARTICOLO B200"), QString(),
                                          L("-------------- NOTE -------------------"), L("ESENTE ART. 8")}));
    // The notes and their links are closed.
    EXPECT_EQ(count(L("FTESS where TIPO = 'UCL' and DOCUMENTATA = 'N'")), 0);
    EXPECT_EQ(count(L("FDETS where TIPO = 'UCL' and DOCUMENTATA = 'N'")), 0);
    EXPECT_EQ(count(L("FTRANSIM where DOCUMENTATA = 'S' and TIPOFATT = 'FCL'")), 2);
    EXPECT_TRUE(LoadHasClientInvoices(*dm, key()));
    // The run must end its own transaction, since one left open makes the next run refuse to
    // start.
    EXPECT_FALSE(dm->InTransaction());
}

// Each case loads the goods afresh, disturbs one thing and runs. The message must be shown, the
// four counts stay at zero, the stock stays at 100 and the number counter does not move.
TEST_F(TransitGoodsImportTest, RefusedRunsNameTheCauseAndWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(TransitGoodsImportTest&)> arrange;
        const char* message;
    } cases[] = {
        {"article without owner", [](TransitGoodsImportTest&) {},
         "Attenzione ! Non esiste nessun Cliente per l'articolo ORFANO! "},
        {"quantity above the load",
         [](TransitGoodsImportTest& t) {
             t.prompts.selectLines = [](const ClientLinesRequest&, std::vector<ClientLoadLine>& lines) {
                 // One more than the 100 loaded, the smallest whole excess. The message quotes the
                 // loaded quantity with three decimals.
                 lines[0].qty = D("101");
                 return true;
             };
         },
         "Qta in DDT superiore alla quantità caricata (100.000) per l'articolo A100 !"},
        {"nothing chosen",
         [](TransitGoodsImportTest& t) {
             t.prompts.selectLines = [](const ClientLinesRequest&, std::vector<ClientLoadLine>& lines) {
                 // The choice is confirmed with every line unticked, which is not the same as
                 // returning false from the callback.
                 for (auto& l : lines)
                     l.selected = false;
                 return true;
             };
         },
         "Nessun dettaglio selezionato"},
        {"another transaction open",
         [](TransitGoodsImportTest& t) { ASSERT_EQ(t.module().BeginDbTransaction(), QString()); },
         "Operazione non possibile: un altro documento è in corso di modifica su questa postazione. "
         "Concluderlo e "
         "riprovare."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case loads under the same key, FT 7, so the lines and head of the previous one
        // have to go first.
        tdb->exec(L("delete from FDETT"));
        tdb->exec(L("delete from FTEST"));
        const bool orphan = QLatin1String(c.name) == QLatin1String("article without owner");
        if (orphan) {
            article("ORFANO", "C", "1");
            // A100 has an owner even in this load, yet nothing may be written for it: one article
            // without an owner stops the run for the whole load.
            load({{"A100", 100}, {"ORFANO", 1}});
        } else
            load({{"A100", 100}});
        // The prompts outlive a turn of the loop, so a callback set by an earlier case would still
        // act in this one.
        prompts.selectLines = {};
        // The disturbance comes after the load, so that it meets only the run under test.
        c.arrange(*this);
        Messages::clear();
        // The DDT counter is read before the run and compared after it: a refused run must not use
        // up a number and leave a gap.
        const QString numbers = tdb->query(L("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'DDT'"))
                                    .front()
                                    .text(L("ND_PROGRESSIVO"));
        TransitGoodsImport run(*dm, prompts);
        run.GenerateClientDdts(key(), L("TERZISTA SRL"), true);
        EXPECT_TRUE(Messages::shownTexts().contains(L(c.message)))
            << Messages::shownTexts().join(L(" // ")).toStdString();
        // Only the open-transaction case gets here with one still pending. It is rolled back
        // before the checks, so that the clean-up below and the next case do not run inside it.
        if (dm->InTransaction()) dm->RollbackDbTransaction();
        EXPECT_EQ(written(), L("0/0/0/0"));
        EXPECT_EQ(stock("A100"), L("100"));
        EXPECT_EQ(tdb->query(L("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'DDT'"))
                      .front()
                      .text(L("ND_PROGRESSIVO")),
                  numbers);
        if (orphan) tdb->exec(L("delete from FART2 where CODART = 'ORFANO'"));
        tdb->exec(L("delete from FMOVI"));
        // Without a balance left over, the next case's load ends at 100 again and the stock check
        // holds for every case.
        tdb->exec(L("delete from SALDIMAG"));
    }
}

TEST_F(TransitGoodsImportTest, ANoteWhoseLinkCannotBeWrittenIsNotKeptAndTheRerunMakesItOnce) {
    load({{"A100", 100}});
    // A link row already holding the key the note will get (left by another load).
    tdb->exec(L("insert into FTRANSIM (C_CLIENTE, TIPO, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, TIPOCAR, "
                "C_FORNITORE, "
                "D_CARICO, N_CARICO) values ('C1', 'UCL', ?, '1', 'N', 'EFT', 'F9', ?, 'X')"),
              {DdtDate, LoadDate});
    TransitGoodsImport run(*dm, prompts);
    const ClientDdtRun first = run.GenerateClientDdts(key(), L("TERZISTA SRL"), false);
    EXPECT_EQ(first.generated, 0);
    // Only the fixed start of the message is looked for, as the rest depends on the database
    // error.
    ASSERT_FALSE(
        Messages::shownTexts().filter(L("Errore registrazione collegamento DDT - carico:")).isEmpty());
    // The one link is the row planted above. Head, lines and movements of the failed note are
    // gone, and the stock is back at 100.
    EXPECT_EQ(written(), L("0/0/1/0"));
    EXPECT_EQ(stock("A100"), L("100"));

    tdb->exec(L("delete from FTRANSIM"));
    Messages::clear();
    // With the obstacle removed the client still counts as not served, so the first run makes the
    // note and the second finds nothing to do.
    EXPECT_EQ(run.GenerateClientDdts(key(), L("TERZISTA SRL"), false).generated, 1);
    EXPECT_EQ(run.GenerateClientDdts(key(), L("TERZISTA SRL"), false).generated, 0);
    EXPECT_EQ(count(L("FTESS where TIPO = 'UCL'")), 1);
    EXPECT_EQ(count(L("FTRANSIM")), 1);
    EXPECT_EQ(stock("A100"), L("0"));
}

// A client whose chosen line comes to an amount IMPORTO does not hold is told which line and left
// without its note; the other client gets its own, and a later run with the line mended makes it.
TEST_F(TransitGoodsImportTest, AClientWhoseLineAmountDoesNotFitIsToldAndLeftForALaterRun) {
    // 1,000,000 pieces at 2,000,000 come to 2,000,000,000,000, above the largest amount the field
    // takes, 999,999,999,999.999999.
    article("BIG", "C", "2000000");
    owner("C1", "BIG");
    load({{"BIG", 1000000}, {"B200", 40}});
    const ClientDdtRun first =
        TransitGoodsImport(*dm, prompts).GenerateClientDdts(key(), L("TERZISTA SRL"), false);
    // C1 fails first and C2 is still served, so each client's note stands or falls by itself,
    // unlike the invoices.
    EXPECT_EQ(first.generated, 1);
    // The whole list is compared, so this must be the only message shown.
    EXPECT_EQ(Messages::shownTexts(),
              QStringList{L("DDT al cliente C1 dal carico EFT FT 7 del 10/05/2024, riga 1 (articolo BIG): "
                            "Importo: numero troppo grande (massimo 999999999999.999999)")});
    EXPECT_EQ(count(L("FTESS where C_CLIFOR = 'C1'")), 0);
    EXPECT_EQ(count(L("FTRANSIM where C_CLIENTE = 'C1'")), 0);
    EXPECT_EQ(count(L("FTESS where C_CLIFOR = 'C2'")), 1);
    EXPECT_EQ(stock("BIG"), L("1000000"));

    prompts.selectLines = [](const ClientLinesRequest& r, std::vector<ClientLoadLine>& lines) {
        // The quantity is cut to 100, which brings the amount down to 100 x 2,000,000 =
        // 200,000,000 and makes it fit. C2 already has its note, so the run generates just one.
        if (r.client == QLatin1String("C1")) lines[0].qty = D("100");
        return true;
    };
    Messages::clear();
    EXPECT_EQ(TransitGoodsImport(*dm, prompts).GenerateClientDdts(key(), L("TERZISTA SRL"), false).generated,
              1);
    const auto note = tdb->query(L("select TOT_IMPONIBILE from FTESS where C_CLIFOR = 'C1'"));
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(note[0].decimal(L("TOT_IMPONIBILE")), D("200000000"));
    // 1,000,000 less the 100 on the note.
    EXPECT_EQ(stock("BIG"), L("999900"));
}

TEST_F(TransitGoodsImportTest, ACancelledInvoiceUndoesTheWholeRunWhichCanBeRepeated) {
    load({{"A100", 10}, {"B200", 4}});
    TransitGoodsImport ddts(*dm, prompts);
    ASSERT_EQ(ddts.GenerateClientDdts(key(), L("TERZISTA SRL"), false).generated, 2);
    int edits = 0;
    // Cancelling the edit and failing to create the invoice must both undo the run in the same
    // way.
    for (const EditOutcome second : {EditOutcome::Cancelled, EditOutcome::NotCreated}) {
        edits = 0;
        prompts.editInvoice = [&](const QString&, const QString&, const QString&, const QDate&) {
            // The first invoice is saved and the second one fails, so the checks below prove that
            // an invoice already saved is taken back too.
            return ++edits == 2 ? second : EditOutcome::Saved;
        };
        Messages::clear();
        TransitGoodsImport run(*dm, prompts);
        EXPECT_FALSE(run.GenerateClientInvoices(key()));
        EXPECT_TRUE(Messages::shownTexts().contains(L("Errore in generazione Fattura da DDT")));
        EXPECT_FALSE(dm->InTransaction());
        EXPECT_EQ(count(L("FTESS where TIPO = 'FCL'")), 0);
        // Both notes and both links must be open again, otherwise the repeated run would skip
        // them.
        EXPECT_EQ(count(L("FTESS where TIPO = 'UCL' and DOCUMENTATA = 'N'")), 2);
        EXPECT_EQ(count(L("FTRANSIM where DOCUMENTATA = 'N'")), 2);
    }
    // The callback holds a reference to the loop's own variable, which no longer exists here, so
    // it must be cleared before the next run.
    prompts.editInvoice = {};
    TransitGoodsImport run(*dm, prompts);
    EXPECT_TRUE(run.GenerateClientInvoices(key()));
    EXPECT_EQ(count(L("FTESS where TIPO = 'FCL'")), 2);
    // Nothing left to invoice: a further run writes no invoice.
    EXPECT_TRUE(run.GenerateClientInvoices(key()));
    // A run with nothing to invoice still returns true, so the return value alone does not say
    // that invoices were written.
    EXPECT_EQ(count(L("FTESS where TIPO = 'FCL'")), 2);
}

// Two loads are made but only FT 8 gets a client note, so a single test shows both the refusal and
// the deletion.
TEST_F(TransitGoodsImportTest, APurchaseInvoiceIsDeletedWholeAndOnlyWhileNoClientNoteHangsOnIt) {
    load({{"A100", 10}});
    load({{"B200", 4}}, "FT 8");
    TransitGoodsImport run(*dm, prompts);
    ASSERT_EQ(run.GenerateClientDdts(key("FT 8"), L("TERZISTA SRL"), false).generated, 1);
    // The function answers with the reason for refusing; an empty string means the invoice was
    // deleted.
    EXPECT_EQ(DeletePurchaseInvoice(*dm, key("FT 8")),
              L("Operazione non possibile : esistono DDT a Cliente per il carico selezionato"));
    EXPECT_EQ(count(L("FTEST")), 2);
    EXPECT_EQ(DeletePurchaseInvoice(*dm, key()), QString());
    EXPECT_EQ(count(L("FTEST where N_DOCUMENTO = 'FT 7'")), 0);
    EXPECT_EQ(count(L("FDETT where N_DOCUMENTO = 'FT 7'")), 0);
    // The deletion is bound to the full key, so the other load of the same supplier and date keeps
    // its line.
    EXPECT_EQ(count(L("FDETT where N_DOCUMENTO = 'FT 8'")), 1);
}

TEST_F(TransitGoodsImportTest, TheImportSheetValuesTheComponentsOfEachArticleOnce) {
    article("LAMIERA", "C", "1.5");
    article("VITE", "C", "0.1");
    // One A100 uses 2 of LAMIERA and 4 of VITE.
    for (const auto& [parent, child, use] :
         {std::tuple{"A100", "LAMIERA", "2"}, std::tuple{"A100", "VITE", "4"}})
        tdb->exec(
            L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values (?, ?, ?)"),
            {L(parent), L(child), V(use)});
    // Two lines of A100 are one article on the sheet; B200 has no bill of materials.
    load({{"A100", 60}, {"B200", 4}, {"A100", 40}});
    const auto rows = ReadImportSheet(*dm, key());
    // There is one row for each component of A100, not for each line of the load. The quantity on
    // a row is the article's total, 60 + 40 = 100.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].qty, D("100"));
    EXPECT_EQ(rows[0].componentDesc, L("ARTICOLO LAMIERA"));
    const report::RecordedReport sheet =
        report::RecordReport(BuildImportSheet(rows, key(), L("TERZISTA SRL"), {L("DITTA SPA")}));
    // LAMIERA is worth 100 x 2 x 1.5 = 300 and VITE 100 x 4 x 0.1 = 40, together 340. Counting
    // A100 once for each of its lines would change these figures.
    for (const char* text : {"Rif.Fattura  N. FT 7", "Del 10/05/2024", "Da TERZISTA SRL", "300.00", "40.00",
                             "340.00", "<TOTALE>"})
        EXPECT_TRUE(sheet.contains(L(text))) << text;
    EXPECT_FALSE(sheet.contains(L("B200")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
