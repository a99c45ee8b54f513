#pragma once

// The bulk maintenance runs of the System menu: each works in one transaction of its own (or,
// inside a transaction the caller holds, under a savepoint), shows its progress, and on the
// first failure shows its message and undoes the whole run.

#include "app/framework/CommonDialogs.h"

#include <QString>

#include <functional>
#include <optional>

namespace quarvo {

class DataModule;

// What a run shows while it works: a caption, a bar from 0 to `total` and a "Fatti" counter.
class RunProgress {
public:
    virtual ~RunProgress() = default;
    virtual void begin(const QString& caption, qint64 total) = 0;
    virtual void advance(qint64 done) = 0;
    virtual void end() = 0;
};

// Progress that shows nothing.
class SilentProgress : public RunProgress {
public:
    void begin(const QString&, qint64) override {}
    void advance(qint64) override {}
    void end() override {}
};

// How a run ended.
enum class RunOutcome {
    Done,       // every row went through and the work is kept
    Failed,     // a failure was shown and the run undone
    NotStarted, // refused before any work (message shown) or cancelled
};

// Aligns the flags of the bill-of-materials lines with their component article: every line
// whose component is an article takes its phantom flag (CLAVORO) and procurement kind
// (MOVIMENTA).
RunOutcome AlignBillOfMaterialsFlags(DataModule& dm, RunProgress& progress);

// Recalculates the discounted amount of every supplier-article link: the net list price with
// the three discounts applied in cascade, rounded to 5 decimals. "Aggiornamento Effettuato" at
// the end.
RunOutcome RecalcSupplierLinkAmounts(DataModule& dm, RunProgress& progress);

// Imports the bills of materials of the old table FART3: one line per row, numbered from 1 over
// the whole run.
RunOutcome ImportBillsFromFart3(DataModule& dm, RunProgress& progress);

// Fills the article cost history: from the purchase lines of a range of days (asked through
// `askRange`, preset from 1 January 1900 to yesterday), then today's costs of every article.
// Refused while a transaction is open.
using DateRangeQuestion = std::function<std::optional<DateRange>(const DateRange& preset)>;
RunOutcome PopulateCostHistory(DataModule& dm, RunProgress& progress, const DateRangeQuestion& askRange);

} // namespace quarvo
