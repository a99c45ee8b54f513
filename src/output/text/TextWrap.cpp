/*
 * Splits texts into pieces that fit a column width, preferring to break at blanks. WrapFieldText
 * returns a fitting text as it is and otherwise joins the pieces with "|", a form that TakeToken
 * can take apart again. WordWrapHead and WordWrapTail instead divide a text into a first line and
 * the remainder.
 */
#include "output/text/TextWrap.h"

#include <QRegularExpression>

namespace quarvo::text {

// Consumes text from the front: "A|B|" gives "A", then "B", then false. Two separators in a row
// give an empty token, while a remainder of blanks ends the loop with token untouched.
bool TakeToken(QChar separator, QString& text, QString& token) {
    if (text.trimmed().isEmpty()) return false;
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        token = text;
        text.clear();
    } else {
        token = text.left(at);
        text.remove(0, at + 1);
    }
    return true;
}

int CharCount(const QString& text, QChar c) {
    return static_cast<int>(text.count(c));
}

bool CutWrapLine(QString& text, int n, QString& piece) {
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead) == QLatin1Char(' '))
        ++lead;
    text.remove(0, lead);
    if (text.trimmed().isEmpty()) return false;
    // At least one character is taken each time, otherwise the loop in WrapTextLines would not
    // end.
    if (n < 1) n = 1;
    if (text.size() > n) {
        // The search starts at n itself, so a word ending exactly at the width stays whole: "alfa
        // beta gamma" with n = 9 gives "alfa beta" and leaves "gamma".
        const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), n);
        if (blank > 0) {
            piece = text.left(blank);
            text.remove(0, blank + 1);
        } else {
            // A word longer than the width has no blank to break at and is cut.
            piece = text.left(n);
            text.remove(0, n);
        }
    } else {
        piece = text;
        text.clear();
    }
    return true;
}

QString WrapTextLines(const QString& text, int n, QChar separator, int& count) {
    count = 0;
    QString result;
    // The pair comes first so that "\r\n" counts as one line end.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    for (QString line : text.split(lineEnd)) {
        QString piece;
        // An empty or blank line yields no piece, so it disappears from the result and from count.
        while (CutWrapLine(line, n, piece)) {
            result += piece + separator;
            ++count;
        }
    }
    return result;
}

QString WrapFieldText(const QString& text, int width) {
    const QString t = text.trimmed();
    if (t.size() <= width && !t.contains(QLatin1Char('\n'))) return t;
    int count = 0;
    QString pieces = WrapTextLines(text, width, QLatin1Char('|'), count);
    // A single piece carries no separator: "a" with width 0 is wrapped as "a|" and returned as
    // "a".
    if (count == 1) pieces.chop(1);
    return pieces;
}

QString WordWrapHead(int width, const QString& text) {
    if (text.size() <= width) return text;
    if (width < 1) return QString();
    if (text.at(width) == QLatin1Char(' ')) return text.left(width);
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), width - 1);
    // The blank stays at the end of the head: "alfa beta" with width 6 gives "alfa " here and
    // "beta" as the tail.
    if (blank >= 0) return text.left(blank + 1);
    return text.left(width);
}

QString WordWrapTail(int width, const QString& text) {
    const QString head = WordWrapHead(width, text);
    if (head.size() >= text.size()) return QString();
    QString rest = text.mid(head.size());
    // Needed when the break fell on a blank just past the width: with width 4 the rest of "alfa
    // beta" is " beta".
    if (rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);
    return rest;
}

} // namespace quarvo::text
