#pragma once

// Text treatments that make values fit for the e-invoice XML (part of TDM_EFATT). The writers
// take plain text and pass every value through exactly one of these, so a caller never escapes.

#include "app/db/Decimal.h"

#include <QString>

namespace quarvo {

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

} // namespace quarvo
