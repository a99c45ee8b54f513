/*
 * Checks the phase rules of an article's work cycle against a test database: how phases are
 * numbered, in which order a phase card's entries are checked, how a worked article is proposed,
 * and how phase and worked article are written as one unit. The fixture seeds a machine, a phase
 * code and an article, so a phase built by its helper is acceptable until a test spoils one value.
 * The checking functions return nothing or a message with the field at fault, whereas SavePhase
 * returns an empty string on success. Within a test the order matters, since later expectations
 * count the rows earlier saves left behind.
 */
#include "production/WorkCycles.h"

#include "app/data/DataModule.h"
#include "production/Machines.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// Dereferences the parse result without looking at it, so pass only literals that are valid
// decimals.
Decimal D(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

class WorkCyclesTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        // The base goes first because the rows below are written through dm and tdb, which this
        // class takes from it.
        DataModuleTest::SetUp();
        Machine m = NewMachine(QStringLiteral("M03"));
        // Phases refer to the machine by this code, which replaces whatever NewMachine set from
        // M03; phase() therefore puts PRESSA in FC_MAK.
        m.MK_CODICE = QStringLiteral("PRESSA");
        m.MK_DESCRI = QStringLiteral("PRESSA 100T");
        ASSERT_EQ(InsertMachine(*dm, m), QString());
        // This row under NUMTAB 50 is what lets TRANC pass ValidatePhase; NOPE, which has no row,
        // is refused there.
        tdb->exec(QStringLiteral(
            "insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (50, 'TRANC', 'TRANCIATURA')"));
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('STAFFA10', 'STAFFA 10 MM')"));
    }
    // Builds a phase that can be saved as it is. With the default argument FC_ART_LAV stays empty,
    // so the phase names no worked article.
    WorkPhase phase(int number, const char* worked = "") const {
        WorkPhase p;
        p.FC_CODART = QStringLiteral("STAFFA10");
        p.FC_FASE = number;
        p.FC_CODICE = QStringLiteral("TRANC");
        p.FC_DESCRI = QStringLiteral("TRANCIATURA");
        p.FC_MAK = QStringLiteral("PRESSA");
        p.FC_CADENZA = D("120");
        p.FC_ART_LAV = QLatin1String(worked);
        return p;
    }
    // The statement must name its result N. Taking the front row without a check works because a
    // plain count(*) yields one row even when nothing matches.
    qint64 count(const QString& sql) const { return tdb->query(sql).front().integer(QStringLiteral("N")); }
};

TEST_F(WorkCyclesTest, PhasesAreNumberedAfterTheHighestAndANumberOnlyOnce) {
    EXPECT_EQ(NextPhaseNumber(*dm, QStringLiteral("STAFFA10")), 1);
    ASSERT_EQ(SavePhase(*dm, phase(10), true, false, QString()), QString());
    // The next number is the highest plus one, 10 + 1 = 11, not the number of phases plus one,
    // which would be 2.
    EXPECT_EQ(NextPhaseNumber(*dm, QStringLiteral("STAFFA10")), 11);
    EXPECT_TRUE(PhaseNumberExists(*dm, QStringLiteral("STAFFA10"), 10));
    // Numbers are taken per article: phase 10 of STAFFA10 does not occupy 10 for ALTRO.
    EXPECT_FALSE(PhaseNumberExists(*dm, QStringLiteral("ALTRO"), 10));
    // The number taken is refused by the check and by the write itself.
    EXPECT_EQ(SavePhase(*dm, phase(10), true, false, QString()), PhaseNumberTakenMessage);
    WorkPhase changed = phase(10);
    changed.FC_CADENZA = D("90.5");
    // With the third argument false the phase found by article and number is changed in place; the
    // final count of 1 shows that no second row was added.
    ASSERT_EQ(SavePhase(*dm, changed, false, false, QString()), QString());
    const auto stored = GetPhase(*dm, QStringLiteral("STAFFA10"), 10);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->FC_CADENZA, D("90.5"));
    EXPECT_EQ(stored->FC_MAK, QStringLiteral("PRESSA"));
    EXPECT_EQ(count(QStringLiteral("select count(*) as N from FCICLIXART")), 1);
}

TEST_F(WorkCyclesTest, ThePhaseCardChecksInOrder) {
    ASSERT_EQ(SavePhase(*dm, phase(1), true, false, QString()), QString());
    // Number 1 is stored beforehand, so it is refused when inserting and accepted when changing.
    // With code and description both empty the code is reported, hence it is checked before the
    // description. A single space counts as missing, and an empty number gets another message than
    // one that is not numeric, such as 1a.
    const struct {
        const char* number;
        const char* code;
        const char* description;
        const char* machine;
        bool inserting;
        const char* message; // empty: accepted
        PhaseField field;
    } cases[] = {
        {"2", "TRANC", "TRANCIATURA", "PRESSA", true, "", PhaseField::Number},
        {"1", "TRANC", "TRANCIATURA", "PRESSA", false, "", PhaseField::Number},
        {"2", "", "", "PRESSA", true, "Codice Fase non esistente !", PhaseField::PhaseCode},
        {"2", "NOPE", "", "PRESSA", true, "Codice Fase non esistente !", PhaseField::PhaseCode},
        {"2", "TRANC", "TRANCIATURA", "TORNIO", true, "Macchina per Lavorazione NON ESISTENTE !",
         PhaseField::Machine},
        {"", "TRANC", "TRANCIATURA", "PRESSA", true, "Progressivo di Fase non assegnato !",
         PhaseField::Number},
        {"1a", "TRANC", "TRANCIATURA", "PRESSA", true, "Progressivo di Fase non corretto !",
         PhaseField::Number},
        {"1", "TRANC", "TRANCIATURA", "PRESSA", true,
         "ATTENZIONE!Progressivo di Fase per articolo già esistente !", PhaseField::Number},
        {"2", "TRANC", " ", "PRESSA", true, "Descrizione Lavorazione mancante !", PhaseField::PhaseCode},
        {"2", "TRANC", "TRANCIATURA", " ", true, "Mcchina per Lavorazione Fase mancante !",
         PhaseField::Machine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto failure =
            ValidatePhase(*dm,
                          {QStringLiteral("STAFFA10"), QString::fromUtf8(c.number), QLatin1String(c.code),
                           QLatin1String(c.description), QLatin1String(c.machine)},
                          c.inserting);
        // Tests the first character: an empty message marks an entry that has to pass, and there
        // is no field to compare.
        if (!*c.message) {
            EXPECT_FALSE(failure);
            continue;
        }
        ASSERT_TRUE(failure);
        // The messages hold accented letters and need UTF-8 decoding; the codes typed above are
        // plain ASCII, for which Latin-1 is enough.
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
        EXPECT_EQ(failure->field, c.field);
    }
}

TEST_F(WorkCyclesTest, TheWorkedArticleIsProposedAndCheckedBeforeItIsCreated) {
    const WorkedArticle proposal =
        ProposedWorkedArticle(QStringLiteral("STAFFA10 "), QStringLiteral("STAFFA 10 MM  "),
                              QStringLiteral("M03"), 2, QStringLiteral("TRANCIATURA"));
    // Trimmed article, machine and phase number are joined without separators: STAFFA10 + M03 + 2.
    // The description loses its trailing spaces too, and the blank before the closing bracket
    // belongs to the expected text.
    EXPECT_EQ(proposal.code, QStringLiteral("STAFFA10M032"));
    EXPECT_EQ(proposal.description, QStringLiteral("STAFFA 10 MM (TRANCIATURA )"));
    EXPECT_EQ(
        ProposedWorkedArticle(QStringLiteral("A100"), QStringLiteral("A"), QString(), 20, QStringLiteral("X"))
            .code,
        QStringLiteral("A10020"));

    // ALTROM011 is named by a phase of ALTRO but has no row in FART2, so its refusal below must
    // come from the phases and not from the article master.
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('ALTRO', 'ALTRO')"));
    tdb->exec(QStringLiteral(
        "insert into FCICLIXART (FC_CODART, FC_FASE, FC_ART_LAV) values ('ALTRO', 1, 'ALTROM011')"));
    const QString longCode = QStringLiteral("ARTICOLOCONCODICELUNGOM0312"); // 27 characters
    // The limits are tried on both sides: 26 characters of the code pass and 27 do not. An empty
    // code passes as well, meaning no worked article. The 81-character description is refused for
    // the new NUOVO but not for ALTRO.
    const struct {
        QString code;
        QString description;
        const char* message; // empty: accepted
        PhaseField field;
    } cases[] = {
        {QStringLiteral("STAFFA10M032"), QStringLiteral("STAFFA 10 MM (TRANCIATURA )"), "",
         PhaseField::WorkedArticle},
        {QString(), QString(), "", PhaseField::WorkedArticle},
        {longCode.left(26), QStringLiteral("X"), "", PhaseField::WorkedArticle},
        {longCode, QStringLiteral("X"),
         "Codice Articolo Lavorato troppo lungo: 27 caratteri, al massimo 26 !", PhaseField::WorkedArticle},
        {QStringLiteral("ALTROM011"), QStringLiteral("X"),
         "Articolo Lavorato ALTROM011 già usato dall'articolo ALTRO (fase 1) !", PhaseField::WorkedArticle},
        {QStringLiteral("NUOVO"), QString(81, QLatin1Char('D')),
         "Descrizione Articolo Lavorato troppo lunga: 81 caratteri, al massimo 80 !",
         PhaseField::WorkedDescription},
        // An article already in the master keeps its own description.
        {QStringLiteral("ALTRO"), QString(81, QLatin1Char('D')), "", PhaseField::WorkedArticle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const auto failure = CheckWorkedArticle(*dm, QStringLiteral("STAFFA10"), {c.code, c.description});
        if (!*c.message) {
            // The text after << is evaluated only if the expectation fails, that is when failure
            // holds a value, so accepted rows never dereference an empty result.
            EXPECT_FALSE(failure) << failure->message.toStdString();
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
        EXPECT_EQ(failure->field, c.field);
    }
}

TEST_F(WorkCyclesTest, TheWorkedArticleIsCreatedWithThePhaseAndRolledBackWithIt) {
    // Created once, with the values of a worked article.
    ASSERT_EQ(
        SavePhase(*dm, phase(2, "STAFFA10M032"), true, true, QStringLiteral("STAFFA 10 MM (TRANCIATURA )")),
        QString());
    const auto rows = tdb->query(QStringLiteral("select * from FART2 where CODART = 'STAFFA10M032'"));
    ASSERT_EQ(rows.size(), 1u);
    const db::Row& a = rows.front();
    EXPECT_EQ(a.text(QStringLiteral("DESCART")).trimmed(), QStringLiteral("STAFFA 10 MM (TRANCIATURA )"));
    EXPECT_EQ(a.text(QStringLiteral("PRODUZ_PROPRIA")).trimmed(), QStringLiteral("P"));
    EXPECT_EQ(a.text(QStringLiteral("CLAVORO")).trimmed(), QStringLiteral("S"));
    EXPECT_EQ(a.text(QStringLiteral("MOVIMENTA")).trimmed(), QStringLiteral("P"));
    EXPECT_EQ(a.text(QStringLiteral("UMACQ")).trimmed(), QStringLiteral("NR"));
    EXPECT_EQ(a.text(QStringLiteral("UMTEC")).trimmed(), QStringLiteral("NR"));
    EXPECT_EQ(a.decimal(QStringLiteral("CNVACQTEC")), D("1"));
    // An existing worked article is referred to, not written again.
    ASSERT_EQ(SavePhase(*dm, phase(3, "STAFFA10M032"), true, true, QStringLiteral("ALTRA")), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) as N from FART2 where CODART = 'STAFFA10M032'")), 1);

    // A phase that cannot be written takes its new worked article with it, also inside the
    // caller's transaction, whose earlier work stays.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(SavePhase(*dm, phase(4, "STAFFA10M034"), true, true, QStringLiteral("QUARTA")), QString());
    // Number 2 was saved at the start of the test, so this phase is refused and STAFFA10M035 must
    // vanish, while STAFFA10M034 from the same open transaction has to survive.
    EXPECT_EQ(SavePhase(*dm, phase(2, "STAFFA10M035"), true, true, QStringLiteral("DOPPIA")),
              PhaseNumberTakenMessage);
    // Fails in another way: number 6 is free, but the value of FC_MAK_FASE is rejected during the
    // write, which the prefix of the returned message shows.
    WorkPhase tooLong = phase(6, "STAFFA10M036");
    tooLong.FC_MAK_FASE = QStringLiteral("TROPPOLUNGO");
    EXPECT_TRUE(SavePhase(*dm, tooLong, true, true, QStringLiteral("SESTA"))
                    .startsWith(QStringLiteral("Errore in POST :")));
    // Read through dm while its transaction is open, so uncommitted rows count: STAFFA10M032 and
    // STAFFA10M034 make 2.
    EXPECT_EQ(
        dm->ReadRows(QStringLiteral("select CODART from FART2 where CODART starting with 'STAFFA10M03'"))
            .size(),
        2u);
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) as N from FART2 where CODART in ('STAFFA10M035', 'STAFFA10M036')")),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) as N from FART2 where CODART = 'STAFFA10M034'")), 1);
    EXPECT_FALSE(GetPhase(*dm, QStringLiteral("STAFFA10"), 6));

    // And a whole edit the list rolls back leaves nothing of it.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // The save itself succeeds; it is the caller's rollback that has to remove both the phase and
    // the article created for it.
    ASSERT_EQ(SavePhase(*dm, phase(7, "STAFFA10M037"), true, true, QStringLiteral("SETTIMA")), QString());
    dm->RollbackDbTransaction();
    EXPECT_EQ(count(QStringLiteral("select count(*) as N from FART2 where CODART = 'STAFFA10M037'")), 0);
    EXPECT_FALSE(GetPhase(*dm, QStringLiteral("STAFFA10"), 7));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
