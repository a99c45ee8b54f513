#pragma once

// The VAT summary (FTESS_DIVA) and totals (FTESS_DTOT) tables of issued invoices and notes
// (TFFTESS_TBEXT): rebuilt from the document's lines with the totals calculator right before
// each e-invoice, for one document or for the documents of a period. No widgets.

#include <QDate>
#include <QString>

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
};

// RebuildExtensions: each selected document's two tables deleted and written again. The
// statements run in the transaction open on the data module, or each in one of its own.
[[nodiscard]] RebuildResult RebuildExtensions(DataModule& dm, const RebuildRequest& request);

} // namespace quarvo
