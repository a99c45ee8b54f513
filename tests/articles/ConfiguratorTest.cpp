// The configurator's upkeep services and the coding walk, with families, questions and answers
// entered through the upkeep as the operator enters them.

#include "articles/Configurator.h"

#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/VatCodes.h"
#include "support/TestDatabase.h"

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// The description shown for a component that has no row in FART2: forty question marks in place of
// the article's text.
const QString Unknown40 = QString(40, QLatin1Char('?'));

// Drives the upkeep services and the coding walk through dm, while tdb runs plain SQL to plant
// articles and to read back what was written. Codes come from the services, so tests pass on the
// returned numbers.
class ConfiguratorTest : public DataModuleTest {
protected:
    // The base set-up runs first. 42P becomes the default VAT code, but no such code exists until
    // a test inserts it, which lets the tests cover both the fallback and the normal case.
    void SetUp() override {
        DataModuleTest::SetUp();
        Settings().DefaultCodIvaArticolo = QStringLiteral("42P");
        Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    }
    // The settings are global to the process, so they are put back to their defaults here;
    // otherwise 42P would reach whichever test runs next.
    void TearDown() override {
        InitGlobalSettings(Settings());
        DataModuleTest::TearDown();
    }

    // Every code gets the same 22 rate and one text in all three descriptions, such as "IVA A1".
    // The assertion can be fatal because this helper returns nothing, but it ends only the helper,
    // not the calling test.
    void vatCode(const char* code) {
        VatCode v = NewVatCode(Clock::now());
        v.CTCI_EIVA = QString::fromLatin1(code);
        v.CTCI_RIVA = Decimal(22);
        v.CTCI_DERI = v.CTCI_DESB = v.CTCI_DESC = QStringLiteral("IVA ") + v.CTCI_EIVA;
        ASSERT_EQ(InsertVatCode(*dm, v), "");
    }
    // Planted by SQL, past the article services. Processing cost 0 and conversion 1 mean that a
    // bill line of quantity 1 adds exactly standardCost to its parent.
    void article(const char* code, const char* description, int standardCost) const {
        tdb->exec("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, PZ_STD, COSTOLA, CNVACQTEC, COD_IVA) "
                  "values (?, ?, 'A', ?, 0, 1, 'A1')",
                  {QString::fromLatin1(code), QString::fromLatin1(description), standardCost});
    }
    // The insert assigns the code and writes it back into f, so the code may be read only
    // afterwards. EXPECT is used here because a fatal assertion cannot stand in a function that
    // returns a value.
    int family(const char* description) {
        TMOTOFAMRecord f;
        f.mf_descri_fam = QString::fromLatin1(description);
        EXPECT_EQ(InsertFamiglia(*dm, f), "");
        return f.mf_codi_famiglia;
    }
    // Unlike a family, a question has its code before the insert: NextQuestionCode supplies it and
    // NewDomanda puts it in the record. The code is returned even when the insert fails, after the
    // failure has been recorded.
    int question(const char* text) {
        TDOMANDERecord q = NewDomanda(NextQuestionCode(*dm), Clock::now());
        q.do_descri_dom = QString::fromLatin1(text);
        EXPECT_EQ(InsertDomanda(*dm, q), "");
        return q.do_codi_domanda;
    }
    // The fields of an answer that matter to the walk, all but the text optional. An empty string
    // adds nothing and next = 0 asks no further question. The order of the fields matters, because
    // some tests fill text, codePart and descriptionPart by position.
    struct Answer {
        const char* text;
        const char* codePart = "";
        const char* descriptionPart = "";
        int next = 0;
        const char* component1 = "";
        const char* component2 = "";
        const char* partial1 = "";
        // First and last position of the text within the partial code, counted from 1 and both
        // included: "XY" with 3 and 4 takes the third and fourth places.
        int from1 = 0, to1 = 0;
        const char* partial2 = "";
        int from2 = 0, to2 = 0;
    };
    // Works on a copy and sets only the fields listed in Answer, so the keys and whatever else
    // NewRisposta or GetRisposta put in the record are kept.
    TRISPOSTERecord fill(TRISPOSTERecord r, const Answer& a) const {
        r.RI_DESCRI_RISP = QString::fromLatin1(a.text);
        r.RI_SIGLA_CODICE = QString::fromLatin1(a.codePart);
        r.RI_SIGLA_DESCR = QString::fromLatin1(a.descriptionPart);
        r.RI_NEXT_DOM = a.next;
        r.COMPONENTE1 = QString::fromLatin1(a.component1);
        r.COMPONENTE2 = QString::fromLatin1(a.component2);
        r.PARZIALE1 = QString::fromLatin1(a.partial1);
        r.PARZ1DA = a.from1;
        r.PARZ1A = a.to1;
        r.PARZIALE2 = QString::fromLatin1(a.partial2);
        r.PARZ2DA = a.from2;
        r.PARZ2A = a.to2;
        return r;
    }
    // NewRisposta already gives the record its code, so the record can be const and the code is
    // read from it after the insert.
    int answer(int questionCode, const Answer& a) {
        const TRISPOSTERecord r = fill(NewRisposta(*dm, questionCode, Clock::now()), a);
        EXPECT_EQ(InsertRisposta(*dm, r), "");
        return r.RI_CODI_RISPOSTA;
    }
    // A root answer as the root-answer card and the path editor leave it.
    int rootAnswer(int familyCode, const Answer& a, std::initializer_list<std::pair<int, int>> path) {
        // The root answer is created bare, because its code is needed both to read the row back
        // for filling and to save the path.
        const RootAnswerCreation made = CreateRootAnswer(*dm, familyCode);
        EXPECT_EQ(made.error, "");
        TRISPOSTERecord r = fill(*GetRisposta(*dm, made.code), a);
        EXPECT_EQ(UpdateRisposta(*dm, r), "");
        // Zeroed at the start: a slot left at 0 holds no question.
        PathSlots pathSlots{};
        // Callers number the slots from 1 while the array starts at 0, so {7, handle} lands in
        // pathSlots[6].
        for (const auto& [slot, q] : path)
            pathSlots[static_cast<size_t>(slot - 1)] = q;
        EXPECT_EQ(SavePercorso(*dm, made.code, pathSlots), "");
        return made.code;
    }
    // The statement must name its result N. Taking the first row is fine for a count without
    // grouping, which yields one row even on an empty table.
    qint64 count(const char* sql) const { return tdb->query(QString::fromLatin1(sql)).front().integer("N"); }

    // Picks the answer of that text among those offered.
    static void pick(ArticleCoding& c, const char* text) {
        // The text is compared trimmed, and choose() takes the position in the offered list, not
        // the answer's code. The loop must return right after choosing, since that moves the walk
        // on and changes the answers being looped over.
        for (size_t i = 0; i < c.answers().size(); ++i)
            if (c.answers()[i].RI_DESCRI_RISP.trimmed() == QLatin1String(text)) {
                c.choose(static_cast<int>(i));
                return;
            }
        // Without a match the test is marked as failed, but the walk stays where it was, so later
        // checks in the same test may fail as well.
        ADD_FAILURE() << "no answer " << text << " to " << c.question().toStdString();
    }

    // The doors: a root answer with a three-question path (pathSlots 1, 3 and 7); the first
    // question's answer asks a next question before the path goes on.
    void doors() {
        // All four questions come before any answer, because an answer whose next question does
        // not exist is refused and LEGNO points to FINITURA.
        material = question("MATERIALE");
        colour = question("COLORE");
        handle = question("MANIGLIA");
        finish = question("FINITURA");
        answer(material, {"ACCIAIO", "A", "ACCIAIO"});
        // Its XY falls on places 3 and 4 of the first partial code, where the root answer has
        // already put AAAA, so the two give AAXY.
        answer(material, {.text = "LEGNO",
                          .codePart = "L",
                          .descriptionPart = "LEGNO",
                          .next = finish,
                          .component1 = "CMP-A",
                          .partial1 = "XY",
                          .from1 = 3,
                          .to1 = 4});
        answer(finish,
               {.text = "LUCIDA", .codePart = "-LU", .descriptionPart = "LUCIDA", .component2 = "CMP-B"});
        // Writes to the second partial code from place 5 on, so four blanks stay in front of PP.
        answer(colour, {.text = "BIANCO",
                        .codePart = "-BI",
                        .descriptionPart = "BIANCO",
                        .partial2 = "PP",
                        .from2 = 5,
                        .to2 = 6});
        answer(handle, {"OTTONE", "-OT", "OTTONE"});
        doorFamily = family("PORTE");
        // The slots in use are deliberately not adjacent: the walk has to pass over the empty ones
        // and still ask MATERIALE, COLORE and MANIGLIA in slot order.
        rootAnswer(doorFamily,
                   {.text = "BLINDATA",
                    .codePart = "PB",
                    .descriptionPart = "PORTA BLINDATA",
                    .partial1 = "AAAA",
                    .from1 = 1,
                    .to1 = 4},
                   {{1, material}, {3, colour}, {7, handle}});
    }

    // Codes of the questions and the family, 0 until doors() has run.
    int material = 0, colour = 0, handle = 0, finish = 0, doorFamily = 0;
};

// Follows the longest way through the doors, from the questions asked to the article, its cost and
// its bill, then repeats it to show that an existing code is left alone.
TEST_F(ConfiguratorTest, ScriptedCodingBuildsCodeDescriptionPartialsAndBill) {
    vatCode("A1");
    vatCode("A2");
    // CMP-A alone carries a cost, and CMP-B is left out of the article master on purpose, so the
    // rolled-up cost can only be 10. AAXY exists so that the first partial code is found as an
    // article.
    article("CMP-A", "TELAIO", 10);
    article("AAXY", "SERRATURA", 0);
    doors();

    ArticleCoding c(*dm);
    c.start(*GetFamiglia(*dm, doorFamily));
    EXPECT_EQ(c.stage(), ArticleCoding::Stage::RootAnswers);
    EXPECT_EQ(c.question(), "PORTE");
    // Holds the question that follows each pick. The last pick is not recorded, since it ends the
    // walk.
    QStringList asked;
    pick(c, "BLINDATA");
    asked << c.question();
    pick(c, "LEGNO");
    asked << c.question();
    pick(c, "LUCIDA");
    asked << c.question();
    pick(c, "BIANCO");
    asked << c.question();
    pick(c, "OTTONE");
    // The next question comes before the rest of the path.
    EXPECT_EQ(asked.join(','), "MATERIALE,FINITURA,COLORE,MANIGLIA");
    ASSERT_EQ(c.stage(), ArticleCoding::Stage::Done);

    // The code joins the parts as they stand, PB + L + -LU + -BI + -OT, so any hyphen belongs to
    // the answer. The description puts a blank after each part, hence the one at the end.
    EXPECT_EQ(c.code(), "PBL-LU-BI-OT");
    EXPECT_EQ(c.description(), "PORTA BLINDATA LEGNO LUCIDA BIANCO OTTONE ");
    // The later answer wins where the spans overlap; unwritten positions stay blank.
    EXPECT_EQ(c.partial1(), "AAXY" + QString(22, ' '));
    // Both partial codes are 26 places long: 4 + 22 for the first, 6 + 20 for the second.
    EXPECT_EQ(c.partial2(), "    PP" + QString(20, ' '));
    EXPECT_EQ(c.componentLines(), QStringList({"CMP-A TELAIO", "CMP-B " + Unknown40}));

    Messages::clear();
    // One Yes for the new article and one for its bill, queued in the order in which finish()
    // asks.
    Messages::setNextAnswer(Messages::Answer::Yes);
    Messages::setNextAnswer(Messages::Answer::Yes);
    const CodingResult r = c.finish();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.code, "PBL-LU-BI-OT");
    EXPECT_TRUE(Messages::shownTexts().contains("Inserire nuovo componente:PBL-LU-BI-OT\r\n"
                                                "PORTA BLINDATA LEGNO LUCIDA BIANCO OTTONE \r\n"));
    // The blanks around the second partial code are dropped before the lookup. PP is no article,
    // so it is reported and gets no bill line, yet finish() still succeeds.
    EXPECT_TRUE(Messages::shownTexts().contains("Parziale2:PP assente in anagrafica !"));

    const auto a = tdb->query("select DESCART, COD_IVA, PRODUZ_PROPRIA, UNMISURA, COSTOCP from FART2 "
                              "where CODART = 'PBL-LU-BI-OT'");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].text("DESCART").trimmed(), "PORTA BLINDATA LEGNO LUCIDA BIANCO OTTONE");
    // "42P" is not a VAT code of this firm: the first one is taken.
    EXPECT_EQ(a[0].text("COD_IVA").trimmed(), "A1");
    EXPECT_EQ(a[0].text("UNMISURA").trimmed(), "NR.");
    // Rolled up from the bill: the frame's standard cost.
    EXPECT_EQ(a[0].decimal("COSTOCP").normalized().toString(), "10");

    const auto bill = tdb->query("select DB_CODICE_FIGLIO, DB_SEQUENZA, DB_QTA_UTILIZZO, DB_PERC_IMPIEGO, "
                                 "DB_FANTASMA, DB_DATA_FIN_VAL from DISBASE where DB_CODICE_PADRE = "
                                 "'PBL-LU-BI-OT' order by DB_SEQUENZA");
    // Each row is flattened to sequence:component:quantity:percentage:phantom:end year, so a
    // single comparison covers both content and order. CMP-B gets its line although it is not in
    // the article master.
    QStringList lines;
    for (const auto& l : bill)
        lines << QString::number(l.integer("DB_SEQUENZA")) + ":" + l.text("DB_CODICE_FIGLIO").trimmed() +
                     ":" + l.decimal("DB_QTA_UTILIZZO").normalized().toString() + ":" +
                     l.decimal("DB_PERC_IMPIEGO").normalized().toString() + ":" +
                     l.text("DB_FANTASMA").trimmed() + ":" +
                     QString::number(l.dateTime("DB_DATA_FIN_VAL").date().year());
    // Answer components first, in collection order, then the partial code found as an article.
    EXPECT_EQ(lines, QStringList({"1:CMP-A:1:100:N:4999", "2:CMP-B:1:100:N:4999", "3:AAXY:1:100:N:4999"}));

    // The same coding again meets the code it made: nothing more is written.
    ArticleCoding again(*dm);
    // A second walk from the same family builds the same code; no answer is queued, as finish()
    // stops at the existing code before asking anything.
    again.start(*GetFamiglia(*dm, doorFamily));
    for (const char* text : {"BLINDATA", "LEGNO", "LUCIDA", "BIANCO", "OTTONE"})
        pick(again, text);
    Messages::clear();
    const CodingResult second = again.finish();
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(Messages::shownTexts(), QStringList({"Codice gia' esistente !"}));
    EXPECT_EQ(count("select count(*) as N from DISBASE"), 3);
}

// By the time of the cancel, LEGNO and LUCIDA have already brought in two components. They live
// only in the walk, since rows are written by finish(), and a finish() after the cancel is
// refused. No article is planted, so both tables must count 0.
TEST_F(ConfiguratorTest, CancelAtTheThirdQuestionWritesNothing) {
    vatCode("A1");
    doors();
    ArticleCoding c(*dm);
    c.start(*GetFamiglia(*dm, doorFamily));
    pick(c, "BLINDATA");
    pick(c, "LEGNO");
    pick(c, "LUCIDA");
    ASSERT_EQ(c.question(), "COLORE");
    Messages::clear();
    c.cancel();
    EXPECT_EQ(c.stage(), ArticleCoding::Stage::Cancelled);
    EXPECT_EQ(Messages::shownTexts(), QStringList({"Interrotto da utente !"}));
    EXPECT_FALSE(c.finish().ok);
    EXPECT_EQ(count("select count(*) as N from FART2"), 0);
    EXPECT_EQ(count("select count(*) as N from DISBASE"), 0);
}

// A1 is inserted before 42P, so the result shows that the default from the settings goes ahead of
// the first code in the table.
TEST_F(ConfiguratorTest, DeclinedBillKeepsTheArticleAndTheDefaultVatCodeIsTakenWhenPresent) {
    vatCode("A1");
    vatCode("42P");
    article("CMP-A", "TELAIO", 10);
    doors();
    ArticleCoding c(*dm);
    c.start(*GetFamiglia(*dm, doorFamily));
    // ACCIAIO has no next question, so FINITURA is never asked and the code is PB + A + -BI + -OT.
    // It names no component either, which leaves CMP-A unused.
    for (const char* text : {"BLINDATA", "ACCIAIO", "BIANCO", "OTTONE"})
        pick(c, text);
    EXPECT_EQ(c.code(), "PBA-BI-OT");
    EXPECT_TRUE(c.components().isEmpty());
    // AAAA is no article: no bill line, so no bill question either.
    Messages::setNextAnswer(Messages::Answer::Yes);
    EXPECT_TRUE(c.finish().ok);
    EXPECT_EQ(
        tdb->query("select COD_IVA from FART2 where CODART = 'PBA-BI-OT'").front().text("COD_IVA").trimmed(),
        "42P");
    EXPECT_EQ(count("select count(*) as N from DISBASE"), 0);
}

// Covers both ways finish() can meet a transaction: one opened by the caller, which it must leave
// open, and none, where a failure must not leave one behind.
TEST_F(ConfiguratorTest, CodingJoinsTheCallersTransactionAndAFailedInsertWritesNothing) {
    vatCode("A1");
    article("CMP-A", "TELAIO", 10);
    doors();
    // start() is part of the walk, so each new ArticleCoding can be taken through the same five
    // answers.
    auto walk = [&](ArticleCoding& c) {
        c.start(*GetFamiglia(*dm, doorFamily));
        for (const char* text : {"BLINDATA", "LEGNO", "LUCIDA", "BIANCO", "OTTONE"})
            pick(c, text);
    };
    // The article list holds the transaction: the coding's rows are its to keep or drop.
    ASSERT_EQ(dm->BeginDbTransaction(), "");
    ArticleCoding c(*dm);
    walk(c);
    Messages::setNextAnswer(Messages::Answer::Yes);
    Messages::setNextAnswer(Messages::Answer::Yes);
    EXPECT_TRUE(c.finish().ok);
    // Still open after a successful finish(), and the rollback then removes the article and the
    // bill together, which shows that nothing was committed on its own.
    EXPECT_TRUE(dm->InTransaction());
    (void)dm->RollbackDbTransaction();
    EXPECT_EQ(count("select count(*) as N from FART2 where CODART = 'PBL-LU-BI-OT'"), 0);
    EXPECT_EQ(count("select count(*) as N from DISBASE"), 0);

    // A code the article master cannot hold.
    ArticleCoding tooLong(*dm);
    walk(tooLong);
    // Set after the walk, so that it replaces the code built from the answers. Thirty characters
    // make the insert itself fail, before the bill is reached, so one Yes is enough.
    tooLong.setCode(QString(30, 'X'));
    Messages::clear();
    Messages::setNextAnswer(Messages::Answer::Yes);
    const CodingResult r = tooLong.finish();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, QString(30, 'X'));
    EXPECT_TRUE(Messages::lastText().startsWith("Errore in inserimento :"))
        << Messages::lastText().toStdString();
    EXPECT_FALSE(dm->InTransaction());
    // The remaining article is CMP-A, planted at the start.
    EXPECT_EQ(count("select count(*) as N from FART2"), 1);
}

// Three irregular walks: a slot whose question is gone, a confirmation with nothing chosen, and a
// family without root answers. None of them writes an article.
TEST_F(ConfiguratorTest, PathFaultsAreShownAndTheWalkGoesOn) {
    const int fam = family("CANCELLI");
    const int q = question("ALTEZZA");
    answer(q, {"ALTO", "H2", "ALTO"});
    // A slot naming a question deleted later is skipped with its message.
    const int gone = question("LARGHEZZA");
    // The path has to be saved while the question still exists, because SavePercorso refuses a
    // slot naming a missing one. Only the later delete brings about the dangling slot.
    rootAnswer(fam, {"SCORREVOLE", "CS", "CANCELLO"}, {{2, gone}, {7, q}});
    ASSERT_EQ(DeleteDomanda(*dm, gone), "");
    ArticleCoding c(*dm);
    c.start(*GetFamiglia(*dm, fam));
    Messages::clear();
    pick(c, "SCORREVOLE");
    EXPECT_EQ(Messages::shownTexts(),
              QStringList({"ShowRisposte:Errore domanda:" + QString::number(gone) + " non trovata !"}));
    EXPECT_EQ(c.question(), "ALTEZZA");
    // Confirming on an empty choice applies nothing and ends the walk.
    c.choose(-1);
    EXPECT_EQ(c.stage(), ArticleCoding::Stage::Done);
    EXPECT_EQ(c.code(), "CS");

    // A family with no root answer: root answer 0 has no path.
    const int empty = family("VUOTA");
    // With no root answer to offer, confirming looks for the path of root answer 0, reports it as
    // missing and ends with an empty code, which finish() then turns down.
    ArticleCoding none(*dm);
    none.start(*GetFamiglia(*dm, empty));
    Messages::clear();
    none.choose(-1);
    EXPECT_EQ(Messages::shownTexts(), QStringList({"Errore ! Percorso:0 inesistente"}));
    EXPECT_EQ(none.stage(), ArticleCoding::Stage::Done);
    EXPECT_EQ(none.code(), "");
    Messages::clear();
    // An article without a code is refused.
    EXPECT_FALSE(none.finish().ok);
    EXPECT_EQ(Messages::shownTexts(), QStringList({"Codice nuovo articolo mancante !"}));
    EXPECT_EQ(count("select count(*) as N from FART2"), 0);
}

// The limit is checked for each component, not for each answer, and reaching it does not stop the
// walk.
TEST_F(ConfiguratorTest, MoreThanAHundredComponentsAreRefused) {
    const int fam = family("SCAFFALI");
    const int shelf = question("RIPIANI");
    // Each answer adds two components and asks the same question again.
    answer(shelf, {.text = "ANCORA", .next = shelf, .component1 = "RIP", .component2 = "VITI"});
    answer(shelf, {"BASTA", "-F"});
    rootAnswer(fam, {"MODULO", "SM", "SCAFFALE"}, {{1, shelf}});
    ArticleCoding c(*dm);
    c.start(*GetFamiglia(*dm, fam));
    pick(c, "MODULO");
    Messages::clear();
    // Fifty rounds of two components fill the 100 places. Round 51 has both RIP and VITI refused,
    // each with its own message, so two messages are shown and the last names VITI.
    for (int i = 0; i < 51; ++i)
        pick(c, "ANCORA");
    pick(c, "BASTA");
    EXPECT_EQ(c.stage(), ArticleCoding::Stage::Done);
    EXPECT_EQ(c.components().size(), MaxCodingComponents);
    EXPECT_EQ(Messages::shownTexts().size(), 2);
    EXPECT_EQ(Messages::lastText(), "Distinta: massimo 100 componenti, VITI non aggiunto !");
}

// Positions must lie within 1 to 26 and the text must be long enough for the span. The refusals
// come back as the text returned by the insert.
TEST_F(ConfiguratorTest, AnswerChecksRefusePositionsOutsideThePartialCode) {
    const int q = question("COLORE");
    struct Case {
        int from, to;
        const char* text;
        const char* message;
    };
    // The first row uses the full width. In the last, places 3 to 6 need four characters but the
    // text has two. An empty expected message means the answer is really inserted.
    const Case cases[] = {
        {1, 26, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", ""},
        {5, 4, "AB", ""}, // an empty span writes nothing
        {0, 2, "AB", "Parziale1: posizioni da 1 a 26 !"},
        {25, 27, "ABC", "Parziale1: posizioni da 1 a 26 !"},
        {3, 6, "AB", "Parziale1: posizioni oltre la lunghezza del testo !"},
    };
    for (const Case& k : cases) {
        // A fresh record for each case, because the accepted ones are stored and use up their
        // code.
        const TRISPOSTERecord r = fill(NewRisposta(*dm, q, Clock::now()),
                                       {.text = "ROSSO", .partial1 = k.text, .from1 = k.from, .to1 = k.to});
        EXPECT_EQ(InsertRisposta(*dm, r), QString::fromLatin1(k.message)) << k.from << "-" << k.to;
    }
    // Both wrong: the description's message wins; a missing next question is refused too.
    TRISPOSTERecord r = fill(NewRisposta(*dm, q, Clock::now()), {.text = "VERDE", .next = 99});
    // Question 99 does not exist here, as only COLORE was entered.
    EXPECT_EQ(InsertRisposta(*dm, r), " Prossima domanda errata !");
    // The next question is still 99, so the record now has two faults; CheckRisposta returns the
    // first it finds along with the field it belongs to.
    r.RI_DESCRI_RISP.clear();
    const auto problem = CheckRisposta(*dm, r);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, AnswerField::Description);
}

// An upkeep session needs a transaction of its own. When one is already open, the begin returns an
// error text and leaves that transaction untouched.
TEST_F(ConfiguratorTest, UpkeepRefusesAnOpenTransactionAndRollsBackWhole) {
    ASSERT_EQ(dm->BeginDbTransaction(), "");
    EXPECT_FALSE(BeginConfiguratorUpkeep(*dm).isEmpty());
    EXPECT_TRUE(dm->InTransaction());
    (void)dm->RollbackDbTransaction();

    ASSERT_EQ(BeginConfiguratorUpkeep(*dm), "");
    // Numbering starts at 1 in the empty tables. The root answer takes 1 and the ordinary answer
    // 2, so both kinds share one series of codes.
    EXPECT_EQ(family("PORTE"), 1);
    EXPECT_EQ(family("FINESTRE"), 2);
    const int q = question("COLORE");
    EXPECT_EQ(q, 1);
    const RootAnswerCreation root = CreateRootAnswer(*dm, 1);
    EXPECT_EQ(root.code, 1);
    EXPECT_EQ(answer(q, {"ROSSO"}), 2);
    // Passing false drops the whole session. All five tables are counted, because creating a root
    // answer touches more than RISPOSTE.
    EXPECT_EQ(EndConfiguratorUpkeep(*dm, false), "");
    for (const char* table : {"MOTOFAM", "DOMANDE", "RISPOSTE", "BLOCFAM", "PERCORSI"})
        EXPECT_EQ(count(QByteArray("select count(*) as N from ").append(table).constData()), 0) << table;
}

// A path is saved as a whole or not at all: one wrong slot is enough to refuse it.
TEST_F(ConfiguratorTest, PathSavedWithItsChecksAndAMissingPathRowCreated) {
    const int q = question("COLORE");
    const int fam = family("PORTE");
    const RootAnswerCreation root = CreateRootAnswer(*dm, fam);
    // A new root answer already has a path row with every slot at 0, which is different from
    // having no row, shown further down as an empty result.
    EXPECT_EQ(GetPercorso(*dm, root.code), PathSlots{});
    PathSlots path{};
    // Indexes count from 0 here, and WrongPathSlots reports them the same way: the unknown
    // question 42 at path[9] comes back as 9, not 10.
    path[6] = q;
    path[9] = 42;
    EXPECT_EQ(WrongPathSlots(*dm, path), std::vector<int>({9}));
    EXPECT_EQ(SavePercorso(*dm, root.code, path), "  errato !");
    path[9] = 0;
    EXPECT_EQ(SavePercorso(*dm, root.code, path), "");
    EXPECT_EQ(GetPercorso(*dm, root.code), path);
    // A root answer whose path row is missing gets one.
    tdb->exec("delete from PERCORSI");
    EXPECT_FALSE(GetPercorso(*dm, root.code));
    EXPECT_EQ(SavePercorso(*dm, root.code, path), "");
    EXPECT_EQ(GetPercorso(*dm, root.code), path);
}

// Needs no data module, so it works on a database of its own. Dropping the two tables puts it in
// the state before the migration; the selects then show that both exist again and hold no rows.
TEST(ConfiguratorUpgrade, OlderDatabaseGetsTheRootAnswerAndPathTables) {
    TestDatabase tdb;
    tdb.exec(QStringLiteral("DROP TABLE BLOCFAM"));
    tdb.exec(QStringLiteral("DROP TABLE PERCORSI"));
    tdb.applyMigration(QStringLiteral("0023_configurator_paths.sql"));
    EXPECT_TRUE(tdb.query(QStringLiteral("select * from BLOCFAM")).empty());
    EXPECT_TRUE(tdb.query(QStringLiteral("select * from PERCORSI")).empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
