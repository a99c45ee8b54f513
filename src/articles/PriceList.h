#pragma once

// The article master printed or exported as a price list: the rows and heading of the export
// grid, the text-mode price list of one price class (TART2Cpr on the page model of the text
// prints: page length, margins, start and stop strings, a heading per page), the text print of a
// code range, and the checks of the print-parameters dialog. No widgets: the forms call these.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"
#include "app/records/ArticleRecords.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;
class ArticleTextSink;

// ---- export grid ----

// " select * from FART2 where 1 = 1 " ordered by code.
[[nodiscard]] QString ExportListinoSql();
// ">> " + the firm's one-line heading + " - LISTINO ARTICOLI - DATA: " + dd.mm.yyyy + " .::. " +
// the program's credit line.
[[nodiscard]] QString ExportListinoCaption(DataModule& dm, const QDate& today);

// ---- text price list ----

// Net price of the article in the price class: PZ_IMPONIBILE less the class's two discounts
// (A1/A2 ... D1/D2; none for another letter), rounded up from nine tenths to a whole number.
[[nodiscard]] std::int64_t PriceListNetPrice(const records::TFART2Record& article, QChar letter);

// The text price list (TART2Cpr). Init opens the output, each PrintDetail one article line
// (with the page heading when a page starts), EndPrint the stop string and the close.
class PriceListTextPrint {
public:
    PriceListTextPrint(DataModule& dm, std::unique_ptr<ArticleTextSink> sink);
    ~PriceListTextPrint();

    // Start and stop strings (chr(15) and chr(18) for the list). False, with errorText(), when
    // the output cannot be opened.
    bool Init(const QByteArray& strStart, const QByteArray& strStop);
    void SetListino(QChar letter) { listLetter_ = letter; }
    bool PrintDetail(const records::TFART2Record& article);
    bool EndPrint();

    // Set when opening, writing or closing the output failed (the loop stops on it).
    bool TextPrintError() const { return !error_.isEmpty(); }
    const QString& errorText() const { return error_; }

    int PageLength = 72;
    int TopMargin = 3;
    int BottomMargin = 5;
    int PageNumber = 0;
    int LinesOnPage = 0;
    QDate Today;

private:
    bool newPage();
    void writeLine(const QString& text);
    void writeBytes(const QByteArray& bytes);

    DataModule& dm_;
    std::unique_ptr<ArticleTextSink> sink_;
    QByteArray strStart_, strStop_;
    QString heading_;
    QChar listLetter_ = QLatin1Char('A');
    bool firstPage_ = true;
    bool pageOpen_ = false;
    bool opened_ = false;
    QString error_;
};

// The text price list of every article that passes the article-list filter, ordered by code or
// by description, for the price class. False with the error text when the print failed. Throws
// db::DbError when the articles cannot be read.
bool PrintListinoTesto(DataModule& dm, bool byCode, QChar letter, QString& errorText);

// The range print: the articles whose code lies between `from` and `to` + "z" (every code up to
// the upper bound when `from` is empty), of the class when one is given; answers the articles.
// Throws db::DbError.
[[nodiscard]] std::vector<records::TFART2Record> ArticoliInRange(DataModule& dm, const QString& from,
                                                                 const QString& to,
                                                                 const QString& productClass, bool byCode);
// Prints the articles with price class "A". False, with the error text, when the print failed;
// no article: "Niente da stampare", false, nothing printed.
bool StampaArticoli(DataModule& dm, const std::vector<records::TFART2Record>& articles, QString& errorText);

// ---- print parameters (TFmenuprn) ----

struct PriceListParams {
    int kind = 1; // 1 article list, 2 price list
    QString from, to, single;
    QString typesCondition; // "*" every type, else "\"A\",\"B\""
    bool shortDescription = true;
    bool byCode = true;
    QString customer;
    Decimal discount1, discount2, discount3;
    bool generatedListOnly = false; // "Con listino generato", else "Tutti"
    enum class Format { A4, A4Preview, Text } format = Format::A4Preview;
    int linesPerSheet = 72;
};

// An item of the types list: "code-description".
struct TypeItem {
    QString text;
    bool checked = true;
};
// The type items of the generic table "TPARTICOLI": trimmed code, "-", trimmed description.
// Throws db::DbError.
[[nodiscard]] QStringList PriceListTypeItems(DataModule& dm);
// The checked types as a condition text: "*" when all are checked, nullopt when none is.
[[nodiscard]] std::optional<QString> TypesCondition(const std::vector<TypeItem>& items);
// A typed discount ("0.0", "5", "5,5"); nullopt when not a number.
[[nodiscard]] std::optional<Decimal> ParseDiscount(const QString& text);
// A single code goes into both bounds; an empty lower bound becomes a blank, an empty upper one
// "z".
void NormalizeRange(PriceListParams& params);

} // namespace quarvo
