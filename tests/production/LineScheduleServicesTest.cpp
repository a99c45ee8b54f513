// The line schedule as its forms read it: the plan of a line, the commands it offers, the
// coverage texts of the request views, the internal-line assignment and its refusals, the
// checks of the masters and the rows of the production sheet.
#include "production/LineSchedule.h"
#include "production/LineScheduleSeed.h"
#include "production/ProductionSheetReport.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Reads the literal as UTF-8, so texts with accented letters, such as "Q.tà scartata" in the
// printed sheet, compare equal whatever the code page of the system.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Runs the tests at 09:00 of 10 May 2030, three days before the first planned order of the seed.
// The tests that need a schedule build it themselves with LineScheduleSeed, so a test without a
// seed has no LM1 and no orders.
class LineScheduleServicesTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(mayDay(10), QTime(9, 0)));
    }
    void TearDown() override {
        // The fixed time is held by Clock, not by the fixture: without this reset it would carry
        // over into the tests that run next in the same process.
        Clock::reset();
        DataModuleTest::TearDown();
    }
    // The lines of the requests of `article`, in identifier order.
    QStringList linesOf(const char* article) {
        // One entry per request, not per article: after the example B200 gives two, one for each
        // of the two A100 orders. Codes are trimmed so that a blank-padded column still equals
        // "LI2".
        QStringList out;
        for (const auto& r :
             dm->ReadRows(L("select PS_LINEA from FSPRODUZ where PS_CODART = ? and PS_LIVELLO > 0"
                            " order by PS_ID"),
                          {L(article)}))
            out << r.text(L("PS_LINEA")).trimmed();
        return out;
    }
};

TEST_F(LineScheduleServicesTest, PlanOfAnAssemblyLineAndOfAnInternalLine) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    // A fourth order waits unplanned.
    const int d = seed.order("A100", FarFutureDate(), "1", 4);

    // The code is typed with blanks and in small letters on purpose: the lookup must find LM1 all
    // the same. An unknown code gives an empty result, not an error.
    const auto lm1 = ReadScheduleLine(*dm, L(" lm1 "));
    ASSERT_TRUE(lm1);
    EXPECT_EQ(lm1->boxText(), L("LM1 - MONTAGGIO TAVOLI"));
    EXPECT_EQ(lm1->cauVers, L("VPR"));
    EXPECT_FALSE(ReadScheduleLine(*dm, L("NOPE")));
    // LI-DEFAULT is listed although the seed never inserts it as a line; the seeded LI2 follows
    // it.
    EXPECT_EQ(ScheduleLineItems(*dm, L("LI")),
              (QStringList{L("LI-DEFAULT | LINEA INTERNA DA ASSEGNARE"), L("LI2 | FALEGNAMERIA")}));
    // The code is what stands before the bar, trimmed and in capitals, so an item's text can be
    // turned back into the line's code.
    EXPECT_EQ(LineCodeOfItem(L(" li2 | FALEGNAMERIA")), L("LI2"));

    const db::SqlFragment groups = PlanGroupsSql(*lm1, false);
    const auto g = dm->ReadRows(groups.sql, groups.params);
    // Four orders make three groups: two on 13 May, one on 14 May, and the one at FarFutureDate,
    // which comes last and shows a text in place of its date.
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].text(L("DATA_PROD_TEXT")), L("13/05/2030"));
    EXPECT_EQ(g[0].integer(L("PRODUZIONI_PIANIFICATE")), 2);
    EXPECT_EQ(g[2].text(L("DATA_PROD_TEXT")), L("- non pianificato -"));

    const db::SqlFragment rows = PlanRowsSql(*lm1, false);
    const auto r = dm->ReadRows(rows.sql, rows.params);
    ASSERT_EQ(r.size(), 4u);
    // Within 13 May the rows follow the priority the seed gives, the day's highest plus one, so a
    // comes before b. The unplanned order closes the list.
    EXPECT_EQ(r[0].integer(L("PS_ID")), o.a);
    EXPECT_EQ(r[1].integer(L("PS_ID")), o.b);
    EXPECT_EQ(r[2].integer(L("PS_ID")), o.c);
    EXPECT_EQ(r[3].integer(L("PS_ID")), d);
    EXPECT_EQ(r[0].text(L("JOIN_CLIENTE")).trimmed(), L("ROSSI ARREDAMENTI SRL"));
    EXPECT_EQ(r[0].text(L("DETTAGLI")), L("Dettagli"));
    // The seed raises no requests for an order at FarFutureDate, so there is nothing to open below
    // this row and the cell stays empty.
    EXPECT_EQ(r[3].text(L("DETTAGLI")), QString());
    // A100's three requests are all uncovered after the run; C300 raises none.
    EXPECT_EQ(r[0].integer(L("FATTIBILEPERC")), 0);
    EXPECT_EQ(r[2].integer(L("FATTIBILEPERC")), 0);
    // Nothing has been produced yet, so the residual is the whole ordered quantity of 4.
    EXPECT_EQ(r[0].decimal(L("QTA_RES")), Decimal(4));

    // "LI-DEFAULT" as an internal line: its requests to be produced, by day and priority.
    const auto waiting = ReadScheduleLine(*dm, DefaultInternalLine);
    ASSERT_TRUE(waiting);
    const db::SqlFragment li = PlanRowsSql(*waiting, false);
    const auto lr = dm->ReadRows(li.sql, li.params);
    // One B200 request comes from order a and one from order b. Order c adds none because C300 has
    // no bill, and the unplanned order has raised no requests.
    ASSERT_EQ(lr.size(), 2u);
    EXPECT_EQ(lr[0].text(L("PS_CODART")).trimmed(), L("B200"));
    EXPECT_EQ(lr[0].integer(L("PS_PRIO")), 1);
    EXPECT_EQ(lr[1].integer(L("PS_PRIO")), 2);
}

TEST_F(LineScheduleServicesTest, CommandsFollowTheLineTheRowAndTheSemaphore) {
    const ScheduleCommands none;
    // The full set for a planned row. Plan and recalculate are left out: they appear only in the
    // cases that switch them on below.
    ScheduleCommands all;
    all.newOrder = all.refresh = all.deposit = all.print = all.suspend = all.deleteClose = all.replan =
        all.move = true;
    struct Case {
        const char* what;
        // The values stand in this order: coverage state, whether a plan is there, number of rows,
        // line type, deposit causal, whether the current row is planned.
        ScheduleSituation situation;
        ScheduleCommands expected;
    };
    // Takes the set by value, so a case alters its own copy and `all` and `none` stay intact for
    // the cases after it.
    auto with = [](ScheduleCommands c, auto change) {
        change(c);
        return c;
    };
    // Most cases differ from the first in one value, so a failure points at the rule that broke.
    // The unplanned row swaps deposit, print and suspend for plan; causal 000 loses deposit and
    // print but keeps suspend; state 0 withdraws everything, refresh included; state -1 only adds
    // recalculate.
    const Case cases[] = {
        {"planned row, coverage current", {1, true, 3, L("LM"), L("VPR"), true}, all},
        {"unplanned row",
         {1, true, 3, L("LM"), L("VPR"), false},
         with(all, [](ScheduleCommands& c) { c.deposit = c.print = c.suspend = false, c.plan = true; })},
        {"causal 000",
         {1, true, 3, L("LM"), L("000"), true},
         with(all, [](ScheduleCommands& c) { c.deposit = c.print = false; })},
        {"one row only",
         {1, true, 1, L("LM"), L("VPR"), true},
         with(all, [](ScheduleCommands& c) { c.move = false; })},
        {"run in progress (E)", {0, true, 3, L("LM"), L("VPR"), true}, none},
        {"to be recalculated",
         {-1, true, 3, L("LM"), L("VPR"), true},
         with(all, [](ScheduleCommands& c) { c.recalculate = true; })},
        {"internal line",
         {1, true, 3, L("LI"), L("VPR"), true},
         with(none, [](ScheduleCommands& c) { c.refresh = c.deposit = c.print = true; })},
        {"empty plan",
         {1, true, 0, L("LM"), L("VPR"), false},
         with(none, [](ScheduleCommands& c) { c.newOrder = true; })},
        {"no plan",
         {-2, false, 0, QString(), QString(), false},
         with(none, [](ScheduleCommands& c) { c.recalculate = true; })},
    };
    // The whole set is compared, so a command offered by mistake fails the case just as a missing
    // one does.
    for (const Case& c : cases)
        EXPECT_EQ(ScheduleCommandsFor(c.situation), c.expected) << c.what;
    EXPECT_EQ(CoverageOf(1).text, L("OK"));
    EXPECT_EQ(CoverageOf(0).text, L("In elaborazione..."));
    EXPECT_EQ(CoverageOf(-2).text, L("Da Ricalcolare"));
}

TEST_F(LineScheduleServicesTest, CoverageTextsOfDetailsAndTree) {
    struct Case {
        const char* stato;
        const char* lineaReq;
        const char* impe;
        const char* details;
        const char* tree;
        int picture;
    };
    // The same state reads differently in the two views. For state S the details say SCOPERTO
    // whatever the line, while the tree says DA PRODURRE with picture 4 on an LI or LM line and
    // SCOPERTO with picture 2 on "00". For state C the third value selects the source, and only
    // "S" adds the store and place passed in, here "(MP SEDE)".
    const Case cases[] = {
        {"S", "LI", "", "SCOPERTO              ", "DA PRODURRE", 4},
        {"S", "LM", "", "SCOPERTO              ", "DA PRODURRE", 4},
        {"S", "00", "", "SCOPERTO              ", "SCOPERTO", 2},
        {"C", "00", "S", "COPERTO A MAGAZZINO   ", "COPERTO A MAGAZZINO (MP SEDE)", 1},
        {"C", "00", "O", "COPERTO DA ORDINE ACQ.", "COPERTO DA ORDINE ACQ.", 1},
        {"C", "00", "L", "COPERTO DA ORDINE C/L ", "COPERTO DA ORDINE C.L.", 1},
        {"N", "LM", "", "NON-NECESSARIO        ", "NON-NECESSARIO", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetailsCoverageText(L(c.stato), L(c.impe)), L(c.details)) << c.stato << c.impe;
        // The details text has a fixed width of 22 characters: SCOPERTO has 8 and is filled with
        // 14 blanks, while "COPERTO DA ORDINE ACQ." fills it exactly.
        EXPECT_EQ(DetailsCoverageText(L(c.stato), L(c.impe)).size(), 22);
        const TreeCoverage t =
            TreeCoverageOf(false, true, L(c.stato), L(c.lineaReq), L(c.impe), L("MP"), L("SEDE"));
        EXPECT_EQ(t.text, L(c.tree)) << c.stato << c.impe;
        EXPECT_EQ(t.picture, c.picture);
    }
    // With the second flag false there is no coverage row, and the empty state still reads as not
    // needed. With the first flag true, as for the order at the root of the tree, the text is
    // empty even though the state passed is N.
    EXPECT_EQ(TreeCoverageOf(false, false, QString(), QString(), QString(), QString(), QString()).text,
              L("NON-NECESSARIO"));
    EXPECT_EQ(TreeCoverageOf(true, true, L("N"), L("LM"), QString(), QString(), QString()).text, QString());
}

TEST_F(LineScheduleServicesTest, DetailsLeaveOutRowsTheCoverageHasNotSeenTheTreeShowsThem) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    const auto details = RequestDetails(*dm, o.a);
    // Only the first level below the order is returned: B200 and C300. D400 belongs to B200's own
    // bill and is reached by asking again with the identifier of the B200 request.
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].codArt, L("B200"));
    EXPECT_EQ(details[0].coverage, L("SCOPERTO              "));
    EXPECT_TRUE(details[0].hasDetails);
    EXPECT_EQ(details[1].codArt, L("C300"));
    EXPECT_FALSE(details[1].hasDetails);
    const auto below = RequestDetails(*dm, details[0].id);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below[0].codArt, L("D400"));
    // Quantities multiply down the bills: 4 tables need 4 B200, and 3 D400 for each of those make
    // 12.
    EXPECT_EQ(below[0].qty, Decimal(12));

    // An order planned after the run: its requests have no coverage row yet.
    const int late = seed.order("A100", mayDay(15), "1", 5);
    EXPECT_TRUE(RequestDetails(*dm, late).empty());
    const auto tree = RequestTree(*dm, late);
    // The order itself plus B200, C300 and D400. The size is asserted first because the checks
    // below index up to the fourth node.
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_EQ(tree[0].id, late);
    // The root has no parent and is marked with -1; the other nodes carry the identifier of the
    // row above them.
    EXPECT_EQ(tree[0].parent, -1);
    EXPECT_EQ(tree[0].coverage.text, QString());
    for (size_t i = 1; i < tree.size(); ++i) {
        EXPECT_EQ(tree[i].coverage.text, L("NON-NECESSARIO")) << tree[i].codArt.toStdString();
        EXPECT_EQ(tree[i].coverage.picture, 3);
    }
    // The node's text joins article, day, line, quantity with two decimals and coverage. The
    // quantity is 1.00 because one table takes one B200.
    EXPECT_EQ(tree[1].nodeText(), L("B200 - 15/05/2030 - LI-DEFAULT - 1.00 - NON-NECESSARIO"));
    EXPECT_EQ(tree[3].codArt, L("D400"));
    // D400 comes after C300 but hangs from B200, so the place in the list does not tell the
    // parent; the parent identifier does.
    EXPECT_EQ(tree[3].parent, tree[1].id);
    // Seen by the run, the same tree reads what is to be produced and what is uncovered.
    seed.coverage();
    const auto after = RequestTree(*dm, late);
    // B200 waits on an internal line, so uncovered means to be produced, whereas C300 has no line
    // to make it and stays uncovered.
    EXPECT_EQ(after[1].coverage.text, L("DA PRODURRE"));
    EXPECT_EQ(after[2].coverage.text, L("SCOPERTO"));
}

TEST_F(LineScheduleServicesTest, InternalLineAssignedToTheWaitingRequestsOfAnArticle) {
    LineScheduleSeed seed(*dm);
    seed.example();
    // LI-DEFAULT is missing here although the list of internal lines shows it: it holds the
    // requests that wait and is no target for them.
    EXPECT_EQ(AssignableInternalLines(*dm), QStringList{L("LI2")});
    EXPECT_EQ(AssignmentHeading(1), L("MODIFICA LA RIGA"));
    EXPECT_EQ(AssignmentHeading(3), L("MODIFICA LE 3 RIGHE"));
    const auto listed = dm->ReadRows(DefaultLineArticlesSql().sql, DefaultLineArticlesSql().params);
    // Two requests wait, but the list has one row per article, and an assignment moves all the
    // waiting requests of that article.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].text(L("PS_CODART")).trimmed(), L("B200"));

    const ScheduleCall done = AssignInternalLine(*dm, {L("B200")}, L("LI2"));
    ASSERT_TRUE(done.ok) << done.errorText.toStdString();
    EXPECT_EQ(linesOf("B200"), (QStringList{L("LI2"), L("LI2")}));
    EXPECT_FALSE(HasDefaultLineOrders(*dm));
    // Each keeps a place of its own on its day of LI2.
    EXPECT_EQ(seed.count("select count(distinct PS_PRIO) from FSPRODUZ where PS_LINEA = 'LI2'"), 2);
    // The next order's request goes straight to the article's line.
    seed.order("A100", mayDay(16), "1", 6);
    EXPECT_EQ(linesOf("B200"), (QStringList{L("LI2"), L("LI2"), L("LI2")}));
}

TEST_F(LineScheduleServicesTest, RefusedAssignmentsWriteNothing) {
    LineScheduleSeed seed(*dm);
    seed.example();
    // X0 to X99, a hundred codes no request uses; with B200 added the selection counts 101, one
    // over the limit.
    QStringList many;
    for (int i = 0; i < 100; ++i)
        many << QStringLiteral("X%1").arg(i);
    struct Case {
        const char* what;
        QStringList articles;
        QString line;
        QString message;
    };
    // The cases share one schedule, so a refusal that wrote something would also upset the ones
    // after it. C300 does have requests, but none on the waiting line, which earns a message of
    // its own.
    const Case cases[] = {
        {"no line chosen", {L("B200")}, ChooseLineItem, L("Nuova linea: scegliere la linea da assegnare !")},
        {"empty line", {L("B200")}, QString(), L("Nuova linea: scegliere la linea da assegnare !")},
        {"the waiting line itself",
         {L("B200")},
         DefaultInternalLine,
         L("Nuova linea: LI-DEFAULT non e' una linea interna !")},
        {"an assembly line", {L("B200")}, L("LM1"), L("Nuova linea: LM1 non e' una linea interna !")},
        {"no rows", {}, L("LI2"), L("Nessuna riga selezionata !")},
        {"an article with no waiting request",
         {L("C300")},
         L("LI2"),
         L("Le richieste degli articoli scelti hanno gia' una linea interna.")},
        {"101 rows", many + QStringList{L("B200")}, L("LI2"),
         L("Selezionati troppi articoli (Max 100)\r\nLimitare la selezione !")},
    };
    for (const Case& c : cases) {
        const ScheduleCall r = AssignInternalLine(*dm, c.articles, c.line);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.errorText, c.message) << c.what;
        // Both B200 requests must still wait after the refusal, not just the first.
        EXPECT_EQ(linesOf("B200"), (QStringList{L("LI-DEFAULT"), L("LI-DEFAULT")})) << c.what;
    }
    // A hundred are accepted.
    many.removeLast();
    many << L("B200");
    EXPECT_TRUE(AssignInternalLine(*dm, many, L("LI2")).ok);
    EXPECT_EQ(linesOf("B200"), (QStringList{L("LI2"), L("LI2")}));
}

TEST_F(LineScheduleServicesTest, ChecksOfTheMasters) {
    struct Case {
        const char* type;
        const char* description;
        const char* code;
        const char* message; // empty: stored
        const char* column;
        // Must stay the last member: the rows that leave it out rely on its default of 0.
        int leadDays = 0;
    };
    // The rows fix which complaint wins when several apply: code first, then description, then
    // type, and the lead days last. So a row with neither type nor description complains of the
    // description, and a missing description hides the lead of -2.
    const Case cases[] = {
        {"", "", "", "Codice linea mancante !", "PL_LINEA"},
        {"", "LINEA", "L9", "Tipo non definito !", "PL_TIPO"},
        {"LM", "", "L9", "Descrizione mancante !", "PL_DESCRI"},
        {"", "", "L9", "Descrizione mancante !", "PL_DESCRI"},
        {"LM", "LINEA", "L9", "", ""},
        {"LM", "LINEA", "L9", "", "", 3},
        // Requests asked after the order starts.
        {"LM", "LINEA", "L9", "GG Anticipo Richieste: non sono ammessi valori negativi", "PL_ANTICIPO_FIGLI",
         -2},
        {"LM", "", "L9", "Descrizione mancante !", "PL_DESCRI", -2},
    };
    for (const Case& c : cases) {
        const auto r = CheckScheduleLine(L(c.type), L(c.description), L(c.code), c.leadDays);
        // An accepted line gives no result, so there is no message or column to read.
        if (!*c.message) {
            EXPECT_FALSE(r) << c.code;
            continue;
        }
        ASSERT_TRUE(r) << c.message;
        EXPECT_EQ(r->message, L(c.message));
        EXPECT_EQ(r->column, L(c.column));
    }
    // A destination of blanks counts as missing. The double space belongs to the message and is
    // compared as it stands.
    EXPECT_EQ(CheckRequestDestination(L(" "))->message, L("Tipo linea  mancante !"));
    EXPECT_FALSE(CheckRequestDestination(L("00")));
    EXPECT_FALSE(CheckRequestDestination(L("SK")));
    const auto destinations = RequestDestinations(*dm);
    ASSERT_EQ(destinations.size(), 4u);
    // Only the two closing entries are compared, "00" and "SK", the same codes the check above
    // accepts.
    EXPECT_EQ(destinations[2], std::make_pair(L("00"), L("NON DEFINITA")));
    EXPECT_EQ(destinations[3], std::make_pair(L("SK"), L("SKIP")));
}

TEST_F(LineScheduleServicesTest, ProductionSheetOfADayRange) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    // Outside the range on purpose: planned for 20 May, it must not raise the count of three rows.
    seed.order("A100", mayDay(20), "1", 7);
    const ProductionSheetReport sheet(*dm, L("LM1"), QDateTime(mayDay(13), QTime(0, 1)),
                                      QDateTime(mayDay(17), QTime(23, 59)));
    // The orders of 13 May are included although their start is a bare date and the range opens at
    // 00:01, so the hour of the lower bound does not cut off its own day.
    ASSERT_EQ(sheet.rows().size(), 3u);
    EXPECT_EQ(sheet.rows()[0].id, o.a);
    EXPECT_EQ(sheet.rows()[1].id, o.b);
    EXPECT_EQ(sheet.rows()[2].id, o.c);
    EXPECT_EQ(sheet.rows()[2].descArt, L("GAMBA TORNITA"));
    const report::ReportDocument doc = sheet.build();
    ASSERT_EQ(doc.detail.size(), 3u);
    const auto barcode =
        std::find_if(doc.detail[0].items.begin(), doc.detail[0].items.end(),
                     [](const auto& it) { return it.kind == report::ReportItem::Kind::Barcode; });
    // Stops the test here when the row has no barcode, since the next checks read through the
    // iterator.
    ASSERT_NE(barcode, doc.detail[0].items.end());
    EXPECT_EQ(barcode->text, JobOrderBarcodeText(o.a));
    EXPECT_EQ(barcode->barcodeSymbology, InterleavedTwoOfFive);
    const report::RecordedReport printed = report::RecordReport(doc);
    EXPECT_TRUE(printed.contains(L("Foglio di produzione")));
    // The sheet prints both bounds with their hours and with dots in the date, unlike the slashes
    // of the plan's groups.
    EXPECT_TRUE(printed.contains(L("13.05.2030 00:01")));
    EXPECT_TRUE(printed.contains(L("17.05.2030 23:59")));
    EXPECT_TRUE(printed.contains(L("Q.tà scartata")));
    // The order number is filled with zeros to ten digits. Interleaved 2 of 5 encodes digits in
    // pairs, so the count has to stay even.
    EXPECT_EQ(JobOrderBarcodeText(1234), L("0000001234"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
