#pragma once

// Cutting texts for fixed-width print fields. A wrapped value is a list of pieces, each ended
// by "|": the print objects write the pieces on consecutive lines at the same column.

#include <QString>

namespace quarvo::text {

// False when the text is blank; else the part before the first separator, removed from the
// text together with the separator (the whole text when there is none).
bool TakeToken(QChar separator, QString& text, QString& token);
int CharCount(const QString& text, QChar c);
// Leading blanks go; false when nothing is left. A text longer than n is cut at its last blank
// within the first n+1 characters (the blank is dropped), else after n characters.
bool CutWrapLine(QString& text, int n, QString& piece);
// Every line (CR LF) cut into pieces of at most n characters, each followed by the separator;
// blank lines give no piece.
QString WrapTextLines(const QString& text, int n, QChar separator, int& count);
// The trimmed text when it fits; else its pieces each ended by "|", without the "|" when there
// is only one.
QString WrapFieldText(const QString& text, int width);
// The part of a name that goes in the first of two fields, and the rest for the second.
QString WordWrapHead(int width, const QString& text);
QString WordWrapTail(int width, const QString& text);

} // namespace quarvo::text
