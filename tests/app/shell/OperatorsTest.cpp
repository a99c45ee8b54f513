// Operators and guard passwords: hashed storage, the supervisor, login and card checks,
// identification by password alone.
#include "app/shell/Operators.h"
#include "app/data/DataModule.h"

#include "support/TestDatabase.h"

#include <QDateTime>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Checks how operators and the two guard passwords are stored, compared, changed and deleted,
// mostly by calling the functions through dm and reading the tables back through tdb. Operators
// are added through a helper, then identified by code and password or by password alone, which
// works only while no two share a password. The login and card checks are tables of cases whose
// order matters, since the first failing check decides the message. The last tests start from rows
// as an older database holds them and bring them up to date by migration or by hashing.
class OperatorsTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Storing or checking a password costs a deliberately slow hash, so the lowest cost keeps
        // these many checks quick. It must be set before the first operator is added.
        SetPasswordHashCost(PasswordHashCost::Minimum);
    }
    // Surname and first name are the same for every operator added here, so the tests tell them
    // apart by code and password alone.
    void add(const QString& code, const QString& pwd, bool sup = false) {
        ASSERT_EQ(
            Operators::AddOperator(*dm, {code, QStringLiteral("ROSSI"), QStringLiteral("MARIO"), pwd, sup}),
            QString());
    }
};

TEST_F(OperatorsTest, StoredPasswordIsASaltedHashThatVerifies) {
    // The blanks and small letters are deliberate: the code is read back as ANNA, and the password
    // verifies as SEGRETO.
    add(QStringLiteral(" anna "), QStringLiteral(" segreto "), true);
    add(QStringLiteral("bruno"), QStringLiteral("altro"));
    const auto rows = tdb->query(QStringLiteral(
        "select us_codice, us_pwd, us_pwdhash, us_supuser, us_data_ins from fusers order by 1"));
    ASSERT_EQ(rows.size(), 2u);
    const auto& r = rows[0];
    EXPECT_EQ(r.text("US_CODICE"), QStringLiteral("ANNA"));
    EXPECT_EQ(r.text("US_PWD"), QString());
    EXPECT_EQ(r.text("US_SUPUSER"), QStringLiteral("S"));
    EXPECT_EQ(rows[1].text("US_SUPUSER"), QStringLiteral("N"));
    // The insertion date of a new operator is the fixed 1 January 1900, not the current day.
    EXPECT_EQ(r.date("US_DATA_INS"), QDate(1900, 1, 1));
    const QString hash = r.text("US_PWDHASH");
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(hash.contains(QStringLiteral("SEGRETO"), Qt::CaseInsensitive));
    // Same text, different salt.
    EXPECT_NE(HashPassword(QStringLiteral("SEGRETO")), HashPassword(QStringLiteral("SEGRETO")));

    // Normalised as typed in the dialogs: trimmed, capitals; comparison exact.
    EXPECT_TRUE(Operators::CheckUserPassword(*dm, QStringLiteral("ANNA"), QStringLiteral("SEGRETO")));
    // CheckUserPassword compares its argument as given, so a caller must trim and capitalise what
    // was typed before asking.
    EXPECT_FALSE(Operators::CheckUserPassword(*dm, QStringLiteral("ANNA"), QStringLiteral("segreto")));
    EXPECT_FALSE(Operators::CheckUserPassword(*dm, QStringLiteral("ANNA"), QStringLiteral("ALTRO")));
    EXPECT_FALSE(Operators::CheckUserPassword(*dm, QStringLiteral("ANNA"), QString()));
    EXPECT_FALSE(Operators::CheckUserPassword(*dm, QStringLiteral("NESSUNO"), QStringLiteral("SEGRETO")));
    // The stored hash is no substitute for the password: handing it in as typed text must fail.
    EXPECT_FALSE(Operators::CheckUserPassword(*dm, QStringLiteral("ANNA"), hash));

    // Identification goes from the password alone to the operator's code. No match, and likewise
    // an empty password, gives nullopt rather than an empty code.
    EXPECT_EQ(Operators::FindUserByPassword(*dm, QStringLiteral("ALTRO")), QStringLiteral("BRUNO"));
    EXPECT_EQ(Operators::FindUserByPassword(*dm, QStringLiteral("NESSUNA")), std::nullopt);
    EXPECT_EQ(Operators::FindUserByPassword(*dm, QString()), std::nullopt);
    EXPECT_EQ(Operators::GetUserName(*dm, QStringLiteral("BRUNO")), QStringLiteral("MARIO"));
    // An unknown code gives an empty name, not an error.
    EXPECT_EQ(Operators::GetUserName(*dm, QStringLiteral("X")), QString());
}

TEST_F(OperatorsTest, PasswordOfAnotherOperatorIsRefusedSoIdentificationStaysUnambiguous) {
    add(QStringLiteral("ANNA"), QStringLiteral("UNO"), true);
    add(QStringLiteral("BRUNO"), QStringLiteral("DUE"));
    // Small-letter "uno" clashes with ANNA's UNO, so the comparison comes after capitalising. The
    // count of 2 below shows that CARLO was not inserted.
    const QString refused = Operators::AddOperator(
        *dm, {QStringLiteral("CARLO"), QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("uno")});
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Password gia' assegnata"))) << refused.toStdString();
    EXPECT_EQ(Operators::Count(*dm), 2);
    // A change of password passes the same test against the other operators, and the refusal comes
    // back as a non-empty text.
    EXPECT_FALSE(Operators::ChangePassword(*dm, QStringLiteral("BRUNO"), QStringLiteral("UNO")).isEmpty());
    // Keeping one's own password is no clash.
    EXPECT_EQ(Operators::ChangePassword(*dm, QStringLiteral("BRUNO"), QStringLiteral("DUE")), QString());
    EXPECT_EQ(Operators::ChangePassword(*dm, QStringLiteral("BRUNO"), QStringLiteral("TRE")), QString());
    EXPECT_TRUE(Operators::CheckUserPassword(*dm, QStringLiteral("BRUNO"), QStringLiteral("TRE")));
    // The replaced password must stop working at once, since DUE is now free for somebody else.
    EXPECT_FALSE(Operators::CheckUserPassword(*dm, QStringLiteral("BRUNO"), QStringLiteral("DUE")));
    // A duplicate code fails in the database and is reported.
    EXPECT_FALSE(Operators::AddOperator(*dm, {QStringLiteral("ANNA"), QStringLiteral("B"),
                                              QStringLiteral("B"), QStringLiteral("QUATTRO")})
                     .isEmpty());
}

TEST_F(OperatorsTest, SupervisorCheckAndDeleteRules) {
    add(QStringLiteral("ANNA"), QStringLiteral("UNO"), true);
    add(QStringLiteral("BRUNO"), QStringLiteral("DUE"));
    using SC = Operators::SupervisorCheck;
    EXPECT_EQ(Operators::CheckSupervisor(*dm, QStringLiteral("ANNA"), QStringLiteral("UNO")), SC::Supervisor);
    EXPECT_EQ(Operators::CheckSupervisor(*dm, QStringLiteral("BRUNO"), QStringLiteral("DUE")),
              SC::NotSupervisor);
    // DUE is a valid password, but BRUNO's. Code and password have to belong to the same operator,
    // and a wrong pair gives NotFound rather than NotSupervisor.
    EXPECT_EQ(Operators::CheckSupervisor(*dm, QStringLiteral("ANNA"), QStringLiteral("DUE")), SC::NotFound);

    using DR = Operators::DeleteRule;
    // The rule depends on who else is in the table: ANNA cannot go while BRUNO exists, and once he
    // is deleted the same call answers that the operator should be asked first.
    EXPECT_EQ(Operators::DeleteRuleFor(*dm, QStringLiteral("ANNA")), DR::RefuseSupervisorWithOthers);
    EXPECT_EQ(Operators::DeleteRuleFor(*dm, QStringLiteral("BRUNO")), DR::Delete);
    EXPECT_EQ(Operators::DeleteOperator(*dm, QStringLiteral("BRUNO")), QString());
    EXPECT_EQ(Operators::DeleteRuleFor(*dm, QStringLiteral("ANNA")), DR::AskSupervisorAlone);
    // DeleteOperator deletes without asking anything, even where the rule was AskSupervisorAlone,
    // so the question is up to the caller.
    EXPECT_EQ(Operators::DeleteOperator(*dm, QStringLiteral("ANNA")), QString());
    EXPECT_EQ(Operators::Count(*dm), 0);
}

TEST_F(OperatorsTest, LoginMessagesInOrder) {
    add(QStringLiteral("ANNA"), QStringLiteral("UNO"), true);
    // The cases follow the order of the checks: operator, password, confirmation, equality of the
    // two, and last the database. An empty field keeps the dialog open and names the field to
    // focus, while wrong data reject the login and name none.
    struct {
        const char *code, *pwd, *conf;
        LoginOutcome::Kind kind;
        const char* message;
        QString focus;
    } cases[] = {
        {"", "UNO", "UNO", LoginOutcome::StayOpen, "Operatore richiesto", FieldOperator},
        {"  ", "", "", LoginOutcome::StayOpen, "Operatore richiesto", FieldOperator},
        {"ANNA", " ", "UNO", LoginOutcome::StayOpen, "Password richiesta", FieldPassword},
        {"ANNA", "UNO", "", LoginOutcome::StayOpen, "Confermare Password ", FieldConfirm},
        {"ANNA", "UNO", "DUE", LoginOutcome::Reject, "Password errata ", QString()},
        {"ANNA", "DUE", "DUE", LoginOutcome::Reject, "Dati Login errati !!!!", QString()},
        {"PIPPO", "UNO", "UNO", LoginOutcome::Reject, "Dati Login errati !!!!", QString()},
        {" anna ", " uno", "UNO ", LoginOutcome::Accept, "", QString()},
    };
    // A wrong password for ANNA and the unknown PIPPO give the same text, so the message does not
    // tell whether a code exists. In the last case " anna ", " uno" and "UNO " are accepted,
    // because EvaluateLogin trims and capitalises before it compares.
    for (const auto& c : cases) {
        const LoginOutcome o = EvaluateLogin(*dm, c.code, c.pwd, c.conf);
        EXPECT_EQ(o.kind, c.kind) << c.code << "/" << c.pwd;
        EXPECT_EQ(o.message, QString::fromLatin1(c.message));
        EXPECT_EQ(o.focus, c.focus);
    }
}

TEST(OperatorCard, RequiredFieldsInOrder) {
    // Each case but the accepted ones spoils one field, in the order the fields are checked. With
    // changing set, code and names may be empty and only the password and its confirmation count.
    // "p " against "P" passes, since both are normalised before they are compared.
    struct {
        OperatorData op;
        const char* conf;
        bool changing;
        const char* message;
    } cases[] = {
        {{"", "R", "M", "P"}, "P", false, "Codice Operatore Richiesto"},
        {{"A", " ", "M", "P"}, "P", false, "Cognome Operatore Richiesto"},
        {{"A", "R", "", "P"}, "P", false, "Nome Operatore Richiesto"},
        {{"A", "R", "M", ""}, "P", false, "pwd Operatore Richiesto"},
        {{"A", "R", "M", "P"}, "", false, "Conferma Pwd"},
        {{"A", "R", "M", "P"}, "Q", false, "Password errata!!!"},
        {{"A", "R", "M", "p "}, "P", false, ""},
        {{"", "", "", "P"}, "P", true, ""},
        {{"", "", "", ""}, "P", true, "pwd Operatore Richiesto"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckOperatorCard(c.op, c.conf, c.changing).message, QString::fromLatin1(c.message));
}

TEST_F(OperatorsTest, GuardPasswordsComeFromTheHashedSetting) {
    // The firm's password has a start value, the supervisor's none until the supervisor sets it.
    EXPECT_TRUE(GuardPasswordIsSet(*dm, GuardFirm));
    EXPECT_FALSE(GuardPasswordIsSet(*dm, GuardSupervisor));
    // While no supervisor password is set nothing matches, not even the text that becomes the
    // password on the next line.
    EXPECT_FALSE(GuardPasswordMatches(*dm, GuardSupervisor, QStringLiteral("TRIVASOKEGN")));
    // Set in small letters and matched in capitals further down: the letter case is levelled both
    // when storing and when checking.
    ASSERT_EQ(SetGuardPassword(*dm, GuardSupervisor, QStringLiteral("trivasokegn")), QString());
    EXPECT_TRUE(GuardPasswordIsSet(*dm, GuardSupervisor));
    // Either password, any letter case; never empty.
    for (const char* ok : {"TRIVASOKEGN", "trivasokegn", "GANVUT", "GanVut"})
        EXPECT_TRUE(SupervisorOrFirmPasswordMatches(*dm, QString::fromLatin1(ok))) << ok;
    // The leading blank makes an otherwise right password fail: the guard check ignores case but
    // does not trim.
    for (const char* bad : {"", " TRIVASOKEGN", "X"})
        EXPECT_FALSE(SupervisorOrFirmPasswordMatches(*dm, QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(GuardPasswordMatches(*dm, GuardSupervisor, QStringLiteral("TRIVASOKEGN")));
    // Each guard answers only to its own password; it is the combined check above that takes
    // either.
    EXPECT_FALSE(GuardPasswordMatches(*dm, GuardSupervisor, QStringLiteral("GANVUT")));
    // Nothing readable in clear.
    for (const auto& r : tdb->query(QStringLiteral("select pw_hash from fpwdset")))
        EXPECT_TRUE(r.text("PW_HASH").startsWith(QStringLiteral("$argon2id$")));

    // Setting a guard again replaces its password, so the former one must fail afterwards.
    EXPECT_EQ(SetGuardPassword(*dm, GuardSupervisor, QStringLiteral("nuova")), QString());
    EXPECT_TRUE(GuardPasswordMatches(*dm, GuardSupervisor, QStringLiteral("NUOVA")));
    EXPECT_FALSE(GuardPasswordMatches(*dm, GuardSupervisor, QStringLiteral("TRIVASOKEGN")));
    // An empty password is refused with a message, so a guard cannot be blanked this way.
    EXPECT_EQ(SetGuardPassword(*dm, GuardFirm, QString()), QStringLiteral("Password richiesta"));
    // With the table emptied neither guard has a password, and the combined check must then answer
    // false instead of letting everyone in.
    tdb->exec(QStringLiteral("delete from fpwdset"));
    EXPECT_FALSE(SupervisorOrFirmPasswordMatches(*dm, QStringLiteral("NUOVA")));
}

TEST_F(OperatorsTest, AnOlderDatabaseDropsTheSupervisorPasswordItStartedWith) {
    for (const QDateTime& changed :
         {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 5, 5), QTime(10, 0))}) {
        // Matching on PW_NOME lets both rounds use one statement, whether or not the migration
        // removed the row in between. The 'x' is no real hash, which is enough because the test
        // asks only whether a password is set.
        tdb->exec(QStringLiteral("update or insert into FPWDSET (PW_NOME, PW_HASH, PW_DATA_VAR) values "
                                 "('SUPERVISORE', 'x', ?) matching (PW_NOME)"),
                  {changed});
        // The script runs once per round on the same database, so it has to bear being applied
        // again.
        tdb->applyMigration(QStringLiteral("0089_supervisor_password_without_start_value.sql"));
        // Never changed: the old built-in value goes; set by the supervisor: it stays.
        EXPECT_EQ(GuardPasswordIsSet(*dm, GuardSupervisor), changed.date().year() == 2025);
        // The firm's row must come through both rounds untouched.
        EXPECT_TRUE(GuardPasswordIsSet(*dm, GuardFirm));
    }
}

TEST_F(OperatorsTest, ClearPasswordsOfAnOlderDatabaseStillWorkAndAreHashed) {
    // Written with plain SQL because AddOperator leaves US_PWD empty; this row has the password in
    // clear and no hash.
    tdb->exec(QStringLiteral("insert into fusers (us_codice, us_nome, us_pwd, us_supuser) values ('VECCHIO', "
                             "'V', 'CHIARA', 'S')"));
    // A row without a hash is still checked against its clear password, so the operator can log in
    // before the conversion.
    EXPECT_TRUE(Operators::CheckUserPassword(*dm, QStringLiteral("VECCHIO"), QStringLiteral("CHIARA")));
    // The conversion fills the hash and empties the clear column, and the same password must
    // verify on both sides of it.
    EXPECT_EQ(Operators::HashClearPasswords(*dm), QString());
    const auto r = tdb->query(QStringLiteral("select us_pwd, us_pwdhash from fusers")).front();
    EXPECT_EQ(r.text("US_PWD"), QString());
    EXPECT_TRUE(Operators::CheckUserPassword(*dm, QStringLiteral("VECCHIO"), QStringLiteral("CHIARA")));
    // HashClearPasswords must leave no transaction open behind it.
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
