/*
 * Checks a MailMessage and writes it as the bytes of an Internet mail, with an optional
 * attachment. WriteMime calls CheckMessage first; the later steps rely on that, since
 * ParseAddressList drops parse errors and the headers are put together without looking for line
 * breaks again. Addresses go from typed text through ParseAddresses and MailAddressProblem to the
 * To and Cc headers, and by the same parser to the envelope. Text that is not plain ASCII is
 * encoded: headers as encoded words, the body as quoted-printable, the attachment as base64.
 */
#include "output/mail/MimeMessage.h"

#include "app/util/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>

namespace quarvo::mail {

namespace {

const QByteArray Crlf = QByteArrayLiteral("\r\n");

bool hasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// Control characters, tab included, count as not plain, so they end up encoded rather than raw in
// a header.
bool isPlainAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

// A display name as a quoted string or encoded words.
QByteArray displayName(const QString& name) {
    // A long name could not be folded inside its quotes.
    if (!isPlainAscii(name) || name.size() > 60) return EncodedWords(name);
    // Backslashes are doubled first; the other way round, the backslash put before each quote
    // would be doubled too.
    QString quoted = name;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + quoted.toLatin1() + '"';
}

// One address per line. The blank after the line break marks a continuation; without it the next
// address would be read as a new header.
QByteArray addressHeader(const QList<MailAddress>& list) {
    QByteArray out;
    for (const MailAddress& a : list) {
        if (!out.isEmpty()) out += ",\r\n ";
        if (a.name.isEmpty())
            out += a.address.toUtf8();
        else
            out += displayName(a.name) + " <" + a.address.toUtf8() + '>';
    }
    return out;
}

// The subject as it is when plain ASCII whose words fit a header line; else in encoded words,
// which can be folded anywhere.
QByteArray subjectText(const QString& subject) {
    // "Subject: " takes 9 characters, so a first word of 66 ends at 75, within the 78 of
    // foldedHeader. A longer word has no blank to fold at and forces encoded words.
    bool fits = isPlainAscii(subject);
    for (const QString& word : subject.split(QLatin1Char(' ')))
        if (word.size() > 66) fits = false;
    return fits ? subject.toUtf8() : EncodedWords(subject);
}

// An unstructured header folded at blanks so that no line passes 78 characters.
QByteArray foldedHeader(const QByteArray& name, const QByteArray& value) {
    QByteArray out = name + ": ";
    // The header's name counts towards the first line, which therefore has less room than the
    // others.
    int lineLength = out.size();
    const QList<QByteArray> words = value.split(' ');
    for (int i = 0; i < words.size(); ++i) {
        const QByteArray& w = words.at(i);
        if (i > 0) {
            // At length 70 a word of 7 still fits (70 + 1 + 7 = 78); one of 8 moves to a new line,
            // which then counts 1 + 8 = 9.
            if (lineLength + 1 + w.size() > 78) {
                out += "\r\n ";
                lineLength = 1;
            } else {
                out += ' ';
                ++lineLength;
            }
        }
        out += w;
        lineLength += w.size();
    }
    return out + Crlf;
}

QByteArray rfc5322Date(const QDateTime& at) {
    // Fixed English names: the system locale must not leak into the header.
    const QLocale c = QLocale::c();
    // Minutes from UTC, with the sign taken apart so that both numbers are padded as positives:
    // -12600 seconds give -210 minutes, then 3 and 30, written "-0330".
    const int offset = at.offsetFromUtc() / 60;
    const QChar sign = offset < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int abs = offset < 0 ? -offset : offset;
    return (c.toString(at, QStringLiteral("ddd, d MMM yyyy hh:mm:ss ")) + sign +
            QStringLiteral("%1%2")
                .arg(abs / 60, 2, 10, QLatin1Char('0'))
                .arg(abs % 60, 2, 10, QLatin1Char('0')))
        .toLatin1();
}

QByteArray quotedPrintable(const QByteArray& text) {
    QByteArray out;
    int lineLength = 0;
    // A piece is never split, so an escape such as "=C3" stays on one line. Content stops at 75
    // characters, which leaves room for the "=" of the soft break within the limit of 76.
    auto put = [&](const QByteArray& piece) {
        if (lineLength + piece.size() > 75) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
    };
    for (int i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text.at(i));
        // A real line break passes through unencoded and starts the count again. Only the pair
        // counts as one; a lone CR or LF would be escaped, which is why WriteMime evens out the
        // breaks first.
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            out += Crlf;
            lineLength = 0;
            ++i;
            continue;
        }
        // A blank at the end of a line may be stripped on the way, so it is written as "=20";
        // blanks inside a line stay as they are.
        const bool lineEnd = i + 1 == text.size() || text.at(i + 1) == '\r';
        const bool plain = (c >= 33 && c <= 126 && c != '=') || (c == ' ' && !lineEnd);
        if (plain)
            put(QByteArray(1, static_cast<char>(c)));
        else
            put(QByteArray("=") + QByteArray::number(c, 16).rightJustified(2, '0').toUpper());
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Room for two bytes of line break per full line plus two for a shorter last one: 100 bytes
    // give 136 characters, in lines of 76 and 60, and 140 bytes in all.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (int i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + Crlf;
    return out;
}

QByteArray contentTypeOf(const QString& fileName) {
    // Only the last suffix counts, in upper or lower case; an unknown or missing one falls to the
    // general binary type.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf")) return "application/pdf";
    if (suffix == QLatin1String("txt")) return "text/plain";
    if (suffix == QLatin1String("xml")) return "application/xml";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "image/jpeg";
    if (suffix == QLatin1String("png")) return "image/png";
    return "application/octet-stream";
}

// The file name parameters: a plain one when it is ASCII, else RFC 2231 beside encoded words
// (older readers only know the latter).
QByteArray fileNameParams(const QString& fileName) {
    // Quotes and backslashes are excluded because the name goes between quotes without escaping.
    if (isPlainAscii(fileName) && !fileName.contains(QLatin1Char('"')) &&
        !fileName.contains(QLatin1Char('\\')))
        return "; filename=\"" + fileName.toLatin1() + '"';
    // Each byte of the UTF-8 form that needs it is percent-encoded: "è.pdf" becomes "%C3%A8.pdf".
    return "; filename*=UTF-8''" + QUrl::toPercentEncoding(fileName);
}

QByteArray nameParam(const QString& fileName) {
    if (isPlainAscii(fileName) && !fileName.contains(QLatin1Char('"')) &&
        !fileName.contains(QLatin1Char('\\')))
        return "; name=\"" + fileName.toLatin1() + '"';
    // The folds between encoded words become single blanks, so the quoted value stays on one line.
    return "; name=\"" + EncodeHeaderText(fileName).replace("\r\n ", " ") + '"';
}

QByteArray domainOf(const QString& address) {
    const int at = address.lastIndexOf(QLatin1Char('@'));
    const QString host = at >= 0 ? address.mid(at + 1) : QString();
    // Without a host, as in an unsent message that has no sender yet, the Message-ID still needs
    // something after its at sign.
    return host.isEmpty() ? QByteArray("localhost") : host.toUtf8();
}

} // namespace

namespace {

bool isAtext(QChar c) {
    const ushort u = c.unicode();
    // Tested before the cast to char below, which would cut U+0121 down to 0x21 and take it for
    // "!".
    if (u >= 0x80) return false;
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
    return QByteArrayView("!#$%&'*+/=?^_`{|}~-").contains(static_cast<char>(u));
}

} // namespace

// Returns an empty text for a good address. `normalised` may be null and is written only on
// success, so after a problem the caller's text is unchanged.
QString MailAddressProblem(const QString& address, QString* normalised) {
    if (address.isEmpty()) return QStringLiteral("indirizzo mancante");
    if (address.size() > 254) return QStringLiteral("indirizzo troppo lungo");
    // The last at sign splits the address; an earlier one stays in the local part and is refused
    // there as a character not allowed.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0 || at == address.size() - 1) return QStringLiteral("manca il dominio dopo @");
    if (at == 0) return QStringLiteral("manca il nome prima di @");
    const QString local = address.left(at);
    for (const QChar c : local)
        if (!isAtext(c) && c != QLatin1Char('.'))
            return QStringLiteral("prima di @ sono ammesse solo lettere senza accenti, cifre e . _ - +");
    if (local.startsWith(QLatin1Char('.')) || local.endsWith(QLatin1Char('.')) ||
        local.contains(QStringLiteral("..")))
        return QStringLiteral("punto fuori posto prima di @");
    // A domain in other letters travels in its ASCII form.
    const QString domain = QString::fromLatin1(QUrl::toAce(address.mid(at + 1)));
    // toAce gives an empty text for a domain it cannot convert.
    if (domain.isEmpty()) return QStringLiteral("dominio non valido");
    // The split keeps empty pieces, so a dot at either end or two in a row shows up as an empty
    // label. One label alone is accepted: unlike IsMailAddress, no dot is required.
    for (const QString& label : domain.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) ||
            label.endsWith(QLatin1Char('-')))
            return QStringLiteral("dominio non valido");
        for (const QChar c : label)
            if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-'))
                return QStringLiteral("dominio non valido");
    }
    if (normalised) *normalised = local + QLatin1Char('@') + domain;
    return {};
}

// Walks the text once and cuts it at commas and semicolons outside quotes and angle brackets:
// `"Office, Rome" <a@b>; c@d` gives two addresses, since the first comma is quoted. It is all or
// nothing: one bad address empties the list.
AddressList ParseAddresses(const QString& typed) {
    AddressList out;
    QString current;
    bool quoted = false;
    bool escaped = false;
    bool inAngle = false;
    // The first problem found is kept; later ones do not replace it.
    auto fail = [&](const QString& why) {
        if (out.error.isEmpty()) out.error = why;
    };
    auto flush = [&] {
        const QString part = current.trimmed();
        current.clear();
        // Empty pieces are skipped, so a trailing semicolon or two in a row do no harm.
        if (part.isEmpty()) return;
        MailAddress a;
        const qsizetype lt = part.indexOf(QLatin1Char('<'));
        if (lt >= 0) {
            const qsizetype gt = part.indexOf(QLatin1Char('>'), lt);
            // Text after the closing bracket often means a forgotten separator, so it is refused
            // rather than dropped.
            if (!part.mid(gt + 1).trimmed().isEmpty()) {
                fail(part + QStringLiteral(" (testo dopo >)"));
                return;
            }
            a.address = part.mid(lt + 1, gt - lt - 1).trimmed();
            QString name = part.left(lt).trimmed();
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
                // Takes off the outer quotes and the escapes; displayName puts them back when the
                // header is written.
                name = name.mid(1, name.size() - 2);
                name.replace(QStringLiteral("\\\""), QStringLiteral("\""));
                name.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            } else if (name.contains(QLatin1Char('"'))) {
                fail(part + QStringLiteral(" (virgolette fuori posto)"));
                return;
            }
            a.name = name;
        } else {
            a.address = part;
        }
        QString normal;
        const QString problem = MailAddressProblem(a.address, &normal);
        if (!problem.isEmpty()) {
            fail(part + QStringLiteral(" (") + problem + QLatin1Char(')'));
            return;
        }
        // The checked form replaces the typed one, so headers and envelope both carry the domain
        // in ASCII.
        a.address = normal;
        out.addresses.append(a);
    };
    for (const QChar c : typed) {
        // Inside quotes separators and brackets are plain text. A backslash shields the next
        // character, so an escaped quote does not end the name.
        if (quoted) {
            current += c;
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('"') && !inAngle) {
            quoted = true;
        } else if (c == QLatin1Char('<')) {
            if (inAngle) fail(typed.trimmed() + QStringLiteral(" (< dentro <>)"));
            inAngle = true;
        } else if (c == QLatin1Char('>')) {
            if (!inAngle) fail(typed.trimmed() + QStringLiteral(" (> senza <)"));
            inAngle = false;
        } else if (!inAngle && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            flush();
            // Skips the append below, so the separator does not become part of the next address.
            continue;
        }
        current += c;
    }
    // An open quote or bracket would swallow the addresses after it: the list is refused.
    if (quoted) fail(typed.trimmed() + QStringLiteral(" (virgolette non chiuse)"));
    if (inAngle) fail(typed.trimmed() + QStringLiteral(" (< non chiuso)"));
    // The last address has no separator after it and is taken here, but only while no error
    // stands.
    if (out.error.isEmpty()) flush();
    // A caller that looks only at the addresses gets none, not a list with one silently left out.
    if (!out.error.isEmpty()) out.addresses.clear();
    return out;
}

// Drops the error text: for callers that have already run CheckMessage or can take an empty list
// as the answer.
QList<MailAddress> ParseAddressList(const QString& typed) {
    return ParseAddresses(typed).addresses;
}

// To comes first, then Cc; an address typed in both appears twice.
QStringList EnvelopeRecipients(const MailMessage& message) {
    QStringList out;
    for (const MailAddress& a : ParseAddressList(message.to) + ParseAddressList(message.cc))
        out << a.address;
    return out;
}

QString CheckMessage(const MailMessage& message) {
    // Comes before the parsing: a line break in one of these values would end its header and let
    // the rest be read as further headers.
    if (hasLineBreak(message.from) || hasLineBreak(message.fromName) || hasLineBreak(message.to) ||
        hasLineBreak(message.cc))
        return QStringLiteral("Indirizzo e-mail non valido: contiene un ritorno a capo !");
    if (hasLineBreak(message.subject))
        return QStringLiteral("Oggetto non valido: contiene un ritorno a capo !");
    // Only the file name is tested, since the folder is not written into the message.
    if (hasLineBreak(QFileInfo(message.attachmentPath).fileName()))
        return QStringLiteral("Nome dell'allegato non valido: contiene un ritorno a capo !");
    for (const QString* list : {&message.from, &message.to, &message.cc}) {
        const AddressList parsed = ParseAddresses(*list);
        if (!parsed.error.isEmpty()) return QStringLiteral("Indirizzo e-mail non valido: ") + parsed.error;
    }
    // The parser accepts a list in the sender field as well, so the limit of one is set here.
    if (ParseAddresses(message.from).addresses.size() > 1)
        return QStringLiteral("Indirizzo e-mail non valido: un solo mittente");
    // A message kept for a later send gets its sender then.
    if (message.from.trimmed().isEmpty() && !message.unsent) return QStringLiteral("Mittente mancante !");
    // A message with only Cc addresses passes. Unsent messages need a recipient too.
    if (EnvelopeRecipients(message).isEmpty()) return QStringLiteral("Destinatario mancante !");
    return {};
}

QByteArray EncodeHeaderText(const QString& text) {
    if (isPlainAscii(text)) return text.toUtf8();
    return EncodedWords(text);
}

QByteArray EncodedWords(const QString& text) {
    // Whole characters per word: 39 bytes of UTF-8 make 52 of base64, so that even the first
    // word fits the line after "Subject: ".
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        // Readers ignore the white space between two encoded words, so the fold adds no blank to
        // the decoded text.
        if (!out.isEmpty()) out += "\r\n ";
        // The frame adds 12 characters to the 52 of base64: 64 for a word, 73 after "Subject: ".
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        QString ch(text.at(i));
        // A character outside the basic plane takes two QChars; converted one by one, neither half
        // would give valid UTF-8.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) ch += text.at(++i);
        const QByteArray bytes = ch.toUtf8();
        // Tested before appending, so a character is not cut: 19 letters "è" make 38 bytes, and
        // the 20th, which would make 40, starts the next word.
        if (chunk.size() + bytes.size() > 39) flush();
        chunk += bytes;
    }
    flush();
    return out;
}

MimeResult WriteMime(const MailMessage& message) {
    MimeResult result;
    result.error = CheckMessage(message);
    if (!result.error.isEmpty()) return result;

    QByteArray attachment;
    const QString attachmentName = QFileInfo(message.attachmentPath).fileName();
    // Read before anything is composed, so an unreadable file ends in an error and no bytes.
    if (!message.attachmentPath.isEmpty()) {
        QFile file(message.attachmentPath);
        if (!file.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("Allegato non leggibile: ") + message.attachmentPath;
            return result;
        }
        attachment = file.readAll();
    }

    // A date set in the message wins over the clock.
    const QDateTime at = message.date.isValid() ? message.date : Clock::now();
    const QByteArray domain = domainOf(message.from.trimmed());
    // Time and a random number in base 36, used both in the Message-ID and in the boundary.
    const QByteArray unique = QByteArray::number(at.toMSecsSinceEpoch(), 36) + '.' +
                              QByteArray::number(QRandomGenerator::global()->generate64(), 36);

    MailAddress sender{message.fromName.trimmed(), message.from.trimmed()};
    QByteArray h;
    h += "Date: " + rfc5322Date(at) + Crlf;
    if (!sender.address.isEmpty()) {
        h += "From: " + addressHeader({sender}) + Crlf;
        h += "Reply-To: " + addressHeader({sender}) + Crlf;
    }
    const QList<MailAddress> to = ParseAddressList(message.to);
    // A header without addresses is left out rather than written empty, as happens to To when only
    // Cc is filled.
    if (!to.isEmpty()) h += "To: " + addressHeader(to) + Crlf;
    const QList<MailAddress> cc = ParseAddressList(message.cc);
    if (!cc.isEmpty()) h += "Cc: " + addressHeader(cc) + Crlf;
    // subjectText may come back folded already; the folds are undone because foldedHeader sets its
    // own, counting from the header's name.
    h += foldedHeader("Subject", subjectText(message.subject).replace("\r\n ", " "));
    h += "Message-ID: <" + unique + '@' + domain + '>' + Crlf;
    // Asks the recipient's mail program for a read receipt to the sender.
    if (!sender.address.isEmpty()) h += "Disposition-Notification-To: " + sender.address.toUtf8() + Crlf;
    h += "X-Priority: 3" + Crlf;
    if (message.unsent) h += "X-Unsent: 1" + Crlf;
    h += "MIME-Version: 1.0" + Crlf;

    QByteArray bodyText = message.body.join(QStringLiteral("\r\n")).toUtf8();
    // All kinds of break are first reduced to "\n" and then widened. Widening at once would turn
    // an existing "\r\n" into "\r\r\n".
    bodyText.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    // Begins with its own headers, so it can either continue the message's header block or stand
    // as the first part of a multipart; the empty line inside it ends the headers in both cases.
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8" + Crlf +
                                "Content-Transfer-Encoding: quoted-printable" + Crlf + Crlf +
                                quotedPrintable(bodyText) + Crlf;

    if (message.attachmentPath.isEmpty()) {
        result.bytes = h + textPart;
        return result;
    }
    // "=_" cannot turn up in the parts: quoted-printable follows "=" with hex digits or a line
    // break, and base64 has no "_".
    const QByteArray boundary = "=_quarvo_" + unique;
    h += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + Crlf + Crlf;
    h += "This is a multi-part message in MIME format." + Crlf;
    h += "--" + boundary + Crlf + textPart;
    h += "--" + boundary + Crlf;
    h += "Content-Type: " + contentTypeOf(attachmentName) + nameParam(attachmentName) + Crlf;
    h += "Content-Transfer-Encoding: base64" + Crlf;
    h += "Content-Disposition: attachment" + fileNameParams(attachmentName) + Crlf + Crlf;
    // An empty file adds no lines; the part then has headers only.
    h += base64Lines(attachment);
    // The two dashes at the end mark the last boundary; without them a reader would expect another
    // part.
    h += "--" + boundary + "--" + Crlf;
    result.bytes = h;
    return result;
}

} // namespace quarvo::mail
