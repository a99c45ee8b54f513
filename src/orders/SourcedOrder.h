#pragma once

// An order another document gives (a confirmed customer quote, a purchase proposal), without
// widgets and without an operator. Its head is built as the order editor builds a new one: the
// type's defaults, then the party's payment, bank, agents, nationality, exemption, collection
// charges and transport through the same head rules, refused by the same checks as the order
// save (OrderSession as a head builder: no number, no transaction, nothing stored while it is
// built). Its lines are taken as the order editor takes a line from another document. Then head,
// lines, the CONAI lines when the type asks, and the stock movements and sold register of a type
// that moves stock, are written through the one document writer in one transaction with the
// number of the type's series drawn inside it: a failure leaves nothing of the order, and no
// provisional number is ever stored.

#include "documents/DocumentLineStore.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentWriter.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace quarvo {

class DataModule;
class OrderSession;

class SourcedOrder {
public:
    explicit SourcedOrder(DataModule& dm);
    ~SourcedOrder();
    SourcedOrder(const SourcedOrder&) = delete;
    SourcedOrder& operator=(const SourcedOrder&) = delete;

    // A new order of `type` for `party`, its head filled from the party as the order editor
    // fills it. Empty when open, else why: `partyRefusal` for a party the order does not take.
    [[nodiscard]] QString Open(const records::TFTIPDOCRecord& type, const QString& party,
                               const QString& partyRefusal);
    // One head column, as the order editor sets it.
    void setField(const QString& column, const QVariant& value);

    // Takes line `row` of the source document: refused as the line editor refuses it ("riga N: "
    // and why, nothing kept), else kept with its extended description as stored and `source`
    // (the columns it takes from the line it comes from) over the order line's defaults. A line
    // without a TRANSNUM of its source takes the order's number. Nothing is written yet.
    [[nodiscard]] QString AddLine(qint64 row, const DocumentLine& line, const LineValues& source);
    int lineCount() const { return static_cast<int>(lines_.size()); }

    // Checks the head as the order save checks it (its refusal's text), then writes the order in
    // a transaction of its own (joined when the caller holds one). Empty on success with the
    // order's key in `written`; else why, and nothing of the order is written.
    [[nodiscard]] QString Write(DocumentEditKey& written);

private:
    // The columns of an order line beside the line's own before its source's: what the order
    // editor gives a new line (no stock transaction yet, nothing consumed, no reference).
    LineValues lineDefaults(const QString& causal) const;

    DataModule& dm_;
    std::unique_ptr<OrderSession> head_;
    std::vector<LineToWrite> lines_;
};

} // namespace quarvo
