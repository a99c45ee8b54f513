/*
 * Exercises the functions that validate, number, insert, find and delete production lines,
 * machines and the links between machines and work centres, against a test database. The fixture
 * adds one plant, and the tests then write through the same functions they check, dropping to raw
 * SQL through tdb where a row has to come from outside them. Insert and delete calls return a text
 * that is empty on success and holds the refusal otherwise, while the validators return a failure
 * object that tests false when the input is accepted. Several expectations, such as a first short
 * code of M01 and exact row counts, hold only if a test starts without machines or centre links.
 */
#include "production/Machines.h"
#include "production/ProductionLines.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The parse result is dereferenced without a check, so only pass literals that are valid decimals.
Decimal D(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

// Shares the plant row and the builders for lines and machines among the tests; dm and tdb come
// from the base fixture.
class WorkCentreServicesTest : public test::DataModuleTest {
protected:
    // The base set-up has to run first because the insert already uses tdb. SEDE is the plant that
    // line() assigns, so without this row the plant check would refuse lines that are meant to
    // pass.
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(
            QStringLiteral("insert into STABI (SB_STABILIMENTO, SB_DESCRI_STAB) values ('SEDE', 'SEDE')"));
    }
    // Starts from NewLine and overrides only the code, plant and cadence. Everything else keeps
    // what NewLine gave it, so a test that needs another value changes the returned record.
    records::TFLINEERecord line(const char* code, const QString& type, const char* cadence = "60") {
        records::TFLINEERecord l = NewLine(type);
        l.LINEA = QLatin1String(code);
        l.STABILIMENTO = QStringLiteral("SEDE");
        l.CADENZA = D(cadence);
        return l;
    }
    // The description is built from the code, so it is never blank. ASSERT_EQ returns from this
    // helper only: a failed insert marks the test as failed, but the calling test carries on.
    void addMachine(const char* code, const char* shortCode) {
        Machine m = NewMachine(QLatin1String(shortCode));
        m.MK_CODICE = QLatin1String(code);
        m.MK_DESCRI = QStringLiteral("PRESSA ") + QLatin1String(code);
        ASSERT_EQ(InsertMachine(*dm, m), QString());
    }
    // The query must return at least one row and alias its result as N, since the first row is
    // read by that column name.
    qint64 count(const char* sql) const {
        return tdb->query(QLatin1String(sql)).front().integer(QStringLiteral("N"));
    }
};

TEST_F(WorkCentreServicesTest, LineChecksReportTheLastFailingOne) {
    // Gives the "already exists" case a stored code to collide with.
    ASSERT_EQ(InsertLine(*dm, line("C01", WorkCentreType)), QString());
    const struct {
        const char* code;
        const char* plant;
        const char* cadence;
        const char* setUp;
        const char* type;
        const char* message; // empty: accepted
        ProductionLineField field;
    } cases[] = {
        {"L1", "SEDE", "0.4", "1", "LM", " Cadenza Produzione errata !", ProductionLineField::Cadence},
        {"L1", "SEDE", "0.5", "1", "LM", " Cadenza Produzione errata !", ProductionLineField::Cadence},
        {"L1", "SEDE", "-3", "1", "LM", " Cadenza Produzione errata !", ProductionLineField::Cadence},
        {"L1", "SEDE", "1.5", "1", "LM", "", ProductionLineField::Code},
        {"L1", "SEDE", "60", "-0.4", "LM", " Tempo Riallestimento linea errata !",
         ProductionLineField::SetUp},
        {"L1", "SEDE", "60", "-0.6", "LM", " Tempo Riallestimento linea errata !",
         ProductionLineField::SetUp},
        {" ", "SEDE", "60", "1", "CM", " Codice Linea errato !", ProductionLineField::Code},
        {"C01", "SEDE", "60", "1", "LM", " Codice Linea già esistente !", ProductionLineField::Code},
        {"L1", "NESSUNO", "60", "1", "LM", " Codice Stabilimento Errato !", ProductionLineField::Plant},
        {"L1", "SEDE", "60", "1", "XX", " Tipo Linea  errata !", ProductionLineField::Type},
        // Several wrong: the last check speaks.
        {" ", "NESSUNO", "0", "1", "LM", " Cadenza Produzione errata !", ProductionLineField::Cadence},
        {" ", "NESSUNO", "0", "-2", "XX", " Tipo Linea  errata !", ProductionLineField::Type},
    };
    for (const auto& c : cases) {
        records::TFLINEERecord l = line(c.code, QLatin1String(c.type), c.cadence);
        l.STABILIMENTO = QLatin1String(c.plant);
        l.T_ALLEST = D(c.setUp);
        // The true argument marks the line as new, which makes an existing code a failure.
        const auto failure = ValidateLine(*dm, l, true);
        // An accepted row ends here, so its field value in the table is never compared and is only
        // a filler.
        if (*c.message == 0) {
            EXPECT_FALSE(failure) << c.code << " " << c.cadence << " " << c.setUp;
            continue;
        }
        // ASSERT stops the test before the next lines read through a missing failure.
        ASSERT_TRUE(failure) << c.message;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
        EXPECT_EQ(failure->field, c.field) << c.message;
    }
    // A saved row is not refused for its own code.
    EXPECT_FALSE(ValidateLine(*dm, line("C01", WorkCentreType), false));
}

// The line is stored from "c01" and read back as "C01", so lower-case input must still be found by
// the upper-case code.
TEST_F(WorkCentreServicesTest, LinesAreFoundByCodeAndAssemblyLinesByKindToo) {
    ASSERT_EQ(InsertLine(*dm, line("L1", AssemblyLineType)), QString());
    ASSERT_EQ(InsertLine(*dm, line("c01", WorkCentreType, "7.5")), QString());
    const auto centre = GetLine(*dm, QStringLiteral("C01"));
    ASSERT_TRUE(centre);
    // Trimmed so that any padding on the stored type does not affect the comparison.
    EXPECT_EQ(centre->TIPO.trimmed(), WorkCentreType);
    EXPECT_EQ(centre->CADENZA, D("7.5"));
    // line() sets neither the set-up time nor PVALID, so these two values check the defaults of a
    // new line.
    EXPECT_EQ(centre->T_ALLEST, Decimal(1));
    EXPECT_EQ(centre->PVALID, 1);
    // C01 exists, but as a work centre, so the assembly line lookup must not return it.
    EXPECT_FALSE(GetAssemblyLine(*dm, QStringLiteral("C01")));
    EXPECT_TRUE(GetAssemblyLine(*dm, QStringLiteral("L1")));
    EXPECT_FALSE(GetLine(*dm, QStringLiteral("L2")));
    // The code is the row's identity, whatever its kind.
    EXPECT_FALSE(InsertLine(*dm, line("L1", WorkCentreType)).isEmpty());
}

// Two centres differ only in having a plan row: C01 has one and must survive with the count in the
// message, while C02 has none and must go.
TEST_F(WorkCentreServicesTest, ACentreWithPlanRowsStaysAndSaysSo) {
    ASSERT_EQ(InsertLine(*dm, line("C01", WorkCentreType)), QString());
    ASSERT_EQ(InsertLine(*dm, line("C02", WorkCentreType)), QString());
    // DP_LINEA is what ties the plan row to the centre; this single row is the 1 quoted in the
    // refusal.
    tdb->exec(
        QStringLiteral("insert into FPPRODUZ (DP_TIPORDP, DP_NUMORDP, DP_LINEA) values ('OPI', '1', 'C01')"));
    EXPECT_EQ(DeleteLine(*dm, QStringLiteral("C01"), WorkCentreType),
              QStringLiteral("Il centro C01 ha 1 righe nel piano di produzione: non si può eliminare !"));
    EXPECT_TRUE(GetLine(*dm, QStringLiteral("C01")));
    EXPECT_EQ(DeleteLine(*dm, QStringLiteral("C02"), WorkCentreType), QString());
    EXPECT_FALSE(GetLine(*dm, QStringLiteral("C02")));
}

// The next code is the highest one plus one, not the first gap: M41 with M07 gives M42. Blank
// codes count for nothing, and after M99 no value is returned.
TEST_F(WorkCentreServicesTest, ShortCodesFollowTheHighestMAndTwoDigits) {
    const struct {
        QStringList codes;
        const char* next; // null: none left
    } cases[] = {
        {{}, "M01"},
        {{QString(), QStringLiteral("   ")}, "M01"},
        {{QStringLiteral("M07")}, "M08"},
        {{QStringLiteral("M09")}, "M10"},
        {{QStringLiteral("M41"), QStringLiteral("M07")}, "M42"},
        // Codes of another shape are left out, not a failure.
        {{QStringLiteral("MA"), QStringLiteral("X99"), QStringLiteral("M1B"), QStringLiteral("M05")}, "M06"},
        {{QStringLiteral("ZZZ")}, "M01"},
        {{QStringLiteral("M98")}, "M99"},
        {{QStringLiteral("M99")}, nullptr},
    };
    for (const auto& c : cases) {
        const auto next = NextShortCode(c.codes);
        if (!c.next)
            EXPECT_FALSE(next) << c.codes.join(QLatin1Char(',')).toStdString();
        else
            EXPECT_EQ(next, QLatin1String(c.next)) << c.codes.join(QLatin1Char(',')).toStdString();
    }
    // This overload takes the codes from the database; with no machines stored it starts at M01.
    EXPECT_EQ(NextShortCode(*dm), QStringLiteral("M01"));
    addMachine("PRESSA1", "M09");
    // A machine with an empty short code must not disturb the sequence, so M09 still leads to M10.
    addMachine("PRESSA2", "");
    EXPECT_EQ(NextShortCode(*dm), QStringLiteral("M10"));
}

// Unlike the line checks, the first failure is the one reported. The first row is wrong in all
// four values and yields the code message; a blank description together with flag X yields the
// description message. M00 and M100 fall just outside the accepted range, and M99 is its upper
// end.
TEST_F(WorkCentreServicesTest, MachineChecksStopAtTheFirstFailure) {
    addMachine("PRESSA1", "M01");
    const struct {
        const char* code;
        const char* description;
        const char* active;
        const char* shortCode;
        const char* message;
    } cases[] = {
        {" ", "", "X", "M", " Codice Macchina non assegnato !"},
        {"PRESSA1", "PRESSA", "S", "M02", " Codice Macchina già esistente !"},
        {"P2", " ", "X", "M02", "Descrizione Macchina assente !"},
        {"P2", "PRESSA", "X", "M02", "Flag MAcchina Attiva errato"},
        {"P2", "PRESSA", "S", "M1", "Codice breve macchina errato: da M01 a M99 !"},
        {"P2", "PRESSA", "S", "MAB", "Codice breve macchina errato: da M01 a M99 !"},
        {"P2", "PRESSA", "S", "M00", "Codice breve macchina errato: da M01 a M99 !"},
        {"P2", "PRESSA", "S", "M100", "Codice breve macchina errato: da M01 a M99 !"},
        {"P2", "PRESSA", "N", "M99", nullptr},
    };
    for (const auto& c : cases) {
        Machine m = NewMachine(QLatin1String(c.shortCode));
        m.MK_CODICE = QLatin1String(c.code);
        m.MK_DESCRI = QLatin1String(c.description);
        m.MK_ATTIVO = QLatin1String(c.active);
        // Validated as a new machine, so the stored PRESSA1 counts as a duplicate.
        const auto failure = ValidateMachine(*dm, m, true);
        // A null message means the row is accepted. In the other branch a missing failure becomes
        // an empty string, so it shows up as a mismatch and the loop goes on to the remaining
        // rows.
        if (!c.message)
            EXPECT_FALSE(failure) << c.code;
        else
            EXPECT_EQ(failure ? failure->message : QString(), QString::fromUtf8(c.message)) << c.code;
    }
}

// Numbers run separately in each centre: after 1, 2 and 3 in C01 the proposal there is 4, while
// C02 still starts at 1.
TEST_F(WorkCentreServicesTest, CentreNumbersAreProposedAndNeverTakenTwice) {
    addMachine("PRESSA1", "M01");
    addMachine("PRESSA2", "M02");
    const QString centre = QStringLiteral("C01");
    EXPECT_EQ(NextMachineNumber(*dm, centre), 1);
    // PRESSA1 goes in as both 1 and 3, so a machine may appear twice in one centre; only the
    // number has to be unique there. No line C01 is stored, and the inserts succeed without it.
    for (int n : {1, 2, 3})
        ASSERT_EQ(InsertCentreMachine(*dm, centre, n,
                                      n == 2 ? QStringLiteral("PRESSA2") : QStringLiteral("PRESSA1")),
                  QString());
    EXPECT_EQ(NextMachineNumber(*dm, centre), 4);
    EXPECT_EQ(NextMachineNumber(*dm, QStringLiteral("C02")), 1);
    EXPECT_TRUE(NumberExists(*dm, centre, 2));
    EXPECT_FALSE(NumberExists(*dm, QStringLiteral("C02"), 2));

    const struct {
        const char* centre;
        const char* number;
        const char* machine;
        bool inserting;
        const char* message;
    } cases[] = {
        {"C01", "4", "NESSUNA", true, "Mcchina per Centro lavoro NON ESISTENTE !"},
        {" ", "4", "PRESSA1", true, "Centro MAcchine non definito !"},
        {"C01", "2a", "PRESSA1", true, "Numero MAcchina non corretto !"},
        {"C01", "0", "PRESSA1", true, "Numero MAcchina non corretto !"},
        {"C01", "2", "PRESSA1", true, "ATTENZIONE!Numero MAcchina per Centro già esistente !"},
        {"C01", "4", " ", true, "MAcchina per Centro lavoro mancante !"},
        {"C01", "2", "PRESSA1", false, nullptr},
        {"C01", "4", "PRESSA1", true, nullptr},
    };
    for (const auto& c : cases) {
        // The number is passed as text, so "2a" must be refused as a whole rather than read as 2.
        // Number 2 is already taken in C01: it fails when inserting is true and passes when it is
        // false, as for an existing row being edited.
        const auto failure = ValidateCentreMachine(*dm, QLatin1String(c.centre), QLatin1String(c.number),
                                                   QLatin1String(c.machine), c.inserting);
        if (!c.message)
            EXPECT_FALSE(failure) << c.number;
        else
            EXPECT_EQ(failure ? failure->message : QString(), QString::fromUtf8(c.message)) << c.number;
    }
    // Taken meanwhile (the card proposed it before): refused when written, nothing added.
    EXPECT_EQ(InsertCentreMachine(*dm, centre, 2, QStringLiteral("PRESSA1")), NumberTakenMessage);
    // Still the three rows of the first loop: validation writes nothing and the refused insert
    // left no row.
    EXPECT_EQ(count("select count(*) as N from FCLMAK"), 3);
}

// PRESSA1 sits in two centres, and the refusal must name both with the machine's number in each,
// C01 (n.1) and C02 (n.3). PRESSA2 is in none and can be deleted.
TEST_F(WorkCentreServicesTest, AMachineInACentreStaysAndTheCentresAreNamed) {
    addMachine("PRESSA1", "M01");
    addMachine("PRESSA2", "M02");
    ASSERT_EQ(InsertCentreMachine(*dm, QStringLiteral("C01"), 1, QStringLiteral("PRESSA1")), QString());
    ASSERT_EQ(InsertCentreMachine(*dm, QStringLiteral("C02"), 3, QStringLiteral("PRESSA1")), QString());
    EXPECT_EQ(DeleteMachine(*dm, QStringLiteral("PRESSA1")),
              QStringLiteral(
                  "La macchina PRESSA1 è nei centri di lavoro C01 (n.1), C02 (n.3): non si può eliminare !"));
    EXPECT_TRUE(GetMachine(*dm, QStringLiteral("PRESSA1")));
    EXPECT_EQ(DeleteMachine(*dm, QStringLiteral("PRESSA2")), QString());
    EXPECT_FALSE(GetMachine(*dm, QStringLiteral("PRESSA2")));
    // A machine gone cannot join a centre.
    EXPECT_EQ(InsertCentreMachine(*dm, QStringLiteral("C01"), 2, QStringLiteral("PRESSA2")),
              QStringLiteral("Mcchina per Centro lavoro NON ESISTENTE !"));
    // The two links of PRESSA1 remain: the refused delete did not remove them and the refused
    // insert added nothing.
    EXPECT_EQ(count("select count(*) as N from FCLMAK"), 2);
}

// Dropping both tables imitates a database that lacks them; the migration alone must then bring
// back enough for machines and centre links to be inserted.
TEST_F(WorkCentreServicesTest, ADatabaseOfAnEarlierBuildGainsTheMachineTables) {
    tdb->exec(QStringLiteral("drop table FCLMAK"));
    tdb->exec(QStringLiteral("drop table FMAKKINE"));
    tdb->applyMigration(QStringLiteral("0114_machines_and_centre_machines.sql"));
    addMachine("PRESSA1", "M01");
    // Takes number 1 in C01, which the raw insert below repeats. That insert bypasses
    // InsertCentreMachine, so the DbError has to come from the migrated table itself.
    ASSERT_EQ(InsertCentreMachine(*dm, QStringLiteral("C01"), 1, QStringLiteral("PRESSA1")), QString());
    // One number once per centre, whoever writes it.
    EXPECT_THROW(tdb->exec(QStringLiteral("insert into FCLMAK (MC_CENTRO_M, MC_NUM_MAK, MC_MAK) values "
                                          "('C01', 1, 'PRESSA1')")),
                 db::DbError);
    EXPECT_EQ(count("select count(*) as N from FCLMAK"), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
