#pragma once

// Our own MIME writer: the bytes of one message (RFC 5322 headers with RFC 2047 encoded words,
// a text body, at most one base64 attachment, CRLF lines). The same bytes are saved as the
// message file and handed unchanged to the SMTP upload.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quarvo::mail {

struct MailMessage {
    QString from;     // the sender's address
    QString fromName; // display name, may be empty
    QString to;       // recipients as typed: "a@x.it; Mario Rossi <m@y.it>"
    QString cc;       // copy recipients, as typed
    QString subject;
    QStringList body;       // text lines
    QString attachmentPath; // empty: no attachment
    QDateTime date;         // invalid: the clock's now
    bool unsent = false;    // marks a message kept for a later send ("X-Unsent: 1")
};

// One address of a list: its display name (may be empty) and the address itself.
struct MailAddress {
    QString name;
    QString address;
};

// Why an address cannot travel ("manca il dominio dopo @"...), empty when it can. The local
// part takes ASCII letters, digits and . ! # $ % & ' * + / = ? ^ _ ` { | } ~ -; a domain in
// other letters is given back (in `normalised`) in its ASCII form.
QString MailAddressProblem(const QString& address, QString* normalised = nullptr);

struct AddressList {
    QList<MailAddress> addresses;
    QString error; // the part refused and why; no address comes back then
};
// The addresses of a list as typed, separated by "," or ";" ("Name <addr>", "\"Name\" <addr>"
// or a bare address). A quote or "<" left open, an empty "<>" or an address that cannot
// travel refuses the whole list: nothing is silently dropped.
AddressList ParseAddresses(const QString& typed);
// The addresses of ParseAddresses; none when the list is refused.
QList<MailAddress> ParseAddressList(const QString& typed);
// The bare addresses of to + cc, for the envelope.
QStringList EnvelopeRecipients(const MailMessage& message);

// Error text when the message cannot be written safely (a line break in an address, the
// subject or the attachment's name; no recipient); empty when it can.
QString CheckMessage(const MailMessage& message);

// RFC 2047 encoded words ("=?UTF-8?B?...?=") for a text that is not plain printable ASCII;
// the text as it is otherwise. Words longer than a header line allows are split.
QByteArray EncodeHeaderText(const QString& text);
// The text in encoded words whatever it holds, folded between words.
QByteArray EncodedWords(const QString& text);

struct MimeResult {
    QByteArray bytes;
    QString error; // empty on success
};

// The message bytes. Fails (error set, no bytes) when CheckMessage fails or the attachment
// cannot be read.
MimeResult WriteMime(const MailMessage& message);

} // namespace quarvo::mail
