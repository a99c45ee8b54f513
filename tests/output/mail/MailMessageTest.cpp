/*
 * Follows an outgoing mail from its fields to the bytes a server receives. The MimeMessage tests
 * fill a MailMessage, turn it into bytes with WriteMime and, where it is accepted, read it back
 * through the Python parser in ParseMessage, so writer and reader share no code. The
 * MailSendingTest cases pass a MailRecord to SendMailRecord, with an SmtpSink in the same process
 * as the server, or keep it as an unsent file. The last test gives WriteMime's bytes to SendSmtp
 * and an aiosmtpd server in a child process. Sending reports its outcome as text: an empty string
 * is success, anything else is the cause.
 */
#include "app/util/Settings.h"
#include "output/mail/MailSending.h"
#include "output/mail/MimeMessage.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"

#include "output/mail/MessageParser.h"
#include "output/mail/SmtpSink.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarvo::mail {
namespace {
namespace QUARVO_TEST_FILE {

// Gives 40 * 256 = 10240 bytes, so an attachment holds NUL, CR, LF, dots and bytes above 127, and
// is long enough to need many encoded lines. Anything that treats it as text on the way shows up
// as a difference.
QByteArray everyByte() {
    QByteArray data;
    for (int round = 0; round < 40; ++round)
        for (int i = 0; i < 256; ++i)
            data.append(static_cast<char>(i));
    return data;
}

// The test's server on this machine, plain text, no login.
SmtpServer localServer(int port) {
    SmtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    return s;
}

// The file is closed when f goes out of scope, so the data is out of Qt's buffer before the caller
// hands the path on. The file lives only as long as dir, which must outlast every use of the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

TEST(MimeMessage, ItalianNamesSubjectBodyAndAttachmentReadBackByAMailReader) {
    QTemporaryDir dir;
    const QByteArray data = everyByte();
    MailMessage m;
    m.from = QStringLiteral("ufficio@ditta.it");
    m.fromName = QStringLiteral("Niccolò Pèrego & C.");
    m.to = QStringLiteral("Mario Rossì <mario@cliente.it>; contabilita@cliente.it");
    // The comma inside the quotes belongs to the name and must not split the entry: one address is
    // expected back.
    m.cc = QStringLiteral("\"Rossi, Anna\" <anna@cliente.it>");
    m.subject =
        QStringLiteral("ATT.NE Uff.Contabilità: fattura n. 12/A del 13/12/2026 – più righe e un oggetto "
                       "lungo che va ripiegato in più parole codificate");
    // Each entry is one line of the body. The empty one must survive as a blank line, the leading
    // dot must not be lost, and the equals sign and the trailing blanks are what a
    // quoted-printable encoding could spoil.
    m.body = {QStringLiteral("Gentile cliente,"), QString(),
              QStringLiteral("In allegato troverà il documento."),
              QStringLiteral(".riga che inizia col punto"), QStringLiteral("= uguale e spazi finali   ")};
    m.attachmentPath = writeFile(dir, QStringLiteral("Fattura è 12.pdf"), data);

    const MimeResult mime = WriteMime(m);
    ASSERT_EQ(mime.error, QString());
    // CRLF lines only, none longer than the limit of a message line.
    for (const QByteArray& line : mime.bytes.split('\n')) {
        // Splitting after the final line break leaves one empty piece, which has no CR to check.
        if (line.isEmpty()) continue;
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        // The piece still carries its CR, so 79 here means 78 characters of text.
        EXPECT_LE(line.size(), 79) << line.toStdString();
    }
    // 7-bit throughout: no server may mangle it.
    for (char c : mime.bytes)
        ASSERT_EQ(c & 0x80, 0);
    // A blank line made of CRLF reads as CR LF CR LF, so two LF side by side can only come from a
    // bare line feed.
    EXPECT_FALSE(mime.bytes.contains("\n\n"));

    const QJsonObject read = test::ParseMessage(mime.bytes);
    // ParseMessage answers with an empty object when Python fails. Without this stop the defects
    // check below would pass by itself, as a missing value reads as 0.
    ASSERT_FALSE(read.isEmpty());
    EXPECT_EQ(read[QStringLiteral("defects")].toInt(), 0);
    EXPECT_EQ(read[QStringLiteral("from_name")].toString(), m.fromName);
    EXPECT_EQ(read[QStringLiteral("from")].toString(), m.from);
    // The reader returns bare addresses, so this shows both that the semicolon separates entries
    // and that the name in front of the first one is not taken into its address.
    EXPECT_EQ(read[QStringLiteral("to")].toArray(),
              QJsonArray({QStringLiteral("mario@cliente.it"), QStringLiteral("contabilita@cliente.it")}));
    EXPECT_EQ(read[QStringLiteral("to_names")].toArray().at(0).toString(), QStringLiteral("Mario Rossì"));
    EXPECT_EQ(read[QStringLiteral("cc")].toArray(), QJsonArray({QStringLiteral("anna@cliente.it")}));
    EXPECT_EQ(read[QStringLiteral("subject")].toString(), m.subject);
    EXPECT_EQ(read[QStringLiteral("body")].toString().toStdString(),
              m.body.join(QLatin1Char('\n')).toStdString());
    // The header that marks a draft must be absent from a message made to be sent;
    // PrepareUnsentMessage is the one expected to add it.
    EXPECT_EQ(read[QStringLiteral("unsent")].toString(), QString());
    const QJsonArray attachments = read[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject a = attachments.at(0).toObject();
    EXPECT_EQ(a[QStringLiteral("filename")].toString(), QStringLiteral("Fattura è 12.pdf"));
    EXPECT_EQ(a[QStringLiteral("type")].toString(), QStringLiteral("application/pdf"));
    // The script sends the decoded attachment as base64 because JSON cannot carry raw bytes;
    // decoding it must give all 10240 bytes back.
    EXPECT_EQ(QByteArray::fromBase64(a[QStringLiteral("data")].toString().toLatin1()), data);
}

// A line break in a header value would start a header of its own, here a Bcc to someone the user
// never chose. Every case begins with a valid message and spoils one field, so a refusal can only
// be due to that field. CR LF, a lone LF and a lone CR each occur in the table, since any of them
// might be taken as the end of a line.
TEST(MimeMessage, LineBreaksInAddressesSubjectOrAttachmentNameAreRefused) {
    const QString injected = QStringLiteral("a@b.it\r\nBcc: spia@altro.it");
    struct Case {
        const char* what;
        // The lambdas capture nothing and so convert to plain function pointers. Those that ignore
        // the second argument bring their own text with a different kind of line break.
        void (*spoil)(MailMessage&, const QString&);
    } cases[] = {
        {"from", [](MailMessage& m, const QString& v) { m.from = v; }},
        {"sender name",
         [](MailMessage& m, const QString&) { m.fromName = QStringLiteral("Ditta\nBcc: x@y.it"); }},
        {"to", [](MailMessage& m, const QString& v) { m.to = v; }},
        {"cc", [](MailMessage& m, const QString& v) { m.cc = v; }},
        {"subject",
         [](MailMessage& m, const QString&) { m.subject = QStringLiteral("Fattura\rBcc: x@y.it"); }},
        {"attachment",
         [](MailMessage& m, const QString&) { m.attachmentPath = QStringLiteral("/tmp/a\nb.pdf"); }},
    };
    for (const Case& c : cases) {
        MailMessage m;
        m.from = QStringLiteral("ufficio@ditta.it");
        m.to = QStringLiteral("cliente@cliente.it");
        m.subject = QStringLiteral("Fattura");
        c.spoil(m, injected);
        const MimeResult mime = WriteMime(m);
        EXPECT_FALSE(mime.error.isEmpty()) << c.what;
        // A refused message must leave no bytes behind that a caller could send by mistake.
        EXPECT_TRUE(mime.bytes.isEmpty()) << c.what;
    }
}

// A refusal has to quote the entry as typed and give its reason in brackets, so the user can find
// it in a long list. An accepted list must give the same number of recipients in the envelope and
// in the To header.
TEST(MimeMessage, AddressListsThatWouldLoseOrSpoilAnAddressAreRefused) {
    struct Case {
        const char* typed;
        const char* refusal; // empty: accepted
        QStringList envelope;
    };
    // In the first two rows the unclosed mark makes the rest of the list one entry, so the refusal
    // quotes both addresses. The accepted rows show that a comma inside closed quotes separates
    // nothing and that a backslash keeps a quote as part of the name.
    const Case cases[] = {
        // An open quote would swallow the next address.
        {"Ma\"rio <m@y.it>, b@c.it", "Ma\"rio <m@y.it>, b@c.it (virgolette non chiuse)", {}},
        {"Mario <m@y.it, b@c.it", "Mario <m@y.it, b@c.it (< non chiuso)", {}},
        {"Mario <>", "Mario <> (indirizzo mancante)", {}},
        {"mario", "mario (manca il dominio dopo @)", {}},
        {"mario@", "mario@ (manca il dominio dopo @)", {}},
        {"@y.it", "@y.it (manca il nome prima di @)", {}},
        {"nicolò@y.it",
         "nicolò@y.it (prima di @ sono ammesse solo lettere senza accenti, cifre e . _ - +)",
         {}},
        {"m@y..it", "m@y..it (dominio non valido)", {}},
        {"\"Rossi, Mario\" <m@y.it>; b@c.it", "", {"m@y.it", "b@c.it"}},
        {"\"Ma\\\"rio\" <m@y.it>", "", {"m@y.it"}},
        // A domain in other letters travels in its ASCII form.
        {"Mario <m@perù.it>", "", {"m@xn--per-6na.it"}},
    };
    for (const Case& c : cases) {
        MailMessage m;
        m.from = QStringLiteral("ufficio@ditta.it");
        m.to = QString::fromUtf8(c.typed);
        m.subject = QStringLiteral("Fattura");
        const MimeResult mime = WriteMime(m);
        // An empty refusal text begins with its terminating zero, which selects the accepted
        // branch.
        if (*c.refusal) {
            EXPECT_EQ(mime.error,
                      QStringLiteral("Indirizzo e-mail non valido: ") + QString::fromUtf8(c.refusal))
                << c.typed;
            EXPECT_TRUE(mime.bytes.isEmpty()) << c.typed;
        } else {
            EXPECT_EQ(mime.error, QString()) << c.typed;
            // The envelope holds bare addresses in the order they were typed.
            EXPECT_EQ(EnvelopeRecipients(m), c.envelope) << c.typed;
            const QJsonObject read = test::ParseMessage(mime.bytes);
            EXPECT_EQ(read[QStringLiteral("to")].toArray().size(), c.envelope.size()) << c.typed;
        }
    }
}

// Values that offer no good place to break must still be folded, and unfolding them must give back
// the same text.
TEST(MimeMessage, LongSubjectsAndNamesFoldIntoShortLines) {
    struct Case {
        const char* what;
        QString subject;
        QString name;
    };
    // The second subject has 67 + 5 = 72 characters. Behind the nine of "Subject: " that makes 81,
    // over the 78 allowed, though the first word alone would still fit at 76.
    const Case cases[] = {
        {"a subject without blanks", QString(2000, QLatin1Char('A')), {}},
        {"words just too long", QString(67, QLatin1Char('b')) + QStringLiteral(" fine"), {}},
        {"a long sender name", QStringLiteral("Fattura"), QString(300, QLatin1Char('N'))},
    };
    for (const Case& c : cases) {
        MailMessage m;
        m.from = QStringLiteral("ufficio@ditta.it");
        m.fromName = c.name;
        m.to = QStringLiteral("cliente@cliente.it");
        m.subject = c.subject;
        const MimeResult mime = WriteMime(m);
        ASSERT_EQ(mime.error, QString()) << c.what;
        for (const QByteArray& line : mime.bytes.split('\n'))
            EXPECT_LE(line.size(), 79) << c.what;
        const QJsonObject read = test::ParseMessage(mime.bytes);
        EXPECT_EQ(read[QStringLiteral("defects")].toInt(), 0) << c.what;
        EXPECT_EQ(read[QStringLiteral("subject")].toString(), c.subject) << c.what;
        // Python's reader puts a blank between the encoded words of a name (mail programs join
        // them, as RFC 2047 says); the name of the case has none of its own.
        EXPECT_EQ(read[QStringLiteral("from_name")].toString().remove(QLatin1Char(' ')), c.name) << c.what;
    }
}

class MailSendingTest : public test::DataModuleTest {};

// The sink removes the doubled dots and ends each line with CRLF again, so what it keeps can be
// compared byte for byte with the saved file. The body line beginning with a dot makes that step
// matter.
TEST_F(MailSendingTest, TheSinkReceivesTheSavedBytesAfterLogin) {
    test::SmtpSink sink;
    QTemporaryDir dir;
    MailRecord r;
    r.sender = QStringLiteral("ufficio@ditta.it");
    r.recipients = QStringLiteral("mario@cliente.it, anna@cliente.it");
    r.copyRecipients = QStringLiteral("copia@ditta.it");
    r.subject = QStringLiteral("Prova però");
    r.body = {QStringLiteral("Riga uno"), QStringLiteral(".punto")};
    r.attachment = writeFile(dir, QStringLiteral("ddt.pdf"), everyByte());
    r.saveAs = dir.filePath(QStringLiteral("copia"));
    SmtpServer server = localServer(sink.port());
    server.user = QStringLiteral("utente");
    server.password = QStringLiteral("segreta!");

    ASSERT_EQ(SendMailRecord(server, r), QString());
    // SendMailRecord takes the record by reference and writes back the name it really used, here
    // with .eml added. The file is opened through that name.
    EXPECT_EQ(r.saveAs, dir.filePath(QStringLiteral("copia.eml")));
    QFile saved(r.saveAs);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // No waiting is needed: the sink stores the message before it answers 250, so it is there once
    // the sender has seen success.
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(sink.messages().front(), saved.readAll());

    EXPECT_EQ(sink.loginUser(), QStringLiteral("utente"));
    EXPECT_EQ(sink.loginPassword(), QStringLiteral("segreta!"));
    const QStringList talk = sink.dialogue();
    // The sink records this fixed text for any AUTH command; the name and password are kept apart
    // and read through loginUser and loginPassword.
    EXPECT_TRUE(talk.contains(QStringLiteral("AUTH LOGIN"))) << talk.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(talk.filter(QStringLiteral("MAIL FROM:")).size(), 1);
    EXPECT_TRUE(talk.filter(QStringLiteral("MAIL FROM:"))
                    .front()
                    .startsWith(QStringLiteral("MAIL FROM:<ufficio@ditta.it>")));
    // Each address gets its own command, those of recipients first and the copy after them.
    EXPECT_EQ(talk.filter(QStringLiteral("RCPT TO:")),
              QStringList({QStringLiteral("RCPT TO:<mario@cliente.it>"),
                           QStringLiteral("RCPT TO:<anna@cliente.it>"),
                           QStringLiteral("RCPT TO:<copia@ditta.it>")}));
    // The order of the dialogue: greeting, login, envelope, data.
    EXPECT_LT(talk.indexOf(QStringLiteral("AUTH LOGIN")), talk.indexOf(QStringLiteral("DATA")));
}

TEST_F(MailSendingTest, RefusalsAndAMissingServerGiveTheirCause) {
    MailRecord r;
    r.sender = QStringLiteral("ufficio@ditta.it");
    r.recipients = QStringLiteral("mario@cliente.it");
    r.subject = QStringLiteral("Prova");
    {
        // The options are, in order: offer a login, reply to RCPT, reply to the message. Here the
        // recipient passes and the message is refused after DATA.
        test::SmtpSink sink({true, 250, 554});
        // Each attempt works on a copy, as SendMailRecord may change the record it is given.
        MailRecord copy = r;
        const QString cause = SendMailRecord(localServer(sink.port()), copy);
        // The server's own reason is kept after the Italian cause.
        EXPECT_EQ(cause, QStringLiteral("messaggio rifiutato dal server: 554 message refused"));
        EXPECT_TRUE(sink.messages().isEmpty());
    }
    {
        test::SmtpSink sink({true, 550, 250});
        MailRecord copy = r;
        EXPECT_EQ(SendMailRecord(localServer(sink.port()), copy),
                  QStringLiteral("destinatario rifiutato dal server: 550 no such user"));
        EXPECT_TRUE(sink.messages().isEmpty());
    }
    // The sink picks a port the system had free and closes it at the end of the block, so nobody
    // listens there when the mail is sent. The wording of that failure does not come from a
    // server, so only its presence is checked.
    int closedPort = 0;
    {
        test::SmtpSink gone;
        closedPort = gone.port();
    }
    MailRecord copy = r;
    EXPECT_FALSE(SendMailRecord(localServer(closedPort), copy).isEmpty());
}

// A refusal's words are the server's: shown with their control characters and the marks that
// set the direction of text escaped, so that none breaks the message's line or turns the rest of
// it around.
TEST_F(MailSendingTest, TheServersRefusalIsQuotedWithItsControlAndDirectionCharactersEscaped) {
    MailRecord r;
    r.sender = QStringLiteral("ufficio@ditta.it");
    r.recipients = QStringLiteral("mario@cliente.it");
    r.subject = QStringLiteral("Prova");
    const struct {
        const char* what;
        test::SmtpSink::Options server;
        QString cause;
    } cases[] = {
        {"a recipient refused with an override",
         {true,
          550,
          250,
          "utente \xe2\x80\xae"
          "etsisni\xe2\x80\xac sconosciuto",
          {}},
         QStringLiteral("destinatario rifiutato dal server: 550 utente \\u202eetsisni\\u202c sconosciuto")},
        {"a message refused with isolates and marks",
         {true,
          250,
          554,
          {},
          "\xe2\x81\xa6"
          "a\xe2\x81\xa9 \xe2\x81\xa7"
          "b\xe2\x81\xa8\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c"},
         QStringLiteral(
             "messaggio rifiutato dal server: 554 \\u2066a\\u2069 \\u2067b\\u2068\\u200e\\u200f\\u061c")},
        {"a message refused with embeddings and a carriage return",
         {true,
          250,
          554,
          {},
          "\xe2\x80\xaa"
          "a\xe2\x80\xab"
          "b\xe2\x80\xad"
          "c\rd\x1b[2K"},
         QStringLiteral("messaggio rifiutato dal server: 554 \\u202aa\\u202bb\\u202dc\\rd\\x1b[2K")},
        {"letters written right to left, kept as they are",
         {true, 550, 250, "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", {}},
         QStringLiteral("destinatario rifiutato dal server: 550 ") +
             QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d")},
    };
    for (const auto& c : cases) {
        test::SmtpSink sink(c.server);
        MailRecord copy = r;
        // Compared as std::string so that a failure prints the text itself.
        EXPECT_EQ(SendMailRecord(localServer(sink.port()), copy).toStdString(), c.cause.toStdString())
            << c.what;
        EXPECT_TRUE(sink.messages().isEmpty()) << c.what;
    }
}

TEST_F(MailSendingTest, AnUnsentMessageIsKeptInTheEmailsFolder) {
    MailRecord r;
    r.sender = QStringLiteral("ufficio@ditta.it");
    r.recipients = QStringLiteral("mario@cliente.it");
    r.subject = QStringLiteral("Fattura n:1 del 01/12/2026");
    r.body = {QStringLiteral("Gentile cliente,")};
    QString error;
    // The record names no server and nothing is sent; the result is the path of the file, empty on
    // failure with the reason in error.
    const QString path = PrepareUnsentMessage(r, &error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    EXPECT_TRUE(path.startsWith(Settings().EmailsFolder));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject read = test::ParseMessage(f.readAll());
    // X-Unsent: 1 is the header by which mail programs open a file as a draft to be sent.
    EXPECT_EQ(read[QStringLiteral("unsent")].toString(), QStringLiteral("1"));
    EXPECT_EQ(read[QStringLiteral("subject")].toString(), r.subject);
    // A second one does not overwrite the first.
    EXPECT_NE(PrepareUnsentMessage(r), path);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::mail

namespace quarvo::mail {
namespace {
namespace QUARVO_TEST_FILE {

// The python3 that has Debian's aiosmtpd, or empty.
QString pythonWithAiosmtpd() {
    // The python3 found through PATH comes first. It may be another installation without the
    // Debian package, so the system's own is tried next.
    for (const QString& candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        // A failed import ends Python with a non-zero code, and a program that cannot start makes
        // waitForFinished return false. The exit code counts only after a normal exit, hence the
        // check between the two.
        if (probe.waitForFinished(test::kPatienceMs) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

// Repeats the delivery against a server written by others, so that a misreading of SMTP shared by
// SendSmtp and SmtpSink cannot go unseen.
TEST(StandardSmtpServer, ReceivesTheBytesTheWriterMade) {
    const QString python = pythonWithAiosmtpd();
    if (python.isEmpty()) GTEST_SKIP() << "python3-aiosmtpd is not installed (scripts/install.sh)";
    QTemporaryDir dir;
    int port = 0;
    {
        test::SmtpSink free; // a port nobody listens on any more
        port = free.port();
    }
    const QString received = dir.filePath(QStringLiteral("received.eml"));
    // The handler writes the message bytes to the given path and the envelope, one address a line,
    // beside it as .env. The script then blocks on standard input, which is how the test tells it
    // to stop.
    const char* script = R"PY(
import sys
from aiosmtpd.controller import Controller
out = sys.argv[1]
class Keep:
    async def handle_DATA(self, server, session, envelope):
        with open(out + '.env', 'w') as f:
            f.write(envelope.mail_from + '\n' + '\n'.join(envelope.rcpt_tos))
        with open(out, 'wb') as f:
            f.write(envelope.original_content)
        return '250 OK'
c = Controller(Keep(), hostname='127.0.0.1', port=int(sys.argv[2]))
c.start()
print('ready', flush=True)
sys.stdin.read()
c.stop()
)PY";
    // Declared after dir and so destroyed before it; if an assertion leaves the test early, the
    // destructor of QProcess kills a server still running.
    QProcess server;
    server.start(python,
                 {QStringLiteral("-c"), QString::fromLatin1(script), received, QString::number(port)});
    // The script prints ready only after the server has started. It flushes at once, because
    // output to a pipe is otherwise held back in a buffer and this wait would run out.
    ASSERT_TRUE(server.waitForReadyRead(test::kPatienceMs)) << server.readAllStandardError().toStdString();

    MailMessage m;
    m.from = QStringLiteral("ufficio@ditta.it");
    m.to = QStringLiteral("Mario Rossì <mario@cliente.it>");
    m.cc = QStringLiteral("copia@ditta.it");
    m.subject = QStringLiteral("Fattura n. 3 – più");
    // A line with a single dot ends the data in SMTP, so neither line may reach the server as it
    // stands without protection.
    m.body = {QStringLiteral("."), QStringLiteral("..due punti")};
    m.attachmentPath = writeFile(dir, QStringLiteral("a.pdf"), everyByte());
    const MimeResult mime = WriteMime(m);
    ASSERT_EQ(mime.error, QString());
    const QString cause = SendSmtp(localServer(port), m.from, EnvelopeRecipients(m), mime.bytes);
    // Closing standard input lets the script's read return, stop the server and exit. This comes
    // before the check of cause so that the child is ended even when sending failed.
    server.closeWriteChannel();
    server.waitForFinished(test::kPatienceMs);
    ASSERT_EQ(cause, QString());

    QFile got(received);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), mime.bytes);
    QFile envelope(received + QStringLiteral(".env"));
    ASSERT_TRUE(envelope.open(QIODevice::ReadOnly));
    // The sender comes first, then the To address without its name, then the Cc address.
    EXPECT_EQ(envelope.readAll(), QByteArray("ufficio@ditta.it\nmario@cliente.it\ncopia@ditta.it"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::mail
