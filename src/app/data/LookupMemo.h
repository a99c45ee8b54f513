#pragma once

// The lookups of one long run read once. A run over many documents (the e-invoice batch) asks
// the same questions of the same tables for every document: the firm, the party, its VAT
// exemption, the currency, the codes of the generic tables. While a LookupMemo is open on a data
// module, ReadLookup and ReadLookupRows answer a select they have already run with the same
// values from what it read, and run it otherwise; with no memo open they are plain reads.
// Only reads of tables the run itself does not change may go through them.

#include "app/db/Row.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

class LookupMemo {
public:
    explicit LookupMemo(DataModule& dm);
    ~LookupMemo();
    LookupMemo(const LookupMemo&) = delete;
    LookupMemo& operator=(const LookupMemo&) = delete;

    // The memo open on `dm` in this thread, if any.
    static LookupMemo* openOn(const DataModule& dm);

    // Statements run through the memo and answered from it, for the benchmark's report.
    int reads() const { return reads_; }
    int hits() const { return hits_; }

private:
    friend std::vector<db::Row> ReadLookupRows(DataModule&, const QString&, const db::Params&);

    DataModule& dm_;
    LookupMemo* outer_;
    QHash<QString, std::vector<db::Row>> answers_;
    int reads_ = 0;
    int hits_ = 0;
};

// A lookup of at most one row; a database failure throws as DataModule::ReadOne does.
[[nodiscard]] std::optional<db::Row> ReadLookup(DataModule& dm, const QString& sql,
                                                const db::Params& params = {});
[[nodiscard]] std::vector<db::Row> ReadLookupRows(DataModule& dm, const QString& sql,
                                                  const db::Params& params = {});

} // namespace quarvo
