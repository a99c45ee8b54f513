#pragma once

#include "app/db/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace quarvo {

// Text and number helpers shared by every subsystem: fixed widths for printouts and files,
// quoting for SQL texts, Italian number notation and amounts in words, short code texts and
// the fixed-width keys of notes and PDF files. Positions in the comments count from 1.

// ---- width and filling (none changes its argument) ----
QString Spaces(int n);
QString PadLeftChar(const QString& text, int n, QChar c);
QString PadRightChar(const QString& text, int n, QChar c);
QString ZeroPadLeft(const QString& text, int n);
// Digits of the number with blanks in front up to n; a longer number is not cut.
QString IntToSpacePad(std::int64_t value, int n);
// IntToSpacePad with every blank turned into "0" (-5 in 4 gives "00-5").
QString IntToZeroPad(std::int64_t value, int n);
// Exactly n characters: cut or filled with blanks behind.
QString FitWidthLeft(const QString& text, int n);
// Trimmed; too long gives "*" and the first n-1 characters; short gets blanks in front.
QString FitWidthRight(const QString& text, int n);
// Centred in n, the odd blank on the left; n or more characters give the first n.
QString CenterText(const QString& text, int n);
// From position p to the end when p is below the length, else the whole text.
QString CopyFrom(const QString& text, int p);

// ---- wrapping ----
// Trims `text`, then cuts it after the last blank at or before position n (the blank stays,
// n becomes that position) or, without such a blank, to n characters. A text not longer than n
// stays whole and n becomes its length. False for an empty text or n <= 0.
bool CutAtBlank(QString& text, int& n);
// The trimmed text broken into lines of at most n characters, at blanks where possible;
// a longer word is split. No character is lost or taken twice.
QStringList WrapToLines(const QString& text, int n);

// ---- quoting and escaping ----
// Every double quote doubled, for the double-quoted literals of SQL texts.
QString EscapeDoubleQuotes(const QString& text);
// "ab" gives "a","b" (each character double-quoted, joined by commas).
QString CharsToQuotedList(const QString& text);
// A text of a server's (a web service, a mail server) as a message or a log quotes it: control
// characters, the line and paragraph separators and the marks that set the direction of text
// shown as escapes, "\r", "\n", "\t", "\xNN" ("\uNNNN" beyond 0xFF), so that nothing a server
// sends breaks a line, moves the cursor or turns the rest of the message around.
QString QuotedServerText(const QString& text);
// Every blank replaced by "~~" (one command-line argument of the sibling output program).
QString SpacesToTildes(const QString& text);
// `set` lists the characters of the set.
QString StripCharsInSet(const QString& text, const QString& set);
bool FindCharInSet(const QString& text, const QString& set, QChar& found);

// ---- character and digit tests ----
bool IsDigitsOnly(const QString& text);
// False with `bad` the first non-digit (a blank for an empty text).
bool AllDigitsOrBadChar(const QString& text, QChar& bad);
bool IsVowel(QChar c);
// Page Up/Down and the arrow keys (Qt key codes).
bool IsNavigationKey(int key);

// ---- hexadecimal ----
// Only "0123456789ABCDEF" are digits: any other character counts as 0.
std::uint8_t HexPairToByte(const QString& text);
// Two characters per byte; an odd last character is read with a 0 behind it.
QByteArray HexToBytes(const QString& text);

// ---- numbers as text ----
// Thousands "." and decimals "," with `decimals` places (rounded half away from zero),
// blanks in front up to `width`: 1234.5, 10, 2 gives "  1.234,50". Never cut.
QString FormatNumberIt(const Decimal& value, int width, int decimals);
// Shortest decimal text with "." ("0.0" for zero).
QString FloatToTextOrZero(const Decimal& value);
QString FloatToTextOrZero(double value);
// Shortest decimal text with "." for numbers in SQL texts.
QString FloatToDotText(const Decimal& value);
QString FloatToDotText(double value);
// The whole number in Italian words in capitals ("" for 0). More than 12 digits shows
// ">Errore conversione numerica in lettere !" and gives "". A negative number gets "MENO" in front.
QString NumberToWordsIt(std::int64_t value);
// The whole part of an amount in words.
QString NumberToWordsIt(const Decimal& value);

// ---- short texts of codes ----
bool ApprovvigionamentoText(const QString& code, QString& text);
bool CliForKindText(const QString& code, QString& text);
void FillApprovvPA(QStringList& list);
void FillApprovvPAG(QStringList& list);
void FillApprovvG(QStringList& list);
// Insert and modify are refused in the pick-only (3) and view-only (6) modes.
bool ListModeAllowsEdit(int mode);
// The ten hints of a record navigator bar, in button order.
QStringList NavigatorHintsIt();
Decimal KeepLineAmount(const Decimal& value);
// A single blank for a text that is empty once trimmed.
QString BlankIfEmpty(const QString& text);
// The text without its trailing blanks (the padding of CHAR columns); other whitespace stays.
QString rtrim(const QString& text);
// The text without any trailing whitespace (blanks, tabs, line ends).
QString rtrimWhitespace(const QString& text);

// ---- keys and coded texts ----
// 68 characters: tipo (4), c_clifor (20), n_documento (32), ddmmyy (6), line (6), all
// zero-filled in front; a longer part is not cut.
QString BuildDocLineKey(const QString& tipo, const QString& cClifor, const QString& nDocumento, int line,
                        const QDate& date);
QString BuildFdordNoteKey(const QString& tipo, const QString& cClifor, const QString& nDocumento, int line,
                          const QDate& date);
QString BuildFpproduzNoteKey(const QString& tipo, const QString& cClifor, const QString& nDocumento, int line,
                             const QDate& date);
// Document part of a PDF file name: tipo (3), c_clifor (16), ddmmyyyy (8), number (10),
// each trimmed and filled with "_" in front.
QString PdfDocKey(const QString& tipo, const QString& cClifor, const QString& nDocumento, const QDate& date);

struct PipedKeyValue {
    QString a;
    QString b;
    QString c;
    QDate date;
    int integer = 0;
    QString rest; // "name=number"
};
// A|B|C|dd/mm/yyyy|integer|name=number
QString BuildPipedKeyValue(const QString& a, const QString& b, const QString& c, const QDate& date,
                           int integer, const QString& name, const Decimal& number);
// False when a part is missing, or the date or the integer does not convert.
bool ParsePipedKeyValue(const QString& line, PipedKeyValue& out);

// "TD" + two digits for a number above 0.
bool SdiTipoDocCode(int number, QString& code);
// The number of "TDnn"; true when it is above 0.
bool ParseSdiTipoDocCode(const QString& code, int& number);

} // namespace quarvo
