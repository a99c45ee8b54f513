// The save of a quote: the definitive number on head and lines, the CONAI lines, the printout by
// the type's print mode with its confirmation through the output hooks, the stock movements, the
// mail and the schedule, and the failures that leave the quote as it was stored.
#include "sales/QuoteSave.h"

#include "orders/OrderFixture.h"
#include "sales/QuoteSession.h"
#include "support/SaveTold.h"

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

// Fixture that drives a QuoteSession through SaveQuote with hooks that record their calls and give
// the answers set in the fixture's fields. A test creates a quote type, enters a quote, saves it,
// and compares the recorded calls and the tables. The hooks read the fields at the moment of the
// call, so a test can change an answer between two saves of the same session.
class QuoteSaveTest : public OrderFixture {
protected:
    void SetUp() override {
        OrderFixture::SetUp();
        quoteType("QP", {});
        hooks.printLayout = [this](const QString& layout, const DocumentPrintRequest& r) {
            // Only the first three characters of the stored number are kept, because the rest of a
            // provisional number varies. FSV here therefore means that the print read the quote
            // under its provisional number.
            printed << layout + L("|") + r.storedNumber.left(3) + L("|") + r.displayNumber;
            return printAnswer;
        };
        hooks.printQuoteReport = [this](const QString& report, const DocumentPrintRequest& r) {
            // The R: prefix tells a quote report from a layout printout in the same list.
            printed << L("R:") + report + L("|") + r.displayNumber;
            return printAnswer;
        };
        hooks.confirmPrint = [this](const records::TFTIPDOCRecord&, bool newDocument, const QString&) {
            asked << newDocument;
            return PrintConfirmationAnswer{confirmAnswer, mailMode, L("rossi@example.com")};
        };
        hooks.dispatchQuoteMail = [this](const QString& cf, const records::TFTPREVCRecord& head,
                                         const QString& address, int mode) {
            mailed << cf + L("|") + head.N_DOCUMENTO.trimmed() + L("|") + address + L("|") +
                          QString::number(mode);
            // An empty string reports that the mail went out without an error.
            return QString();
        };
        hooks.addSchedule = [this](const ScheduleRequest& q, QString&) {
            scheduled << q.number + L("|") + q.total.toString() + L("|") + q.taxable.toString();
            return true;
        };
    }

    // A customer quote type: the starter quote's settings, then `values`.
    void quoteType(const char* code, std::vector<std::pair<const char*, const char*>> values) {
        std::vector<std::pair<const char*, const char*>> all{
            {"CF", "C"},        {"TIPOFORM", "PRV"}, {"TIPOSHORT", "PRV"}, {"PREVENTIVO", "S"},
            {"REPORT", "PREV"}, {"TIPOSTAMPA", "P"}, {"CAUSALE", "VE"}};
        // The given settings are added after the starter ones; the callers here pass only columns
        // the starter list doesn't have.
        all.insert(all.end(), values.begin(), values.end());
        docType(code, all);
    }

    // A new quote of `type` for C1: an article line, a descriptive line, an article line of
    // quantity 0 and another article line.
    void enter(QuoteSession& s, const char* type) {
        // The session needs its type before any field, and the customer before the lines. A failed
        // ASSERT only leaves this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE
        // where they must stop too.
        ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L(type))));
        s.setField(L("C_CLIFOR"), L("C1"));
        ASSERT_TRUE(s.PartyChanged());
        // The total is set by hand and isn't the sum of the lines, so the schedule test can tell
        // it from the taxable amount.
        s.setField(L("TOT_DOCUMENTO"), QVariant::fromValue(D("36.6")));
        ASSERT_TRUE(s.AppendLine(article("ART1", "2", "4")));
        ASSERT_TRUE(s.AppendLine(text("IMBALLO")));
        ASSERT_TRUE(s.AppendLine(article("ART2", "0", "0")));
        ASSERT_TRUE(s.AppendLine(article("ART2", "3", "9")));
        // Drops whatever was shown during entry, so that later checks see only messages of the
        // save.
        Messages::clear();
    }
    QuoteSaveResult save(QuoteSession& s, bool printRequested = true) {
        QuoteSaveOptions o;
        o.printRequested = printRequested;
        return SaveQuote(s, o, hooks);
    }
    QStringList numbers(const char* table) const {
        // With distinct, a single value proves that all rows of the table carry the same number.
        return column((std::string("select distinct trim(N_DOCUMENTO) from ") + table).c_str());
    }

    DocumentOutputHooks hooks;
    QStringList printed, mailed, scheduled;
    // One entry for each confirmation asked: true for a new quote, false for one already stored.
    QList<bool> asked;
    // False stands for a printout that was interrupted, while confirmAnswer at false stands for
    // one that ran but was not accepted. The save reports the two differently.
    bool printAnswer = true;
    bool confirmAnswer = true;
    int mailMode = 0;
};

// What the print mode does: each way the quote is saved under its number once confirmed.
TEST_F(QuoteSaveTest, ThePrintModeDecidesWhatIsPrintedAndEveryModeAsksTheConfirmation) {
    struct Case {
        const char* name;
        const char* mode;
        const char* report;
        bool printRequested;
        QStringList told;
        QStringList printed;
    };
    // Modes P and G print the layout only if it is PREV, and G does so even when no print was
    // requested. T prints nothing and tells so only if a print was requested. R goes to the report
    // hook, and an unknown mode is silent.
    const std::vector<Case> cases{
        {"the quote layout, to PDF", "P", "PREV", true, {}, {L("PREV|FSV|1")}},
        {"the quote layout from the update button", "G", "PREV", false, {}, {L("PREV|FSV|1")}},
        {"another layout name prints nothing", "P", "ORD_C", true, {}, {}},
        {"text mode is not printed", "T", "PREV", true, {L("Stampa in testo non implementata !")}, {}},
        {"text mode without the print asked", "T", "PREV", false, {}, {}},
        {"the quote report", "R", "OFFERTA", true, {}, {L("R:OFFERTA|1")}},
        {"an unknown mode", "X", "PREV", true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdb->exec(L("delete from FDPREVC"));
        tdb->exec(L("delete from FTPREVC"));
        // Putting the counter back to 0 makes each case receive number 1.
        tdb->exec(L("update FNUMDOC set ND_PROGRESSIVO = 0 where ND_CODICE = 'QP'"));
        // The type must be changed before the quote is entered, since the session starts from the
        // type as read at that moment.
        tdb->exec(L("update FTIPDOC set TIPOSTAMPA = ?, REPORT = ? where CODICE = 'QP'"),
                  {L(c.mode), L(c.report)});
        printed.clear();
        asked.clear();
        QuoteSession s(*dm);
        ASSERT_NO_FATAL_FAILURE(enter(s, "QP"));
        const QuoteSaveResult r = save(s, c.printRequested);
        EXPECT_EQ(r.outcome, QuoteSaveResult::Outcome::Saved) << Told(r).join(L(" // ")).toStdString();
        EXPECT_EQ(Told(r), c.told);
        EXPECT_EQ(printed, c.printed);
        // The confirmation is asked exactly once, even in the cases where nothing was printed.
        EXPECT_EQ(asked, QList<bool>{true});
        EXPECT_EQ(numbers("FTPREVC"), QStringList{L("1")});
        EXPECT_EQ(numbers("FDPREVC"), QStringList{L("1")});
        EXPECT_FALSE(dm->InTransaction());
    }
}

TEST_F(QuoteSaveTest, AnUnconfirmedPrintKeepsTheProvisionalNumberWithoutConaiLinesAndTheNextSaveAddsThem) {
    quoteType("QC", {{"RIGACONAI", "S"}});
    QuoteSession s(*dm);
    enter(s, "QC");
    // Read before the save, since a successful save replaces the number.
    const QString provisional = s.startNumber();
    confirmAnswer = false;
    const QuoteSaveResult refused = save(s);
    EXPECT_EQ(refused.outcome, QuoteSaveResult::Outcome::StaysOpen);
    EXPECT_EQ(Told(refused),
              QStringList{L("ATTENZIONE Documento non archiviato !\rristampare e convalidare la stampa.")});
    // The head and the lines as entered stay stored under the provisional number.
    EXPECT_EQ(numbers("FTPREVC"), QStringList{provisional});
    EXPECT_EQ(numbers("FDPREVC"), QStringList{provisional});
    // Four lines are those entered; the two CONAI lines must not be left behind by a refused save,
    // or the next one would add them twice.
    EXPECT_EQ(column("select count(*) from FDPREVC"), QStringList{L("4")});
    // The printout already showed 1, but the counter stays at 0, so the refused number isn't used
    // up.
    EXPECT_EQ(column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'QC'"), QStringList{L("0")});
    EXPECT_EQ(s.field(L("N_DOCUMENTO")), provisional);

    confirmAnswer = true;
    // The same session is saved again without reopening the quote.
    const QuoteSaveResult saved = save(s);
    ASSERT_EQ(saved.outcome, QuoteSaveResult::Outcome::Saved) << Told(saved).join(L(" // ")).toStdString();
    EXPECT_EQ(printed, (QStringList{L("PREV|FSV|1"), L("PREV|FSV|1")})) << "the number is asked again";
    EXPECT_EQ(numbers("FTPREVC"), QStringList{L("1")});
    // The entered lines are 1 to 4, so anything above 4 was added by the save. These lines take
    // the definitive number in N_DOCUMENTO but keep the provisional one in TRANSNUM.
    EXPECT_EQ(
        column("select trim(DESCART) || '|' || trim(NU_DOCUMENTO) || '|' || trim(TRANSNUM) from FDPREVC "
               "where PROGRESSIVO > 4 order by PROGRESSIVO"),
        (QStringList{L("-- CONTRIBUTO CONAI ASSOLTO --|UNSET|") + provisional,
                     L("-- OVE DOVUTO --|UNSET|") + provisional}));
    EXPECT_EQ(column("select count(*) from FDPREVC where N_DOCUMENTO = '1'"), QStringList{L("6")});
}

TEST_F(QuoteSaveTest, AnInterruptedPrintLeavesTheQuoteAsStored) {
    QuoteSession s(*dm);
    ASSERT_NO_FATAL_FAILURE(enter(s, "QP"));
    printAnswer = false;
    const QuoteSaveResult r = save(s);
    EXPECT_EQ(r.outcome, QuoteSaveResult::Outcome::StaysOpen);
    EXPECT_EQ(Told(r), QStringList{L("Stampa interrotta")});
    EXPECT_TRUE(asked.isEmpty()) << "nothing to confirm";
    EXPECT_EQ(numbers("FTPREVC"), QStringList{s.startNumber()});
    EXPECT_EQ(numbers("FDPREVC"), QStringList{s.startNumber()});
    EXPECT_EQ(column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'QP'"), QStringList{L("0")});
    // Unlike a completed save, which closes its transaction, this outcome keeps it open for the
    // session to continue.
    EXPECT_TRUE(dm->InTransaction()) << "the edit goes on";
}

TEST_F(QuoteSaveTest, AQuoteWithoutLinesIsRefusedAndNothingIsWritten) {
    QuoteSession s(*dm);
    ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L("QP"))));
    s.setField(L("C_CLIFOR"), L("C1"));
    const QuoteSaveResult r = save(s);
    // The check comes before any printing, and the focus sends the user to the button for adding
    // articles.
    EXPECT_TRUE(r.validationFailed);
    EXPECT_EQ(r.message, L("Nessun dettaglio !!!"));
    EXPECT_EQ(r.focus, quotefield::ArticlesButton);
    EXPECT_TRUE(printed.isEmpty());
    // The session is closed before the table is read, so the query sees what remains once the edit
    // is abandoned.
    s.Close();
    EXPECT_TRUE(column("select * from FTPREVC").isEmpty());
}

TEST_F(QuoteSaveTest, StockMovingQuotesMoveArticleLinesOnlyAndAStoredQuoteKeepsItsNumberAndMovements) {
    // Stock movements, the CONAI lines and the schedule are each switched on by a setting of the
    // type, so this type exercises them together.
    quoteType("QM", {{"MOVIMAG", "S"}, {"AGGIORNAVENDUTO", "S"}, {"RIGACONAI", "S"}, {"MOVISCAD", "S"}});
    {
        QuoteSession s(*dm);
        enter(s, "QM");
        mailMode = 2;
        const QuoteSaveResult r = save(s);
        ASSERT_EQ(r.outcome, QuoteSaveResult::Outcome::Saved) << Told(r).join(L(" // ")).toStdString();
    }
    // Every line renumbered under one transaction number; a movement for each article line
    // with a quantity, counted without gaps.
    EXPECT_EQ(column("select count(*) from FDPREVC where N_DOCUMENTO = '1'"), QStringList{L("6")});
    // The six lines share one value, so the text, zero-quantity and CONAI lines carry the
    // transaction number as well, although they move no stock.
    const QStringList trans = column("select distinct cast(MOVITRANS as integer) from FDPREVC");
    ASSERT_EQ(trans.size(), 1);
    EXPECT_NE(trans[0], L("0"));
    EXPECT_EQ(column("select DM_RIGA_DOC || ':' || DM_SEQUENZA || ':' || trim(DM_NUM_DOC) from FMOVI "
                     "order by DM_SEQUENZA"),
              (QStringList{L("1:1:1"), L("4:2:1")}));
    EXPECT_EQ(column("select trim(CODART) from FCLAR order by CODART"), (QStringList{L("ART1"), L("ART2")}));
    EXPECT_EQ(mailed, QStringList{L("C|1|rossi@example.com|2")});
    // The taxable amount is 4 + 0 + 9 = 13, so the last argument of article() is the line's amount
    // and not a unit price. The total is the 36.6 entered by hand.
    EXPECT_EQ(scheduled, QStringList{L("1|36.6000|13.0000")});

    // Saved again from the list's "Modifica": same number, no CONAI lines, movements or schedule.
    printed.clear();
    asked.clear();
    mailed.clear();
    QuoteSession s(*dm);
    // The key uses the definitive number 1 and state N, as the first save left them.
    ASSERT_TRUE(s.StartExisting({L("QM"), L("N"), L("C1"), L("1"), OrderToday}));
    s.setField(L("NOTA2"), L("RIVISTO"));
    mailMode = 0;
    const QuoteSaveResult again = save(s);
    ASSERT_EQ(again.outcome, QuoteSaveResult::Outcome::Saved) << Told(again).join(L(" // ")).toStdString();
    // The stored number is now 1 as well, since no provisional number is involved in saving a
    // stored quote.
    EXPECT_EQ(printed, QStringList{L("PREV|1|1")});
    EXPECT_EQ(asked, QList<bool>{false});
    EXPECT_EQ(column("select trim(NOTA2) from FTPREVC"), QStringList{L("RIVISTO")});
    EXPECT_EQ(column("select count(*) from FDPREVC"), QStringList{L("6")});
    EXPECT_EQ(column("select count(*) from FMOVI"), QStringList{L("2")});
    EXPECT_EQ(column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'QM'"), QStringList{L("1")});
    // This list wasn't cleared, so the one entry is that of the first save.
    EXPECT_EQ(scheduled.size(), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
