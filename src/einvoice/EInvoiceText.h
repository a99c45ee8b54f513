#pragma once

// Text treatments that make values fit for the e-invoice XML (part of TDM_EFATT). The writers
// take plain text and pass every value through exactly one of these, so a caller never escapes.

#include "app/db/Decimal.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quarvo {

// The text as an e-invoice can hold it (the schema takes Latin-1 only): control characters and
// non-characters removed (tab and line breaks kept), typographic punctuation in its plain form
// (quotes, dashes, ellipsis, special blanks), letters of other alphabets in their Latin
// transliteration. Latin-1 and the euro sign pass unchanged (the escaping knows them); a
// character with no Latin form stays, for UnwritableCharacterIn to name. Every escaping below
// starts with it.
QString EInvoicePlainText(const QString& text);

// XmlEscape: markup characters and a few symbols become character references ("&" first, so
// nothing is escaped twice), the Italian accented vowels become the letter and an apostrophe,
// the euro sign "EU". The apostrophe and other characters pass unchanged.
QString XmlEscape(const QString& text);
// NormalizeNameText: every "&" becomes "E", then XmlEscape.
QString NormalizeNameText(const QString& text);

// XmlEscape cut so that the text it stands for has at most `maxChars` characters (a reference
// counts one, an accented vowel two); a character reference or a surrogate pair is never split.
QString xmlEscapeLimited(const QString& text, int maxChars);
// Only what would break the markup ("&", "<", ">"): for values such as codes, dates and amounts,
// which keep their bytes whenever they were already fit for the XML.
QString escapeMarkup(const QString& text);

// FlattenLineBreaks: every CR LF, then LF CR, then LF, then CR becomes one blank.
QString FlattenLineBreaks(const QString& text);
// FormatAmount: fixed-point with `decimals` decimals, "." as separator, no thousands separator.
QString FormatAmount(const Decimal& value, int decimals);
// StripApostrophes: the text without any "'".
QString StripApostrophes(const QString& text);

// A character of the file's text that the schema cannot take, and where it stands.
struct UnwritableCharacter {
    QString field;      // the element that holds it
    QString lineNumber; // NumeroLinea of the detail line that holds it, when in one
    char32_t character = 0;
};
// The first such character of the file's lines (outside Latin-1, or a control character).
std::optional<UnwritableCharacter> UnwritableCharacterIn(const QStringList& lines);
// The refusal told to the operator: the document, the field and the character.
QString UnwritableCharacterText(const UnwritableCharacter& c, const QString& documentIds);

// The element a line of the file opens ("Descrizione" for "  <Descrizione>...</Descrizione>"),
// and the value a leaf line holds; empty when the line opens none.
QString EInvoiceLineElement(const QString& line);
QString EInvoiceLineValue(const QString& line);

} // namespace quarvo
