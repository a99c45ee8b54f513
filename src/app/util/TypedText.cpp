/*
 * Filters control characters from typed text and measures it for a column, in pure functions
 * without shared state.
 */
#include "app/util/TypedText.h"

namespace quarvo {

bool IsUnwantedControl(QChar c, bool multiLine) {
    if (c.category() != QChar::Other_Control) return false;
    return !(multiLine && (c == u'\n' || c == u'\r' || c == u'\t'));
}

QString WithoutControlCharacters(const QString& text, bool multiLine) {
    QString out;
    for (const QChar c : text)
        if (!IsUnwantedControl(c, multiLine)) {
            // Nothing is allocated until a first character is kept.
            if (out.isNull()) out.reserve(text.size());
            out.append(c);
        }
    // Unchanged texts keep their own (shared) data, null or empty as they came.
    return out.size() == text.size() ? text : out;
}

int StoredTextLength(const QString& text) {
    qsizetype n = text.size();
    // Counts back over U+0020 alone: "AB  " gives 2, an all-blank text 0, and a trailing tab still
    // counts.
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return static_cast<int>(n);
}

QString TextTooLongMessage(const QString& caption, int maxLength, int length) {
    return QStringLiteral("%1: al massimo %2 caratteri (ne sono stati scritti %3)")
        .arg(caption)
        .arg(maxLength)
        .arg(length);
}

} // namespace quarvo
