#pragma once

// The VAT summary (FTESS_DIVA) and totals (FTESS_DTOT) tables of issued invoices and notes
// (TFFTESS_TBEXT): rebuilt from the document's lines with the totals calculator right before
// each e-invoice, for one document or for the documents of a period. No widgets.

#include "app/db/Row.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

struct RebuildRequest {
    QString party; // C_CLIFOR; empty: every party (range mode)
    QString type;  // TIPO (one-document mode)
    QDate from, to;
    QString number; // N_DOCUMENTO (one-document mode)
    QDate date;     // D_DOCUMENTO (one-document mode)
    bool oneDocument = true;
    bool askConfirmation = false; // "Conferma generazione estensioni FTESS (DIVA, DTOT) ?"
};

struct RebuildResult {
    bool ok = false;
    QString error; // empty when ok, or when the operator declined
    // One document's rebuild: its FTESS_DTOT row and FTESS_DIVA rows (by PRG) as a read of the
    // tables would give them back, so that the caller need not read them. Empty when nothing was
    // written.
    std::optional<db::Row> totals;
    std::vector<db::Row> vatRows;
};

// RebuildExtensions: each selected document's two tables deleted and written again. The
// statements run in the transaction open on the data module, or each in one of its own.
[[nodiscard]] RebuildResult RebuildExtensions(DataModule& dm, const RebuildRequest& request);

// The same for one document whose head and lines the caller has already read: `head` by the
// whole key (null when there is none), `lines` those of the whole key with an amount, by
// PROGRESSIVO, with at least the key, IMPORTO and IVA. `documentata` is the key's DOCUMENTATA.
[[nodiscard]] RebuildResult RebuildDocumentExtensions(DataModule& dm, const RebuildRequest& request,
                                                      const QString& documentata, const db::Row* head,
                                                      const std::vector<db::Row>& lines);

} // namespace quarvo
