/*
 * Prepares text for the e-invoice XML in two stages and checks the finished lines at the end.
 * EInvoicePlainText first reduces a text to Latin-1 plus the euro sign where it can; the escapers
 * call it themselves and then replace what the markup or the format does not take. A character
 * that survives both stages is found later by UnwritableCharacterIn, which reads whole lines of
 * the file and relies on each leaf element standing on one line. The functions hold no state
 * between calls except the transliterator and its answers, which a mutex guards.
 */
#include "einvoice/EInvoiceText.h"

#include <QHash>

#include <unicode/utrans.h>

#include <algorithm>
#include <limits>
#include <mutex>

namespace quarvo {

namespace {

// The replacement of one character and the number of characters it stands for once parsed;
// an empty replacement keeps the character.
struct Replacement {
    const char* text = nullptr;
    // Counted against the limit of xmlEscapeLimited: "&amp;" takes five places in the file but
    // parses to one character, while "A'" stays two.
    int parsedLength = 1;
};

// Looks at one UTF-16 unit at a time, so either half of a surrogate pair falls to the default and
// the caller has to keep the two together. Each source character is replaced once and the result
// is not looked at again, which is why the "&" of a new reference is not escaped in turn.
Replacement replacementOf(char16_t c) {
    switch (c) {
    case u'&':
        return {"&amp;"};
    case u'<':
        return {"&lt;"};
    case u'>':
        return {"&gt;"};
    case u'"':
        return {"&quot;"};
    case u'\\':
        return {"&#92;"};
    case u'|':
        return {"&#124;"};
    case u'\u00A3':
        return {"&#163;"}; // pound sign
    case u'$':
        return {"&#36;"};
    case u'%':
        return {"&#37;"};
    case u'/':
        return {"&#47;"};
    case u'^':
        return {"&#94;"};
    case u'@':
        return {"&#64;"};
    case u'\u00B0':
        return {"&#176;"}; // degree sign
    case u'\u00A7':
        return {"&#167;"}; // section sign
    case u'`':
        return {"&#96;"};
    case u'~':
        return {"&#126;"};
    case u'\u00C7':
        return {"&#199;"};
    case u'\u00E7':
        return {"&#231;"};
    case u'\u00C0':
        return {"A'", 2};
    case u'\u00E0':
        return {"a'", 2};
    case u'\u00C8':
        return {"E'", 2};
    case u'\u00E8':
        return {"e'", 2};
    // Grave and acute E give the same text, so the accent cannot be recovered from the file.
    // Accented letters without a case here, such as U+00E1, are kept as they are.
    case u'\u00C9':
        return {"E'", 2};
    case u'\u00E9':
        return {"e'", 2};
    case u'\u00CC':
        return {"I'", 2};
    case u'\u00EC':
        return {"i'", 2};
    case u'\u00D2':
        return {"O'", 2};
    case u'\u00F2':
        return {"o'", 2};
    case u'\u00D9':
        return {"U'", 2};
    case u'\u00F9':
        return {"u'", 2};
    // The one character above Latin-1 handled here; EInvoicePlainText lets it through for this
    // case.
    case u'\u20AC':
        return {"EU", 2};
    default:
        return {};
    }
}

bool isLatin1(char32_t c) {
    return c <= 0xFF;
}

// Characters no XML file may hold (and the schema's Latin-1 has no use for): control characters
// but tab and line breaks, and the non-characters.
bool isForbidden(char32_t c) {
    // Surrogates count as forbidden because callers join a valid pair into one code point before
    // asking; what still lies in that range is an unpaired half.
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF ||
           (c >= 0xD800 && c <= 0xDFFF);
}

// The plain form of the punctuation a word processor puts in a text; nullopt for another
// character.
std::optional<QLatin1String> plainPunctuation(char32_t c) {
    // Any value ends the choice in EInvoicePlainText; nullopt sends the character on to the
    // Latin-1 test and then to transliteration. U+00A0 and U+00AD are Latin-1 themselves, so this
    // has to be asked before that test.
    switch (c) {
    case 0x2018: // quotation marks and primes
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
    case 0x02BC:
        return QLatin1String("'");
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
        return QLatin1String("\"");
    case 0x2010: // hyphens, dashes, minus, bullets
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
    case 0x2022:
        return QLatin1String("-");
    case 0x2026:
        return QLatin1String("...");
    case 0x00A0: // blanks of fixed or special width
    case 0x2000:
    case 0x2001:
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return QLatin1String(" ");
    case 0x00AD: // invisible: soft hyphen, zero-width characters, byte-order mark
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF:
        return QLatin1String("");
    default:
        return std::nullopt;
    }
}

// ICU's transliteration of one character to plain Latin letters (Greek, Cyrillic, the letters of
// Latin Extended, ...); nullopt when it has none that Latin-1 holds. One transliterator serves the
// program; its answers are kept.
std::optional<QString> latinFormOf(char32_t c) {
    // Held for the whole call, so the cache and the shared transliterator are used by one thread
    // at a time.
    static std::mutex lock;
    static UTransliterator* transliterator = nullptr;
    // Records the attempt, not its success: after a failed opening ICU is not tried again, and
    // characters not yet known get nullopt.
    static bool opened = false;
    static QHash<char32_t, std::optional<QString>> known;
    const std::lock_guard<std::mutex> guard(lock);
    // A stored nullopt is an answer too; it differs from a character not yet asked for, which is
    // absent from the map.
    if (const auto it = known.constFind(c); it != known.constEnd()) return *it;
    if (!opened) {
        opened = true;
        UErrorCode status = U_ZERO_ERROR;
        static const char16_t id[] = u"Any-Latin; Latin-ASCII";
        // Two steps in one: other scripts to Latin letters, then Latin letters to ASCII. The
        // length -1 tells ICU that the id ends with a zero.
        transliterator = utrans_openU(reinterpret_cast<const UChar*>(id), -1, UTRANS_FORWARD, nullptr, 0,
                                      nullptr, &status);
        if (U_FAILURE(status)) transliterator = nullptr;
    }
    std::optional<QString> form;
    if (transliterator) {
        // ICU works in place, so the buffer must hold the result as well as the input. A form
        // longer than 32 units makes the call report an error and leaves the character without a
        // form.
        UChar text[32];
        int32_t length = 0;
        if (c > 0xFFFF) {
            // Splits the code point into its surrogate pair: U+1F600 gives 0xD7C0 + 0x7D = 0xD83D
            // and 0xDC00 | 0x200 = 0xDE00.
            text[length++] = static_cast<UChar>(0xD7C0 + (c >> 10));
            text[length++] = static_cast<UChar>(0xDC00 | (c & 0x3FF));
        } else {
            text[length++] = static_cast<UChar>(c);
        }
        const QString before = QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
        // The end of the range to convert; ICU moves it along with the text, as it does the
        // length.
        int32_t limit = length;
        UErrorCode status = U_ZERO_ERROR;
        utrans_transUChars(transliterator, text, &length, 32, 0, &limit, &status);
        if (U_SUCCESS(status)) {
            const QString after = QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
            const bool plain = std::all_of(after.begin(), after.end(), [](QChar q) {
                return isLatin1(q.unicode()) && !isForbidden(q.unicode());
            });
            // An unchanged text means that ICU had no rule for the character, and a form with a
            // letter outside Latin-1 would only move the problem.
            if (after != before && plain) form = after;
        }
    }
    known.insert(c, form);
    return form;
}

} // namespace

// Takes the characters in a fixed order of tests: forbidden ones go, punctuation becomes plain,
// Latin-1 and the euro stay, the rest is transliterated. Composing comes first so that "e"
// followed by U+0300 is seen as U+00E8, which XmlEscape then writes "e'"; left apart, the mark
// would be handled as a character of its own.
QString EInvoicePlainText(const QString& text) {
    // Nothing to do for the usual text: Latin-1 without control characters.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar q) {
        const char16_t c = q.unicode();
        // The two excluded values are Latin-1, but plainPunctuation changes them, so a text
        // holding one must take the long way.
        return isLatin1(c) && !isForbidden(c) && c != 0xA0 && c != 0xAD;
    });
    if (plain) return text;
    // Accents typed as combining marks become the accented letters the escaping knows.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(composed.size());
    for (qsizetype i = 0; i < composed.size(); ++i) {
        char32_t c = composed.at(i).unicode();
        // An unpaired half is not joined, stays in the surrogate range and is dropped by
        // isForbidden just below.
        if (QChar::isHighSurrogate(c) && i + 1 < composed.size() && composed.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(composed.at(i), composed.at(i + 1));
            ++i;
        }
        if (isForbidden(c)) continue;
        if (const auto p = plainPunctuation(c)) {
            out += *p;
        } else if (isLatin1(c) || c == 0x20AC) {
            // The cast loses nothing: the value is at most 0x20AC here.
            out += QChar(static_cast<char16_t>(c));
        } else if (const auto latin = latinFormOf(c)) {
            out += *latin;
        } else {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

// Measures the limit on the parsed text, not on the bytes of the file. With maxChars 3, "ca"
// followed by U+00E0 uses two places, the accented letter needs two more, and the result is "ca".
// The loop stops at the first character that does not fit, so no later, shorter one slips in after
// a gap. A limit of zero or less gives an empty text.
QString xmlEscapeLimited(const QString& original, int maxChars) {
    const QString text = EInvoicePlainText(original);
    QString out;
    // An eighth more than the text leaves room for some references; it is a guess for speed, and
    // the string still grows when needed.
    out.reserve(text.size() + text.size() / 8);
    int parsed = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const Replacement r = replacementOf(c.unicode());
        if (r.text) {
            if (parsed + r.parsedLength > maxChars) break;
            out += QLatin1String(r.text);
            parsed += r.parsedLength;
            continue;
        }
        // A surrogate pair is one character of the text: kept or dropped whole.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        // A pair costs one place, the same as a single unit, because the schema counts characters.
        if (parsed + 1 > maxChars) break;
        out += c;
        if (pair) out += text.at(++i);
        ++parsed;
    }
    return out;
}

QString XmlEscape(const QString& text) {
    // The largest int as the limit lets cut and uncut text share one loop.
    return xmlEscapeLimited(text, std::numeric_limits<int>::max());
}

// The replacement has to come before the escaping: "A & B" becomes "A E B", whereas afterwards it
// would also hit the references and turn "&lt;" into "Elt;".
QString NormalizeNameText(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('&'), QLatin1Char('E'));
    return XmlEscape(t);
}

// Accented letters keep their accent here. A euro sign also stays, and since it is outside
// Latin-1, UnwritableCharacterIn will report it.
QString escapeMarkup(const QString& original) {
    const QString text = EInvoicePlainText(original);
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The two-character breaks go first; otherwise CR LF would leave two blanks instead of one.
QString FlattenLineBreaks(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t;
}

// Every comma becomes a point, so the result is right only as long as Decimal::toString groups no
// thousands.
QString FormatAmount(const Decimal& value, int decimals) {
    return value.toString(decimals).trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
}

// Belongs before XmlEscape: run after it, this would also remove the apostrophes that stand for
// accents.
QString StripApostrophes(const QString& text) {
    QString t = text;
    return t.remove(QLatin1Char('\''));
}

// The name ends at a blank, a slash or ">", so attributes are left out: a line starting with
// <ns3:FatturaElettronica versione= gives "ns3:FatturaElettronica". Closing tags and processing
// instructions open no element and give an empty text.
QString EInvoiceLineElement(const QString& line) {
    const QString l = line.trimmed();
    if (!l.startsWith(QLatin1Char('<')) || l.startsWith(QLatin1String("</")) ||
        l.startsWith(QLatin1String("<?")))
        return {};
    qsizetype end = 1;
    while (end < l.size() && !l.at(end).isSpace() && l.at(end) != QLatin1Char('/') &&
           l.at(end) != QLatin1Char('>'))
        ++end;
    return l.mid(1, end - 1);
}

// Needs an opening tag without attributes and its closing tag on the same line. For
// "<CAP>00100</CAP>" the 16 characters less 5 and 6 for the tags leave the 5 of the value.
// References in the value are not decoded, and an empty element gives the same answer as a line
// that is no leaf.
QString EInvoiceLineValue(const QString& line) {
    const QString name = EInvoiceLineElement(line);
    if (name.isEmpty()) return {};
    const QString l = line.trimmed();
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const QString close = QLatin1String("</") + name + QLatin1Char('>');
    if (!l.startsWith(open) || !l.endsWith(close)) return {};
    return l.mid(open.size(), l.size() - open.size() - close.size());
}

std::optional<UnwritableCharacter> UnwritableCharacterIn(const QStringList& lines) {
    // Remembered from NumeroLinea until the detail line closes, so a character in the document's
    // other sections is not blamed on the last detail line.
    QString lineNumber;
    // A file holds thousands of lines: only the lines that matter are looked into.
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("<NumeroLinea>")))
            lineNumber = EInvoiceLineValue(line);
        else if (line.contains(QLatin1String("</DettaglioLinee>")))
            lineNumber.clear();
        for (qsizetype i = 0; i < line.size(); ++i) {
            char32_t c = line.at(i).unicode();
            if (isLatin1(c) && !isForbidden(c)) continue;
            // Joined so that the message names the real code point; an unpaired half is reported
            // as it stands.
            if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(line.at(i), line.at(i + 1));
            return UnwritableCharacter{EInvoiceLineElement(line), lineNumber, c};
        }
    }
    return std::nullopt;
}

QString UnwritableCharacterText(const UnwritableCharacter& c, const QString& documentIds) {
    // Padded to at least four hexadecimal digits: 1 gives U+0001, while 0x1F600 keeps its five.
    // Upper-casing is needed because the number is formatted with small letters.
    const QString code =
        QStringLiteral("U+%1").arg(static_cast<uint>(c.character), 4, 16, QLatin1Char('0')).toUpper();
    const char32_t ch = c.character;
    // Characters with nothing to show, or that cannot stand alone in a string, are named by their
    // code only.
    const bool visible = ch >= 0x20 && !(ch >= 0x7F && ch < 0xA0) && !(ch >= 0xD800 && ch <= 0xDFFF) &&
                         ch != 0xFFFE && ch != 0xFFFF;
    const QString shown = visible ? QStringLiteral("\"") + QString::fromUcs4(&c.character, 1) +
                                        QStringLiteral("\" (") + code + QLatin1Char(')')
                                  : QStringLiteral("di controllo ") + code;
    // The field is empty when the line opens no element, for instance the continuation of a text
    // with a line break in it.
    QString where = c.field.isEmpty() ? QStringLiteral("un campo") : QStringLiteral("il campo ") + c.field;
    if (!c.lineNumber.isEmpty()) where += QStringLiteral(" della linea ") + c.lineNumber;
    return QStringLiteral("documento ") + documentIds + QStringLiteral(": ") + where +
           QStringLiteral(" contiene il carattere ") + shown +
           QStringLiteral(", che la fattura elettronica non ammette (solo lettere latine): correggere il "
                          "testo e generare di nuovo la fattura.");
}

} // namespace quarvo
