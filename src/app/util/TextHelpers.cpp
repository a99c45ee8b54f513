/*
 * Pads, cuts, wraps, escapes and converts text for lists, printouts and keys. Most functions are
 * pure: they take a text or number and return a new text, and those that can fail answer false and
 * give their result through a reference. The small padding functions carry the others, so the
 * number formats and the fixed-width keys depend on their rule that a text already wide enough is
 * never cut. Widths count QChar units, and character tests are mostly limited to ASCII.
 */
#include "app/util/TextHelpers.h"

#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"

#include <Qt>

#include <algorithm>

namespace quarvo {

// ---------------------------------------------------------------- width and filling

QString Spaces(int n) {
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

QString PadLeftChar(const QString& text, int n, QChar c) {
    // A longer text comes back whole, so callers that need an exact width must cut it themselves,
    // as FitWidthLeft does.
    if (text.size() >= n) return text;
    return QString(n - text.size(), c) + text;
}

QString PadRightChar(const QString& text, int n, QChar c) {
    if (text.size() >= n) return text;
    return text + QString(n - text.size(), c);
}

QString ZeroPadLeft(const QString& text, int n) {
    return PadLeftChar(text, n, QLatin1Char('0'));
}

QString IntToSpacePad(std::int64_t value, int n) {
    return PadLeftChar(QString::number(value), n, QLatin1Char(' '));
}

QString IntToZeroPad(std::int64_t value, int n) {
    // 42 in six places is "    42" and then "000042". A number with more than n digits keeps them
    // all.
    return IntToSpacePad(value, n).replace(QLatin1Char(' '), QLatin1Char('0'));
}

QString FitWidthLeft(const QString& text, int n) {
    if (n <= 0) return QString();
    // Unlike the padding functions this one cuts, so the result has exactly n characters for a
    // positive n.
    if (text.size() >= n) return text.left(n);
    return PadRightChar(text, n, QLatin1Char(' '));
}

namespace {

// Blanks and control characters at both ends.
QString trimBlanks(const QString& text) {
    // Codes 0 to 32 are removed, and nothing else: a no-break space stays, though
    // QString::trimmed() would take it away.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= 32)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

} // namespace

QString FitWidthRight(const QString& text, int n) {
    const QString t = trimBlanks(text);
    // The star shows that the text did not fit: "123456" in four places becomes "*123", still four
    // wide.
    if (t.size() > n) return n > 0 ? QStringLiteral("*") + t.left(n - 1) : QString();
    return PadLeftChar(t, n, QLatin1Char(' '));
}

QString CenterText(const QString& text, int n) {
    if (text.size() >= n) return n > 0 ? text.left(n) : QString();
    const int d = n - static_cast<int>(text.size());
    // An odd gap puts the extra blank on the left: "AB" in five places gets two blanks before and
    // one after.
    return Spaces(d / 2 + d % 2) + text + Spaces(d / 2);
}

QString CopyFrom(const QString& text, int p) {
    // The position counts from 1: "ABCDE" from 3 gives "CDE". A position below 1 or past the end
    // gives the whole text.
    if (p >= 1 && p < text.size()) return text.mid(p - 1);
    return text;
}

// ---------------------------------------------------------------- wrapping

bool CutAtBlank(QString& text, int& n) {
    // Both arguments are changed: the text becomes its first piece, and n the length of that
    // piece. The text is trimmed even when the answer is false, so n counts from its first
    // character that is not blank.
    text = trimBlanks(text);
    if (text.isEmpty() || n <= 0) return false;
    if (n < text.size()) {
        // The search starts at index n - 1, the last one that fits. "ROSSO SCURO" with n = 8 finds
        // the blank at 5, so n becomes 6 and the text "ROSSO " with its blank.
        const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), n - 1);
        if (blank >= 0) {
            n = static_cast<int>(blank) + 1;
            text = text.left(n);
        } else {
            // One word fills the whole width, so it is cut inside and n stays as it was.
            text = text.left(n);
        }
    } else {
        n = static_cast<int>(text.size());
    }
    return true;
}

QStringList WrapToLines(const QString& text, int n) {
    QStringList lines;
    QString rest = trimBlanks(text);
    if (rest.isEmpty()) return lines;
    // No width means no wrapping: the trimmed text is a single line.
    if (n <= 0) {
        lines << rest;
        return lines;
    }
    qsizetype pos = 0;
    const qsizetype len = rest.size();
    while (pos < len) {
        // Skipping blanks keeps lines from starting with one, and makes sure the character at pos
        // belongs to a word.
        while (pos < len && rest.at(pos) == QLatin1Char(' '))
            ++pos;
        if (pos >= len) break;
        if (len - pos <= n) {
            lines << rest.mid(pos);
            break;
        }
        // A blank right after the width still closes a line whose last word ends exactly there.
        const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), pos + n);
        // The backward search can run past pos into lines already taken, hence the comparison with
        // pos and not with 0. "UNO DUE TRE" at width 7 finds the blank at 7, gives "UNO DUE" and
        // goes on from 8.
        if (blank >= pos) {
            lines << trimBlanks(rest.mid(pos, blank - pos + 1));
            pos = blank + 1;
        } else {
            // A word longer than the width is cut into pieces of n characters; this also moves pos
            // on, so the loop ends.
            lines << rest.mid(pos, n);
            pos += n;
        }
    }
    return lines;
}

// ---------------------------------------------------------------- quoting and escaping

QString EscapeDoubleQuotes(const QString& text) {
    QString out = text;
    // Inner quotes are doubled, but the enclosing ones are left to the caller.
    return out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
}

namespace {

// The characters a server's text is quoted without: control characters; the line and paragraph
// separators, which break a line as a line feed does in many viewers; and the marks, embeddings,
// overrides and isolates of bidirectional text, which reorder what follows them.
bool escapedInServerText(QChar c) {
    switch (c.unicode()) {
    case 0x061C:
    case 0x200E:
    case 0x200F:
    case 0x2028:
    case 0x2029:
    case 0x202A:
    case 0x202B:
    case 0x202C:
    case 0x202D:
    case 0x202E:
    case 0x2066:
    case 0x2067:
    case 0x2068:
    case 0x2069:
        return true;
    default:
        // This category holds codes 0 to 1F and 7F to 9F, so tabs and line ends are escaped too.
        return c.category() == QChar::Other_Control;
    }
}

} // namespace

QString QuotedServerText(const QString& text) {
    // Texts with nothing to escape, the usual case, come back without building a new string.
    if (std::none_of(text.begin(), text.end(), escapedInServerText)) return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (!escapedInServerText(c)) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c.unicode() <= 0xFF
                       ? QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'))
                       : QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
            break;
        }
    }
    return out;
}

QString CharsToQuotedList(const QString& text) {
    QStringList items;
    for (QChar c : text)
        items << QLatin1Char('"') + QString(c) + QLatin1Char('"');
    return items.join(QLatin1Char(','));
}

QString SpacesToTildes(const QString& text) {
    QString out = text;
    // Each blank becomes two characters, so the text grows by one for every blank.
    return out.replace(QLatin1Char(' '), QStringLiteral("~~"));
}

QString StripCharsInSet(const QString& text, const QString& set) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!set.contains(c)) out += c;
    return out;
}

bool FindCharInSet(const QString& text, const QString& set, QChar& found) {
    for (QChar c : text) {
        // The first match in the order of the text wins, not in the order of the set. Without a
        // match `found` keeps its old value.
        if (set.contains(c)) {
            found = c;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- character tests

namespace {
bool isAsciiDigit(QChar c) {
    // QChar::isDigit() would also accept the digits of other scripts, which the codes and numbers
    // checked here must not contain.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

bool IsDigitsOnly(const QString& text) {
    // An empty text is not a number; callers that allow an empty field must test for that first.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!isAsciiDigit(c)) return false;
    return true;
}

bool AllDigitsOrBadChar(const QString& text, QChar& bad) {
    if (text.isEmpty()) {
        // An empty text has no wrong character, so a blank stands in for it. When the answer is
        // true, `bad` is left alone.
        bad = QLatin1Char(' ');
        return false;
    }
    for (QChar c : text) {
        if (!isAsciiDigit(c)) {
            bad = c;
            return false;
        }
    }
    return true;
}

bool IsVowel(QChar c) {
    // Accented vowels are not counted, so "À" answers false.
    switch (c.unicode()) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
        return true;
    default:
        return false;
    }
}

bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- hexadecimal

namespace {
int hexDigit(QChar c) {
    static const QString digits = QStringLiteral("0123456789ABCDEF");
    const qsizetype i = digits.indexOf(c);
    // Only 0-9 and upper-case A-F are found. Anything else counts as 0, so the conversion cannot
    // report bad input.
    return i < 0 ? 0 : static_cast<int>(i);
}
} // namespace

std::uint8_t HexPairToByte(const QString& text) {
    // "1F" gives 1 * 16 + 15 = 31. A missing second character counts as 0, so "A" alone gives 160.
    const int hi = text.size() > 0 ? hexDigit(text.at(0)) : 0;
    const int lo = text.size() > 1 ? hexDigit(text.at(1)) : 0;
    return static_cast<std::uint8_t>(hi * 16 + lo);
}

QByteArray HexToBytes(const QString& text) {
    QByteArray out;
    // With an odd length the last character stands alone and becomes the high half of its byte.
    for (qsizetype i = 0; i < text.size(); i += 2)
        out.append(static_cast<char>(HexPairToByte(text.mid(i, 2))));
    return out;
}

// ---------------------------------------------------------------- numbers as text

QString FormatNumberIt(const Decimal& value, int width, int decimals) {
    // Long text lists format several amounts a row: one pass over the digits, one allocation.
    const QString plain = value.toString(decimals < 0 ? 0 : decimals); // "-1234.50"
    const QChar* p = plain.constData();
    qsizetype n = plain.size();
    // The sign is set aside so that the grouping below counts digits only.
    const bool negative = n > 0 && p[0] == QLatin1Char('-');
    if (negative) {
        ++p;
        --n;
    }
    qsizetype whole = 0;
    while (whole < n && p[whole] != QLatin1Char('.'))
        ++whole;
    QString text;
    text.reserve(n + whole / 3 + 2);
    if (negative) text += QLatin1Char('-');
    for (qsizetype i = 0; i < whole; ++i) {
        // A point goes where a multiple of three digits is left: 1234567 gets one before the 2 and
        // one before the 5. The test on i keeps "123" from starting with a point.
        if (i > 0 && (whole - i) % 3 == 0) text += QLatin1Char('.');
        text += p[i];
    }
    // Without decimals there is no comma either. With two decimals, 1234.50 ends as "1.234,50".
    if (whole + 1 < n) {
        text += QLatin1Char(',');
        text.append(p + whole + 1, n - whole - 1);
    }
    return PadLeftChar(text, width, QLatin1Char(' '));
}

QString FloatToTextOrZero(const Decimal& value) {
    // Zero has a fixed text with a decimal; other values go through FloatToDotText.
    if (value.isZero()) return QStringLiteral("0.0");
    return FloatToDotText(value);
}

QString FloatToTextOrZero(double value) {
    if (value == 0.0) return QStringLiteral("0.0");
    return FloatToDotText(value);
}

QString FloatToDotText(const Decimal& value) {
    return value.normalized().toString();
}

QString FloatToDotText(double value) {
    // The 'f' format avoids an exponent, and the shortest precision writes just the digits needed
    // to read the same double back.
    return QString::number(value, 'f', QLocale::FloatingPointShortest)
        .replace(QLatin1Char(','), QLatin1Char('.'));
}

namespace {

const char* const kUnits[10] = {"", "UNO", "DUE", "TRE", "QUATTRO", "CINQUE", "SEI", "SETTE", "OTTO", "NOVE"};
const char* const kTens[10] = {"",          "DIECI",    "VENTI",    "TRENTA",  "QUARANTA",
                               "CINQUANTA", "SESSANTA", "SETTANTA", "OTTANTA", "NOVANTA"};
const char* const kTeens[10] = {"DIECI",    "UNDICI", "DODICI",      "TREDICI",  "QUATTORDICI",
                                "QUINDICI", "SEDICI", "DICIASSETTE", "DICIOTTO", "DICIANNOVE"};

// One group of three digits; `isUnitsGroup` keeps "UNO" where a group word would say it.
QString groupWords(int h, int t, int u, bool isUnitsGroup) {
    QString w;
    if (h >= 2)
        w += QLatin1String(kUnits[h]) + QLatin1String("CENTO");
    else if (h == 1)
        w += QLatin1String("CENTO");
    if (t == 0) {
        // A group of 001 adds nothing here, because the caller's "MILLE" or "UNMILIONE" already
        // says it. 101000 still keeps its UNO and becomes CENTOUNOMILA. A units digit of 0 adds an
        // empty word.
        if (!(u == 1 && h == 0 && !isUnitsGroup)) w += QLatin1String(kUnits[u]);
    } else if (t == 1) {
        // Ten to nineteen have words of their own, chosen by the units digit.
        w += QLatin1String(kTeens[u]);
    } else {
        QString tens = QLatin1String(kTens[t]);
        // Italian drops the last vowel of the tens before UNO and OTTO: VENTUNO, TRENTOTTO.
        if (u == 1 || u == 8) tens.chop(1);
        w += tens + QLatin1String(kUnits[u]);
    }
    return w;
}

} // namespace

QString NumberToWordsIt(std::int64_t value) {
    constexpr std::int64_t limit = 1000000000000; // 13 digits
    // Tested before the sign is turned, so the smallest 64-bit number, which has no positive
    // counterpart, never reaches -value.
    if (value >= limit || value <= -limit) {
        Messages::info(QStringLiteral(">Errore conversione numerica in lettere !"));
        return QString();
    }
    // Zero has no words here: the caller gets an empty text, the same as for a number out of range
    // but without the message.
    if (value == 0) return QString();
    // No caller passes a negative number; the sign is not lost in words.
    if (value < 0) return QStringLiteral("MENO") + NumberToWordsIt(-value);
    // Twelve digits make four groups of three: thousands of millions, millions, thousands and
    // units. The limit above guarantees that they fit.
    const QString digits = QString::number(value).rightJustified(12, QLatin1Char('0'));
    static const char* const groupOne[3] = {"UNMILIARDO", "UNMILIONE", "MILLE"};
    static const char* const groupMany[3] = {"MILIARDI", "MILIONI", "MILA"};
    QString words;
    for (int g = 0; g < 4; ++g) {
        const QString grp = digits.mid(g * 3, 3);
        const int h = grp.at(0).digitValue();
        const int t = grp.at(1).digitValue();
        const int u = grp.at(2).digitValue();
        words += groupWords(h, t, u, g == 3);
        // 1234567 splits into 000, 001, 234 and 567. The first adds nothing, the second UNMILIONE,
        // the third DUECENTOTRENTAQUATTROMILA, and the last has no group word.
        if (g < 3 && grp != QLatin1String("000"))
            words += QLatin1String(grp == QLatin1String("001") ? groupOne[g] : groupMany[g]);
    }
    return words;
}

QString NumberToWordsIt(const Decimal& value) {
    return NumberToWordsIt(value.toInt64());
}

// ---------------------------------------------------------------- short texts of codes

bool ApprovvigionamentoText(const QString& code, QString& text) {
    const QString c = code.trimmed();
    if (c.isEmpty()) {
        text.clear();
        return false;
    }
    // Only the first character after trimming decides, and it must be upper-case. An empty code
    // clears the text while an unknown one gives "?"; both answer false.
    switch (c.at(0).unicode()) {
    case 'A':
        text = QStringLiteral("ACQUISTO");
        return true;
    case 'E':
        text = QStringLiteral("PROD. EST. C/LAV");
        return true;
    case 'G':
        text = QStringLiteral("GENERICO");
        return true;
    case 'I':
        text = QStringLiteral("DA CLIENTE X C/LAV");
        return true;
    case 'P':
        text = QStringLiteral("PRODUZIONE");
        return true;
    default:
        text = QStringLiteral("?");
        return false;
    }
}

bool CliForKindText(const QString& code, QString& text) {
    text.clear();
    if (code.isEmpty()) return false;
    switch (code.at(0).unicode()) {
    case 'C':
        text = QStringLiteral("CLIENTE");
        return true;
    case 'F':
        text = QStringLiteral("FORNITORE");
        return true;
    case 'I':
        text = QStringLiteral("INTERNO");
        return true;
    // A known kind without a text: the answer is true and the text empty, so callers must go by
    // the answer.
    case 'T':
        return true;
    default:
        return false;
    }
}

void FillApprovvPA(QStringList& list) {
    list = QStringList{QStringLiteral("P"), QStringLiteral("A")};
}
void FillApprovvPAG(QStringList& list) {
    list = QStringList{QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("G")};
}
void FillApprovvG(QStringList& list) {
    list = QStringList{QStringLiteral("G")};
}

bool ListModeAllowsEdit(int mode) {
    return mode != 3 && mode != 6;
}

QStringList NavigatorHintsIt() {
    return {QStringLiteral("Primo record"),  QStringLiteral("Precedente"),
            QStringLiteral("Successivo"),    QStringLiteral("Ultimo record"),
            QStringLiteral("AGGIUNGI  Ins"), QStringLiteral("ELIMINA   CTRL+Canc"),
            QStringLiteral("MODIFICA  F9"),  QStringLiteral("CONFERMA  Ins"),
            QStringLiteral("ANNULLA   ESC"), QStringLiteral("Rileggi archivio")};
}

Decimal KeepLineAmount(const Decimal& value) {
    return value;
}

QString BlankIfEmpty(const QString& text) {
    // A text with something in it comes back as it is, outer blanks included.
    return text.trimmed().isEmpty() ? QStringLiteral(" ") : text;
}

QString rtrim(const QString& text) {
    qsizetype n = text.size();
    // Only the plain blank is removed; tabs and line ends stay, unlike in rtrimWhitespace.
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n);
}

QString rtrimWhitespace(const QString& text) {
    qsizetype n = text.size();
    // Takes away tabs, line ends and Unicode spaces as well.
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

// ---------------------------------------------------------------- keys and coded texts

QString BuildDocLineKey(const QString& tipo, const QString& cClifor, const QString& nDocumento, int line,
                        const QDate& date) {
    // Fixed widths 4, 20, 32, 6 and 6 give a key of 68 characters when no part is longer than its
    // place. The parts have no separator, so a change of width or order would no longer match keys
    // built before.
    return ZeroPadLeft(tipo, 4) + ZeroPadLeft(cClifor, 20) + ZeroPadLeft(nDocumento, 32) +
           ZeroPadLeft(DateToDdMmYy(date), 6) + IntToZeroPad(line, 6);
}

QString BuildFdordNoteKey(const QString& tipo, const QString& cClifor, const QString& nDocumento, int line,
                          const QDate& date) {
    // The prefix keeps these notes apart from the FPPRODUZ ones, since the rest of the key is the
    // same for the same line.
    return QStringLiteral("FDORD") + BuildDocLineKey(tipo, cClifor, nDocumento, line, date);
}

QString BuildFpproduzNoteKey(const QString& tipo, const QString& cClifor, const QString& nDocumento, int line,
                             const QDate& date) {
    return QStringLiteral("FPPRODUZ") + BuildDocLineKey(tipo, cClifor, nDocumento, line, date);
}

QString PdfDocKey(const QString& tipo, const QString& cClifor, const QString& nDocumento, const QDate& date) {
    const QChar u = QLatin1Char('_');
    // The parts take 3, 16, 8 and 10 places. They are trimmed first, so outer blanks do not change
    // the key, and the date loses its slashes to fit in eight.
    return PadLeftChar(tipo.trimmed(), 3, u) + PadLeftChar(cClifor.trimmed(), 16, u) +
           PadLeftChar(DateText(date).remove(QLatin1Char('/')), 8, u) +
           PadLeftChar(nDocumento.trimmed(), 10, u);
}

QString BuildPipedKeyValue(const QString& a, const QString& b, const QString& c, const QDate& date,
                           int integer, const QString& name, const Decimal& number) {
    const QChar bar = QLatin1Char('|');
    // The order of the fields is the one ParsePipedKeyValue reads back by position, so both must
    // change together.
    return a + bar + b + bar + c + bar + DateText(date) + bar + QString::number(integer) + bar + name +
           QLatin1Char('=') + FloatToDotText(number);
}

bool ParsePipedKeyValue(const QString& line, PipedKeyValue& out) {
    const QStringList parts = line.split(QLatin1Char('|'));
    // Six is the least number of parts; more are allowed, because the last field may contain bars
    // itself.
    if (parts.size() < 6) return false;
    const QDate date = QDate::fromString(parts.at(3).trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) return false;
    bool ok = false;
    const int integer = parts.at(4).trimmed().toInt(&ok);
    if (!ok) return false;
    // `out` is written only after every check has passed, so a refused line leaves it as it was.
    out.a = parts.at(0);
    out.b = parts.at(1);
    out.c = parts.at(2);
    out.date = date;
    out.integer = integer;
    // Bars inside the last field were split too and are put back here. The name and the number
    // stay joined as "name=number".
    out.rest = parts.mid(5).join(QLatin1Char('|')).trimmed();
    return true;
}

bool SdiTipoDocCode(int number, QString& code) {
    if (number <= 0) {
        code.clear();
        return false;
    }
    // 1 becomes "TD01" and 24 becomes "TD24".
    code = QStringLiteral("TD") + QString::number(number).rightJustified(2, QLatin1Char('0'));
    return true;
}

bool ParseSdiTipoDocCode(const QString& code, int& number) {
    number = 0;
    if (code.size() != 4 || !code.startsWith(QLatin1String("TD"))) return false;
    bool ok = false;
    const int n = code.mid(2, 2).toInt(&ok);
    number = ok ? n : 0;
    // "TD00" has the right form but is refused, since numbers start from 1.
    return number > 0;
}

} // namespace quarvo
