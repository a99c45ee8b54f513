/*
 * Checks the two ways a document gets mailed to a customer. A type printed in mode "P" goes
 * through PreparePdfForMail and MailPdfDocument, which sends the PDF over SMTP and records it in
 * FMAILQUE; for a type in mode "M" the user's choice becomes a SendMode, and the dispatch
 * functions then run a sibling program or add a queue row. A typical test inserts a customer row
 * and a connection, acts, and then reads back the queue, the messages taken by an SmtpSink or the
 * returned text, where an empty string means success. Port, security mode and CA file sit in the
 * shared Settings(), so the fixture restores them after each test.
 */
#include "output/MailDispatch.h"
#include "output/PrintConfirmation.h"
#include "output/mail/MailPasswords.h"
#include "output/mail/MailQueue.h"
#include "output/mail/MailServers.h"

#include "app/shell/FirmSettings.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/Patience.h"
#include "support/SecretService.h"
#include "support/TestDatabase.h"

#include "output/mail/MessageParser.h"
#include "output/mail/SmtpSink.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using records::TFTIPDOCRecord;

// Builds a customer document type in which at most one of the four kind flags is "S". The kind
// "nota" sets none of them and is told apart by TIPOSHORT "NOT", while "altro" sets none and keeps
// "FAT", so it stands for a type of no known kind. An unknown or misspelt kind therefore behaves
// like "altro" instead of failing.
TFTIPDOCRecord docType(const char* code, const char* printMode, const char* kind) {
    TFTIPDOCRecord t;
    t.CODICE = QString::fromLatin1(code);
    t.CF = QStringLiteral("C");
    t.TIPOSTAMPA = QString::fromLatin1(printMode);
    const QString k = QString::fromLatin1(kind);
    t.FATTURA = k == QLatin1String("fattura") ? QStringLiteral("S") : QStringLiteral("N");
    t.BOLLE = k == QLatin1String("ddt") ? QStringLiteral("S") : QStringLiteral("N");
    t.ORDINE = k == QLatin1String("ordine") ? QStringLiteral("S") : QStringLiteral("N");
    t.PREVENTIVO = k == QLatin1String("preventivo") ? QStringLiteral("S") : QStringLiteral("N");
    t.TIPOSHORT = k == QLatin1String("nota") ? QStringLiteral("NOT") : QStringLiteral("FAT");
    return t;
}

// Supplies the fixed clock, the private password store and the database rows that a mail needs. A
// test that sends has to call mailConnection first, and one that depends on a party's wishes has
// to call customerMail, since the mail code looks up both in the test database.
class MailDispatchTest : public test::DataModuleTest {
protected:
    // The private secret service is set up before the database, so a machine that cannot offer one
    // skips the test before any other work. GTEST_SKIP returns from SetUp at once. The clock is
    // fixed because a mailed PDF is recorded under the current day, which the tests expect to be
    // 13/12/2026.
    void SetUp() override {
        QString why;
        if (!test::UsePrivateSecretService(&why)) GTEST_SKIP() << why.toStdString();
        test::DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
    }
    // googletest calls TearDown even when SetUp has skipped, so these lines must not rely on the
    // database being there. The launcher is emptied because a test may have installed one that
    // refers to its own local variables.
    void TearDown() override {
        SetSiblingMailLauncher({});
        Settings().MailSmtpPort = 25;
        Settings().MailSecurity = 0;
        Settings().MailCaFile.clear();
        test::DataModuleTest::TearDown();
    }
    // A customer's mail row as the customer card stores it.
    void customerMail(const char* code, int enabled, int invoices, int ddt, int orders, int immediate,
                      const char* address) {
        tdb->exec(
            QStringLiteral("insert into FCLIMAIL (C_CLIFOR, ABILITATO, FATABIL, DDTABIL, ORDABIL, PRVABIL, "
                           "IMMEDIATA, E_MAIL, MAILFAT, MAILDDT, MAILORD, MAILPRV) "
                           "values (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(code), enabled, invoices, ddt, orders, immediate,
             QString::fromLatin1(address),
             QStringLiteral("fatture@") + QString::fromLatin1(code).toLower() + QStringLiteral(".it"),
             QStringLiteral("ddt@cliente.it"), QStringLiteral(" SCONOSCIUTA "),
             QStringLiteral("preventivi@cliente.it")});
    }
    void mailConnection(int port) {
        mail::MailServer s;
        s.FP_CONNESSIONE = QStringLiteral("UFFICIO");
        s.FP_USERNAME = QStringLiteral("ufficio");
        s.FP_OUTSERVER = QStringLiteral("127.0.0.1");
        s.FP_EMAIL = QStringLiteral("ufficio@ditta.it");
        ASSERT_EQ(mail::SaveMailServer(*dm, s, true), QString());
        // Typed once on this workstation, as the connections form keeps it.
        ASSERT_EQ(mail::StoreMailPassword(s, QStringLiteral("segreta")), QString());
        // The port is a setting and not a field of the connection, so a test can move the same
        // connection to another sink by changing this value alone.
        Settings().MailSmtpPort = port;
    }
    // The PDF the print wrote for a document.
    static void writePdf(const QString& path) {
        // ASSERT macros need a function that returns void, and a failure here leaves only this
        // helper: the calling test carries on and fails later for want of the file. The folder is
        // created because the PDF folder need not exist yet.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 documento\n");
    }
    // Uses the program's own MailPdfName, so the file lies under the name the mail code derives
    // from the same party, type, date and number. The exact form of that name is pinned separately
    // by tests that compare it with literal text.
    static QString pdfPath(const char* party, const char* tipo, const QDate& date, const QString& number) {
        return QDir(Settings().PdfFolder)
            .filePath(mail::MailPdfName(QStringLiteral("C"), QString::fromLatin1(tipo),
                                        QString::fromLatin1(party), date, number));
    }
    // Sorting by DOCPATH makes the row positions predictable whatever the order of insertion. A
    // path begins with "C" and the document type, so a "CDDT" row comes before a "CFAT" row.
    std::vector<db::Row> queue() {
        return tdb->query(QStringLiteral("select * from FMAILQUE order by DOCPATH"));
    }
};

TEST_F(MailDispatchTest, PartyAddressAndSendModeOfTheConfirmation) {
    // The three customers separate the switches: C1 takes mail but no invoices, C2 has each kind
    // enabled but mail as a whole turned off, and C3 has everything on. "XX" in the table below
    // has no row at all and must give an empty address, not an error.
    customerMail("C1", 1, 0, 1, 1, 0, "");
    customerMail("C2", 0, 1, 1, 1, 0, "");
    customerMail("C3", 1, 1, 1, 1, 0, "");
    struct Case {
        const char* party;
        const char* kind;
        const char* expected;
    } cases[] = {
        {"C1", "fattura", ""}, // invoices not enabled for the party
        {"C1", "ddt", "ddt@cliente.it"},
        {"C1", "ordine", ""},            // "SCONOSCIUTA" is no address
        {"C1", "altro", ""},             // no kind: no address
        {"C2", "ddt", ""},               // mail not enabled
        {"C3", "nota", "fatture@c3.it"}, // credit notes use the invoice address
        {"C3", "preventivo", "preventivi@cliente.it"},
        {"XX", "ddt", ""},
    };
    // The type code and print mode stay the same for all cases, so the address can depend only on
    // the kind flags and the party's row. The party and kind are added to the failure text because
    // the loop would otherwise hide which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(GetPartyDocMail(*dm, docType("T", "M", c.kind), QString::fromLatin1(c.party)),
                  QString::fromLatin1(c.expected))
            << c.party << " " << c.kind;

    // Mode "M" with a new document and a usable address is the one combination here in which the
    // user is offered a choice. The checks after this change one of those conditions at a time.
    const TFTIPDOCRecord sibling = docType("DDT", "M", "ddt");
    const QString address = QStringLiteral("ddt@cliente.it");
    EXPECT_TRUE(MailChoiceOffered(sibling, true, address));
    EXPECT_EQ(SendModeOf(sibling, true, address, MailChoice::Send), SendMode::Send);
    EXPECT_EQ(SendModeOf(sibling, true, address, MailChoice::Queue), SendMode::Queue);
    EXPECT_EQ(SendModeOf(sibling, true, address, MailChoice::DontSend), SendMode::None);
    // A cleared address, an edited (not new) document, or a type printed in "G" or "P": no mail.
    EXPECT_EQ(SendModeOf(sibling, true, QStringLiteral("  "), MailChoice::Send), SendMode::None);
    EXPECT_EQ(SendModeOf(sibling, false, address, MailChoice::Send), SendMode::None);
    // Even with a new document, a valid address and an explicit wish to queue, these two print
    // modes give SendMode::None. Mode "P" is mailed through MailPdfDocument instead, so allowing a
    // choice here as well could mail the same document twice.
    for (const char* mode : {"G", "P"}) {
        EXPECT_FALSE(MailChoiceOffered(docType("DDT", mode, "ddt"), true, address));
        EXPECT_EQ(SendModeOf(docType("DDT", mode, "ddt"), true, address, MailChoice::Queue), SendMode::None);
    }
}

TEST_F(MailDispatchTest, PdfIsPreparedOnlyForPartiesThatWantThisKindOfDocument) {
    // Mail is on and wanted at once, but invoices are off. With delivery notes enabled, the
    // refusals below come from one cause each: the kind for FAT, the print mode "M" for the first
    // DDT, and the missing customer row for NOBODY.
    customerMail("C1", 1, 0, 1, 1, 1, "c1@cliente.it");
    const QDate date(2026, 12, 1);
    EXPECT_FALSE(PreparePdfForMail(*dm, docType("FAT", "P", "fattura"), QStringLiteral("C"),
                                   QStringLiteral("C1"), QStringLiteral("FAT"), date, QStringLiteral("12")));
    EXPECT_FALSE(PreparePdfForMail(*dm, docType("DDT", "M", "ddt"), QStringLiteral("C"), QStringLiteral("C1"),
                                   QStringLiteral("DDT"), date, QStringLiteral("12")));
    EXPECT_FALSE(PreparePdfForMail(*dm, docType("DDT", "P", "ddt"), QStringLiteral("C"),
                                   QStringLiteral("NOBODY"), QStringLiteral("DDT"), date,
                                   QStringLiteral("12")));
    // A type that is neither invoice, order nor delivery note passes the kind tests.
    EXPECT_TRUE(PreparePdfForMail(*dm, docType("RIC", "P", "altro"), QStringLiteral("C"),
                                  QStringLiteral("C1"), QStringLiteral("RIC"), date, QStringLiteral("12/A")));
    // A "/" in the number or the party never makes a folder of the PDF's name.
    EXPECT_EQ(mail::MailPdfName(QStringLiteral("C"), QStringLiteral("RIC"), QStringLiteral("C/1"), date,
                                QStringLiteral("12/A")),
              QStringLiteral("CRIC_____________C_101122026______12_A.pdf"));
}

TEST_F(MailDispatchTest, InvoiceMailedAtOnceIsSentOnceTheServerAcceptsAndRecordedOnce) {
    // The sink is a local SMTP server that keeps what it receives. It has to exist before
    // mailConnection, which needs its port.
    test::SmtpSink sink;
    mailConnection(sink.port());
    customerMail("C1", 1, 1, 1, 1, 1, "amministrazione@cliente.it");
    const TFTIPDOCRecord invoice = docType("FAT", "P", "fattura");
    const QDate date(2026, 12, 1);
    const QString number = QStringLiteral("12/2026");
    ASSERT_TRUE(PreparePdfForMail(*dm, invoice, QStringLiteral("C"), QStringLiteral("C1"),
                                  QStringLiteral("FAT"), date, number));
    const QString pdf = pdfPath("C1", "FAT", date, number);
    writePdf(pdf);

    // Printed and confirmed twice: one queue row, updated.
    for (int round = 0; round < 2; ++round) {
        // The path that is passed in is the one written above. Both rounds send a message, so the
        // sink ends with two, but they share one DOCPATH and therefore one queue row: the record
        // is per document and not per attempt.
        const MailPdfOutcome out = MailPdfDocument(*dm, invoice, QStringLiteral("C"), QStringLiteral("C1"),
                                                   QStringLiteral("FAT"), date, number, pdf);
        EXPECT_TRUE(out.handled);
        EXPECT_TRUE(out.sent) << out.error.toStdString();
    }
    ASSERT_EQ(sink.messages().size(), 2);
    const QJsonObject read = test::ParseMessage(sink.messages().front());
    EXPECT_EQ(read[QStringLiteral("subject")].toString(),
              QStringLiteral("ATT.NE Uff.Contabilita. Invio fattura n:12/2026 del 01/12/2026"));
    EXPECT_EQ(read[QStringLiteral("to")].toArray(),
              QJsonArray({QStringLiteral("amministrazione@cliente.it")}));
    EXPECT_EQ(read[QStringLiteral("from")].toString(), QStringLiteral("ufficio@ditta.it"));
    EXPECT_TRUE(read[QStringLiteral("body")].toString().startsWith(QStringLiteral("Gentile cliente,")));

    const auto rows = queue();
    ASSERT_EQ(rows.size(), 1u);
    // The "/" of the number becomes "_" in the file name.
    EXPECT_EQ(rows[0].text(QStringLiteral("DOCPATH")),
              QStringLiteral("CFAT______________C101122026___12_2026.pdf"));
    // SENT is set once the server has accepted the message, while CONFIRMED stays 0, so the two
    // must not be treated as one state. DATA is the day of sending from the fixed clock, 13
    // December, and not the document's date of 1 December.
    EXPECT_EQ(rows[0].integer(QStringLiteral("SENT")), 1);
    EXPECT_EQ(rows[0].integer(QStringLiteral("CONFIRMED")), 0);
    EXPECT_EQ(rows[0].date(QStringLiteral("DATA")), QDate(2026, 12, 13));
    // The number is compared without surrounding spaces, so padding in the stored column does not
    // matter here. The slash is kept in this column, unlike in DOCPATH.
    EXPECT_EQ(rows[0].text(QStringLiteral("N_DOCUMENTO")).trimmed(), number);
}

TEST_F(MailDispatchTest, RefusedOrImpossibleMailStaysUnsentAndIsKeptInTheEmailsFolder) {
    // C1 wants mail at once and C2 does not, as the IMMEDIATA argument differs. The three
    // documents have different numbers and therefore different file names, which is why three
    // separate queue rows are expected at the end.
    customerMail("C1", 1, 1, 1, 1, 1, "amministrazione@cliente.it");
    customerMail("C2", 1, 1, 1, 1, 0, "");
    const TFTIPDOCRecord invoice = docType("FAT", "P", "fattura");
    const QDate date(2026, 12, 2);
    const QString pdf1 = pdfPath("C1", "FAT", date, QStringLiteral("1"));
    const QString pdf2 = pdfPath("C1", "FAT", date, QStringLiteral("2"));
    const QString pdf3 = pdfPath("C2", "FAT", date, QStringLiteral("3"));
    for (const QString& p : {pdf1, pdf2, pdf3})
        writePdf(p);
    // No connection yet.
    MailPdfOutcome out = MailPdfDocument(*dm, invoice, QStringLiteral("C"), QStringLiteral("C1"),
                                         QStringLiteral("FAT"), date, QStringLiteral("1"), pdf1);
    // "handled" and "sent" answer different questions. A document counts as handled even when no
    // connection exists, and the reason is then found in the error text.
    EXPECT_TRUE(out.handled);
    EXPECT_FALSE(out.sent);
    EXPECT_EQ(out.error.toStdString(), "NESSUNA CONNESSIONE DEFINITA !");

    // The last value is the code with which this sink refuses the message. The connection itself
    // works, so the failure comes from the server's answer and not from an unreachable host.
    test::SmtpSink sink({true, 250, 554});
    mailConnection(sink.port());
    out = MailPdfDocument(*dm, invoice, QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("FAT"),
                          date, QStringLiteral("2"), pdf2);
    EXPECT_TRUE(out.handled);
    EXPECT_FALSE(out.sent);
    EXPECT_FALSE(out.error.isEmpty());
    // These are ASSERT checks because the file is opened and parsed next. The kept copy is a
    // complete message with an "unsent" mark of "1", and it must lie below the configured
    // EmailsFolder so that the user can find it.
    ASSERT_TRUE(QFile::exists(out.unsentFile));
    EXPECT_TRUE(out.unsentFile.startsWith(Settings().EmailsFolder));
    QFile kept(out.unsentFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(test::ParseMessage(kept.readAll())[QStringLiteral("unsent")].toString(), QStringLiteral("1"));

    // A party that does not want it at once is only recorded.
    out = MailPdfDocument(*dm, invoice, QStringLiteral("C"), QStringLiteral("C2"), QStringLiteral("FAT"),
                          date, QStringLiteral("3"), pdf3);
    EXPECT_TRUE(out.handled);
    EXPECT_FALSE(out.sent);
    // An empty error together with sent == false is the normal result for a party that does not
    // want mail at once. A caller must therefore not take "not sent" for a failure without looking
    // at the error text.
    EXPECT_EQ(out.error, QString());

    const auto rows = queue();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& r : rows)
        EXPECT_EQ(r.integer(QStringLiteral("SENT")), 0) << r.text(QStringLiteral("DOCPATH")).toStdString();
}

TEST_F(MailDispatchTest, DispatchRunsTheSiblingProgramOrQueues) {
    QList<QStringList> runs;
    // The launcher refers to the local list "runs", so it may be called only while this test's
    // body is running. It returns true to report that the sibling program was started, and no real
    // process is involved.
    SetSiblingMailLauncher([&](const QStringList& args) {
        runs << args;
        return true;
    });
    // The spaces in the party and the number are deliberate: they show how each path passes them
    // on. A null QTime leaves the date at midnight, as only the day is used in the arguments and
    // the file name.
    records::TFTESSRecord head;
    head.TIPO = QStringLiteral("DDT");
    head.C_CLIFOR = QStringLiteral("C 1");
    head.D_DOCUMENTO = QDateTime(QDate(2026, 11, 30), QTime());
    head.N_DOCUMENTO = QStringLiteral("7 B/26");
    const QString email = QStringLiteral("ddt@cliente.it");

    // SendMode::None returns success without running a program or writing a row, even though a
    // valid address was given.
    EXPECT_EQ(DispatchDocumentMail(*dm, QStringLiteral("C"), SendMode::None, email, head), QString());
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_TRUE(queue().empty());

    EXPECT_EQ(DispatchDocumentMail(*dm, QStringLiteral("C"), SendMode::Send, email, head), QString());
    ASSERT_EQ(runs.size(), 1);
    // The arguments are positional: type, party, date as ddMMyyyy, the number twice, the address
    // and "0". Each space in the party and number is written as "~~", so "7 B/26" travels as
    // "7~~B/26", while the slash stays as it is. The address is passed unchanged.
    EXPECT_EQ(runs[0], QStringList({"DDT", "C~~1", "30112026", "7~~B/26", "7~~B/26", "ddt@cliente.it", "0"}));
    records::TFTORDRecord order;
    order.TIPO = QStringLiteral("ORC");
    order.C_CLIFOR = QStringLiteral("C 1");
    order.D_DOCUMENTO = head.D_DOCUMENTO;
    order.N_DOCUMENTO = QStringLiteral("9");
    EXPECT_EQ(DispatchOrderMail(*dm, QStringLiteral("C"), SendMode::Send, email, order), QString());
    // An order hands over the party with its space intact, "C 1" and not "C~~1". The two dispatch
    // functions differ here, so joining them would change what the sibling program receives.
    EXPECT_EQ(runs[1].at(1), QStringLiteral("C 1"));

    // Queueing after two sends leaves just one row, which shows that SendMode::Send writes nothing
    // to FMAILQUE itself. Here DATA is the document's own date, 30 November, unlike in
    // MailPdfDocument, which records the current day.
    EXPECT_EQ(DispatchDocumentMail(*dm, QStringLiteral("C"), SendMode::Queue, email, head), QString());
    auto rows = queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("DOCPATH")),
              QStringLiteral("CDDT_____________C 130112026____7 B_26.pdf"));
    EXPECT_EQ(rows[0].date(QStringLiteral("DATA")), QDate(2026, 11, 30));
    EXPECT_EQ(rows[0].integer(QStringLiteral("DARIEPILOGARE")), 0);

    // The same record is reused as a summary invoice for another party. Its row is marked with
    // DARIEPILOGARE 1, and "CFAT" sorts after "CDDT", so it is found at index 1.
    head.TIPO = QStringLiteral("FAT");
    head.C_CLIFOR = QStringLiteral("C2");
    EXPECT_EQ(mail::QueueSummaryInvoiceMail(*dm, head), QString());
    rows = queue();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text(QStringLiteral("CF")), QStringLiteral("C"));
    EXPECT_EQ(rows[1].integer(QStringLiteral("DARIEPILOGARE")), 1);
    EXPECT_EQ(rows[1].integer(QStringLiteral("SENT")), 0);

    // A launcher that returns false must come back to the caller as a non-empty text, since the
    // caller has no other sign that the sibling program did not start. Replacing the launcher also
    // drops the reference to "runs".
    SetSiblingMailLauncher([](const QStringList&) { return false; });
    EXPECT_FALSE(DispatchDocumentMail(*dm, QStringLiteral("C"), SendMode::Send, email, head).isEmpty());
}

// A delivery note printed to PDF for a customer who wants it at once reaches the mail server
// with its PDF intact.
TEST_F(MailDispatchTest, DeliveryNotePdfReachesTheServerIntact) {
    test::SmtpSink sink;
    mailConnection(sink.port());
    customerMail("ROSSI", 1, 1, 1, 1, 1, "magazzino@rossi.it");
    const TFTIPDOCRecord ddt = docType("DDT", "P", "ddt");
    const QDate date(2026, 12, 10);
    ASSERT_TRUE(PreparePdfForMail(*dm, ddt, QStringLiteral("C"), QStringLiteral("ROSSI"),
                                  QStringLiteral("DDT"), date, QStringLiteral("45")));
    const QString pdf = pdfPath("ROSSI", "DDT", date, QStringLiteral("45"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pdf).path()));
    {
        // The block makes the painter and then the writer go out of scope, in that order. The PDF
        // is completed when painting ends, so reading the file before the closing brace could
        // yield an unfinished document.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(QPointF(200, 200), QStringLiteral("DOCUMENTO DI TRASPORTO N. 45 del 10/12/2026"));
        painter.drawText(QPointF(200, 400), QStringLiteral("Destinatario: ROSSI S.R.L. - Città"));
    }
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The bytes are read back before sending and serve as the reference for the attachment. The
    // header check guards against comparing two empty files, which would be equal and prove
    // nothing.
    const QByteArray pdfBytes = written.readAll();
    ASSERT_TRUE(pdfBytes.startsWith("%PDF"));

    const MailPdfOutcome out = MailPdfDocument(*dm, ddt, QStringLiteral("C"), QStringLiteral("ROSSI"),
                                               QStringLiteral("DDT"), date, QStringLiteral("45"), pdf);
    ASSERT_TRUE(out.sent) << out.error.toStdString();
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(sink.loginUser(), QStringLiteral("ufficio"));
    const QJsonObject read = test::ParseMessage(sink.messages().front());
    EXPECT_EQ(read[QStringLiteral("defects")].toInt(), 0);
    EXPECT_EQ(read[QStringLiteral("subject")].toString(),
              QStringLiteral("ATT.NE Uff.Contabilita. Invio D.D.T. n:45 del 10/12/2026"));
    const QJsonArray attachments = read[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject a = attachments.at(0).toObject();
    EXPECT_EQ(a[QStringLiteral("filename")].toString(), QFileInfo(pdf).fileName());
    EXPECT_EQ(a[QStringLiteral("type")].toString(), QStringLiteral("application/pdf"));
    // The parsed attachment carries its data as base64, so it is decoded and compared byte for
    // byte. A text conversion or changed line ends on the way would damage a binary PDF and show
    // up here.
    EXPECT_EQ(QByteArray::fromBase64(a[QStringLiteral("data")].toString().toLatin1()), pdfBytes);
    EXPECT_EQ(queue().front().integer(QStringLiteral("SENT")), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The Debian python3 that has aiosmtpd, or empty.
QString pythonWithAiosmtpd() {
    // The system interpreter is tried before the one on the PATH, because a distribution package
    // installs its modules for the former. A candidate counts only if the import ends normally
    // with code 0; one that is missing or hangs past the wait is passed over.
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        if (probe.waitForFinished(test::kPatienceMs) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

// A mail server on a port of the test's choosing that takes mail only after STARTTLS and a
// login, with a certificate the test makes for 127.0.0.1.
const char* TlsServerScript = R"PY(
import ssl, sys
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult
out, port, cert, key = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
def login(server, session, envelope, mechanism, auth_data):
    with open(out + '.login', 'w') as f:
        f.write(auth_data.login.decode() + '\n' + auth_data.password.decode())
    return AuthResult(success=True)
class Keep:
    async def handle_DATA(self, server, session, envelope):
        with open(out, 'wb') as f:
            f.write(envelope.original_content)
        return '250 OK'
c = Controller(Keep(), hostname='127.0.0.1', port=port, tls_context=context, require_starttls=True,
               authenticator=login, auth_require_tls=True)
c.start()
print('ready', flush=True)
sys.stdin.read()
c.stop()
)PY";

TEST_F(MailDispatchTest, MailGoesThroughStartTlsWithTheCertificateTrustedInTheSettings) {
    const QString python = pythonWithAiosmtpd();
    if (python.isEmpty()) GTEST_SKIP() << "python3-aiosmtpd is not installed (scripts/install.sh)";
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("server.pem"));
    const QString key = dir.filePath(QStringLiteral("server.key"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    ASSERT_TRUE(openssl.waitForFinished(test::kPatienceMs) && openssl.exitCode() == 0)
        << openssl.readAllStandardError().toStdString();

    // The sink is used only to obtain a port from the system. Its scope must end before the Python
    // server starts, or that server could not listen on the same port.
    int port = 0;
    {
        test::SmtpSink free; // a port nobody listens on any more
        port = free.port();
    }
    const QString received = dir.filePath(QStringLiteral("received.eml"));
    QProcess server;
    // With "-c" the arguments that follow become sys.argv[1] to sys.argv[4], so their order must
    // match the script: output file, port, certificate, key.
    server.start(python, {QStringLiteral("-c"), QString::fromLatin1(TlsServerScript), received,
                          QString::number(port), cert, key});
    // The script prints "ready" only after its controller has started, and flushes it. Waiting for
    // this output replaces a fixed delay and ensures that the first connection finds a listening
    // server.
    ASSERT_TRUE(server.waitForReadyRead(test::kPatienceMs)) << server.readAllStandardError().toStdString();

    mailConnection(port);
    // The supervisor's settings: the port, STARTTLS, and this workstation trusts the certificate.
    const QString ini = tdb->programFolder() + QStringLiteral("qquarvo.ini");
    // Saves the settings the way the program does, writing the ini file and updating Settings(),
    // and returns an empty string on success. Only the CA file varies between the two calls, so
    // trust in the certificate is what decides whether the send works.
    auto configure = [&](const QString& caFile) {
        return SaveSettings(*dm, ini,
                            {{QStringLiteral("MailSmtpPort"), QString::number(port)},
                             {QStringLiteral("MailSecurity"), QStringLiteral("2")},
                             {QStringLiteral("MAILCAFILE"), caFile}},
                            Settings());
    };
    const QStringList body{QStringLiteral("Buongiorno")};
    // Not trusted yet: nothing leaves in clear.
    ASSERT_EQ(configure(QString()), QString());
    const QString refused = PrepareDirectMail(*dm, QStringLiteral("Prova"), body,
                                              QStringLiteral("cliente@cliente.it"), QString());
    // Only the start of the error is compared, with the host and port filled in. The rest of the
    // text is printed on failure but not fixed by the test.
    EXPECT_TRUE(
        refused.startsWith(QStringLiteral("connessione sicura non riuscita (127.0.0.1:%1)").arg(port)))
        << refused.toStdString();
    // The script creates this file when it receives a message, so its absence shows that no
    // message was handed over after the failed handshake.
    EXPECT_FALSE(QFile::exists(received));

    ASSERT_EQ(configure(cert), QString());
    EXPECT_EQ(PrepareDirectMail(*dm, QStringLiteral("Prova"), body, QStringLiteral("cliente@cliente.it"),
                                QString()),
              QString());
    // The script waits in sys.stdin.read(), so closing its input lets it stop the controller and
    // exit. Waiting for that exit before reading makes sure the files are complete.
    server.closeWriteChannel();
    server.waitForFinished(test::kPatienceMs);
    QFile got(received);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(test::ParseMessage(got.readAll())[QStringLiteral("subject")].toString(),
              QStringLiteral("Prova"));
    QFile login(received + QStringLiteral(".login"));
    ASSERT_TRUE(login.open(QIODevice::ReadOnly));
    // The login callback writes the user and the password on two lines. They match what
    // mailConnection stored, so the password was read from the keyring and sent after STARTTLS,
    // which the script demands before a login.
    EXPECT_EQ(login.readAll(), QByteArray("ufficio\nsegreta"));
}

TEST_F(MailDispatchTest, PasswordsLeaveTheTableForTheKeyringAndAreAskedWhenMissing) {
    test::SmtpSink sink;
    // mailConnection is not used here because it would store a password in the keyring. Only the
    // port is set, and the connection comes from the row inserted below.
    Settings().MailSmtpPort = sink.port();
    // A connection as an older version left it: the password in clear in the table.
    tdb->exec(
        QStringLiteral("insert into FPOPS (FP_CONNESSIONE, FP_USERNAME, FP_PWD, FP_OUTSERVER, FP_EMAIL) "
                       "values ('VECCHIA', 'anna', 'in-chiaro', '127.0.0.1', 'anna@ditta.it')"));
    // The returned list is empty when there is nothing to report. The column must be blank
    // afterwards, and the login that follows shows that the password was moved and not just
    // erased.
    EXPECT_EQ(mail::MoveClearMailPasswords(*dm), QStringList());
    EXPECT_EQ(tdb->query(QStringLiteral("select FP_PWD from FPOPS"))[0].text(QStringLiteral("FP_PWD")),
              QString());
    const QStringList body{QStringLiteral("Buongiorno")};
    EXPECT_EQ(PrepareDirectMail(*dm, QStringLiteral("Uno"), body, QStringLiteral("c@cliente.it"), QString()),
              QString());
    EXPECT_EQ(sink.loginPassword(), QStringLiteral("in-chiaro"));

    // Refused by the server: forgotten, then asked once and kept for the next sends.
    const auto connection = mail::FindMailServer(*dm, QStringLiteral("VECCHIA"));
    ASSERT_TRUE(connection);
    // AfterSend is called directly with an error that begins with SmtpLoginRefused, as if the
    // server had answered 535. That is enough to remove the stored password, so the next send has
    // to ask for it.
    mail::AfterSend(*connection, mail::SmtpLoginRefused + QStringLiteral(": 535 no"));
    EXPECT_FALSE(mail::HasStoredMailPassword(*connection));
    Messages::clear();
    // No input has been prepared, so the question goes unanswered and the send stops with this
    // text before reaching the sink.
    EXPECT_EQ(PrepareDirectMail(*dm, QStringLiteral("Due"), body, QStringLiteral("c@cliente.it"), QString()),
              QStringLiteral("password della posta non inserita"));
    // One answer is prepared for one question. "Tre" uses it and "Quattro" succeeds without
    // another, so the password was stored after the first. The sink holds three messages in all:
    // "Uno", "Tre" and "Quattro", without the abandoned "Due".
    Messages::setNextInput(QStringLiteral("nuova"));
    EXPECT_EQ(PrepareDirectMail(*dm, QStringLiteral("Tre"), body, QStringLiteral("c@cliente.it"), QString()),
              QString());
    EXPECT_EQ(sink.loginPassword(), QStringLiteral("nuova"));
    EXPECT_EQ(
        PrepareDirectMail(*dm, QStringLiteral("Quattro"), body, QStringLiteral("c@cliente.it"), QString()),
        QString());
    EXPECT_EQ(sink.messages().size(), 3);
    for (const QString& shown : Messages::shownTexts())
        EXPECT_FALSE(shown.contains(QStringLiteral("nuova")) || shown.contains(QStringLiteral("in-chiaro")));
}

TEST_F(MailDispatchTest, ASentDocumentStaysSentAfterAFailedResend) {
    customerMail("C1", 1, 1, 1, 1, 1, "amministrazione@cliente.it");
    const TFTIPDOCRecord invoice = docType("FAT", "P", "fattura");
    const QDate date(2026, 12, 3);
    const QString pdf = pdfPath("C1", "FAT", date, QStringLiteral("8"));
    writePdf(pdf);
    {
        // The first sink lives only for the successful send that sets SENT to 1. The second
        // attempt then reaches a different sink, which refuses the message.
        test::SmtpSink sink;
        mailConnection(sink.port());
        EXPECT_TRUE(MailPdfDocument(*dm, invoice, QStringLiteral("C"), QStringLiteral("C1"),
                                    QStringLiteral("FAT"), date, QStringLiteral("8"), pdf)
                        .sent);
    }
    test::SmtpSink refusing({true, 250, 554});
    Settings().MailSmtpPort = refusing.port();
    const MailPdfOutcome again = MailPdfDocument(*dm, invoice, QStringLiteral("C"), QStringLiteral("C1"),
                                                 QStringLiteral("FAT"), date, QStringLiteral("8"), pdf);
    EXPECT_FALSE(again.sent);
    EXPECT_EQ(again.error, QStringLiteral("messaggio rifiutato dal server: 554 message refused"));
    const auto rows = queue();
    ASSERT_EQ(rows.size(), 1u);
    // The failed resend updates the same row but must not take SENT back to 0, because the
    // customer already has the document. The error is reported to the caller through the outcome
    // alone.
    EXPECT_EQ(rows[0].integer(QStringLiteral("SENT")), 1);
}

TEST_F(MailDispatchTest, ControlCharactersOfTheDocumentDataNeverReachTheFileName) {
    const QDate date(2026, 12, 1);
    // The null character is added as a QChar because inside a plain literal it would end the text.
    // The number has ten characters, and each null, line break, tab, slash and backslash becomes
    // one "_", giving "12_A__B___". Ten is also the width to which shorter numbers are filled from
    // the left: "12/A" becomes "______12_A".
    const QString number = QStringLiteral("12") + QChar(0) + QStringLiteral("A\r\nB\t/\\");
    EXPECT_EQ(
        mail::MailPdfName(QStringLiteral("C"), QStringLiteral("FAT"), QStringLiteral("C\n1"), date, number),
        QStringLiteral("CFAT_____________C_10112202612_A__B___.pdf"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
