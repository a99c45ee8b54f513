// The save of an order: definitive number on head and lines, CONAI lines, print and
// confirmation through the output hooks, stock movements and the purchased-articles register,
// the failures that leave the order stored under its opening number, and the cancellation into
// the archive.
#include "orders/OrderSave.h"

#include "OrderFixture.h"
#include "orders/OrderSession.h"
#include "support/SaveTold.h"

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

// Records what the save sends to its output hooks and decides how they answer, so a test can
// follow a save without a printer or a dialog.
class OrderSaveTest : public OrderFixture {
protected:
    void SetUp() override {
        OrderFixture::SetUp();
        // With MOVIMAG, AGGIORNAVENDUTO and RIGACONAI all at S, one save of this type touches
        // movements, register and CONAI lines together. REPORT gives the layout name that the
        // print hook is expected to receive.
        docType("OM", {{"CF", "C"},
                       {"MOVIMAG", "S"},
                       {"CAUSALE", "VE"},
                       {"AGGIORNAVENDUTO", "S"},
                       {"REPORT", "ORD_C"},
                       {"RIGACONAI", "S"}});
        // Joining layout, stored number and displayed number shows which number was in force when
        // the print was asked for: "ORD_C|1|1" proves that the definitive 1 was already in place.
        // The answer is read at call time, so a test may change it between two saves of one
        // session.
        hooks.printLayout = [this](const QString& layout, const DocumentPrintRequest& r) {
            printed << layout + L("|") + r.storedNumber + L("|") + r.displayNumber;
            return printAnswer;
        };
        // The list collects the newDocument argument: true on the first save of an order, false
        // when a stored one is saved again.
        hooks.confirmPrint = [this](const records::TFTIPDOCRecord&, bool newDocument, const QString&) {
            mailAllowed << newDocument;
            return PrintConfirmationAnswer{confirmAnswer, 0, QString()};
        };
    }

    // A new order of `type` for C1: an article line, a descriptive one with a quantity, an
    // article line of quantity 0 and another article line.
    void enter(OrderSession& s, const char* type) {
        // The ASSERT macros need a function returning void, so the helper returns nothing. A
        // failing one ends the helper, not the test that called it.
        ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L(type))));
        s.setField(L("C_CLIFOR"), L("C1"));
        ASSERT_TRUE(s.PartyChanged());
        s.setField(L("DATARICHIESTA"), QDate(2026, 4, 1));
        // The order of these four lines matters to the tests. Positions 1 and 4 carry an article
        // with a quantity and move stock, by 2 and 3; position 2 has a quantity but no article,
        // and position 3 an article but no quantity. Two CONAI lines on top make the six expected
        // after a complete save.
        ASSERT_TRUE(s.AppendLineFromRigBol(article("ART1", "2", "4")));
        DocumentLine note = text("IMBALLO");
        note.Qta = D("5");
        ASSERT_TRUE(s.AppendLineFromRigBol(note));
        ASSERT_TRUE(s.AppendLineFromRigBol(article("ART2", "0", "0")));
        ASSERT_TRUE(s.AppendLineFromRigBol(article("ART2", "3", "9")));
        // Drops whatever the entry reported, so that texts read afterwards come from the step
        // under test.
        Messages::clear();
    }
    OrderSaveResult save(OrderSession& s) { return SaveOrder(s, {}, hooks); }

    DocumentOutputHooks hooks;
    QStringList printed;
    QList<bool> mailAllowed;
    // Both answers start as true, so a test touches them only to stop a save.
    bool printAnswer = true;
    bool confirmAnswer = true;
};

TEST_F(OrderSaveTest, ANewOrderTakesItsNumberOnHeadAndLinesWithItsMovementsAndRegister) {
    OrderSession s(*dm);
    enter(s, "OM");
    const OrderSaveResult r = save(s);
    ASSERT_EQ(r.outcome, OrderSaveResult::Outcome::Saved) << Messages::lastText().toStdString();
    EXPECT_FALSE(dm->InTransaction());
    // Printed under the number it keeps, so that its PDF and copies carry it.
    EXPECT_EQ(printed, QStringList{L("ORD_C|1|1")});
    EXPECT_EQ(mailAllowed, QList<bool>{true});
    EXPECT_EQ(column("select N_DOCUMENTO from FTORD"), QStringList{L("1")});
    // Grouping leaves one row only if every line has the same number; a line left under the
    // opening number would add a second.
    EXPECT_EQ(column("select N_DOCUMENTO from FDORD group by N_DOCUMENTO"), QStringList{L("1")});
    // The CONAI lines follow the entered ones.
    EXPECT_EQ(column("select DESCART from FDORD where PROGRESSIVO > 4 order by PROGRESSIVO"),
              (QStringList{L("-- CONTRIBUTO CONAI ASSOLTO --"), L("-- OVE DOVUTO --")}));
    // One transaction number on every line; movements only for articles with a quantity,
    // counted 1, 2 without gaps.
    const QStringList trans = column("select distinct cast(MOVITRANS as integer) from FDORD");
    // Asserted rather than expected, because the first element is read below.
    ASSERT_EQ(trans.size(), 1);
    EXPECT_EQ(column("select distinct DM_TRANSAZIONE from FMOVI"), trans);
    // Zero is what the lines carry when the type makes no movements, as the next test shows.
    EXPECT_NE(trans[0], L("0"));
    EXPECT_EQ(column("select DM_RIGA_DOC || ':' || DM_SEQUENZA || ':' || trim(DM_NUM_DOC) from FMOVI "
                     "order by DM_SEQUENZA"),
              (QStringList{L("1:1:1"), L("4:2:1")}));
    // The register: the articles with a quantity and the descriptive line with one.
    EXPECT_EQ(column("select trim(CODART) || '|' || trim(DESCART) from FCLAR order by CODART, DESCART"),
              (QStringList{L("|IMBALLO"), L("ART1|ARTICOLO ART1"), L("ART2|ARTICOLO ART2")}));
}

// This type keeps AGGIORNAVENDUTO but has no MOVIMAG, and the register stays empty too: that
// setting alone does not fill it.
TEST_F(OrderSaveTest, WithoutStockMovementsTheLinesAreRenumberedOnly) {
    docType("ON", {{"CF", "C"}, {"AGGIORNAVENDUTO", "S"}});
    OrderSession s(*dm);
    enter(s, "ON");
    ASSERT_EQ(save(s).outcome, OrderSaveResult::Outcome::Saved);
    EXPECT_EQ(column("select distinct cast(MOVITRANS as integer) || '|' || trim(N_DOCUMENTO) from FDORD"),
              QStringList{L("0|1")});
    EXPECT_TRUE(column("select * from FMOVI").isEmpty());
    EXPECT_TRUE(column("select * from FCLAR").isEmpty());
}

TEST_F(OrderSaveTest, AStoredOrderIsPrintedAndCommittedWithoutNumberLinesOrMovements) {
    OrderSession first(*dm);
    enter(first, "OM");
    ASSERT_EQ(save(first).outcome, OrderSaveResult::Outcome::Saved);
    const QStringList movesBefore = column("select DM_SEQUENZA from FMOVI");
    // The first save went through the same hooks, so its entries must go before the second one is
    // judged.
    printed.clear();
    mailAllowed.clear();

    OrderSession s(*dm);
    ASSERT_TRUE(s.StartExisting({L("OM"), L("N"), L("C1"), L("1"), OrderToday}));
    s.setField(L("NOTA1"), L("CONSEGNA URGENTE"));
    ASSERT_EQ(save(s).outcome, OrderSaveResult::Outcome::Saved) << Messages::lastText().toStdString();
    EXPECT_EQ(printed, QStringList{L("ORD_C|1|1")});
    EXPECT_EQ(mailAllowed, QList<bool>{false});
    EXPECT_EQ(column("select NOTA1 from FTORD"), QStringList{L("CONSEGNA URGENTE")});
    // Four entered lines plus two CONAI lines; adding the CONAI lines again would give eight.
    EXPECT_EQ(column("select count(*) from FDORD"), QStringList{L("6")});
    EXPECT_EQ(column("select DM_SEQUENZA from FMOVI"), movesBefore);
    // The counter still stands at the number taken by the first save.
    EXPECT_EQ(column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OM'"), QStringList{L("1")});
}

TEST_F(OrderSaveTest, AFailedOrUnconfirmedPrintLeavesTheOrderUnderItsOpeningNumberAndASecondTryNumbersIt) {
    struct Case {
        const char* what;
        bool printed, confirmed;
        const char* message;
    } cases[] = {
        {"print failed", false, true, "Stampa interrotta"},
        {"not confirmed", true, false,
         "ATTENZIONE Documento non archiviato !\rristampare e convalidare la stampa."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one database, so each starts without the order left by the previous
        // one.
        tdb->exec(L("delete from FDORD"));
        tdb->exec(L("delete from FTORD"));
        OrderSession s(*dm);
        enter(s, "OM");
        // Read before the save, since it is the number the stopped order must still have
        // afterwards.
        const QString provisional = s.startNumber();
        printAnswer = c.printed;
        confirmAnswer = c.confirmed;
        const OrderSaveResult stopped = save(s);
        EXPECT_EQ(stopped.outcome, OrderSaveResult::Outcome::StaysOpen);
        EXPECT_EQ(test::Told(stopped).last(), L(c.message));
        EXPECT_EQ(column("select N_DOCUMENTO from FTORD"), QStringList{provisional});
        // Four and not six: the CONAI lines do not remain after a stopped save.
        EXPECT_EQ(dm->ReadRows(L("select * from FDORD where N_DOCUMENTO = ?"), {provisional}).size(), 4u);
        EXPECT_TRUE(column("select * from FMOVI").isEmpty());
        // The definitive number is not used up, which lets the second attempt take 1 again.
        EXPECT_EQ(column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OM'"), QStringList{L("0")});
        EXPECT_TRUE(dm->InTransaction()) << "the edit goes on";
        // The second attempt takes the number again.
        printAnswer = confirmAnswer = true;
        // Runs on the same session, without entering anything again.
        ASSERT_EQ(save(s).outcome, OrderSaveResult::Outcome::Saved) << Messages::lastText().toStdString();
        EXPECT_EQ(column("select N_DOCUMENTO from FTORD"), QStringList{L("1")});
        EXPECT_EQ(column("select count(*) from FDORD where N_DOCUMENTO = '1'"), QStringList{L("6")});
        // The successful save moved the counter to 1 and posted movements. The next case expects
        // counter 0 and no movements, so both are put back.
        tdb->exec(L("update FNUMDOC set ND_PROGRESSIVO = 0 where ND_CODICE = 'OM'"));
        tdb->exec(L("delete from FMOVI"));
    }
}

TEST_F(OrderSaveTest, ARefusedMovementUndoesTheNumberingAndClosesTheEditor) {
    // This text ends up in the error message checked below.
    Settings().ContattoRecupero = L("l'ufficio sistemi");
    OrderSession s(*dm);
    enter(s, "OM");
    // The article of the last line is gone meanwhile: its movement is refused, after the first
    // line's was posted.
    tdb->exec(L("delete from FART2 where CODART = 'ART2'"));
    const OrderSaveResult r = save(s);
    EXPECT_EQ(r.outcome, OrderSaveResult::Outcome::Cancelled);
    // The message names both numbers, the opening FSV1 and the definitive 1 that was being
    // assigned.
    EXPECT_TRUE(
        test::Told(r).contains(L("ERRORE !:Chiamare l'ufficio sistemi con:\r NumFalso:FSV1 e NumVero:1")))
        << test::Told(r).join(L(" // ")).toStdString();
    EXPECT_EQ(column("select N_DOCUMENTO from FTORD"), QStringList{L("FSV1")});
    EXPECT_EQ(column("select count(*) from FDORD where N_DOCUMENTO = 'FSV1'"), QStringList{L("4")});
    EXPECT_TRUE(column("select * from FMOVI").isEmpty());
}

TEST_F(OrderSaveTest, ACancelledOrderIsFoundOnlyInTheArchiveWithTheStockItMovedBack) {
    OrderSession first(*dm);
    enter(first, "OM");
    ASSERT_EQ(save(first).outcome, OrderSaveResult::Outcome::Saved);
    const char* stock = "select trim(SA_CODICE_ART) || ' ' || cast(SA_QTA_GIAC as integer) from SALDIMAG "
                        "order by SA_CODICE_ART";
    // Checked first so that the zeros after the cancellation prove a reversal, not stock that
    // never moved.
    ASSERT_EQ(column(stock), (QStringList{L("ART1 -2"), L("ART2 -3")}));

    OrderSession s(*dm);
    ASSERT_TRUE(s.StartExisting({L("OM"), L("N"), L("C1"), L("1"), OrderToday}));
    ASSERT_TRUE(s.CancelOrder());
    EXPECT_EQ(Messages::lastText(), L("Cancellazione ordine avvenuta correttamente!"));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(column("select * from FTORD").isEmpty());
    EXPECT_TRUE(column("select * from FDORD").isEmpty());
    EXPECT_EQ(column("select N_DOCUMENTO from ATORD"), QStringList{L("1")});
    EXPECT_EQ(column("select count(*) from ADORD"), QStringList{L("6")});
    // Each moved line reversed under the order's own number and line.
    EXPECT_EQ(column(stock), (QStringList{L("ART1 0"), L("ART2 0")}));
    EXPECT_EQ(column("select trim(DM_NUM_DOC) || '/' || DM_RIGA_DOC || '/' || cast(sum(DM_QTA) as integer) "
                     "from FMOVI group by DM_NUM_DOC, DM_RIGA_DOC"),
              (QStringList{L("1/1/0"), L("1/4/0")}));
}

TEST_F(OrderSaveTest, AFailedCancellationLeavesTheOrderAndItsHeadInPlace) {
    OrderSession first(*dm);
    enter(first, "OM");
    ASSERT_EQ(save(first).outcome, OrderSaveResult::Outcome::Saved);
    // Another workstation is changing one of its lines and has not committed yet.
    auto station = tdb->attach();
    auto held = station->begin();
    // The update stays uncommitted on a second connection, so the cancellation meets a line it
    // cannot remove.
    station->execute(*held, L("update FDORD set DESCART = 'ALTRO' where PROGRESSIVO = 1"));

    OrderSession s(*dm);
    ASSERT_TRUE(s.StartExisting({L("OM"), L("N"), L("C1"), L("1"), OrderToday}));
    EXPECT_FALSE(s.CancelOrder());
    EXPECT_TRUE(Messages::shownTexts().contains(
        L("Anomalie nella cancellazione dell'ordine, operazione annullata!")));
    EXPECT_EQ(column("select N_DOCUMENTO from FTORD"), QStringList{L("1")});
    EXPECT_EQ(column("select count(*) from FDORD"), QStringList{L("6")});
    // The session must keep its head too, not only the database, since the user goes on with this
    // order.
    EXPECT_TRUE(s.headLoaded());
    EXPECT_EQ(s.field(L("N_DOCUMENTO")), L("1"));
    EXPECT_TRUE(dm->InTransaction()) << "the edit goes on";
    held->rollback();
    // The archive has no copy either, so the order exists in one place only.
    EXPECT_TRUE(column("select * from ATORD").isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
