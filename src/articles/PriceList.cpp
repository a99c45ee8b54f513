/*
 * Turns article rows into price lists: a query and caption for the export grid, and a paged text
 * print. For a text print the rows are read first, then a PriceListTextPrint formats them and
 * passes the bytes to an ArticleTextSink. Init must succeed before the first PrintDetail, which
 * starts pages by itself from the running line count, and EndPrint finishes the output. The first
 * failure text is kept in the print object, stops the loop and reaches the caller. The last
 * functions prepare the values of the print dialog.
 */
#include "articles/PriceList.h"

#include "app/data/DataModule.h"
#include "app/db/ExactFraction.h"
#include "app/shell/FirmData.h"
#include "app/util/Clock.h"
#include "app/util/PrinterCodePages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "articles/PriceListTextOutput.h"

namespace quarvo {

namespace {

// Cuts or pads to exactly the width, so a long text cannot push the columns after it: width 5
// makes "ABCDEFG" into "ABCDE" and "ABC" into "ABC" plus two blanks.
QString fit(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// The program's credit line: product and edition, version, maker.
QString creditLine() {
    const auto& s = Settings();
    QString line = s.ReportCreditText.trimmed() + QStringLiteral(" Vers.") + s.VersionNumber.trimmed();
    if (!s.ReportCreditMaker.trimmed().isEmpty()) line += QLatin1Char(' ') + s.ReportCreditMaker.trimmed();
    return line;
}

records::TFDITTRecord firm(DataModule& dm) {
    records::TFDITTRecord rec;
    LoadDittaRec(dm, rec);
    return rec;
}

// The letter counts in either case. Another letter gives two zero discounts, so the article is
// listed at its full price, only rounded.
std::pair<Decimal, Decimal> classDiscounts(const records::TFART2Record& a, QChar letter) {
    switch (letter.toUpper().unicode()) {
    case 'A':
        return {a.A1, a.A2};
    case 'B':
        return {a.B1, a.B2};
    case 'C':
        return {a.C1, a.C2};
    case 'D':
        return {a.D1, a.D2};
    default:
        return {Decimal(0), Decimal(0)};
    }
}

// The three lines of the heading boxes: 18 blanks, then boxes 5 blanks apart.
QStringList boxHeading() {
    struct Box {
        int width;
        const char16_t* title;
    };
    // The widths here must match those in PrintDetail. The first box's text starts after 18 blanks
    // and a border, which is the detail line's 19 blanks; between two texts stand a border, 5
    // blanks and a border, which are its 7 blanks.
    const Box boxes[] = {
        {12, u"Cod.Articolo"}, {35, u"Descrizione Articolo"}, {1, u"P"}, {12, u"Prezzo Netto"}};
    QString top = blanks(18), middle = blanks(18), bottom = blanks(18);
    bool firstBox = true;
    for (const Box& b : boxes) {
        if (!firstBox) {
            top += blanks(5);
            middle += blanks(5);
            bottom += blanks(5);
        }
        firstBox = false;
        top += u'┌' + QString(b.width, u'─') + u'┐';
        middle += u'│' + fit(QString::fromUtf16(b.title), b.width) + u'│';
        bottom += u'└' + QString(b.width, u'─') + u'┘';
    }
    return {top, middle, bottom};
}

// Loads the whole result into memory before anything is printed, so a failed read cannot leave a
// half-printed list.
std::vector<records::TFART2Record> readArticles(DataModule& dm, const db::SqlFragment& sql) {
    std::vector<records::TFART2Record> out;
    for (const db::Row& row : dm.ReadRows(sql.sql, sql.params)) {
        records::TFART2Record a;
        records::ReadFART2Record(row, a);
        out.push_back(std::move(a));
    }
    return out;
}

// Prints the articles through an initialised print; the error text of the first failure.
bool printAll(PriceListTextPrint& print, const std::vector<records::TFART2Record>& articles,
              QString& errorText) {
    for (const auto& a : articles) {
        if (!print.PrintDetail(a) || print.TextPrintError()) break;
    }
    // EndPrint runs after a break too, so that the output is closed on failure as well. The error
    // text is fetched only afterwards, because closing can be the step that fails.
    const bool ended = print.EndPrint();
    errorText = print.errorText();
    return ended && !print.TextPrintError();
}

} // namespace

// ---- export grid ----

QString ExportListinoSql() {
    return QStringLiteral(" select * from FART2 where 1 = 1  order by CODART");
}

QString ExportListinoCaption(DataModule& dm, const QDate& today) {
    return QStringLiteral(">> ") + BuildHeadingOneLine(firm(dm)).trimmed() +
           QStringLiteral(" - LISTINO ARTICOLI - DATA: ") + today.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" .::. ") + creditLine();
}

// ---- text price list ----

std::int64_t PriceListNetPrice(const records::TFART2Record& article, QChar letter) {
    const auto [first, second] = classDiscounts(article, letter);
    // The whole part of the exact net price plus 0.9: rounded once.
    const ExactFraction net = ExactFraction(article.PZ_IMPONIBILE) * ExactFraction::lessPercent(first) *
                              ExactFraction::lessPercent(second);
    // With a price of 100 and discounts of 10 and 5 percent the net is 85.5; plus 0.9 it is 86.4,
    // cut to 86. A net of 85.1 also gives 86, but 85.05 gives 85.95 and so 85. Rounding between
    // the two discounts could move a price across that limit.
    return (net + Decimal::fromUnits(9, 1)).round(0, Rounding::TowardZero).toInt64();
}

PriceListTextPrint::PriceListTextPrint(DataModule& dm, std::unique_ptr<ArticleTextSink> sink)
    : dm_(dm), sink_(std::move(sink)) {}

// Closes an output that EndPrint did not reach, for example after an exception. No stop string is
// sent, and the close error is dropped because a destructor has no way to hand it back.
PriceListTextPrint::~PriceListTextPrint() {
    if (opened_) (void)sink_->close();
}

bool PriceListTextPrint::Init(const QByteArray& strStart, const QByteArray& strStop) {
    strStart_ = strStart;
    strStop_ = strStop;
    firstPage_ = true;
    pageOpen_ = false;
    PageNumber = 0;
    LinesOnPage = 0;
    error_.clear();
    // A date set by the caller before Init is kept; only an unset one becomes today.
    if (!Today.isValid()) Today = Clock::today();
    heading_ = BuildHeadingTwoLines(firm(dm_));
    // The output's messages are whole ("Errore apertura stampante" and why on a line of its own).
    const QString failure = sink_->open();
    if (!failure.isEmpty()) {
        error_ = failure;
        return false;
    }
    // Set only once the sink is open: writeBytes drops bytes without it, and the destructor and
    // EndPrint close only when it is set.
    opened_ = true;
    return true;
}

void PriceListTextPrint::writeBytes(const QByteArray& bytes) {
    if (!opened_) return;
    const QString failure = sink_->write(bytes);
    // Keeps the first failure, which is nearer to the cause than the ones that follow it. Nothing
    // is thrown; callers notice through error_.
    if (!failure.isEmpty() && error_.isEmpty()) error_ = failure;
}

void PriceListTextPrint::writeLine(const QString& text) {
    // The text printer's own code page.
    writeBytes(text::EncodeForPrinter(text, Settings().TextPrinterCodePage) + "\r\n");
}

bool PriceListTextPrint::newPage() {
    if (firstPage_) {
        // The start string and the page length go out once, before the first page. Later pages
        // begin with a form feed, which ends the page before them.
        writeBytes(strStart_);
        firstPage_ = false;
        // ESC "C" n: the page length in lines.
        writeBytes(QByteArray("\x1b"
                              "C") +
                   static_cast<char>(PageLength));
    } else {
        writeBytes(QByteArray(1, '\f'));
    }
    for (int i = 0; i < TopMargin; ++i)
        writeLine(QString());
    pageOpen_ = true;
    // The count restarts with the blank lines of the top margin, since they take up room on the
    // sheet.
    LinesOnPage = TopMargin;
    ++PageNumber;

    const QString line = fit(heading_, 70) + QStringLiteral("   LISTINO ARTICOLI (") + listLetter_ +
                         QStringLiteral(")  Data: ") + Today.toString(QStringLiteral("dd/MM/yyyy")) +
                         QStringLiteral(" Pag.") + fit(QString::number(PageNumber), 4);
    writeLine(line);
    for (const QString& box : boxHeading())
        writeLine(box);
    // One heading line, three box lines and this blank line make the 5 added below. Changing the
    // heading means changing that number, or the page break moves.
    writeLine(QString());
    // The firm heading holds its own line break.
    LinesOnPage += 5 + static_cast<int>(line.count(QLatin1Char('\n')));
    return error_.isEmpty();
}

bool PriceListTextPrint::PrintDetail(const records::TFART2Record& a) {
    // With 72 lines and a bottom margin of 5, a new page starts once 67 lines are used. A firm
    // heading with one line break takes 3 + 5 + 1 = 9 lines, which leaves 58 articles a page. The
    // first call opens a page whatever the count says.
    if (firstPage_ || LinesOnPage >= PageLength - BottomMargin) {
        if (!newPage()) return false;
    }
    // The code in the width of its heading box, so that the columns stand under their titles.
    const QString line =
        blanks(19) + fit(a.CODART.trimmed(), 12) + blanks(7) + fit(a.DESCART, 35) + blanks(7) +
        fit(a.PRODUZ_PROPRIA.left(1), 1) + blanks(7) +
        QString::number(PriceListNetPrice(a, listLetter_)).rightJustified(12, QLatin1Char(' '));
    writeLine(line);
    ++LinesOnPage;
    return error_.isEmpty();
}

bool PriceListTextPrint::EndPrint() {
    // The stop string must go out before opened_ is cleared, as writeBytes would drop it
    // afterwards. When no article was printed there is no open page, and neither start nor stop
    // string is sent.
    if (pageOpen_) writeBytes(strStop_);
    pageOpen_ = false;
    if (opened_) {
        // Cleared before the close so that the destructor does not close the sink a second time.
        opened_ = false;
        const QString failure = sink_->close();
        if (!failure.isEmpty() && error_.isEmpty()) error_ = failure;
    }
    return error_.isEmpty();
}

bool PrintListinoTesto(DataModule& dm, bool byCode, QChar letter, QString& errorText) {
    db::SqlFragment sql;
    sql.add(QStringLiteral("select * from FART2 where 1 = 1"));
    sql.add(ArticleFilterCondition(ArticleListFilter()));
    sql.add(byCode ? QStringLiteral(" order by CODART") : QStringLiteral(" order by DESCART"));
    // The articles are read before the sink is made, so a database error leaves the printer
    // untouched.
    const auto articles = readArticles(dm, sql);
    PriceListTextPrint print(dm, MakeArticleTextSink());
    if (!print.Init(QByteArray(1, '\x0f'), QByteArray(1, '\x12'))) {
        errorText = print.errorText();
        return false;
    }
    // Init leaves the letter alone, but it must be set before the first PrintDetail, because both
    // the page heading and the prices use it.
    print.SetListino(letter);
    return printAll(print, articles, errorText);
}

std::vector<records::TFART2Record> ArticoliInRange(DataModule& dm, const QString& from, const QString& to,
                                                   const QString& productClass, bool byCode) {
    const QString lower = from.trimmed().toUpper();
    // The "z" is added after the upper-casing and stays small, so that longer codes starting with
    // the upper bound are included: "A2" becomes "A2z", which takes in "A25".
    const QString upper = to.trimmed().toUpper() + QLatin1Char('z');
    const QString cls = productClass.trimmed().toUpper();
    db::SqlFragment sql;
    sql.add(QStringLiteral("select * from FART2 where CODART <= ?"), {upper});
    // An empty lower bound adds no condition at all, and the same holds for an empty class below.
    if (!lower.isEmpty()) sql.add(QStringLiteral(" and CODART >= ?"), {lower});
    if (!cls.isEmpty()) sql.add(QStringLiteral(" and CLASSEPROD = ?"), {cls});
    sql.add(byCode ? QStringLiteral(" order by CODART") : QStringLiteral(" order by DESCART"));
    return readArticles(dm, sql);
}

bool StampaArticoli(DataModule& dm, const std::vector<records::TFART2Record>& articles, QString& errorText) {
    // Tested before a sink is made, so an empty selection does not open the printer.
    if (articles.empty()) {
        errorText = QStringLiteral("Niente da stampare");
        return false;
    }
    PriceListTextPrint print(dm, MakeArticleTextSink());
    if (!print.Init(QByteArray(1, '\x0f'), QByteArray(1, '\x12'))) {
        errorText = print.errorText();
        return false;
    }
    print.SetListino(QLatin1Char('A'));
    return printAll(print, articles, errorText);
}

// ---- print parameters ----

QStringList PriceListTypeItems(DataModule& dm) {
    QStringList items;
    const auto rows =
        dm.ReadRows(QStringLiteral("select DK_CODALF, DK_DESCRIZIONE from FTTBKI, FDTBKI "
                                   "where DK_CODTAB = TK_CODTAB and TK_CODALF = ? order by DK_CODALF"),
                    {QStringLiteral("TPARTICOLI")});
    for (const db::Row& row : rows)
        items << row.text(QStringLiteral("DK_CODALF")).trimmed() + QLatin1Char('-') +
                     row.text(QStringLiteral("DK_DESCRIZIONE")).trimmed();
    return items;
}

// With "A-..." and "B-..." checked and "C-..." not, the result is "A","B" with the quotes
// included. The code is the part before the first hyphen, as PriceListTypeItems builds it.
std::optional<QString> TypesCondition(const std::vector<TypeItem>& items) {
    QStringList codes;
    for (const TypeItem& item : items) {
        if (!item.checked) continue;
        codes << QLatin1Char('"') + item.text.section(QLatin1Char('-'), 0, 0) + QLatin1Char('"');
    }
    // Must come before the comparison of sizes: an empty list has 0 of 0 items checked and would
    // otherwise answer "*".
    if (codes.isEmpty()) return std::nullopt;
    if (codes.size() == static_cast<qsizetype>(items.size())) return QStringLiteral("*");
    return codes.join(QLatin1Char(','));
}

std::optional<Decimal> ParseDiscount(const QString& text) {
    QString t = text.trimmed();
    // Accepts the decimal comma: "5,5" is parsed as 5.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::parse(t);
}

// A single code wins over bounds typed beside it. The defaults are filled in last, so after the
// call neither bound is empty.
void NormalizeRange(PriceListParams& params) {
    if (!params.single.trimmed().isEmpty()) {
        params.from = params.single.trimmed();
        params.to = params.single.trimmed();
    }
    if (params.from.trimmed().isEmpty()) params.from = QStringLiteral(" ");
    if (params.to.trimmed().isEmpty()) params.to = QStringLiteral("z");
}

} // namespace quarvo
