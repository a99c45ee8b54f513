#pragma once

// The download of the web data service's tables into the staging tables: each table page by
// page (twenty rows a page, each page one transaction of its own), a row whose ID is new
// appended, one already there overwritten column by column; and the id map FART2ID of the web
// articles' codes before their download. No widgets: what the import form shows comes through
// an ImportObserver.

#include "webimport/StagingTables.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quarvo {
class DataModule;
}

namespace quarvo::webimport {

class WebDataClient;

// What a download tells the form as it goes; every call has a default that does nothing.
class ImportObserver {
public:
    virtual ~ImportObserver() = default;
    // A status line: the form's status text and its memo.
    virtual void statusLine(const QString& text) {}
    // A line of the memo alone.
    virtual void memoLine(const QString& text) {}
    virtual void clearMemo() {}
    virtual void progressRange(int maximum) {}
    virtual void progress(int position) {}
    // A table's rows appended and overwritten by its download.
    virtual void tableCounters(const StagingTable& table, int inserted, int updated) {}
    // Between pages: the form repaints.
    virtual void breathe() {}
    // Whether the operator may still cancel: off once the downloads are over and the
    // conversions write.
    virtual void cancellable(bool on) {}
};

// Rows are split by "##", fields by "|": the first piece keeps its blanks, later pieces lose
// their leading ones, the last its trailing ones too, and a trailing separator or a trailing
// empty piece adds nothing (the storing of a row one field short that ends with "|" gives it
// its empty last field).
QStringList SplitPieces(const QString& text, const QString& separator);
inline QStringList SplitRows(const QString& text) {
    return SplitPieces(text, QStringLiteral("##"));
}
inline QStringList SplitFields(const QString& text) {
    return SplitPieces(text, QStringLiteral("|"));
}

// The ID of a row: its first field as a whole number.
std::optional<int> ParseRowId(const QString& row);
// A "D" field: eight digits, year, month and day; nullopt when they make no date.
std::optional<QDate> WebDateToDateTime(const QString& text);
// An "F" field with "." or "," as decimal separator; nullopt when it is no number.
std::optional<double> WebFloatToFloat(const QString& text);
// A credit card number as the staging keeps it: its last four characters, the others starred.
QString MaskCardNumber(const QString& number);

struct PageCounters {
    int inserted = 0;
    int updated = 0;
    QString lastId = QStringLiteral("0");
    // The distinct IDs stored by this download, and the rows the service sent again after they
    // were stored (neither stored again nor counted).
    QSet<int> ids;
    int repeated = 0;
};

struct OldArticleCodes {
    bool ok = false;
    bool found = false;
    QString oldCode;
    QString oldSupplierCode;
    QString error;
};

class StagingDownload {
public:
    StagingDownload(DataModule& dm, WebDataClient& client, ImportObserver* observer = nullptr);
    ~StagingDownload();
    StagingDownload(const StagingDownload&) = delete;
    StagingDownload& operator=(const StagingDownload&) = delete;

    // Downloads every row of one staging table; the error text, empty on success.
    [[nodiscard]] QString DownloadTable(const QString& tableName, int mode);
    // The rows the last DownloadTable appended and overwrote.
    const PageCounters& lastCounters() const { return last_; }
    // Stores the rows of one page's reply in one transaction: all of them or, with the error
    // text returned, none. The counters grow only by a stored page. A row whose ID this download
    // has stored already (a service that starts a page with the row of idFrom) is passed over,
    // once its field count is right: a piece of a row is refused whatever ID it reads as.
    // Rows are separated by "##" (one after the last row changes nothing), and a row that ends
    // with "|" one field short has its last field empty, the last row of a page included: a
    // page cut in transit is refused by the client that received it.
    [[nodiscard]] QString StorePage(const StagingTable& table, const QString& reply, PageCounters& counters);

private:
    struct Writer;
    Writer& writerFor(const StagingTable& table);

    DataModule& dm_;
    WebDataClient& client_;
    ImportObserver* observer_;
    ImportObserver silent_;
    std::unique_ptr<Writer> writer_;
    PageCounters last_;
};

// Rebuilds FART2ID from UM_ARTICOLI as it stands, in one transaction; the error text.
[[nodiscard]] QString ReloadArticleIdMap(DataModule& dm);
// The codes a web article had before the last download of the articles.
OldArticleCodes GetOldArticleCodes(DataModule& dm, int webArticleId);

} // namespace quarvo::webimport
