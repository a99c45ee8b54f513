#pragma once

// Goods in transit for export, without widgets (TFMERTRANS's routines): a client's goods loaded
// for work on account ("ELC", one FTRANS row each) are shipped to the subcontractor with a
// delivery note "BFC" (FTESS, FDETS, stock movements, the row marked shipped) and valued by a
// pro-forma invoice "FPF" copied from that note, or from any outgoing supplier document.
//
// Each generation is one transaction of its own: the document, its lines and movements, the
// operator's edit (through TransitExportPrompts) and the mark of the row, all kept or all
// dropped. A generation refuses to start while another transaction is open on the main
// connection, and refuses a supplier it cannot read (the documents take his nationality,
// payment and bank), naming him. Every message is shown here (Messages).

#include "app/data/Numbering.h"
#include "app/db/SqlFragment.h"
#include "documents/TransitGoodsImport.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace quarvo {

class DataModule;
namespace records {
struct TFANACRecord;
} // namespace records

namespace transit {
inline const QString ClientLoadType = QStringLiteral("ELC");
inline const QString ShippingDdtType = QStringLiteral("BFC");
inline const QString ProFormaType = QStringLiteral("FPF");
} // namespace transit

// The key of an FTRANS row: the client load.
struct TransitRowKey {
    QString client;
    QString tipo;
    QString number;
    QDate date;
};

// The client loads in transit dated from..to, of one client when `client` is not empty, with
// the client's RagioneSociale and the subcontractor's (DESCRIFRONITORE).
db::SqlFragment TransitExportQuery(const QString& client, const QDate& from, const QDate& to);

// The operator's part of a generation. Unset members: the proposed date, each document kept as
// written.
struct TransitExportPrompts {
    // "Data DDT": the date of the shipping note; nothing when cancelled.
    std::function<std::optional<QDate>(const QDate& proposed)> askDdtDate;
    // The edit of the note (documents from order rows) and of the pro-forma (delivery-note
    // editor), in the generation's transaction.
    std::function<EditOutcome(const QString& tipo, const QString& party, const QString& number,
                              const QDate& date)>
        editDdt;
    std::function<EditOutcome(const QString& tipo, const QString& party, const QString& number,
                              const QDate& date)>
        editProForma;
    RetryPause pause;
};

// A document a pro-forma is copied from.
struct ProFormaSource {
    QString tipo;
    QString party;
    QString number;
    QDate date;
    bool close = false; // the source closed (DOCUMENTATA "S") with the pro-forma
};

class TransitGoodsExport {
public:
    TransitGoodsExport(DataModule& dm, TransitExportPrompts prompts = {});

    // "Genera DDT di Spediz." for the row, to `supplier` (TFMERTRANS.GenerateShippingDdt): the
    // note in one transaction with the row marked; unless `ddtOnly`, the pro-forma follows.
    // True when the note was committed.
    bool GenerateShippingDdt(const TransitRowKey& row, const QString& supplier, bool ddtOnly);
    // "Genera Fattura PRO-FORMA" for the row from its shipping note (TFMERTRANS.GenerateProForma).
    bool GenerateProForma(const TransitRowKey& row);
    // A pro-forma from any outgoing supplier document, optionally closing it; no row is marked.
    bool ProFormaFromDocument(const ProFormaSource& source);

private:
    // The note's head, lines and movements in the open transaction, for the supplier `party`
    // read before; its number and date, or nothing after the message.
    std::optional<std::pair<QString, QDate>>
    buildShippingDdt(const TransitRowKey& row, const QString& supplier, const records::TFANACRecord& party);
    // The pro-forma copied from the source in the open transaction (TFMERTRANS.BuildProForma).
    // `filter`: the source's DOCUMENTATA, or empty for any.
    bool buildProForma(const ProFormaSource& source, const QString& filter);
    // The pro-forma of the source in a transaction of its own, marking `row` when given.
    bool proForma(const ProFormaSource& source, const QString& filter, const TransitRowKey* row);

    DataModule& dm_;
    TransitExportPrompts prompts_;
    records::TFTIPDOCRecord ddtType_;
    records::TFTIPDOCRecord proFormaType_;
};

} // namespace quarvo
