#pragma once

// What the six web conversions share: the phase that wraps each of them (its lines in the memo
// and on the status, its progress, one transaction for the whole phase, the staging rows it
// visited marked converted, commit or rollback), the existence tests they make on the firm's
// tables, the two partial writers of an article and a party, the check of a web value against
// the width of the firm's column, and the codes made from web IDs.
// No widgets: the import form follows a phase through the run's ImportObserver.

#include "app/records/ArticleRecords.h"
#include "app/records/PartnerRecords.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace quarvo {
class DataModule;
namespace db {
class Database;
class Transaction;
} // namespace db
} // namespace quarvo

namespace quarvo::webimport {

class WebImportRun;
class DownloadLog;
struct WebImportDefaults;

// The texts and the counters of one phase.
struct ConversionPhase {
    QString countersOf; // the staging table whose download counters size the progress
    QString startLine;
    QString successLine;
    QString failureLine;
};

// What a phase's body works with. Rows the body visits are marked converted (WB_SINC 2, the
// date of the run in WB_LAST_SINC) when the phase commits; a row the body leaves out stays
// pending for the next run.
class PhaseContext {
public:
    PhaseContext(WebImportRun& run, db::Database& db, db::Transaction& tx);
    DataModule& dm();
    db::Database& db() { return db_; }
    db::Transaction& tx() { return tx_; }
    const WebImportDefaults& defaults() const;
    void log(const QString& line);
    // The staging row `id` of `table` was visited.
    void visited(const QString& table, int id) { visited_[table].push_back(id); }
    // One more row counted: the progress moves and the form repaints.
    void counted();
    const std::map<QString, std::vector<int>>& visitedRows() const { return visited_; }

private:
    WebImportRun& run_;
    db::Database& db_;
    db::Transaction& tx_;
    std::map<QString, std::vector<int>> visited_;
    int position_ = 0;
};

// Runs one phase: its body gives the error text of the first failure, empty when every row
// went through (a db::DbError it throws is a failure with the database message). Returns the
// error text, empty when the phase committed.
[[nodiscard]] QString RunConversionPhase(WebImportRun& run, const ConversionPhase& phase,
                                         const std::function<QString(PhaseContext&)>& body);

// ---- existence tests: whether a row matches; a refused read gives the test's prefix and the
// database message as error ----

struct Existence {
    bool exists = false;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Only the tables and key columns the conversions look up by one key are admitted; any other
// name is refused with the error text.
Existence RecordExistsByKey(PhaseContext& c, const QString& table, const QString& column,
                            const QVariant& value);
Existence SupplierArticleExists(PhaseContext& c, const QString& supplier, const QString& supplierArticle);
Existence OrderHeadExists(PhaseContext& c, const QString& type, const QString& party, const QString& number,
                          const QDateTime& date);
Existence OrderLineExists(PhaseContext& c, const QString& type, const QString& party, const QString& number,
                          const QDateTime& date, int line);
Existence DestinationExists(PhaseContext& c, const QString& customer, const QString& destination);
Existence SubclassExists(PhaseContext& c, const QString& subclass, const QString& classCode);

// ---- partial writers: the columns the web brings, every other column of the row kept ----

void WriteWebArticleFields(const records::TFART2Record& article, db::Row& target);
void WriteWebPartyFields(const records::TFANACRecord& party, db::Row& target);

// ---- web values the firm's columns may not hold ----

// A web value bound for a text column of the firm's, named as the log names it.
struct WebValue {
    const char* what;
    const char* table;
    const char* column;
    QString value;
};

// Whether `value` fits its column, as the database describes the column (trailing blanks aside).
bool FitsColumn(PhaseContext& c, const char* table, const char* column, const QString& value);
// The first of `values` its column cannot hold, as the log says it ("CODICE CONTABILE ... TROPPO
// LUNGO (AL MASSIMO 15 CARATTERI)"); empty when each fits.
QString FirstTooLong(PhaseContext& c, std::initializer_list<WebValue> values);

// ---- codes made from web IDs ----

// "W" and the ID left-padded with "0" to 4 characters (longer IDs as they are).
QString WebClassCode(qint64 id);
// "W" and the ID left-padded with "0" to 6 characters.
QString WebSubclassCode(qint64 id);
// The destination code of a web order number: the number trimmed, left-padded with "0" to 5
// characters; empty for a longer number, which does not fit.
QString WebDestinationCode(const QString& orderNumber);
// The codes a longer number may take, in this order, so that the same number finds the same codes:
// a letter (W to Z, then A to V) and the number's last four characters; then five letters or
// digits drawn from the whole number. Empty past the last.
QString WebDestinationCandidate(const QString& orderNumber, int k);

} // namespace quarvo::webimport
