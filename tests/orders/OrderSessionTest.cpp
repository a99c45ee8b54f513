// The order editor without its widgets: a new order's head and its checks, the party's letter
// of intent and transport data, the lines with the components of work on account, the delivery
// dates, and the deletion of lines.
#include "orders/OrderSession.h"

#include "OrderFixture.h"
#include "warehouse/StockPosting.h"

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

// Each test drives an OrderSession on `dm`, whose open transaction holds the edit. Rows that must
// exist beforehand are planted through `tdb`, which also serves to look from outside: a line just
// appended is seen by `dm->ReadRows` but not by `tdb->query`. To check what a session has written
// before it is saved, read through `dm`.
class OrderSessionTest : public OrderFixture {
protected:
    // A new order of `type` for `party` (none: the party is left unchosen).
    void start(OrderSession& s, const char* type, const char* party = nullptr) {
        // The type is dereferenced without a check, so a test with its own type has to call
        // docType() before start(). A failed ASSERT here returns from start() alone; the calling
        // test carries on.
        ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L(type))));
        if (party) {
            // PartyChanged() takes no argument, so the code must already be in the field when it
            // is called.
            s.setField(L("C_CLIFOR"), L(party));
            ASSERT_TRUE(s.PartyChanged());
        }
        // A filled requested date keeps its own check from answering in tests about something
        // else; tests that want it empty set 1900-01-01 afterwards.
        s.setField(L("DATARICHIESTA"), QDate(2026, 4, 1));
        // Whatever was shown while starting is dropped, so later looks at Messages concern the
        // test's own steps.
        Messages::clear();
    }
    // The bill of ART1.
    void bill(std::vector<std::pair<const char*, const char*>> components) {
        // Each pair is a component's code and the quantity that one piece of ART1 takes. The
        // description "COMPONENTE <code>" turns up again in the text of the lines made from the
        // bill.
        for (const auto& [code, qty] : components) {
            tdb->exec(L("insert into FART2 (CODART, DESCART) values ('%1', 'COMPONENTE %1')").arg(L(code)));
            tdb->exec(L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values "
                        "('ART1', '%1', %2)")
                          .arg(L(code), L(qty)));
        }
    }
    // Free stock the supplier F1 holds.
    void held(const char* code, const char* qty) {
        // The quantity is written into the SQL unquoted, so it must be a plain number with a point
        // as its decimal mark.
        tdb->exec(L("insert into SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_QTA_GIAC) values "
                    "('%1', 'F1', 'F', %2)")
                      .arg(L(code), L(qty)));
    }
};

TEST_F(OrderSessionTest, ANewOrderTakesItsDefaultsAndLeavesOnlyItsNumberWhenClosed) {
    OrderSession s(*dm);
    start(s, "OC");
    EXPECT_EQ(s.docNumber(), L("FSV1"));
    EXPECT_EQ(s.caption(), L("OC - ORDINE OC"));
    EXPECT_EQ(s.field(L("C_CLIFOR")), L("0000000"));
    EXPECT_EQ(s.field(L("UM_PESO")), L("KG"));
    EXPECT_EQ(s.field(L("TRANSNUM")), L("FSV1"));
    // Hours and minutes are kept in two fields; joined, one comparison checks both along with
    // their leading zeros.
    EXPECT_EQ(s.field(L("H_INIZIOTRAS")) + s.field(L("M_INIZIOTRAS")), L("0905"));
    // 1900-01-01 is how an empty date is held, so this means that the order has no fulfilment date
    // yet.
    EXPECT_EQ(s.head().date(L("DATAEVASIONE")), QDate(1900, 1, 1));
    // A line is added so that the empty FDORD below proves that Close() undid something, and not
    // merely that nothing had been written.
    ASSERT_TRUE(s.AppendLineFromRigBol(article("ART1", "2", "4")));
    s.Close();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(column("select N_DOCUMENTO from FTORD").isEmpty());
    EXPECT_TRUE(column("select N_DOCUMENTO from FDORD").isEmpty());
    // The provisional number stays drawn.
    OrderSession next(*dm);
    start(next, "OC");
    // Closing rolls back the order's rows but not the drawing of FSV1, so the numbers of abandoned
    // orders leave gaps.
    EXPECT_EQ(next.docNumber(), L("FSV2"));
}

TEST_F(OrderSessionTest, TheHeadShowsTheLastOfTheFailedChecks) {
    OrderSession s(*dm);
    start(s, "OF");
    // The party is never chosen.
    HeadCheck v = s.ValidateHead(false, false);
    EXPECT_EQ(v.message, L("Fornitore errato"));
    EXPECT_EQ(v.focus, ordfield::Party);
    // A wrong payment comes later in the table and wins; with the full check, the empty
    // requested date and then the missing lines come later still.
    s.setField(L("CO_PAGAMENTO"), L("XX"));
    // The party is still missing here, so two checks fail at once and the later one gives the
    // message.
    v = s.ValidateHead(false, false);
    EXPECT_EQ(v.message, L("pagamento errato !"));
    // A year typed wrong in the order's date.
    const QDate day = s.head().date(L("D_DOCUMENTO"));
    // The payment is still XX, yet the date's message is returned: the date check stands after the
    // payment check. Reordering the checks would change which message and focus the user gets.
    s.setField(L("D_DOCUMENTO"), QDate(9999, 12, 31));
    v = s.ValidateHead(false, false);
    EXPECT_EQ(v.message, L("Data documento errata !"));
    EXPECT_EQ(v.focus, ordfield::Date);
    // The good date goes back so that the next message comes from the requested date and not from
    // this one.
    s.setField(L("D_DOCUMENTO"), day);
    s.setField(L("DATARICHIESTA"), QDate(1900, 1, 1));
    // The order has no lines at this point either, but with the second argument false that is not
    // reported.
    EXPECT_EQ(s.ValidateHead(true, false).message, L("Data consegna non valorizzata !"));
    // With the second argument true the missing lines count too. Party, payment and requested date
    // are all still wrong, and the lines' message wins as the last.
    v = s.ValidateHead(true, true);
    EXPECT_EQ(v.message, L("Nessun dettaglio !!!"));
    EXPECT_EQ(v.focus, ordfield::ArticlesButton);
    EXPECT_FALSE(s.purchasedArticlesOffered()) << "a supplier order never offers the purchased articles";
    s.Close();

    // The first session is closed before this one starts, since both work on the one transaction
    // of `dm`.
    OrderSession c(*dm);
    start(c, "OC");
    // The same missing party is worded by the type's side: "Fornitore" for OF, "Cliente" for OC.
    EXPECT_EQ(c.ValidateHead(false, false).message, L("Cliente errato"));
    EXPECT_TRUE(c.purchasedArticlesOffered());
}

TEST_F(OrderSessionTest, TransportChecksApplyOnlyOutsideOrderTypesThatShowTransport) {
    docType("OT", {{"CF", "C"}, {"CONTRSOR", "1"}, {"TIPOSHORT", "BOL"}});
    struct Case {
        const char* type;
        const char* message;
    } cases[] = {
        {"OC", ""}, // TIPOSHORT "ORD": never
        {"OT", "Minuti inizio trasporto richiesta !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        OrderSession s(*dm);
        start(s, c.type, "C1");
        // Both transport fields are emptied for both types. OC answers with an empty message,
        // which means that no check failed, while OT asks for the start minutes.
        s.setField(L("M_INIZIOTRAS"), QString());
        s.setField(L("ASPETTOBENI"), QString());
        EXPECT_EQ(s.ValidateHead(true, false).message, L(c.message));
        s.Close();
    }
}

TEST_F(OrderSessionTest, ALetterOfIntentInForceTodayTakesTheVatAway) {
    struct Case {
        // The two ranges sit on the edges of the period. The first ends on OrderToday and still
        // counts, so the last day is included; the second starts one day later and does not count
        // yet.
        QDate start, end;
        bool noVat;
    } cases[] = {
        {QDate(2026, 1, 1), OrderToday, true},
        {OrderToday.addDays(1), QDate(2026, 12, 31), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString());
        // The table is emptied in each round so that C1 has one letter of intent, the one under
        // test.
        tdb->exec(L("delete from FANMF"));
        tdb->exec(L("insert into FANMF (A_C_CLIFOR, A_LETT_INTENTO, A_D_INIZ_L_INTENTO, A_D_FINE_L_INTENTO) "
                    "values ('C1', 1, '%1', '%2')")
                      .arg(c.start.toString(Qt::ISODate), c.end.toString(Qt::ISODate)));
        // The letter is in place before start(), because that is where the party is chosen.
        OrderSession s(*dm);
        start(s, "OC", "C1");
        EXPECT_EQ(s.currentDocNoIva(), c.noVat);
        // The session's flag and the type handed to the lines must agree: "N" when the letter
        // takes the VAT away, "S" otherwise. One without the other would leave head and lines
        // taxed differently.
        EXPECT_EQ(s.orderLineHead().type.IVA.trimmed(), c.noVat ? L("N") : L("S"));
        s.Close();
    }
}

TEST_F(OrderSessionTest, ThePartysTransportIsProposedOnlyWhereTheTypeShowsTransport) {
    // The customer ships free ("F" of the port table every installation has).
    tdb->exec(L("update FANAC set FLAG1 = 'F' where C_CLIFOR = 'C1'"));
    // CONTRSOR "0" is the setting under which transportShown() is false below.
    docType("OX", {{"CF", "C"}, {"CONTRSOR", "0"}});
    OrderSession shown(*dm);
    start(shown, "OC", "C1");
    EXPECT_TRUE(shown.transportShown());
    // The party gives the code "F"; the text beside it is looked up from that code.
    EXPECT_EQ(shown.field(L("PORTO")), L("F"));
    EXPECT_EQ(shown.display(ordfield::PortText), L("FRANCO"));
    shown.Close();
    OrderSession hidden(*dm);
    start(hidden, "OX", "C1");
    EXPECT_FALSE(hidden.transportShown());
    // The customer still has "F" in its record, so an empty field shows that the proposal was
    // withheld, not that there was nothing to propose.
    EXPECT_EQ(hidden.field(L("PORTO")), QString());
}

TEST_F(OrderSessionTest, ArticleAndDescriptiveLinesAreStoredAsEnteredWithTheTaxableTotal) {
    OrderSession s(*dm);
    start(s, "OC", "C1");
    ASSERT_TRUE(s.AppendLineFromRigBol(article("ART1", "2", "4.5")));
    ASSERT_TRUE(s.AppendLineFromRigBol(text("CONSEGNA AL MATTINO")));
    DocumentLine extended = article("ART2", "1", "3");
    // This line gets an extended text of its own, to show that the short description and the
    // extended one are stored apart.
    extended.DescrEstesa = L("ARTICOLO ART2 VERNICIATO");
    ASSERT_TRUE(s.AppendLineFromRigBol(extended));
    const auto rows =
        tdb->query(L("select PROGRESSIVO, DESCART, DESCR_ESTESA, NU_DOCUMENTO, TRANSNUM, QTAESE, "
                     "DATAORD from FDORD order by PROGRESSIVO"));
    ASSERT_EQ(rows.size(), 0u) << "the lines are in the edit's transaction only";
    // The same table read through `dm`, inside the transaction, shows the three lines that `tdb`
    // could not see.
    const auto live = dm->ReadRows(L("select PROGRESSIVO, DESCART, DESCR_ESTESA, NU_DOCUMENTO, TRANSNUM from "
                                     "FDORD order by PROGRESSIVO"));
    ASSERT_EQ(live.size(), 3u);
    const char* expected[][2] = {{"ARTICOLO ART1", "ARTICOLO ART1"},
                                 {"CONSEGNA AL MATTINO", "CONSEGNA AL MATTINO"},
                                 {"ARTICOLO ART2", "ARTICOLO ART2 VERNICIATO"}};
    for (size_t i = 0; i < live.size(); ++i) {
        // PROGRESSIVO counts from 1 while the rows here, like LineRecordAt(), count from 0.
        EXPECT_EQ(live[i].integer(L("PROGRESSIVO")), static_cast<qint64>(i + 1));
        EXPECT_EQ(live[i].text(L("DESCART")).trimmed(), L(expected[i][0]));
        EXPECT_EQ(live[i].text(L("DESCR_ESTESA")), L(expected[i][1]));
        // The line's own NU_DOCUMENTO reads UNSET during the edit; TRANSNUM ties it to its order
        // through the session's start number.
        EXPECT_EQ(live[i].text(L("NU_DOCUMENTO")).trimmed(), L("UNSET"));
        EXPECT_EQ(live[i].text(L("TRANSNUM")).trimmed(), s.startNumber());
    }
    // The third argument of article() is the amount of the whole line, not a unit price: 4.5 + 0
    // for the text + 3 = 7.5. Multiplying by the quantity would have given 12.
    EXPECT_EQ(s.head().decimal(L("TOT_IMPONIBILE")), D("7.5"));
    EXPECT_FALSE(s.LineRecordAt(1).IsArticolo);
    EXPECT_EQ(s.LineRecordAt(1).DescrEstesa, L("CONSEGNA AL MATTINO"));
}

TEST_F(OrderSessionTest, WorkOnAccountAddsTheComponentsTheSupplierLacks) {
    bill({{"CMP-A", "2"}, {"CMP-B", "1"}, {"5-GREZZO", "3"}});
    // Three pieces of ART1 need 3 x 2 = 6 CMP-A, 3 x 1 = 3 CMP-B and 3 x 3 = 9 5-GREZZO. Holding
    // 10 CMP-A brings its need to 0.0. For 5-GREZZO the amount held is not compared with the 9: a
    // single piece in stock is enough to bring it to 0.0.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> stock; // held by F1
        bool billed = true;
        bool uncheckAll = false;
        bool asked;
        QStringList offered;
        QStringList lines; // after the article line
    } cases[] = {
        {"no bill", {}, false, false, false, {}, {}},
        {"all covered", {{"CMP-A", "10"}, {"CMP-B", "10"}, {"5-GREZZO", "1"}}, true, false, false, {}, {}},
        {"some short",
         {{"CMP-A", "10"}, {"5-GREZZO", "1"}},
         true,
         false,
         true,
         {L("CMP-A=0.0"), L("CMP-B=3"), L("5-GREZZO=0.0")},
         {L("-Materiale occorrente:|0"), L("->COMPONENTE CMP-A|0"), L("->COMPONENTE CMP-B|3"),
          L("->COMPONENTE 5-GREZZO|0")}},
        // "5-" holds nothing: needed 0, yet it brings up the list with its exploded quantity.
        {"2-8 code without stock",
         {{"CMP-A", "10"}, {"CMP-B", "10"}},
         true,
         false,
         true,
         {L("CMP-A=0.0"), L("CMP-B=0.0"), L("5-GREZZO=9")},
         {L("-Materiale occorrente:|0"), L("->COMPONENTE CMP-A|0"), L("->COMPONENTE CMP-B|0"),
          L("->COMPONENTE 5-GREZZO|9")}},
        {"all unchecked", {}, true, true, true, {L("CMP-A=6"), L("CMP-B=3"), L("5-GREZZO=9")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tdb->exec(L("delete from SALDIMAG"));
        // Giving the bill another parent leaves ART1 without one; the end of the round gives it
        // back for the cases that follow.
        if (!c.billed) tdb->exec(L("update DISBASE set DB_CODICE_PADRE = 'ALTRO'"));
        for (const auto& [code, qty] : c.stock)
            held(code, qty);
        OrderSession s(*dm);
        start(s, "OF", "F1");
        bool asked = false;
        QStringList offered;
        // The callback stands for the user's dialog. It gets the components by reference, so what
        // it removes gets no line, and its true accepts the rest. It is called when something is
        // lacking; otherwise `asked` stays false.
        ASSERT_TRUE(s.AppendLineFromRigBol(article("ART1", "3", "6"), [&](BomComponents& entries) {
            asked = true;
            for (const BomComponent& e : entries)
                offered << BomComponentText(e);
            // An emptied list leaves the article line alone: even the heading "-Materiale
            // occorrente:" is not written.
            if (c.uncheckAll) entries.clear();
            return true;
        }));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(offered, c.offered);
        QStringList lines;
        // PROGRESSIVO 1 is the article line itself, so the rows from 2 on are the heading and the
        // components.
        const auto rows = dm->ReadRows(L("select DESCART, DESCR_ESTESA, QTA, CODART, NUMORD from FDORD "
                                         "where PROGRESSIVO > 1 order by PROGRESSIVO"));
        for (const db::Row& r : rows) {
            lines << r.text(L("DESCART")).trimmed() + L("|") + r.decimal(L("QTA")).normalized().toString();
            // Components are stored as descriptive lines: the code appears in the text but CODART
            // stays blank, so they do not count as articles of the order.
            EXPECT_TRUE(r.text(L("CODART")).trimmed().isEmpty());
            EXPECT_EQ(r.text(L("NUMORD")).trimmed(), L("UNSET"));
        }
        EXPECT_EQ(lines, c.lines);
        // A component's line keeps the three blanks after its description.
        if (rows.size() > 1) {
            // Row 0 is the heading, so row 1 is the first component. The text is compared
            // untrimmed, as the blanks are what is checked.
            EXPECT_EQ(rows[1].text(L("DESCR_ESTESA")), L("->COMPONENTE CMP-A   "));
        }
        // Close() takes this round's lines away. The query above has no filter on the order, so
        // lines left behind would show up in the next case.
        s.Close();
        if (!c.billed) tdb->exec(L("update DISBASE set DB_CODICE_PADRE = 'ART1'"));
    }
}

TEST_F(OrderSessionTest, AWorkOnAccountLineWhoseComponentCannotBeStoredLeavesNoLineBehind) {
    // So many pieces of the component that its line's quantity does not fit its column.
    bill({{"CMP-A", "1000000000"}});
    OrderSession s(*dm);
    start(s, "OF", "F1");
    // A good line goes in first, to show that the refusal takes back its own lines and not the
    // earlier ones.
    ASSERT_TRUE(s.AppendLineFromRigBol(article("ART2", "1", "5")));
    // This callback leaves the list untouched, so all the components are to be written.
    const auto keep = [](BomComponents&) { return true; };
    EXPECT_FALSE(s.AppendLineFromRigBol(article("ART1", "1000000", "7"), keep));
    // Neither the article line nor the heading of its components stays, shown or stored.
    EXPECT_EQ(s.lines().recordCount(), 1);
    const auto stored = dm->ReadRows(L("select CODART from FDORD"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().text(L("CODART")).trimmed(), L("ART2"));
    // The refused line's 7 is gone from the total as well; had only the rows been removed, it
    // would read 12.
    EXPECT_EQ(s.head().decimal(L("TOT_IMPONIBILE")), D("5"));
    // The next line goes on as usual.
    ASSERT_TRUE(s.AppendLineFromRigBol(article("ART2", "2", "10")));
    EXPECT_EQ(s.lines().recordCount(), 2);
    // 5 + 10 = 15: the failed attempt left nothing behind in the running total.
    EXPECT_EQ(s.head().decimal(L("TOT_IMPONIBILE")), D("15"));
}

// What the line editor refuses is refused by the session alike, with the editor's message, and
// nothing is written: a delivery date that cannot be meant, a discount outside 0-100 %, a
// quantity whose amount no column holds (never the engine's overflow), more decimals than kept.
TEST_F(OrderSessionTest, ALineIsRefusedAsTheLineEditorRefusesItAndNothingIsWritten) {
    OrderSession s(*dm);
    start(s, "OC", "C1");
    const struct {
        const char* what;
        // Each case spoils one thing on an otherwise good line, so the message can be put down to
        // that one change.
        std::function<void(DocumentLine&)> change;
        QString message;
    } cases[] = {
        {"delivery 01/01/0001", [](DocumentLine& l) { l.DataConsegna = QDate(1, 1, 1); },
         L("Data consegna errata !")},
        {"delivery 31/12/9999", [](DocumentLine& l) { l.DataConsegna = QDate(9999, 12, 31); },
         L("Data consegna errata !")},
        {"discount 150 %", [](DocumentLine& l) { l.Sconto1 = D("150"); },
         L("Sconto1 errato: deve essere tra 0 e 100 !")},
        {"discount -20 %", [](DocumentLine& l) { l.Sconto2 = D("-20"); },
         L("Sconto2 errato: deve essere tra 0 e 100 !")},
        {"quantity 99,999,999,999,999",
         [](DocumentLine& l) {
             // This quantity is still within 99999999999999.9999, so it passes its own check. The
             // amount is worked out again from it and exceeds 999999999999.999999, which is why
             // the message names Importo.
             l.Qta = D("99999999999999");
             l.Importo = l.Qta * l.ListNetto;
         },
         L("Importo: numero troppo grande (massimo 999999999999.999999)")},
        {"quantity 0.00001", [](DocumentLine& l) { l.Qta = D("0.00001"); },
         L("Quantita': al massimo 4 decimali")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Messages::clear();
        DocumentLine l = article("ART1", "2", "4");
        l.ConDataConsegna = true;
        c.change(l);
        EXPECT_FALSE(s.AppendLineFromRigBol(l));
        // The whole list is compared, so a second message for the same line would fail the test
        // too.
        EXPECT_EQ(Messages::shownTexts(), QStringList{c.message});
        EXPECT_EQ(s.lines().recordCount(), 0);
        // Read through `dm`, this would also catch a row written in the open transaction and not
        // yet taken back.
        EXPECT_TRUE(dm->ReadRows(L("select * from FDORD")).empty());
    }
    // At their limits the same line is taken.
    DocumentLine l = article("ART1", "2", "4");
    l.ConDataConsegna = true;
    l.DataConsegna = QDate(2026, 5, 4);
    // A discount of exactly 100 is allowed: the range includes its ends.
    l.Sconto1 = D("100");
    ASSERT_TRUE(s.AppendLineFromRigBol(l)) << Messages::lastText().toStdString();
    EXPECT_EQ(s.lines().recordCount(), 1);
    s.Close();
}

TEST_F(OrderSessionTest, TheRequestedDateFillsOnlyTheLinesWithoutOne) {
    OrderSession s(*dm);
    start(s, "OC", "C1");
    // With the head's date empty, the line added below from NewLineRecord() is stored without a
    // date and can be filled later.
    s.setField(L("DATARICHIESTA"), QDate(1900, 1, 1));
    DocumentLine dated = article("ART1", "1", "2");
    dated.DataConsegna = QDate(2026, 5, 5);
    ASSERT_TRUE(s.AppendLineFromRigBol(dated));
    ASSERT_TRUE(s.AppendLineFromRigBol(s.NewLineRecord()));
    s.setField(L("DATARICHIESTA"), QDate(2026, 4, 20));
    // An empty string means that the date was accepted; otherwise the text is the message to show.
    EXPECT_EQ(s.RequestedDateLeft(), QString());
    QStringList dates;
    for (const db::Row& r : dm->ReadRows(L("select DATACONSEGNA from FDORD order by PROGRESSIVO")))
        dates << r.date(L("DATACONSEGNA")).toString(Qt::ISODate);
    // The first line keeps 5 May, which it was given; the second, which had none, takes 20 April.
    EXPECT_EQ(dates, (QStringList{L("2026-05-05"), L("2026-04-20")}));
    // A requested date before the order's is refused and the lines keep theirs.
    s.setField(L("DATARICHIESTA"), s.head().date(L("D_DOCUMENTO")).addDays(-1));
    EXPECT_EQ(s.RequestedDateLeft(), L("Data cons.Rich. anteriore alla data dell'ordine !"));
    EXPECT_FALSE(s.ValidateHead(true, false).ok);
    EXPECT_FALSE(s.SetDeliveryDateOnAllLines(s.head().date(L("D_DOCUMENTO")).addDays(-1)));
    EXPECT_EQ(Messages::lastText(), L("Data consegna dettagli anteriore alla data dell'ordine !"));
    // The earlier date is still there after both refusals, so the check comes before the update.
    EXPECT_EQ(dm->ReadRows(L("select * from FDORD where DATACONSEGNA = '2026-04-20'")).size(), 1u);
    // "Modifica data cons.dettagli al" sets them all.
    ASSERT_TRUE(s.SetDeliveryDateOnAllLines(QDate(2026, 6, 1)));
    // Both lines change, including the one with a date of its own: unlike leaving the requested
    // date, this command overwrites.
    EXPECT_EQ(dm->ReadRows(L("select * from FDORD where DATACONSEGNA = '2026-06-01'")).size(), 2u);
}

TEST_F(OrderSessionTest, ReopeningAnOrderGoesOnAfterItsHighestLineAndDeletingMovesStockOnlyForPostedLines) {
    // A stored order of a stock-moving type whose second line moved stock at its save, and
    // whose fourth line was deleted before.
    docType("OM", {{"CF", "C"}, {"MOVIMAG", "S"}, {"CAUSALE", "VE"}});
    tdb->exec(L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, CAUSALE) "
                "values ('OM', 'C1', '2026-03-01', '7', 'N', 'VE')"));
    for (const char* values : {"1, 'ART1', 2, 0", "2, 'ART2', 3, 12", "3, 'ART1', 1, 0", "5, '', 0, 0"})
        tdb->exec(
            L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, CAUSALE, "
              "PROGRESSIVO, CODART, QTA, MOVITRANS) values ('OM', 'C1', '2026-03-01', '7', 'N', 'VE', %1)")
                .arg(L(values)));
    OrderSession s(*dm);
    ASSERT_TRUE(s.StartExisting({L("OM"), L("N"), L("C1"), L("7"), QDate(2026, 3, 1)}));
    EXPECT_EQ(s.caption(), L("Modifica OM - ORDINE OM"));
    // The highest number counts, not the number of lines, which is 4. Counting would give the next
    // line number 5, which is taken.
    EXPECT_EQ(s.lastProgressivo(), 5);
    EXPECT_TRUE(s.cancelEnabled());
    ASSERT_TRUE(s.AppendLineFromRigBol(text("NOTA")));
    EXPECT_EQ(dm->ReadRows(L("select * from FDORD where PROGRESSIVO = 6")).size(), 1u);

    const auto onHand = [this] {
        const auto r =
            dm->ReadRows(L("select sum(SA_QTA_GIAC) as Q from SALDIMAG where SA_CODICE_ART = 'ART2'"));
        // A sum over no rows still returns one row, holding NULL, so both the empty result and the
        // NULL are read as zero.
        return r.empty() || r[0].isNull(L("Q")) ? Decimal() : r[0].decimal(L("Q"));
    };
    // The first line never moved stock: deleting it moves nothing.
    ASSERT_TRUE(s.DeleteLine(0));
    EXPECT_TRUE(dm->ReadRows(L("select * from FMOVI")).empty());
    // The posted one goes back into stock by a reverse movement.
    ASSERT_TRUE(s.DeleteLine(0));
    const auto moves = dm->ReadRows(L("select DM_CODICE_ART, DM_QTA, DM_RIGA_DOC, DM_NUM_DOC from FMOVI"));
    // After the first deletion the remaining lines move up, so the second DeleteLine(0) hits the
    // line with PROGRESSIVO 2. The movement keeps that number in DM_RIGA_DOC, not the position 0.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].text(L("DM_CODICE_ART")).trimmed(), L("ART2"));
    EXPECT_EQ(moves[0].decimal(L("DM_QTA")), D("3"));
    EXPECT_EQ(moves[0].integer(L("DM_RIGA_DOC")), 2);
    // There was no stock row for ART2 before, so the 3 comes entirely from the reverse movement.
    EXPECT_EQ(onHand(), D("3"));
    s.Close();
    // The four stored lines are back: the two deletions and the added "NOTA" were all part of the
    // edit.
    EXPECT_EQ(column("select count(*) from FDORD"), QStringList{L("4")}) << "the edit was rolled back";
}

TEST_F(OrderSessionTest, DeletingALineOfANewOrderNeverTouchesStock) {
    // The type moves stock, as in the test before, so the absence of movements comes from the line
    // being new and not from the type.
    docType("OM", {{"CF", "C"}, {"MOVIMAG", "S"}, {"CAUSALE", "VE"}});
    OrderSession s(*dm);
    start(s, "OM", "C1");
    ASSERT_TRUE(s.AppendLineFromRigBol(article("ART1", "2", "4")));
    ASSERT_TRUE(s.DeleteLine(0));
    EXPECT_TRUE(dm->ReadRows(L("select * from FMOVI")).empty());
    EXPECT_TRUE(dm->ReadRows(L("select * from SALDIMAG")).empty());
    // The line's amount of 4 is taken off the total again when it is deleted.
    EXPECT_TRUE(s.head().decimal(L("TOT_IMPONIBILE")).isZero());
}

// What the line editor refuses never reaches an order through the service either, added or
// changed: the editor's message, nothing stored.
TEST_F(OrderSessionTest, LinesTheEditorRefusesAreRefusedWithItsMessage) {
    const struct {
        const char* what;
        const char* article;
        const char* qty;
        const char* message;
    } cases[] = {
        {"unknown article", "NOPE", "1", "Codice articolo inesistente !"},
        {"more decimals than the column keeps", "ART1", "0.00001", "Quantita': al massimo 4 decimali"},
        {"beyond the column", "ART1", "100000000000000",
         "Quantita': numero troppo grande (massimo 99999999999999.9999)"},
        {"beyond the column, negative", "ART1", "-100000000000000",
         "Quantita': numero troppo grande (massimo 99999999999999.9999)"},
    };
    OrderSession s(*dm);
    start(s, "OC", "C1");
    // A good line is needed as the target of ModifyLine(0) and as the row that must come through
    // unchanged.
    ASSERT_TRUE(s.AppendLineFromRigBol(article("ART1", "2", "4")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentLine line = article(c.article, c.qty, "4");
        Messages::clear();
        EXPECT_FALSE(s.AppendLineFromRigBol(line));
        // value(0) gives an empty string when no message was shown, so that case fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(Messages::shownTexts().value(0), L(c.message));
        Messages::clear();
        // The same bad line goes through the change as well as the addition, since both ways must
        // refuse it with the same message.
        EXPECT_FALSE(s.ModifyLine(0, line));
        EXPECT_EQ(Messages::shownTexts().value(0), L(c.message));
        const auto stored = dm->ReadRows(L("select CODART, QTA from FDORD"));
        // One row means that nothing was added; "ART1 2" below means that the refused change left
        // neither its code nor its quantity.
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].text(L("CODART")).trimmed() + L(" ") +
                      stored[0].decimal(L("QTA")).normalized().toString(),
                  L("ART1 2"));
    }
    // A descriptive line is held to its quantity as well.
    DocumentLine note = text("IMBALLO");
    note.Qta = D("0.00001");
    EXPECT_FALSE(s.AppendLineFromRigBol(note));
    EXPECT_EQ(s.lines().recordCount(), 1);
}

TEST_F(OrderSessionTest, AnUnknownTypeIsTold) {
    OrderSession s(*dm);
    EXPECT_FALSE(s.StartExisting({L("ZZ"), L("N"), L("C1"), L("1"), OrderToday}));
    EXPECT_EQ(Messages::lastText(), L("Tipo documento da aggiornare non trovato:ZZ"));
    // The type is refused without leaving a transaction open on `dm`, which would get in the way
    // of the next session.
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
