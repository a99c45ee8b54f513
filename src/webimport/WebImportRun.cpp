/*
 * Carries one import from the web tables to the firm's tables. Run fills the staging tables, notes
 * the rows each download inserted and updated, opens the log, then calls the conversions in list
 * order. The conversions get the run object itself and reach its log, row counters and default
 * values through it. Errors travel as text: an empty string means success, and the first one that
 * is not empty ends the work and goes back to the caller.
 */
#include "webimport/WebImportRun.h"

#include "app/data/DataModule.h"
#include "app/util/Literal.h"
#include "webimport/WebConversions.h"
#include "webimport/WebDataClient.h"

#include <QDir>
#include <QFileInfo>

namespace quarvo::webimport {

namespace {

const QString kRule = QString(84, QLatin1Char('='));

} // namespace

// The stamp goes into a file name, where "/" would split the path. 5 March 2024 at 14:07:09 gives
// 05_03_2024_14_07_09.
QString DownloadLogStamp(const QDateTime& at) {
    QString stamp = at.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    for (const QChar c : {QLatin1Char(' '), QLatin1Char(':'), QLatin1Char('/'), QLatin1Char('.')})
        stamp.replace(c, QLatin1Char('_'));
    return stamp;
}

// The folder must end with its separator, since LOGS is appended directly to it.
QString DownloadLogName(const QString& programFolder, const QDateTime& at) {
    return programFolder + S("LOGS/dwnldlog") + DownloadLogStamp(at) + S(".txt");
}

QString DownloadLog::OpenDownloadLog(const QString& programFolder, const QDateTime& at) {
    // A log still open gets its trailer first; QFile must not be given a new name while open.
    if (open_) CloseDownloadLog();
    name_ = DownloadLogName(programFolder, at);
    QDir().mkpath(QFileInfo(name_).absolutePath());
    file_.setFileName(name_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return S("Impossibile creare il file di log ") + name_;
    // Set before the header is written, because AddLogLine drops its text while the flag is false.
    open_ = true;
    AddLogLine(S("QU.A.R.VO. - DOWNLOAD REPORT DEL:") + DownloadLogStamp(at));
    AddLogLine(kRule);
    AddLogLine(QString());
    return {};
}

void DownloadLog::AddLogLine(const QString& text) {
    if (!open_) return;
    file_.write(text.toUtf8());
    file_.write("\n");
    file_.flush();
}

void DownloadLog::CloseDownloadLog() {
    if (!open_) return;
    AddLogLine(QString());
    AddLogLine(kRule);
    // 72 signs and the 12 characters of the closing words make 84, the width of kRule.
    AddLogLine(QString(72, QLatin1Char('=')) + S(" FINE REPORT"));
    file_.close();
    // Cleared last: the trailer lines above go through AddLogLine, which needs the flag.
    open_ = false;
}

// Returns the one shared list by reference, so a change made by a caller holds for later runs too.
std::vector<WebConversion>& WebConversions() {
    // A run stops at the first phase that fails: the subclasses come only after the classes.
    static std::vector<WebConversion> conversions{ConvertWebArticles,       ConvertWebUsers,
                                                  ConvertWebCustomerOrders, ConvertWebSupplierOrders,
                                                  ConvertWebClasses,        ConvertWebSubclasses};
    return conversions;
}

WebImportRun::WebImportRun(DataModule& dm, WebDataClient& client, ImportObserver* observer)
    : dm_(dm), client_(client), observer_(observer ? observer : &silent_) {}

QString WebImportRun::RequestCounts(const std::function<void(const StagingTable&, int)>& shown) {
    for (const StagingTable& t : StagingTables()) {
        const CountReply c = client_.RequestRowCount(t.requestName, t.mode);
        if (!c.ok) return c.context + (c.failure.isEmpty() ? QString() : S(" - ") + c.failure);
        if (shown) shown(t, c.count);
    }
    return {};
}

QString WebImportRun::Run(const QString& programFolder, const QDateTime& at) {
    observer_->clearMemo();
    // The lookups take the first entry with a given name, so entries of an earlier run would hide
    // the new ones.
    counters_.clear();
    StagingDownload download(dm_, client_, observer_);
    bool first = true;
    for (const StagingTable& t : StagingTables()) {
        if (QString e = download.DownloadTable(t.requestName, t.mode); !e.isEmpty()) return e;
        counters_.push_back(
            {t.tableName, {download.lastCounters().inserted, download.lastCounters().updated}});
        // The id map holds the articles' codes as they were before this run's articles came.
        if (first) {
            // Relies on the order of StagingTables: the users first, the articles after them.
            first = false;
            if (QString e = ReloadArticleIdMap(dm_); !e.isEmpty()) return e;
        }
    }
    // The conversions go to their end: each is all or nothing.
    observer_->cancellable(false);
    if (QString e = log_.OpenDownloadLog(programFolder, at); !e.isEmpty()) return e;
    for (const WebConversion& convert : WebConversions())
        if (QString e = convert(*this); !e.isEmpty()) return e;
    return {};
}

// Only the name asked for is put in upper case, so the stored names must be so already. A table
// not downloaded gives 0.
int WebImportRun::inserted(const QString& tableName) const {
    for (const auto& [name, c] : counters_)
        if (name == tableName.toUpper()) return c.first;
    return 0;
}

int WebImportRun::updated(const QString& tableName) const {
    for (const auto& [name, c] : counters_)
        if (name == tableName.toUpper()) return c.second;
    return 0;
}

} // namespace quarvo::webimport
