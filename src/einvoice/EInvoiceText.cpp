#include "einvoice/EInvoiceText.h"

#include <limits>

namespace quarvo {

namespace {

// The replacement of one character and the number of characters it stands for once parsed;
// an empty replacement keeps the character.
struct Replacement {
    const char* text = nullptr;
    int parsedLength = 1;
};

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
    case u'\u20AC':
        return {"EU", 2};
    default:
        return {};
    }
}

} // namespace

QString xmlEscapeLimited(const QString& text, int maxChars) {
    QString out;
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
        if (parsed + 1 > maxChars) break;
        out += c;
        if (pair) out += text.at(++i);
        ++parsed;
    }
    return out;
}

QString XmlEscape(const QString& text) {
    return xmlEscapeLimited(text, std::numeric_limits<int>::max());
}

QString NormalizeNameText(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('&'), QLatin1Char('E'));
    return XmlEscape(t);
}

QString escapeMarkup(const QString& text) {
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

QString FlattenLineBreaks(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t;
}

QString FormatAmount(const Decimal& value, int decimals) {
    return value.toString(decimals).trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
}

QString StripApostrophes(const QString& text) {
    QString t = text;
    return t.remove(QLatin1Char('\''));
}

} // namespace quarvo
