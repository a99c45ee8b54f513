#pragma once

// The web import run: the counts of the ten tables, then the download of all ten into the
// staging tables with the id map of the articles rebuilt between the users and the articles,
// then the conversions into the firm's tables, which write the download log. No widgets.

#include "webimport/StagingDownload.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <functional>
#include <vector>

namespace quarvo {
class DataModule;
}

namespace quarvo::webimport {

class WebDataClient;

// The download log's stamp: the date and time as dd/mm/yyyy hh:nn:ss with every blank, ":", "/"
// and "." made "_".
QString DownloadLogStamp(const QDateTime& at);
// <program folder>LOGS/dwnldlog<stamp>.txt
QString DownloadLogName(const QString& programFolder, const QDateTime& at);

// The log of one run: header, the conversions' lines (each flushed to disk), trailer.
class DownloadLog {
public:
    // Creates (or empties) the file and writes the header. Error text, empty on success.
    [[nodiscard]] QString OpenDownloadLog(const QString& programFolder, const QDateTime& at);
    // One line, flushed; nothing while the log is not open.
    void AddLogLine(const QString& text);
    // The trailer, then the file is closed; nothing while the log is not open.
    void CloseDownloadLog();
    bool LogOpen() const { return open_; }
    const QString& LogFileName() const { return name_; }

private:
    QString name_;
    QFile file_;
    bool open_ = false;
};

// The fixed values the conversions give the firm's records.
struct WebImportDefaults {
    QString DefaultVatCode = QStringLiteral("90");
    QString DefaultSalesCategory = QStringLiteral("0001V");
    QString DefaultPurchaseCategory = QStringLiteral("0001A");
    int CustomerLineAccountItaly = 20938;
    int CustomerLineAccountForeign = 20941;
    int SupplierLineAccountItaly = 20950;
    int SupplierLineAccountForeign = 20949;
    QString CustomerCategoryItaly = QStringLiteral("20CI");
    QString CustomerCategoryForeign = QStringLiteral("20CE");
    QString SupplierCategoryItaly = QStringLiteral("10FI");
    QString SupplierCategoryForeign = QStringLiteral("10FE");
    QString WebCustomerOrderType = QStringLiteral("CAW");
    QString WebSupplierOrderType = QStringLiteral("OFW");
    QString WebPaymentCode = QStringLiteral("W0000");
};

class WebImportRun;
// A conversion of the staged rows into the firm's tables: its error text, empty on success.
using WebConversion = std::function<QString(WebImportRun& run)>;
// The conversions a run makes after the download, in their order.
std::vector<WebConversion>& WebConversions();

class WebImportRun {
public:
    WebImportRun(DataModule& dm, WebDataClient& client, ImportObserver* observer = nullptr);

    // The count of each table in turn, shown as it comes; stops at the first failure, whose
    // context text (table name and reply) comes back, empty when all ten came.
    [[nodiscard]] QString RequestCounts(const std::function<void(const StagingTable&, int)>& shown);
    // Downloads the ten tables, opens the log and makes the conversions; the error text of the
    // step that failed, empty on success. The log is left open for the caller to close.
    [[nodiscard]] QString Run(const QString& programFolder, const QDateTime& at);

    DataModule& dm() { return dm_; }
    DownloadLog& log() { return log_; }
    ImportObserver& observer() { return *observer_; }
    const WebImportDefaults& defaults() const { return defaults_; }
    // The rows each table's download appended and overwrote, for the conversions.
    int inserted(const QString& tableName) const;
    int updated(const QString& tableName) const;

private:
    DataModule& dm_;
    WebDataClient& client_;
    ImportObserver* observer_;
    ImportObserver silent_;
    DownloadLog log_;
    WebImportDefaults defaults_;
    std::vector<std::pair<QString, std::pair<int, int>>> counters_;
};

} // namespace quarvo::webimport
