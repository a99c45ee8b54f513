// Goods a client sends for work on account, passed on to the subcontractor: the client load
// shipped with a delivery note (stock moved, the transit row marked) and valued by a pro-forma
// copied from it, and the refusals that write nothing.
#include "documents/TransitGoodsExport.h"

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

// Three different days, so that a date found in a document shows where it came from: the clock,
// the client's load, or the operator's answer for the delivery note.
const QDate Today(2024, 6, 20);
const QDate LoadDate(2024, 6, 3);
const QDate DdtDate(2024, 6, 18);

// The members are public because the cases of the second test are functions given a reference to
// this class, and through such a reference a test may not reach protected members. module() and
// database() pass on the base class's objects for the same reason.
class TransitGoodsExportTest : public DataModuleTest {
public:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(Today, QTime(11, 0)));
        CompanyCurrency() = CompanyCurrencyValues();
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().CurrencyInitialised = true;
        // The start-up scripts are run from the source tree, so the tests work with the same
        // document types and VAT codes a new installation gets. A script that cannot be opened
        // ends SetUp at once.
        for (const char* name : {"STABI_TABMAG_main.sql", "FCTCI_vat_codes.sql", "FTIPDOC_document_types.sql",
                                 "FTIPDOC_loading_types.sql", "FTIPDOC_transit_export_types.sql"}) {
            QFile script(sourceSchemaDir() + L("/firststart/") + QLatin1String(name));
            ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << name;
            for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
                tdb->exec(statement);
        }
        subcontractor();
        tdb->exec(
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C1', 'ROSSI SPA', 'N')"));
        // A100 is an ordinary article, SEMI an own-production part, which is shipped but left out
        // of the pro-forma. The 10 in PZ_IMPONIBILE is the value used when the load has no price.
        for (const auto& [code, own] : {std::pair{"A100", "C"}, std::pair{"SEMI", "T"}})
            tdb->exec(L("insert into FART2 (CODART, DESCART, UMTEC, UMACQ, CNVACQTEC, PRODUZ_PROPRIA, "
                        "PZ_IMPONIBILE, "
                        "COD_IVA) values (?, ?, 'PZ', 'PZ', 1, ?, 10, 'A1')"),
                      {L(code), L("ARTICOLO ") + L(code), L(own)});
        // Stands in for the operator: whatever date is proposed, the note is dated DdtDate. The
        // pause below does nothing, so no test waits.
        prompts.askDdtDate = [](const QDate&) { return std::optional<QDate>(DdtDate); };
        prompts.pause = [](int) {};
    }
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    // The subcontractor as the supplier card saves him: the registry row, his classification as
    // a supplier, his bank.
    void subcontractor() {
        // Deleted first, so the method can be called again to restore F2 after a case has removed
        // or changed him.
        tdb->exec(L("delete from FANAF where C_CLIFOR = 'F2'"));
        tdb->exec(L("delete from FCTAN where CTAN_CCLIFOR = 'F2'"));
        tdb->exec(
            L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, BANCA_APPOGGIO, BANCA_ABI_CAB) "
              "values ('F2', 'TERZISTA SRL', 'N', 'BPM', '0503411701')"));
        tdb->exec(
            L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F2', '10')"));
    }
    // The client's goods loaded as the operator does in "Carico" > "Da cliente".
    void load(std::vector<std::pair<const char*, int>> lines, const char* number = "C 5") {
        // Goes through the real loading session, whose steps follow each other: start, head
        // fields, head confirmed, lines, document confirmed, close. A failed ASSERT leaves only
        // this method, not the calling test, which then shows the missing load in its own checks.
        LoadingDocumentSession s(*dm);
        ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L("ELC")), LoadingMode::NewOfDate, QString(), LoadDate));
        s.setField(L("C_CLIFOR"), L("C1"));
        s.setField(L("N_DOCUMENTO"), L(number));
        ASSERT_TRUE(s.ConfirmHead().ok) << Messages::lastText().toStdString();
        for (const auto& [code, qty] : lines) {
            // No price is set, so the pro-forma has to take the article's value.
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
    // Names the load made by load(): the same client, type, number and date must be used in both.
    TransitRowKey row(const char* number = "C 5") const { return {L("C1"), L("ELC"), L(number), LoadDate}; }
    int count(const QString& sql) const {
        // Takes the part after "from", a table name with or without a where clause.
        return static_cast<int>(tdb->query(L("select count(*) as N from ") + sql).front().integer(L("N")));
    }
    // Notes, pro-formas, their lines, movements of the notes, the row's two marks.
    QString written(const char* number = "C 5") const {
        // Gives the state as one text, so a case can state its outcome in one string: "1/0/1/1/SN"
        // is one note, no pro-forma, one line, one movement, shipped but not valued. FDETS is
        // counted for notes and pro-formas together. Without a transit row the marks are "-".
        const auto marks =
            tdb->query(L("select DDTSPED, FATTPRO from FTRANS where N_DOCUMENTO = ?"), {L(number)});
        return QString::number(count(L("FTESS where TIPO = 'BFC'"))) + L("/") +
               QString::number(count(L("FTESS where TIPO = 'FPF'"))) + L("/") +
               QString::number(count(L("FDETS"))) + L("/") +
               QString::number(count(L("FMOVI where DM_TIPO_DOC = 'BFC'"))) + L("/") +
               (marks.empty() ? L("-")
                              : marks.front().text(L("DDTSPED")).trimmed() +
                                    marks.front().text(L("FATTPRO")).trimmed());
    }
    DataModule& module() { return *dm; }
    const TestDatabase& database() const { return *tdb; }

    // Callbacks that stand for the operator; a case replaces one before it creates the export
    // object.
    TransitExportPrompts prompts;
};

TEST_F(TransitGoodsExportTest, TheLoadIsShippedToTheSubcontractorAndValuedByAProFormaOfTheSameNumberAndDate) {
    load({{"A100", 50}, {"SEMI", 2}});
    // The load alone creates the transit row with both marks at N and none of the counted
    // documents or movements.
    ASSERT_EQ(written(), L("0/0/0/0/NN"));
    TransitGoodsExport run(*dm, prompts);
    // With false as the last argument the pro-forma follows the note in the same call; with true
    // the note is made alone.
    ASSERT_TRUE(run.GenerateShippingDdt(row(), L("F2"), false))
        << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(Messages::shownTexts(), QStringList());
    // The note (2 lines), the pro-forma (reference line and A100: the own-production part left out).
    EXPECT_EQ(written(), L("1/1/4/2/SS"));
    const auto note =
        tdb->query(L("select N_DOCUMENTO, D_DOCUMENTO, C_CLIFOR from FTESS where TIPO = 'BFC'")).front();
    const auto transit = tdb->query(L("select * from FTRANS")).front();
    EXPECT_EQ(transit.text(L("C_FORNITORE")).trimmed(), L("F2"));
    EXPECT_EQ(transit.text(L("N_DDTSPED")), note.text(L("N_DOCUMENTO")));
    EXPECT_EQ(transit.date(L("D_DDTSPED")), DdtDate);
    EXPECT_EQ(transit.text(L("N_FATTPRO")), note.text(L("N_DOCUMENTO")));
    EXPECT_EQ(transit.date(L("D_FATTPRO")), DdtDate);
    const auto proForma =
        tdb->query(L("select N_DOCUMENTO, D_DOCUMENTO, TOT_DOCUMENTO from FTESS where TIPO = "
                     "'FPF'"))
            .front();
    EXPECT_EQ(proForma.text(L("N_DOCUMENTO")), note.text(L("N_DOCUMENTO")));
    EXPECT_EQ(proForma.date(L("D_DOCUMENTO")), DdtDate);
    // The load carried no price: the article's 10 values the 50 pieces.
    EXPECT_EQ(proForma.decimal(L("TOT_DOCUMENTO")), D("500"));
    // Both documents carry the subcontractor's nationality and bank.
    for (const db::Row& h :
         tdb->query(L("select NAZIONALITA, BANCA_APPOGGIO, BANCA_ABI_CAB from FTESS order by TIPO"))) {
        EXPECT_EQ(h.text(L("NAZIONALITA")).trimmed(), L("N"));
        EXPECT_EQ(h.text(L("BANCA_APPOGGIO")).trimmed(), L("BPM"));
        EXPECT_EQ(h.text(L("BANCA_ABI_CAB")).trimmed(), L("0503411701"));
    }
    // The generation must end its own transaction, or the next document on this module would be
    // refused.
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(TransitGoodsExportTest, RefusedGenerationsSayWhyAndWriteNothing) {
    // act does any preparation and returns the result of the call that must be refused, message
    // must be among those shown, and after is the state from written(). Where a note was made
    // beforehand, after still shows it: the refused step adds nothing and takes nothing away.
    struct Case {
        const char* name;
        std::function<bool(TransitGoodsExportTest&)> act;
        const char* message;
        const char* after;
    } cases[] = {
        {"already shipped",
         [](TransitGoodsExportTest& t) {
             // The first note succeeds, and its messages are cleared so that the expected one can
             // come only from the second attempt.
             TransitGoodsExport first(t.module(), t.prompts);
             EXPECT_TRUE(first.GenerateShippingDdt(t.row(), L("F2"), true));
             Messages::clear();
             return TransitGoodsExport(t.module(), t.prompts).GenerateShippingDdt(t.row(), L("F2"), true);
         },
         "Attenzione ! Il Documento di Spedizione a Fornitore \r\nper il transito selezionato e' gia' stato "
         "emesso",
         "1/0/1/1/SN"},
        {"pro-forma without a note",
         [](TransitGoodsExportTest& t) {
             return TransitGoodsExport(t.module(), t.prompts).GenerateProForma(t.row());
         },
         "Bolla senza dettagli !", "0/0/0/0/NN"},
        {"second pro-forma of a note",
         [](TransitGoodsExportTest& t) {
             // Makes note and pro-forma together, hence three lines: the note's one, the
             // pro-forma's reference and its article.
             EXPECT_TRUE(
                 TransitGoodsExport(t.module(), t.prompts).GenerateShippingDdt(t.row(), L("F2"), false));
             const auto note =
                 t.database().query(L("select N_DOCUMENTO from FTESS where TIPO = 'BFC'")).front();
             Messages::clear();
             return TransitGoodsExport(t.module(), t.prompts)
                 .ProFormaFromDocument(
                     {L("BFC"), L("F2"), note.text(L("N_DOCUMENTO")).trimmed(), DdtDate, true});
         },
         "Attenzione! Esiste gia' una Fattura PROFORMA N.1 del 18/06/2024 per F2", "1/1/3/1/SS"},
        {"note editor cancelled",
         [](TransitGoodsExportTest& t) {
             // The note is already generated when its editor opens, so a cancel has to take back
             // the note, its movement and the mark.
             t.prompts.editDdt = [](const QString&, const QString&, const QString&, const QDate&) {
                 return EditOutcome::Cancelled;
             };
             return TransitGoodsExport(t.module(), t.prompts).GenerateShippingDdt(t.row(), L("F2"), false);
         },
         "Errore in generazione DDT a Fornitore", "0/0/0/0/NN"},
        {"load without articles",
         [](TransitGoodsExportTest& t) {
             // Blanks the article on the stored load lines, leaving nothing that could be shipped.
             t.database().exec(L("update FDETT set CODART = ' '"));
             return TransitGoodsExport(t.module(), t.prompts).GenerateShippingDdt(t.row(), L("F2"), true);
         },
         "Nessun dettaglio per la bolla di transito selezionata", "0/0/0/0/NN"},
        {"note date cancelled",
         [](TransitGoodsExportTest& t) {
             // An empty answer means the operator cancelled the date.
             t.prompts.askDdtDate = [](const QDate&) { return std::optional<QDate>(); };
             return TransitGoodsExport(t.module(), t.prompts).GenerateShippingDdt(t.row(), L("F2"), true);
         },
         "Errore in generazione DDT a Fornitore", "0/0/0/0/NN"},
        {"pro-forma editor cancelled: the note stays",
         [](TransitGoodsExportTest& t) {
             t.prompts.editProForma = [](const QString&, const QString&, const QString&, const QDate&) {
                 return EditOutcome::Cancelled;
             };
             // Returns true although the pro-forma was cancelled, because the note itself was
             // made. The second call then asks for the pro-forma alone and is refused.
             EXPECT_TRUE(
                 TransitGoodsExport(t.module(), t.prompts).GenerateShippingDdt(t.row(), L("F2"), false));
             return TransitGoodsExport(t.module(), t.prompts).GenerateProForma(t.row());
         },
         "Fattura PRO-FORMA annullata: nulla e' stato registrato", "1/0/1/1/SN"},
        {"note to a supplier who cannot be read",
         [](TransitGoodsExportTest& t) {
             return TransitGoodsExport(t.module(), t.prompts).GenerateShippingDdt(t.row(), L("F9"), false);
         },
         "Fornitore \"F9\" non trovato in anagrafica fornitori: nessun documento generato.", "0/0/0/0/NN"},
        {"pro-forma for a supplier removed after the note",
         [](TransitGoodsExportTest& t) {
             // The supplier is removed only after the note exists, so it is the pro-forma's own
             // lookup that fails and the note remains.
             EXPECT_TRUE(
                 TransitGoodsExport(t.module(), t.prompts).GenerateShippingDdt(t.row(), L("F2"), true));
             t.database().exec(L("delete from FCTAN where CTAN_CCLIFOR = 'F2'"));
             t.database().exec(L("delete from FANAF where C_CLIFOR = 'F2'"));
             Messages::clear();
             return TransitGoodsExport(t.module(), t.prompts).GenerateProForma(t.row());
         },
         "Fornitore \"F2\" non trovato in anagrafica fornitori: nessun documento generato.", "1/0/1/1/SN"},
        {"pro-forma of a line valued past what its amount holds",
         [](TransitGoodsExportTest& t) {
             EXPECT_TRUE(
                 TransitGoodsExport(t.module(), t.prompts).GenerateShippingDdt(t.row(), L("F2"), true));
             // The note carries no price: the article's, changed since, values the 50 pieces.
             t.database().exec(L("update FART2 set PZ_IMPONIBILE = 100000000000 where CODART = 'A100'"));
             Messages::clear();
             return TransitGoodsExport(t.module(), t.prompts).GenerateProForma(t.row());
         },
         "Fattura PRO-FORMA dal documento BFC 1 del 18/06/2024, riga 1: Importo: numero troppo grande "
         "(massimo 999999999999.999999)",
         "1/0/1/1/SN"},
        {"another transaction open",
         [](TransitGoodsExportTest& t) {
             // The transaction belongs to the test, which also rolls it back; the export must
             // refuse before writing into it.
             EXPECT_EQ(t.module().BeginDbTransaction(), QString());
             const bool done =
                 TransitGoodsExport(t.module(), t.prompts).GenerateShippingDdt(t.row(), L("F2"), true);
             t.module().RollbackDbTransaction();
             return done;
         },
         "Operazione non possibile: un altro documento è in corso di modifica su questa postazione. "
         "Concluderlo e "
         "riprovare.",
         "0/0/0/0/NN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from one fresh load, so documents, stock, transit and load rows of the
        // previous case are removed.
        for (const char* table :
             {"FDETS", "FTESS", "FTRANS", "FMOVI", "SALDIMAG", "FIFOCL", "FDETT", "FTEST"})
            tdb->exec(L("delete from ") + QLatin1String(table));
        // The note is number 1 in each case; two of the expected messages quote it.
        tdb->exec(L("update FNUMDOC set ND_PROGRESSIVO = 0 where ND_CODICE = 'DDT'"));
        subcontractor();
        load({{"A100", 50}});
        // Editors set by an earlier case are dropped. Without one the document is kept as
        // generated.
        prompts.editDdt = {};
        prompts.editProForma = {};
        prompts.askDdtDate = [](const QDate&) { return std::optional<QDate>(DdtDate); };
        // After load(), so that its messages are not taken for those of the refusal.
        Messages::clear();
        EXPECT_FALSE(c.act(*this));
        EXPECT_TRUE(Messages::shownTexts().contains(L(c.message)))
            << Messages::shownTexts().join(L(" // ")).toStdString();
        EXPECT_EQ(written(), L(c.after));
        EXPECT_FALSE(dm->InTransaction());
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
