/*
 * Checks the rules for a mail server connection, its storage in the database and its conversion
 * into the SmtpServer used for sending. The first tests call the checks on plain values;
 * MailServersTest saves, lists and finds connections through the data module dm of its fixture.
 * SmtpServerOf joins a stored connection with the port, security and certificate file from
 * Settings(), which is shared by the whole process and has to be put back afterwards. The last
 * test creates the tables by migration instead.
 */
#include "output/mail/MailServers.h"

#include "app/util/Settings.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo::mail {
namespace {
namespace QUARVO_TEST_FILE {

TEST(MailServerChecks, AddressRule) {
    struct Case {
        const char* address;
        bool ok;
    } cases[] = {
        {"mario@cliente.it", true},
        {"m@c.i", true},
        {"mario@clienteit", false},
        {"@cliente.it", false},
        {"mario@", false},
        {"mario@.cliente.it", false},
        {"mario@cliente.", false},
        {"mario.rossi@a.b.c", true},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsMailAddress(QString::fromLatin1(c.address)), c.ok) << c.address;
}

// Each step breaks one more field and leaves the earlier ones broken, so by the third step name,
// address and server are all wrong. The answer moves along in that order, which shows that a later
// check replaces the result of an earlier one.
TEST(MailServerChecks, TheLastFailingCheckIsReportedWithItsField) {
    MailServer s;
    // A name of blanks alone counts as missing.
    s.FP_CONNESSIONE = QStringLiteral("  ");
    s.FP_EMAIL = QStringLiteral("ufficio@ditta.it");
    s.FP_OUTSERVER = QStringLiteral("smtp.ditta.it");
    auto problem = CheckMailServer(s);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, QStringLiteral("errore: Nome connessione mancante !"));
    EXPECT_EQ(problem->field, MailServerField::Name);

    s.FP_EMAIL = QStringLiteral("ufficio@ditta");
    problem = CheckMailServer(s);
    EXPECT_EQ(problem->message,
              QStringLiteral("errore: indirizzo E-MAIL presso il provider definito erroneamente!"));
    EXPECT_EQ(problem->field, MailServerField::Email);

    s.FP_OUTSERVER.clear();
    problem = CheckMailServer(s);
    EXPECT_EQ(problem->message, QStringLiteral("errore: server POP posta in uscita non definito !"));
    EXPECT_EQ(problem->field, MailServerField::OutServer);

    s = MailServer{};
    s.FP_CONNESSIONE = QStringLiteral("ARUBA");
    s.FP_OUTSERVER = QStringLiteral("smtp.ditta.it");
    // A blank address is also not an address: the later message wins.
    EXPECT_EQ(CheckMailServer(s)->message,
              QStringLiteral("errore: indirizzo E-MAIL presso il provider definito erroneamente!"));
    s.FP_EMAIL = QStringLiteral("ufficio@ditta.it");
    // No problem is reported although user name and password are empty: neither is required.
    EXPECT_FALSE(CheckMailServer(s));
}

class MailServersTest : public test::DataModuleTest {};

// The blanks around user, password and host are deliberate: they must be gone by the time
// SmtpServerOf hands the values on.
MailServer server(const char* name, const char* email) {
    MailServer s;
    s.FP_CONNESSIONE = QString::fromLatin1(name);
    s.FP_USERNAME = QStringLiteral("  utente ");
    s.FP_PWD = QStringLiteral(" pw ");
    s.FP_OUTSERVER = QStringLiteral(" smtp.ditta.it ");
    s.FP_EMAIL = QString::fromLatin1(email);
    return s;
}

// With true as last argument SaveMailServer adds a record, with false it changes the one with that
// name. A refused record is not stored, so four attempts to add leave two connections.
TEST_F(MailServersTest, SavedConnectionsAreFoundInKeyOrderAndByTheirTrimmedName) {
    EXPECT_FALSE(FirstMailServer(*dm));
    ASSERT_EQ(SaveMailServer(*dm, server("ZETA", "zeta@ditta.it"), true), QString());
    ASSERT_EQ(SaveMailServer(*dm, server("ALFA   ", "alfa@ditta.it"), true), QString());
    EXPECT_EQ(SaveMailServer(*dm, server("BETA", "beta@ditta"), true),
              QStringLiteral("errore: indirizzo E-MAIL presso il provider definito erroneamente!"));
    // The same name again is refused by the key.
    EXPECT_TRUE(SaveMailServer(*dm, server("ALFA", "altro@ditta.it"), true)
                    .startsWith(QStringLiteral("Errore in POST")));

    // ALFA was saved after ZETA but comes first, so the order is that of the key and not that of
    // saving.
    const auto first = FirstMailServer(*dm);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->FP_CONNESSIONE, QStringLiteral("ALFA"));
    EXPECT_EQ(first->FP_EMAIL, QStringLiteral("alfa@ditta.it"));
    ASSERT_TRUE(FindMailServer(*dm, QStringLiteral("ALFA   ")));
    EXPECT_EQ(ListMailServers(*dm).size(), 2u);

    MailServer changed = *first;
    changed.FP_OUTSERVER = QStringLiteral("mail.altro.it");
    ASSERT_EQ(SaveMailServer(*dm, changed, false), QString());
    // These are process-wide settings, not part of the record. They are set back at the end of the
    // test so that later tests do not see them, and no ASSERT stands in between that could leave
    // the test early.
    Settings().MailSmtpPort = 587;
    Settings().MailSecurity = 3;
    Settings().MailCaFile = QStringLiteral("/etc/quarvo/ca.pem");
    const auto found = FindMailServer(*dm, QStringLiteral("ALFA"));
    // The password never reaches the table: each workstation keeps its own.
    EXPECT_EQ(found->FP_PWD, QString());
    const SmtpServer smtp = SmtpServerOf(*found);
    EXPECT_EQ(smtp.host, QStringLiteral("mail.altro.it"));
    EXPECT_EQ(smtp.user, QStringLiteral("utente"));
    EXPECT_EQ(smtp.password, QString());
    EXPECT_EQ(smtp.port, 587);
    // The value 3 in MailSecurity selects Tls.
    EXPECT_EQ(smtp.security, SmtpSecurity::Tls);
    EXPECT_EQ(smtp.caFile, QStringLiteral("/etc/quarvo/ca.pem"));
    Settings().MailSmtpPort = 25;
    Settings().MailSecurity = 0;
    Settings().MailCaFile.clear();
}

// Dropping both tables imitates a database from before the migration. The inserts name only a few
// columns, so they also show that the others can be left out.
TEST(MailSchemaUpgrade, OlderDatabaseGetsTheMailTables) {
    test::TestDatabase tdb;
    tdb.exec(QStringLiteral("DROP TABLE FPOPS"));
    tdb.exec(QStringLiteral("DROP TABLE FMAILQUE"));
    tdb.applyMigration(QStringLiteral("0026_mail_servers_and_queue.sql"));
    tdb.exec(QStringLiteral("INSERT INTO FPOPS (FP_CONNESSIONE, FP_EMAIL) VALUES ('A', 'a@b.it')"));
    tdb.exec(QStringLiteral("INSERT INTO FMAILQUE (CF, DOCPATH, SENT) VALUES ('C', 'x.pdf', 0)"));
    EXPECT_EQ(tdb.query(QStringLiteral("SELECT 1 FROM FPOPS")).size(), 1u);
    EXPECT_EQ(tdb.query(QStringLiteral("SELECT 1 FROM FMAILQUE")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::mail
