// Archiving a document made from order rows: the order rows it took consumed and the orders
// closed, the document moved to its definitive number with its stock, print and confirmation
// through the output hooks, and every way out that must leave the document as it was committed
// under its provisional number.
#include "orders/OrderRowsSave.h"

#include "app/db/DbError.h"
#include "orders/OrderConsumption.h"
#include "orders/OrderFixture.h"
#include "orders/OrderRowsSession.h"
#include "support/SaveTold.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Fixture that takes a document from opening to archiving. open(), grid() and take() play the
// operator, rowState() and orderState() read back what became of the order, and recording() stands
// in for printer, confirmation, schedule and labels. GoogleTest builds a new fixture object for
// each test, so the recorded lists start empty.
class OrderRowsSaveTest : public OrderFixture {
protected:
    void SetUp() override {
        OrderFixture::SetUp();
        morType("DDO", {});
        // OA is an order type flagged as open; one of the consumption cases relies on it to show
        // that such an order stays open though its article row is done.
        docType("OA", {{"CF", "C"}, {"ORDINE", "S"}, {"APERTO", "S"}});
        tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values ('22', 'AL', 22, "
                    "'IVA 22%')"));
        records::TFART2Record kit = NewArticleRow(Clock::now());
        kit.CODART = L("KIT");
        kit.DESCART = L("KIT DI MONTAGGIO");
        // This value sets the kit apart from the ordinary articles: its row, left out of a
        // document, is expected to close at 0, whereas ART2 left out stays open.
        kit.PRODUZ_PROPRIA = L("D");
        ASSERT_EQ(InsertArticleRow(*dm, kit), QString());
        // Cleared last, so that messages shown while the data was prepared are not taken for those
        // of the test.
        Messages::clear();
    }

    using Row = OrderedRow;

    // The type is read from the table at each call, so a change a test makes to FTIPDOC before
    // open() is what the session works with.
    records::TFTIPDOCRecord type(const char* code) { return GetTipoDoc(*dm, L(code)).value(); }

    void open(OrderRowsSession& s, const char* code = "DDO", const char* party = "C1") {
        // The order matters: the document must be started before it has a head to fill, and
        // PartyChanged() comes after the party has been written to it.
        ASSERT_TRUE(s.StartNew(type(code)));
        s.setField(L("C_CLIFOR"), L(party));
        ASSERT_TRUE(s.PartyChanged());
    }
    // The rows of an order staged and, as the operator leaves them chosen in the selection
    // grid, copied into the document.
    void take(OrderRowsSession& s, const char* tipo, const char* number, const char* party = "C1") {
        // Some tests stage the rows themselves in order to change them first, and then this call
        // stages a second time. Their expectations hold because the grid's changes survive it: 2
        // typed over a rest of 6 is still 2 when copied.
        ASSERT_TRUE(s.StageRows(StagingKind::Orders)) << Messages::lastText().toStdString();
        ASSERT_TRUE(s.CopyOrderRows(
            s.ordTransNum(), {L(tipo), L(party), QDateTime(orderDate, QTime(0, 0)), L(number), {}, {}, {}}))
            << Messages::lastText().toStdString();
    }
    // What the operator changes in the selection grid before the rows are copied.
    void grid(OrderRowsSession& s, const char* assignments, int row) {
        // The assignments are pasted into the statement as SQL, while session and row are
        // parameters. The session's number confines the change to its own staging, and an empty
        // text means success.
        ASSERT_EQ(dm->ExecSql(L("grid"),
                              L("update FDOCAP set ") + L(assignments) +
                                  L(" where TRANSNUM = ? and PROGRESSIVO = ?"),
                              {s.ordTransNum(), row}),
                  QString());
    }

    // Gives the delivered quantity and the closed flag as one text, such as 6/N or 10/S, or a dash
    // if there is no such row. The quantity is normalized so that the column's decimals do not
    // show. The party is not part of the search, so a test must not give two parties the same type
    // and number.
    QString rowState(const char* tipo, const char* number, int row) {
        const auto r =
            dm->ReadOne(L("select QTACONS, DOCUMENTATA from FDORD where TIPO = ? and N_DOCUMENTO = ? "
                          "and PROGRESSIVO = ?"),
                        {L(tipo), L(number), row});
        return r ? r->decimal(L("QTACONS")).normalized().toString() + L("/") +
                       r->text(L("DOCUMENTATA")).trimmed()
                 : L("-");
    }
    // The same for the head of the order, which has just the flag; the dash again means that no
    // order was found.
    QString orderState(const char* tipo, const char* number) {
        const auto r = dm->ReadOne(L("select DOCUMENTATA from FTORD where TIPO = ? and N_DOCUMENTO = ?"),
                                   {L(tipo), L(number)});
        return r ? r->text(L("DOCUMENTATA")).trimmed() : L("-");
    }
    // Tells whether a number was used up: 1 after the first archived document, 0 if the attempt
    // was undone. The series must have its row, since the first one is taken unchecked.
    qint64 definitiveCounter() const {
        return tdb->query(L("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'DDO'"))
            .front()
            .integer(L("ND_PROGRESSIVO"));
    }
    // An expense band of the transport charge for national documents up to 1000.
    void transportBand(const char* material) {
        // The table's head goes in before its band. The 15 is the amount charged: ten ART1 at 2
        // make 20, and with the transport line the document's taxable total is 35.
        tdb->exec(L("insert into FTTBKI (TK_CODTAB, TK_CODALF) values (7, 'FABOLSPESD')"));
        tdb->exec(
            L("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_DESCRIZIONE, DK_CHAR2, DK_CHAR12, DK_FLOAT1, "
              "DK_FLOAT2, DK_FLOAT3, DK_INTEGER3, DK_CHAR50) values (7, 'T1', 'SPESE DI TRASPORTO', 'N', "
              "'TRASPORTO', 0, 1000, 15, 22, ?)"),
            {L(material)});
    }

    // One printout as a hook received it. Text printouts get the prefix "text " on their layout,
    // so a test sees from one list which way the document was printed.
    struct Printed {
        QString layout, stored, shown;
    };
    // Hooks that record what is printed and scheduled and answer the confirmation.
    DocumentOutputHooks recording(bool confirm = true) {
        // The hooks hold a pointer to the fixture and must not be used after it is gone. The
        // answer to the confirmation, instead, is copied into its hook, so two calls of
        // recording() can answer differently.
        DocumentOutputHooks h;
        h.printLayout = [this](const QString& layout, const DocumentPrintRequest& r) {
            printed.push_back({layout, r.storedNumber, r.displayNumber});
            return printOk;
        };
        // Unlike the layout hook, this one reads the stored lines, so it finds them only if they
        // are already stored under the number it is given.
        h.printText = [this](const QString& layout, const DocumentPrintRequest& r) {
            printed.push_back({L("text ") + layout, r.storedNumber, r.displayNumber});
            // The lines as the text printout walks them, with what it prints after each.
            for (const db::Row& row : dm->ReadRows(L("select * from FDETS where N_DOCUMENTO = ? order by "
                                                     "PROGRESSIVO"),
                                                   {r.storedNumber})) {
                records::TFDETSRecord line;
                ReadFDETSRecord(row, line);
                textLines << line.DESCART.trimmed();
                // The callback is optional, and so is its result: a line without anything to add
                // after it contributes just its own description.
                if (r.lineAfter)
                    if (const auto extra = r.lineAfter(line)) textLines << extra->DESCART;
            }
            // The amounts are fixed and do not depend on the lines printed: 20, its 22 percent,
            // 4.40, and their sum, 24.40.
            return TextPrintOutcome{printOk, D("24.40"), D("20"), D("4.40")};
        };
        // The arguments are ignored: the answer is the one given to recording(), with no further
        // data in it.
        h.confirmPrint = [confirm](const records::TFTIPDOCRecord&, bool, const QString&) {
            return PrintConfirmationAnswer{confirm, 0, QString()};
        };
        // The request is recorded even when it is about to fail. Success is an empty error text,
        // so setting scheduleError is enough to make the scheduling fail.
        h.addSchedule = [this](const ScheduleRequest& r, QString& error) {
            schedules.push_back(r);
            error = scheduleError;
            return scheduleError.isEmpty();
        };
        h.printPackageLabels = [this](const QString&, const QString&, const QString& number, const QDate&,
                                      int packages, const QString&) {
            // Number and packages are joined, so that document 1 with two packages reads 1x2 and
            // one comparison covers both.
            labels << number + L("x") + QString::number(packages);
        };
        return h;
    }

    // These lists grow with each save of a test. A test that saves more than once clears them in
    // between or counts the earlier entries too.
    std::vector<Printed> printed;
    std::vector<ScheduleRequest> schedules;
    QStringList textLines;
    QStringList labels;
    // Read when a print hook runs, not when the hooks are made, so a test can let one attempt fail
    // and the next succeed.
    bool printOk = true;
    QString scheduleError;
};

// ---- the order rows a document took ----

TEST_F(OrderRowsSaveTest, RowsTakenAddTheirQuantityAndCloseRowsAndOrdersAsTheyAreDone) {
    // A row is given as article, ordered and delivered quantity. With 10 ordered and 4 delivered
    // the staging offers 6: taking 2 gives 6/N, taking them all gives 10/S. The order itself
    // closes when its rows are closed, unless its type is an open one.
    struct Case {
        const char* name;
        const char* tipo;
        std::vector<Row> rows;
        // What the operator changes in the grid, on row `gridRow` (0: nothing).
        const char* change;
        int gridRow;
        QStringList rowsAfter; // QTACONS/DOCUMENTATA by row
        const char* orderAfter;
    };
    // The cases also fix what closes without being delivered: a row forced closed at 0, and, once
    // no ordinary article row is left open, rows without article and the kit. In an open order the
    // row without article stays open, and with it the order.
    const Case cases[] = {
        {"part of a row taken", "OC", {{"ART1", "10", "4"}}, "QTA = 2", 1, {L("6/N")}, "N"},
        {"the rest of a row taken",
         "OC",
         {{"ART1", "10", "4"}, {"ART2", "5", "0"}},
         nullptr,
         0,
         {L("10/S"), L("5/S")},
         "S"},
        {"a row force-closed at 0",
         "OC",
         {{"ART1", "10", "0"}, {"ART2", "5", "0"}},
         "QTA = 0, SALDOFORZATO = 'S'",
         1,
         {L("0/S"), L("5/S")},
         "S"},
        {"a row left out",
         "OC",
         {{"ART1", "10", "0"}, {"ART2", "5", "0"}},
         "SELEZIONA = 'N'",
         2,
         {L("10/S"), L("0/N")},
         "N"},
        {"only descriptive rows left",
         "OC",
         {{"ART1", "3", "0"}, {"", "0", "0"}, {"KIT", "1", "0"}},
         "SELEZIONA = 'N'",
         3,
         {L("3/S"), L("0/S"), L("0/S")},
         "S"},
        {"an open order is never closed whole",
         "OA",
         {{"ART1", "3", "0"}, {"", "0", "0"}},
         nullptr,
         0,
         {L("3/S"), L("0/N")},
         "N"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new number per case keeps the orders apart. The byte array is a local of the loop body
        // because the pointers taken from it are used until the end of the case.
        const QByteArray number = QByteArray::number(++n);
        order(c.tipo, number.constData(), c.rows);
        // The document type that takes open orders is made on the way, as a single case needs it.
        if (QLatin1String(c.tipo) == QLatin1String("OA")) morType("DDA", {{"DOCUMENTA", "OA"}});
        OrderRowsSession s(*dm);
        open(s, QLatin1String(c.tipo) == QLatin1String("OA") ? "DDA" : "DDO");
        // The rows must be staged before grid() can change them, and changed before take() copies
        // them into the document.
        ASSERT_TRUE(s.StageRows(StagingKind::Orders));
        if (c.change) grid(s, c.change, c.gridRow);
        take(s, c.tipo, number.constData());
        // The consumption is called directly, without archiving, so that its effect on rows and
        // order is seen without numbering, stock or printing.
        ASSERT_TRUE(ConsumeStagedRows(*dm, false, s.ordTransNum())) << Messages::lastText().toStdString();
        QStringList after;
        // Rows are numbered from 1 in the order they were given, which makes the list line up with
        // the case's expected texts.
        for (int row = 1; row <= static_cast<int>(c.rows.size()); ++row)
            after << rowState(c.tipo, number.constData(), row);
        EXPECT_EQ(after, c.rowsAfter) << after.join(L(" ")).toStdString();
        EXPECT_EQ(orderState(c.tipo, number.constData()), L(c.orderAfter));
        // The states were read through the same data module while the session was open; it is
        // closed here so that the next case starts its own document.
        s.Close();
    }
}

// Only what another workstation took after the rows were staged conflicts: what the operator
// typed above the rest staged stays his choice, and a row closed meanwhile has nothing left.
TEST_F(OrderRowsSaveTest, TakenRowsConflictOnlyWithWhatWasConsumedAfterTheyWereStaged) {
    // What may still be taken is the rest now open plus what the operator typed above the rest
    // staged. With 10 staged, 12 typed and 4 delivered meanwhile, that is 6 + 2 = 8. Typing 5
    // stays within the 6 left and gives no conflict, and the figure does not go below 0 when 11 of
    // 10 are delivered.
    struct Case {
        const char* name;
        const char* typed;     // in the grid, over the rest of 10 staged
        const char* meanwhile; // FDORD assignments of another workstation
        const char* allowed;   // nullptr: no conflict
    };
    const Case cases[] = {
        {"nothing taken meanwhile", "10", nullptr, nullptr},
        {"above the rest, nothing taken meanwhile", "12", nullptr, nullptr},
        {"less than what is still left", "5", "QTACONS = 4", nullptr},
        {"part taken meanwhile", "10", "QTACONS = 4", "6"},
        {"above the rest and part taken meanwhile", "12", "QTACONS = 4", "8"},
        {"more taken meanwhile than ordered", "10", "QTACONS = 11", "0"},
        {"row closed meanwhile", "10", "QTACONS = 2, DOCUMENTATA = 'S'", "0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray number = QByteArray::number(++n);
        // The second row has no article and no quantity; it is there to show that such rows are
        // not reported as conflicts.
        order("OC", number.constData(), {{"ART1", "10", "0"}, {"", "0", "0"}});
        OrderRowsSession s(*dm);
        open(s);
        ASSERT_TRUE(s.StageRows(StagingKind::Orders));
        // The quantity is typed before the copy, because it is the document's quantity that is
        // later weighed against the order.
        grid(s, (QByteArray("QTA = ") + c.typed).constData(), 1);
        take(s, "OC", number.constData());
        // The delivery comes after the copy, so the document still holds the old quantity when the
        // rows are locked and read again.
        if (c.meanwhile)
            tdb->exec(L("update FDORD set ") + L(c.meanwhile) +
                          L(" where N_DOCUMENTO = ? and PROGRESSIVO = 1"),
                      {L(number.constData())});
        const std::vector<TakenRowConflict> conflicts = LockTakenOrderRows(*dm, false, s.ordTransNum());
        if (!c.allowed) {
            EXPECT_TRUE(conflicts.empty());
        } else {
            // Fatal, as the next check reads the first conflict.
            ASSERT_EQ(conflicts.size(), 1u);
            EXPECT_EQ(TakenRowConflictText(conflicts[0]),
                      L("Ordine OC cli=C1 num=") + L(number.constData()) +
                          L(" del=02/03/2026 riga 1 articolo ART1: nel documento ") + L(c.typed) +
                          L(", ancora da evadere ") + L(c.allowed));
        }
        s.Close();
    }
}

// A row left out of the document is settled by its delivered quantity alone. With 1 of 4 delivered
// it stays 1/N and keeps the order open; once 4 are delivered it becomes 4/S and the order closes,
// although this document took none of it.
TEST_F(OrderRowsSaveTest, ASupplierWorkRowStagedClosedAndNotTakenClosesOnlyOnceFullyDelivered) {
    tdb->exec(L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values ('3-VITE', 'VITE', 'C')"));
    docType("OL", {{"CF", "F"}, {"TIPOEFF", "OL"}});
    morType("DDF", {{"CF", "F"}, {"DOCUMENTA", "OL"}});
    order("OL", "5", {{"3-VITE", "4", "1"}, {"ART1", "2", "0"}}, "F1");
    for (const bool deliveredMeanwhile : {false, true}) {
        SCOPED_TRACE(deliveredMeanwhile ? "delivered meanwhile" : "still to deliver");
        OrderRowsSession s(*dm);
        open(s, "DDF", "F1");
        ASSERT_TRUE(s.StageRows(StagingKind::Orders));
        grid(s, "SELEZIONA = 'N'", 1);
        take(s, "OL", "5", "F1");
        // Another document delivered the rest of the row after it was staged.
        if (deliveredMeanwhile)
            tdb->exec(L("update FDORD set QTACONS = 4 where TIPO = 'OL' and PROGRESSIVO = 1"));
        ASSERT_TRUE(ConsumeStagedRows(*dm, false, s.ordTransNum())) << Messages::lastText().toStdString();
        EXPECT_EQ(rowState("OL", "5", 1), deliveredMeanwhile ? L("4/S") : L("1/N"));
        EXPECT_EQ(rowState("OL", "5", 2), L("2/S"));
        EXPECT_EQ(orderState("OL", "5"), deliveredMeanwhile ? L("S") : L("N"));
        s.Close();
        // Puts the order back for the second pass: 1 delivered on the first row, 0 on the second,
        // rows and head open again. It runs after Close(), when the session has finished with
        // those rows.
        tdb->exec(
            L("update FDORD set QTACONS = case PROGRESSIVO when 1 then 1 else 0 end, DOCUMENTATA = 'N'"));
        tdb->exec(L("update FTORD set DOCUMENTATA = 'N'"));
    }
}

// Payments found on the orders are compared with the head. A value the head already has needs no
// question, an empty head takes a value that is the only one, and the remaining ones are listed as
// code and description for the operator to choose from.
TEST_F(OrderRowsSaveTest, HeadValuesOfTheOrdersLeftForTheOperatorAreOnlyThoseTheHeadDoesNotSettle) {
    tdb->exec(
        L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
          "values ('R30', 'RIMESSA 30 GG', 'N', 'S', 1, 30, 100)"));
    order("OC", "7", {{"ART1", "1", "0"}});
    order("OC", "9", {{"ART2", "1", "0"}});
    // Order 9 alone gets the new payment. Order 7 keeps the one it was made with, RD in the
    // expectations below, so taking both makes them disagree.
    tdb->exec(L("update FTORD set CO_PAGAMENTO = 'R30' where N_DOCUMENTO = '9'"));
    struct Case {
        const char* name;
        std::vector<const char*> orders;
        const char* headPayment;
        const char* paymentAfter;
        QStringList leftToAsk;
    };
    const Case cases[] = {
        {"the orders disagree with each other", {"7", "9"}, "RD", "RD", {L("R30=RIMESSA 30 GG")}},
        {"the head agrees with the only order", {"7"}, "RD", "RD", {}},
        {"an empty head takes the only value", {"9"}, "", "R30", {}},
        {"an empty head cannot choose between two",
         {"7", "9"},
         "",
         "",
         {L("R30=RIMESSA 30 GG"), L("RD=RIMESSA DIRETTA")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderRowsSession s(*dm);
        open(s);
        for (const char* number : c.orders)
            take(s, "OC", number);
        // Set after the rows were taken, so that the case's value is what the collection finds in
        // the head, whatever taking them has put there.
        s.setField(L("CO_PAGAMENTO"), L(c.headPayment));
        s.CollectOwnHeaderValues();
        EXPECT_EQ(s.field(L("CO_PAGAMENTO")), L(c.paymentAfter));
        EXPECT_EQ(s.headerValues().payments, c.leftToAsk);
        s.Close();
    }
}

// ---- archiving a new document ----

TEST_F(OrderRowsSaveTest, ANewDocumentIsStoredUnderItsNumberWithItsStockAndItsOrderConsumed) {
    // Turns on the question about package labels, which is answered below; with two packages in
    // the head the labels hook must then be called for 2.
    Settings().SwEtichetteImballo = true;
    // Names the depot the goods leave from. Its name and address, completed just below, make up
    // the closing text block, and its code goes on the stock movements.
    tdb->exec(L("update FTIPDOC set FLGCHAR1 = 'F1' where CODICE = 'DDO'"));
    tdb->exec(
        L("update FANAF set INDIRIZZO = 'VIA ROMA 1', CAP = '20100', CITTA = 'MILANO', PROVINCIA = 'MI' "
          "where C_CLIFOR = 'F1'"));
    // The first row has 4 of 10 delivered, so the document takes 6 of it and 3 of the second; both
    // rows end fully delivered.
    order("OC", "7", {{"ART1", "10", "4"}, {"ART2", "3", "0"}});
    OrderRowsSession s(*dm);
    open(s);
    take(s, "OC", "7");
    s.setField(L("N_COLLI"), 2);
    // Kept for the last check, because after the save the session answers with the definitive
    // number.
    const QString fsv = s.startNumber();
    // The answer is queued before the save, which asks while it runs. No transport band exists in
    // this test, so one answer is enough.
    Messages::setNextAnswer(Messages::Answer::Yes); // package labels

    const OrderRowsSaveResult r = SaveOrderRowsDocument(s, {}, recording());
    ASSERT_EQ(r.outcome, OrderRowsSaveResult::Outcome::Saved)
        << Messages::shownTexts().join(L("|")).toStdString();
    EXPECT_FALSE(dm->InTransaction());
    const QString number = s.docNumber();
    EXPECT_FALSE(number.startsWith(L("FSV")));
    EXPECT_EQ(definitiveCounter(), 1);
    // Printed by its report under the number it keeps.
    ASSERT_EQ(printed.size(), 1u);
    // Stored and shown number agree already at printing: the document had moved to its definitive
    // number before the hook was called.
    EXPECT_EQ(printed[0].layout + L("|") + printed[0].stored + L("|") + printed[0].shown,
              L("DDT|") + number + L("|") + number);
    EXPECT_EQ(column("select N_DOCUMENTO from FTESS"), QStringList{number});
    EXPECT_TRUE(dm->ReadRows(L("select * from FDETS where N_DOCUMENTO <> ?"), {number}).empty());
    // The block naming the depot the goods leave from closes the lines.
    const QStringList texts = column("select DESCART from FDETS order by PROGRESSIVO");
    // The block is cut from the end of the list, so there must be at least six lines for the cut
    // to start inside it.
    ASSERT_GE(texts.size(), 6);
    EXPECT_EQ(texts.mid(texts.size() - 6),
              (QStringList{QString(50, QLatin1Char('-')), L("MERCE IN PARTENZA DA :"), L("TORNERIA BIANCHI"),
                           L("VIA ROMA 1"), L("20100 MILANO MI"), QString(50, QLatin1Char('-'))}));
    // The stock leaves from that depot, one movement per article line, under the edit's number.
    const QString trans = QString::number(s.tabTransNum());
    // Two movements are expected although the document has more lines: the order's reference and
    // the depot block are text and move no stock.
    EXPECT_EQ(
        column("select DM_TRANSAZIONE || '/' || trim(DM_NUM_DOC) || '/' || trim(DM_CODICE_ART) || '/' || "
               "trim(DM_CODICE_CLIFOR) from FMOVI order by DM_RIGA_DOC"),
        (QStringList{trans + L("/") + number + L("/ART1/F1"), trans + L("/") + number + L("/ART2/F1")}));
    // The order: what was left delivered, the rows and the order closed; no staging left.
    EXPECT_EQ(rowState("OC", "7", 1), L("10/S"));
    EXPECT_EQ(rowState("OC", "7", 2), L("3/S"));
    EXPECT_EQ(orderState("OC", "7"), L("S"));
    EXPECT_EQ(column("select count(*) from FDOCAP"), QStringList{L("0")});
    ASSERT_EQ(schedules.size(), 1u);
    // The schedule too must be asked for under the definitive number, not the provisional one.
    EXPECT_EQ(schedules[0].number, number);
    EXPECT_EQ(labels, QStringList{number + L("x2")});
    EXPECT_NE(number, fsv);
}

// One type prints in two ways: as text by default, through its report when the option rules text
// out. The layout recorded tells which hook was called.
TEST_F(OrderRowsSaveTest, ATextModeTypePrintsTextWithF7AndPreviewsItsReportWithF5) {
    tdb->exec(L("update FTIPDOC set TIPOSTAMPA = 'T' where CODICE = 'DDO'"));
    order("OC", "7", {{"ART1", "10", "0"}});
    for (const bool f5 : {false, true}) {
        SCOPED_TRACE(f5 ? "F5" : "F7");
        // Each pass must find exactly one printout, so that of the pass before is dropped.
        printed.clear();
        OrderRowsSession s(*dm);
        open(s);
        take(s, "OC", "7");
        OrderRowsSaveOptions options;
        options.noTextPrint = f5;
        // Not confirmed: the next key starts from the same document.
        ASSERT_EQ(SaveOrderRowsDocument(s, options, recording(false)).outcome,
                  OrderRowsSaveResult::Outcome::StaysOpen);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].layout, f5 ? L("DDT") : L("text BO"));
        s.Close();
    }
}

// A euro line follows when the company works in lire and the customer's billing data name a second
// currency; if either is missing nothing is added. At the fixed rate of 1936.27 lire, a price of
// 10000 gives 5.16 and ten pieces, 100000, give 51.65. The order's reference has no article code
// and gets no such line.
TEST_F(OrderRowsSaveTest, EuroLinesFollowCodedLinesOnlyForLiraCustomersWithASecondCurrency) {
    tdb->exec(L("update FTIPDOC set TIPOSTAMPA = 'T' where CODICE = 'DDO'"));
    order("OC", "7", {{"ART1", "10", "0"}});
    // A price in lire, large enough for both converted amounts to have significant cents.
    tdb->exec(L("update FDORD set LIST_NETTO = 10000"));
    struct Case {
        const char* currency;
        const char* secondCurrency; // nullptr: no billing data
        QStringList printed;
    };
    const QString ref = L(">Rif.Ordine n.7 del 02/03/2026 (OC)");
    const Case cases[] = {
        {"LT", "EU", {ref, L("RIGA ART1"), L("*Euro*: 5.16    51.65")}},
        {"LT", "", {ref, L("RIGA ART1")}},
        {"LT", nullptr, {ref, L("RIGA ART1")}},
        {"EU", "EU", {ref, L("RIGA ART1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + "/" + (c.secondCurrency ? c.secondCurrency : "none"));
        // Set before the session opens, so that the document is made and printed in the case's
        // currency.
        CompanyCurrency().ValutaDitta = L(c.currency);
        // Removes the billing data of the case before, so that the case with none really runs
        // without them.
        tdb->exec(L("delete from FANMF"));
        if (c.secondCurrency)
            tdb->exec(L("insert into FANMF (A_C_CLIFOR, A_VAL1, A_VAL2, A_EDVIRG, A_ARROTONDAMENTO) values "
                        "('C1', 'LT', ?, 2, 'E')"),
                      {L(c.secondCurrency)});
        textLines.clear();
        OrderRowsSession s(*dm);
        open(s);
        take(s, "OC", "7");
        (void)SaveOrderRowsDocument(s, {}, recording(false));
        // The lines were collected by the print hook, which runs before the confirmation; refusing
        // it does not empty the list.
        EXPECT_EQ(textLines, c.printed) << Messages::shownTexts().join(L("|")).toStdString();
        s.Close();
    }
}

TEST_F(OrderRowsSaveTest, EveryAbandonLeavesTheDocumentOpenUnderItsProvisionalNumber) {
    transportBand("NOMAT");
    order("OC", "7", {{"ART1", "10", "0"}});
    // The transaction is declared after its connection and is therefore destroyed before it, also
    // when an assertion leaves the test early.
    std::unique_ptr<db::Database> other;
    std::unique_ptr<db::Transaction> holding;
    struct Case {
        const char* name;
        // Part of an update statement, pasted as SQL; it makes the type itself the reason for the
        // refusal.
        const char* typeChange; // on the type before the document opens
        // Says whether a Yes is queued for the question on the transport charge.
        bool transportAsked;
        bool confirm;
        bool printOk;
        bool rowHeld;    // another workstation holds the order row
        QString message; // the beginning of one of the messages shown
    };
    const Case cases[] = {
        {"the print not confirmed", nullptr, true, false, true, false,
         L("ATTENZIONE documento non archiviato !\rristampare e convalidare la stampa.")},
        {"the print failed", nullptr, true, true, false, false, L("Stampa interrotta")},
        {"the transport band without counter-account", "CONTROPARTITA = 'S'", false, true, true, false,
         L("Codice contropartita mancante o errato !!")},
        {"the depot the goods leave from missing", "FLGCHAR1 = 'NESSUNO'", true, true, true, false,
         L("Attenzione magaz./dep. di provenienza merce\r\nnon definito nel documento:DDO:! ")},
        {"an order row held by another workstation", nullptr, true, true, true, true,
         L("Righe d'ordine in uso da un'altra postazione, documento non archiviato: riprovare.\r\nOrdine OC "
           "cli=C1 num=7 del=02/03/2026 riga 1 articolo ART1: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.typeChange) tdb->exec(L("update FTIPDOC set ") + L(c.typeChange) + L(" where CODICE = 'DDO'"));
        printOk = c.printOk;
        OrderRowsSession s(*dm);
        open(s);
        take(s, "OC", "7");
        // Counted after the rows were taken and before the save, so that lines added by the
        // attempt would show as a difference.
        const auto linesBefore = dm->ReadRows(L("select * from FDETS")).size();
        // The second connection updates the row and does not commit. The row stays locked by it,
        // and the save must report this instead of archiving.
        if (c.rowHeld) {
            other = tdb->attach();
            holding = other->begin();
            other->execute(*holding, L("update FDORD set DESCART = 'RIGA IN MODIFICA' where TIPO = 'OC'"));
        }
        // Drops what opening and taking may have shown, so that the message looked for comes from
        // the save.
        Messages::clear();
        if (c.transportAsked) Messages::setNextAnswer(Messages::Answer::Yes);
        const OrderRowsSaveResult r = SaveOrderRowsDocument(s, {}, recording(c.confirm));
        // The lock is released as soon as the save has returned, transaction first and connection
        // second, so that it does not get in the way of the clean-up below.
        holding.reset();
        other.reset();
        EXPECT_EQ(r.outcome, OrderRowsSaveResult::Outcome::StaysOpen);
        const QStringList shown = Told(r);
        // The expected text may be any of the messages told and is compared by its beginning,
        // since the one on the held row goes on with a detail the case does not fix.
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& t) {
            return t.startsWith(c.message);
        })) << shown.join(L("|")).toStdString();
        // Open on the provisional document, the transport line and notes gone with the rollback.
        EXPECT_TRUE(dm->InTransaction());
        // The head is back on the number the session started with, so the operator can go on and
        // try again.
        EXPECT_EQ(s.field(L("N_DOCUMENTO")), s.startNumber());
        EXPECT_EQ(dm->ReadRows(L("select * from FDETS")).size(), linesBefore);
        EXPECT_EQ(column("select distinct N_DOCUMENTO from FDETS"), QStringList{s.startNumber()});
        EXPECT_EQ(definitiveCounter(), 0) << "the number goes back to the series";
        EXPECT_EQ(rowState("OC", "7", 1), L("0/N"));
        EXPECT_EQ(column("select count(*) from FMOVI"), QStringList{L("0")});
        s.Close();
        // Closing leaves the provisional document in the tables. It is deleted here, or the next
        // case would find two provisional numbers where it expects one.
        tdb->exec(L("delete from FDETS"));
        tdb->exec(L("delete from FTESS"));
        // Undoes the change of type, whichever of the two the case made, before the next document
        // opens.
        tdb->exec(L("update FTIPDOC set CONTROPARTITA = 'N', FLGCHAR1 = null where CODICE = 'DDO'"));
    }
}

TEST_F(OrderRowsSaveTest, ARefusedConfirmationDropsTheTransportLineWhichTheNextAttemptAddsAgain) {
    transportBand("NOMAT");
    order("OC", "7", {{"ART1", "10", "0"}});
    OrderRowsSession s(*dm);
    open(s);
    take(s, "OC", "7");
    // Counts the lines in the table by their description, both from within the confirmation and
    // after the save.
    const auto transportLines = [this] {
        return dm->ReadRows(L("select * from FDETS where DESCART = 'SPESE DI TRASPORTO'")).size();
    };
    Messages::setNextAnswer(Messages::Answer::Yes);
    DocumentOutputHooks hooks = recording(false);
    int asked = 0;
    // Replaces the recorded answer: the first attempt is refused and the second accepted. Counting
    // the lines here shows that the charge is already stored when the operator looks at the
    // printout.
    hooks.confirmPrint = [&](const records::TFTIPDOCRecord&, bool, const QString&) {
        ++asked;
        EXPECT_EQ(transportLines(), 1u) << "printed with its transport line";
        return PrintConfirmationAnswer{asked == 2, 0, QString()};
    };
    ASSERT_EQ(SaveOrderRowsDocument(s, {}, hooks).outcome, OrderRowsSaveResult::Outcome::StaysOpen);
    EXPECT_EQ(transportLines(), 0u);
    // The refusal undid the charge, so the question comes up again and needs a second answer.
    Messages::setNextAnswer(Messages::Answer::Yes);
    ASSERT_EQ(SaveOrderRowsDocument(s, {}, hooks).outcome, OrderRowsSaveResult::Outcome::Saved)
        << Messages::shownTexts().join(L("|")).toStdString();
    EXPECT_EQ(transportLines(), 1u);
    // Ten pieces at 2 plus one charge of 15 make 35. A line surviving from the refused attempt
    // would make it 50.
    EXPECT_EQ(column("select cast(TOT_IMPONIBILE as varchar(30)) from FTESS"), QStringList{L("35.0000")});
}

TEST_F(OrderRowsSaveTest, ANumberTakenMeanwhileRollsTheArchiveBackWithTheRecoveryMessage) {
    order("OC", "7", {{"ART1", "10", "0"}});
    OrderRowsSession s(*dm);
    open(s);
    take(s, "OC", "7");
    // Kept because both the message and the head found at the end must show the provisional
    // number.
    const QString fsv = s.startNumber();
    // Another workstation stored a note of the same customer and day under the number the series
    // gives next (its counter was set back by hand).
    tdb->exec(
        L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO) values "
          "('DDO', 'C1', 'N', ?, '1', 1)"),
        {OrderToday});

    // The number is found taken before printing, which is why the list of printouts must be empty.
    // Unlike a refused print, the outcome is Cancelled, not an edit that stays open.
    const OrderRowsSaveResult r = SaveOrderRowsDocument(s, {}, recording());
    EXPECT_EQ(r.outcome, OrderRowsSaveResult::Outcome::Cancelled);
    EXPECT_TRUE(Told(r).contains(L("ERRORE !:Chiamare l'assistenza tecnica con:\r NumFalso:") + fsv +
                                 L(" e NumVero:1")))
        << Told(r).join(L("|")).toStdString();
    EXPECT_TRUE(printed.empty());
    s.Close();
    // Read after closing: the head is still stored under its provisional number, and the counter
    // and the order row are as they were before the attempt.
    EXPECT_EQ(column("select N_DOCUMENTO from FTESS"), QStringList{fsv});
    EXPECT_EQ(definitiveCounter(), 0);
    EXPECT_EQ(rowState("OC", "7", 1), L("0/N"));
}

TEST_F(OrderRowsSaveTest, AFailedScheduleLeavesTheDocumentSavedAndTheEditorClosing) {
    order("OC", "7", {{"ART1", "10", "0"}});
    OrderRowsSession s(*dm);
    open(s);
    take(s, "OC", "7");
    // Makes the schedule hook report failure. The save must not be undone by it: the document
    // keeps its definitive number, no transaction is left open, and the operator is told with a
    // message.
    scheduleError = L("Pagamento senza rate");
    const OrderRowsSaveResult r = SaveOrderRowsDocument(s, {}, recording());
    EXPECT_EQ(r.outcome, OrderRowsSaveResult::Outcome::Saved);
    EXPECT_TRUE(s.saved());
    EXPECT_TRUE(Told(r).contains(L("Passaggio in scadenzario avvenuto con errori, controllare ! ! !")));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(column("select N_DOCUMENTO from FTESS"), QStringList{s.docNumber()});
}

// ---- a stored document ----

TEST_F(OrderRowsSaveTest, AStoredDocumentSavedWithoutTakingRowsOnlyStoresItsHead) {
    // The order is archived once in a block of its own, so that the first session is gone before
    // the stored document is opened by another.
    order("OC", "7", {{"ART1", "10", "0"}});
    {
        OrderRowsSession s(*dm);
        open(s);
        take(s, "OC", "7");
        ASSERT_EQ(SaveOrderRowsDocument(s, {}, recording()).outcome, OrderRowsSaveResult::Outcome::Saved);
    }
    const QString number = column("select N_DOCUMENTO from FTESS").first();
    const QStringList movements = column("select count(*) from FMOVI");
    // Opens the order again with 4 of 10 delivered. If the second save consumed anything, the row
    // would no longer read 4/N.
    tdb->exec(L("update FDORD set QTACONS = 4, DOCUMENTATA = 'N'"));
    tdb->exec(L("update FTORD set DOCUMENTATA = 'N'"));
    // The first save printed and scheduled too; the counts below are meant for the stored document
    // alone.
    printed.clear();
    schedules.clear();

    OrderRowsSession s(*dm);
    // The document is addressed by its whole key: type, flag, party, number and day.
    ASSERT_TRUE(s.StartExisting({L("DDO"), L("N"), L("C1"), number, OrderToday}, true));
    s.setField(L("NOTA1"), L("CONSEGNA AL MAGAZZINO 2"));
    // Not confirmed: the change stays open.
    const OrderRowsSaveResult unconfirmed = SaveOrderRowsDocument(s, {}, recording(false));
    ASSERT_EQ(unconfirmed.outcome, OrderRowsSaveResult::Outcome::StaysOpen);
    EXPECT_EQ(Told(unconfirmed).last(),
              L("ATTENZIONE modifiche non archiviate !\rristampare e convalidare la stampa."));
    ASSERT_EQ(SaveOrderRowsDocument(s, {}, recording()).outcome, OrderRowsSaveResult::Outcome::Saved);
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(column("select trim(N_DOCUMENTO) || '/' || trim(NOTA1) from FTESS"),
              QStringList{number + L("/CONSEGNA AL MAGAZZINO 2")});
    EXPECT_EQ(rowState("OC", "7", 1), L("4/N")) << "nothing consumed";
    EXPECT_EQ(column("select count(*) from FMOVI"), movements);
    EXPECT_TRUE(schedules.empty());
    // Two printouts, one for the unconfirmed attempt and one for the confirmed, both of the
    // document under the number it already has.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].shown, number);
}

TEST_F(OrderRowsSaveTest, AStoredDocumentWhoseArchiveFailedTakesTheOrderRowsAgain) {
    order("OC", "7", {{"ART1", "10", "0"}});
    // A stored note of C1 without lines, edited in a transaction of its own.
    {
        OrderRowsSession s(*dm);
        open(s);
        DocumentLine text;
        // The note holds a plain text line, so it can be archived without taking an order row and
        // leaves order 7 untouched.
        text.IsArticolo = false;
        text.DescArt = L("NOTA");
        ASSERT_TRUE(s.AppendLine(text));
        ASSERT_EQ(SaveOrderRowsDocument(s, {}, recording()).outcome, OrderRowsSaveResult::Outcome::Saved);
    }
    const QString number = column("select N_DOCUMENTO from FTESS").first();
    OrderRowsSession s(*dm);
    ASSERT_TRUE(s.StartExisting({L("DDO"), L("N"), L("C1"), number, OrderToday}, true));
    take(s, "OC", "7");
    // The order rows are in the document when the print fails, so undoing the attempt has to
    // remove them along with their staging.
    printOk = false;
    ASSERT_EQ(SaveOrderRowsDocument(s, {}, recording()).outcome, OrderRowsSaveResult::Outcome::StaysOpen);
    // The rollback took the rows and their staging away: taken again, they are archived.
    printOk = true;
    take(s, "OC", "7");
    ASSERT_EQ(SaveOrderRowsDocument(s, {}, recording()).outcome, OrderRowsSaveResult::Outcome::Saved)
        << Messages::shownTexts().join(L("|")).toStdString();
    // The quantity is delivered once. Had the failed attempt left its share on the order, the row
    // would show more than 10.
    EXPECT_EQ(rowState("OC", "7", 1), L("10/S"));
}

// Rows another workstation delivered after they were taken stop a new note's save with the
// question handed back: nothing is asked or shown while the rows are locked, the number is given
// back and the rows stay free while the operator reads. Agreed, the save reads them again and
// delivers what is left then, asking nothing twice.
TEST_F(OrderRowsSaveTest, RowsDeliveredMeanwhileAreAskedAboutWithTheSaveUndone) {
    // Labels and transport band are both set up so that the save has two questions to ask before
    // it comes to the order rows.
    Settings().SwEtichetteImballo = true;
    transportBand("NOMAT");
    order("OC", "7", {{"ART1", "10", "0"}});
    OrderRowsSession s(*dm);
    open(s);
    take(s, "OC", "7");
    s.setField(L("N_COLLI"), 2);
    // Done after the rows were taken: the document holds 10 while 6 are left.
    tdb->exec(L("update FDORD set QTACONS = 4 where N_DOCUMENTO = '7'"));
    // Counts the questions apart from other messages. Compared with the number of messages shown,
    // it proves that nothing but questions appeared.
    const auto questions = [] {
        int n = 0;
        for (const Messages::Shown& m : Messages::shown())
            n += m.kind == Messages::Kind::Question;
        return n;
    };

    Messages::clear();
    // The answers are queued in the order the questions come up, transport before labels.
    Messages::setNextAnswer(Messages::Answer::Yes); // transport charge
    Messages::setNextAnswer(Messages::Answer::Yes); // package labels
    const OrderRowsSaveResult stopped = SaveOrderRowsDocument(s, {}, recording());
    EXPECT_EQ(stopped.outcome, OrderRowsSaveResult::Outcome::StaysOpen);
    // The question travels in the result and is not shown by the save, which lets the caller ask
    // it after the rows have been released.
    EXPECT_EQ(stopped.reduceQuestion,
              L("Righe d'ordine evase nel frattempo da un'altra postazione:\r\nOrdine OC cli=C1 num=7 "
                "del=02/03/2026 riga 1 articolo ART1: nel documento 10, ancora da evadere 6\r\n\r\n"
                "Ridurre le quantità a quanto resta da evadere ?"));
    EXPECT_EQ(Messages::shown().size(), 2u) << Messages::shownTexts().join(L("|")).toStdString();
    EXPECT_EQ(questions(), 2);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(definitiveCounter(), 0);
    // No head may be left under a definitive number, as the attempt was undone before it returned.
    EXPECT_EQ(column("select count(*) from FTESS where N_DOCUMENTO not starting with 'FSV'"),
              QStringList{L("0")});
    // Not held: another workstation delivers one more while the question is read.
    tdb->exec(L("update FDORD set QTACONS = 5 where N_DOCUMENTO = '7'"));

    Messages::clear();
    // The options carry on from the stopped result, with its answers in them. No new answer is
    // queued, and none must be needed.
    const OrderRowsSaveResult saved = SaveOrderRowsDocument(s, AnsweredAgain({}, stopped), recording());
    ASSERT_EQ(saved.outcome, OrderRowsSaveResult::Outcome::Saved)
        << Messages::shownTexts().join(L("|")).toStdString();
    EXPECT_EQ(questions(), 0);
    // The quantity follows the order as it is now, 10 - 5 = 5, not the 6 named in the question.
    EXPECT_EQ(column("select trim(CODART) || ' ' || cast(QTA as integer) from FDETS where CODART <> '' "
                     "order by PROGRESSIVO"),
              QStringList{L("ART1 5")});
    EXPECT_EQ(column("select count(*) from FDETS where DESCART = 'SPESE DI TRASPORTO'"), QStringList{L("1")});
    // The 5 delivered by the other workstation and the 5 of this document complete the row.
    EXPECT_EQ(rowState("OC", "7", 1), L("10/S"));
    // One entry: the stopped attempt had the labels agreed to but did not print them.
    EXPECT_EQ(labels, QStringList{s.docNumber() + L("x2")});
}

// A stored note takes the rows of an order of which another workstation then delivers 4: its
// save is refused and the edit goes on as it was; agreeing to reduce, it delivers the 6 left,
// its stock corrected to match.
TEST_F(OrderRowsSaveTest, AStoredDocumentTakingRowsDeliveredMeanwhileIsRefusedOrReduced) {
    // The rows are taken later, by a document that already has its number, so the first session
    // archives a note with just a text line.
    order("OC", "7", {{"ART1", "10", "0"}});
    {
        OrderRowsSession s(*dm);
        open(s);
        ASSERT_TRUE(s.AppendLine(text("NOTA")));
        ASSERT_EQ(SaveOrderRowsDocument(s, {}, recording()).outcome, OrderRowsSaveResult::Outcome::Saved);
    }
    const QString number = column("select N_DOCUMENTO from FTESS").first();
    OrderRowsSession s(*dm);
    ASSERT_TRUE(s.StartExisting({L("DDO"), L("N"), L("C1"), number, OrderToday}, true));
    take(s, "OC", "7");
    // The other delivery arrives when the note holds 10 and has already moved them out of stock.
    tdb->exec(L("update FDORD set QTACONS = 4 where N_DOCUMENTO = '7'"));
    // Reads the lines from the open session, skipping those without an article code, such as the
    // order's reference.
    const auto articleLines = [&] {
        QStringList out;
        for (const db::Row& r : s.lines().rows())
            if (!r.text(L("CODART")).trimmed().isEmpty())
                out << r.text(L("CODART")).trimmed() + L(" ") + r.decimal(L("QTA")).normalized().toString();
        return out;
    };
    // The sum over no rows is null, which is turned into 0 here. Goods that leave count as
    // negative.
    const auto stock = [&] {
        const auto r = dm->ReadOne(L("select sum(DM_QTA) as Q from FMOVI where DM_CODICE_ART = 'ART1'"));
        return r && !r->isNull(L("Q")) ? r->decimal(L("Q")).normalized().toString() : L("0");
    };
    ASSERT_EQ(stock(), L("-10")) << "a stored note moves stock as its lines come";

    Messages::clear();
    const OrderRowsSaveResult stopped = SaveOrderRowsDocument(s, {}, recording());
    EXPECT_EQ(stopped.outcome, OrderRowsSaveResult::Outcome::StaysOpen);
    // For a stored document the text ends by saying that it was not archived, and it comes in
    // another field than the question of a new one.
    EXPECT_EQ(stopped.reduceRefusal,
              L("Righe d'ordine evase nel frattempo da un'altra postazione:\r\nOrdine OC cli=C1 num=7 "
                "del=02/03/2026 riga 1 articolo ART1: nel documento 10, ancora da evadere 6\r\n\r\n"
                "Documento non archiviato."));
    // The edit is still open after the refusal, with its 10 pieces in the lines and nothing added
    // to the 4 delivered on the order.
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(articleLines(), QStringList{L("ART1 10")});
    EXPECT_EQ(rowState("OC", "7", 1), L("4/N"));

    Messages::clear();
    ASSERT_EQ(SaveOrderRowsDocument(s, AnsweredAgain({}, stopped), recording()).outcome,
              OrderRowsSaveResult::Outcome::Saved)
        << Messages::shownTexts().join(L("|")).toStdString();
    EXPECT_EQ(rowState("OC", "7", 1), L("10/S"));
    // Quantity and amount are reduced together: 6 pieces at 2 make 12.00.
    EXPECT_EQ(
        column("select trim(CODART) || ' ' || cast(QTA as integer) || ' ' || cast(IMPORTO as numeric(18,2)) "
               "from FDETS where CODART <> ''"),
        QStringList{L("ART1 6 12.00")});
    // The 10 pieces moved when the rows were taken are corrected to the 6 delivered; a second
    // movement on top of the first would give -16.
    EXPECT_EQ(stock(), L("-6"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
