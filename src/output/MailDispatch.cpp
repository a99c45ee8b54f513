/*
 * Mails documents in connection with their print, along two paths. For types printed in "P",
 * partyMailRow decides whether the party takes this kind of document by mail; MailPdfDocument then
 * sends the PDF through PrepareDirectMail when the row asks for it at once, and afterwards records
 * it in the queue with the outcome. For confirmed documents, the Dispatch entries unpack their
 * different heads into one shared dispatch, which follows the SendMode to the sibling program or
 * the queue. The launcher of that program is state shared by the whole process. Failures come back
 * as text, where empty means success.
 */
#include "output/MailDispatch.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/Settings.h"
#include "output/SiblingRunner.h"
#include "output/mail/MailPasswords.h"
#include "output/mail/MailQueue.h"
#include "output/mail/MailSending.h"

namespace quarvo {

namespace {

// Trims the value first, so a code padded with blanks still matches: "P  " equals "P".
bool is(const QString& value, const char* expected) {
    return value.trimmed() == QLatin1String(expected);
}

struct PartyMailRow {
    int immediata = 0;
    QString email;
};

// The party's mail row when the type is printed in "P" and mail suits this kind of document.
std::optional<PartyMailRow> partyMailRow(DataModule& dm, const records::TFTIPDOCRecord& type,
                                         const QString& cf, const QString& cClifor) {
    // Tested before the query, so types printed in another mode cost no database read.
    if (!is(type.TIPOSTAMPA, "P")) return std::nullopt;
    // Only these two literals can enter the SQL text as the table; the party code is bound as a
    // parameter.
    const QString table = is(cf, "C") ? QStringLiteral("FCLIMAIL") : QStringLiteral("FFORMAIL");
    const auto row = dm.ReadOne(QStringLiteral("select FATABIL, ORDABIL, DDTABIL, IMMEDIATA, E_MAIL from ") +
                                    table + QStringLiteral(" where C_CLIFOR = ? and ABILITATO = 1"),
                                {cClifor.trimmed()});
    if (!row) return std::nullopt;
    auto flag = [&](const char* col) { return row->integer(QString::fromLatin1(col)); };
    // Each flag is looked at only when the type carries its mark, and each marked kind must be
    // enabled: a type with both FATTURA and BOLLE at "S" needs FATABIL and DDTABIL. A type with
    // none of the three marks passes on ABILITATO alone.
    if (is(type.FATTURA, "S") && flag("FATABIL") == 0) return std::nullopt;
    if (is(type.ORDINE, "S") && flag("ORDABIL") == 0) return std::nullopt;
    if (is(type.BOLLE, "S") && flag("DDTABIL") == 0) return std::nullopt;
    return PartyMailRow{static_cast<int>(flag("IMMEDIATA")), row->text(QStringLiteral("E_MAIL")).trimmed()};
}

bool defaultLauncher(const QStringList& arguments) {
    return RunSiblingProgram(arguments);
}

// Returns a reference to a static made on first use, so an assignment by SetSiblingMailLauncher
// changes what later dispatches call.
SiblingMailLauncher& launcher() {
    static SiblingMailLauncher l = defaultLauncher;
    return l;
}

QString blanksAsTildes(const QString& text) {
    // QString::replace works in place, hence the copy. Each blank becomes two tildes: "12 A" gives
    // "12~~A".
    QString out = text;
    return out.replace(QLatin1Char(' '), QStringLiteral("~~"));
}

QString dispatch(DataModule& dm, const QString& cf, SendMode mode, const QString& email, const QString& tipo,
                 const QString& cClifor, const QDate& date, const QString& nDocumento, bool keepPartyBlanks) {
    // The address and the kept blanks matter only to Send; the queue gets the party code and
    // number as they stand in the head.
    switch (mode) {
    case SendMode::Send:
        if (!launcher()(SiblingMailArguments(tipo, cClifor, date, nDocumento, email, keepPartyBlanks)))
            return QStringLiteral("Impossibile avviare il programma di invio e-mail");
        return {};
    case SendMode::Queue:
        return mail::QueueDocumentMail(dm, cf, tipo, cClifor, nDocumento, date);
    case SendMode::None:
        break;
    }
    return {};
}

} // namespace

bool PreparePdfForMail(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& cf,
                       const QString& cClifor, const QString& tipo, const QDate& date,
                       const QString& nDocumento) {
    // The same test that MailPdfDocument repeats after the print, so both answers agree unless the
    // party's row or the type changes in between.
    return partyMailRow(dm, type, cf, cClifor).has_value();
}

QString PrepareDirectMail(DataModule& dm, const QString& subject, const QStringList& body,
                          const QString& recipient, const QString& attachment, QString* unsentFile) {
    // Filled before the try, so that a failure at any later step still leaves a message with its
    // recipient, body and attachment to keep.
    mail::MailRecord record;
    record.recipients = recipient;
    record.attachment = attachment;
    record.subject = subject;
    record.body = body;
    QString cause;
    try {
        const auto server = mail::FirstMailServer(dm);
        record.sender = Settings().DirectMailSender.trimmed();
        if (!server) {
            cause = QStringLiteral("NESSUNA CONNESSIONE DEFINITA !");
        } else {
            // The connection's own address is only the fallback, used when the firm's setting is
            // blank.
            if (record.sender.isEmpty()) record.sender = server->FP_EMAIL.trimmed();
            const mail::LoginServer login = mail::LoginServerOf(dm, *server);
            // Holds the login's error when there is no server to send through; otherwise the
            // result of the send replaces it, empty when accepted.
            cause = login.error;
            if (login.server) {
                cause = mail::SendMailRecord(*login.server, record);
                // Told the outcome of accepted and refused sends alike, but only after a real
                // attempt.
                mail::AfterSend(*server, cause);
            }
        }
    } catch (const db::DbError& e) {
        cause = e.message();
    }
    // An empty cause is the one sign of success; everything below handles a message that was not
    // sent.
    if (cause.isEmpty()) return {};
    QString keepError;
    const QString kept = mail::PrepareUnsentMessage(record, &keepError);
    if (unsentFile) *unsentFile = kept;
    // The second error is added only when no file was kept: cause "X" and keepError "Y" give "X -
    // Y".
    if (kept.isEmpty() && !keepError.isEmpty()) cause += QStringLiteral(" - ") + keepError;
    return cause;
}

MailPdfOutcome MailPdfDocument(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& cf,
                               const QString& cClifor, const QString& tipo, const QDate& date,
                               const QString& nDocumento, const QString& pdfPath) {
    MailPdfOutcome out;
    try {
        const auto row = partyMailRow(dm, type, cf, cClifor);
        // Mail not wanted is no failure: handled and sent stay false and the error stays empty.
        if (!row) return out;
        QString subject;
        // The first mark that matches names the document, so FATTURA wins over ORDINE, and
        // whatever has neither is called a D.D.T.
        if (is(type.FATTURA, "S"))
            subject = QStringLiteral("ATT.NE Uff.Contabilita. Invio fattura n:");
        else if (is(type.ORDINE, "S"))
            subject = QStringLiteral("ATT.NE Uff.Contabilita. Invio ordine n:");
        else
            subject = QStringLiteral("ATT.NE Uff.Contabilita. Invio D.D.T. n:");
        subject += nDocumento.trimmed() + QStringLiteral(" del ") + DateText(date);
        const QString& pdf = pdfPath;
        // With any other value nothing is sent now: sent stays false and the document is only
        // recorded below.
        if (row->immediata == 1) {
            const QStringList body{
                is(cf, "C") ? QStringLiteral("Gentile cliente,") : QStringLiteral("Gentile fornitore,"),
                QString(), QStringLiteral("In allegato trovera' il documento descritto in oggetto."),
                QStringLiteral("Con l'occasione porgiamo i nostri piu' cordiali saluti.")};
            out.error = PrepareDirectMail(dm, subject, body, row->email, pdf, &out.unsentFile);
            out.sent = out.error.isEmpty();
        }
        // Must follow the send, because the queue row carries its result. A failed send is
        // recorded too, as not sent.
        const QString queueError =
            mail::RecordMailQueue(dm, cf, cClifor, pdf, out.sent, false, tipo, nDocumento, date);
        if (!queueError.isEmpty()) {
            out.error = out.error.isEmpty() ? queueError : out.error + QStringLiteral(" - ") + queueError;
            return out;
        }
        // Means recorded, not mailed: after a refused send that reached the queue, handled is true
        // and error is still filled.
        out.handled = true;
    } catch (const db::DbError& e) {
        out.error = e.message();
    }
    return out;
}

QStringList SiblingMailArguments(const QString& tipo, const QString& cClifor, const QDate& date,
                                 const QString& nDocumento, const QString& email, bool keepPartyBlanks) {
    // The program reads its arguments by position, so the order is fixed. For party "A 1" and
    // number "7 B" the list holds "A~~1" (or "A 1" when blanks are kept), then "7~~B" twice.
    const QString number = blanksAsTildes(nDocumento);
    return {tipo,
            keepPartyBlanks ? cClifor : blanksAsTildes(cClifor),
            DateToDdMmYyyy(date),
            number,
            number,
            email,
            QStringLiteral("0")};
}

void SetSiblingMailLauncher(SiblingMailLauncher l) {
    // An empty function restores the default, so the launcher can always be called.
    launcher() = l ? std::move(l) : SiblingMailLauncher(defaultLauncher);
}

QString DispatchDocumentMail(DataModule& dm, const QString& cf, SendMode mode, const QString& email,
                             const records::TFTESSRecord& head) {
    return dispatch(dm, cf, mode, email, head.TIPO, head.C_CLIFOR, head.D_DOCUMENTO.date(), head.N_DOCUMENTO,
                    false);
}

QString DispatchOrderMail(DataModule& dm, const QString& cf, SendMode mode, const QString& email,
                          const records::TFTORDRecord& head) {
    // Orders pass true: their party code keeps its blanks, unlike that of the other documents and
    // quotes.
    return dispatch(dm, cf, mode, email, head.TIPO, head.C_CLIFOR, head.D_DOCUMENTO.date(), head.N_DOCUMENTO,
                    true);
}

QString DispatchQuoteMail(DataModule& dm, const QString& cf, SendMode mode, const QString& email,
                          const records::TFTPREVCRecord& head) {
    return dispatch(dm, cf, mode, email, head.TIPO, head.C_CLIFOR, head.D_DOCUMENTO.date(), head.N_DOCUMENTO,
                    false);
}

} // namespace quarvo
