#pragma once

// Goods in transit for import, without widgets (TFMERIMPO's routines): a subcontractor returns
// worked goods with its own invoice, loaded as a supplier load "EFT" (FTEST, FDETT); the goods
// are passed on to the clients who own the articles (FCLIXART) with one delivery note "UCL" per
// client (FTESS, FDETS, stock movements, the link row in FTRANSIM), and the delivery notes are
// then invoiced with "FCL" invoices, all in one transaction.
//
// The operator's part (the date, the choice of lines, the edit of each document in the run's
// transaction) comes through TransitImportPrompts; every message is shown here (Messages).
// A run refuses to start while another transaction is open on the main connection: it owns
// the transactions it commits and rolls back.

#include "app/data/Numbering.h"
#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"
#include "documents/LoadingDocument.h"

#include <QDate>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

namespace transit {
inline const QString LoadType = QStringLiteral("EFT");
inline const QString ClientDdtType = QStringLiteral("UCL");
inline const QString ClientInvoiceType = QStringLiteral("FCL");
} // namespace transit

// ---- the lists of the import form ----
// The supplier loads "EFT" dated from..to, of one supplier when `supplier` is not empty, with
// the supplier's RagioneSociale, by supplier and date.
db::SqlFragment TransitLoadsQuery(const QString& supplier, const QDate& from, const QDate& to);
// The client delivery notes made from a load (all, or only the invoiced ones), with the
// client's name.
db::SqlFragment ClientDdtLinksQuery(const LoadingKey& load, bool invoicedOnly);

// Whether a load has client delivery notes (any, or invoiced ones). A read that fails shows
// its message and answers false.
[[nodiscard]] bool LoadHasClientDdts(DataModule& dm, const LoadingKey& load);
[[nodiscard]] bool LoadHasClientInvoices(DataModule& dm, const LoadingKey& load);

// Deletes a purchase invoice (lines and head) in one transaction: both or neither. Refused
// while the load has client delivery notes. Empty on success, else the text to show.
[[nodiscard]] QString DeletePurchaseInvoice(DataModule& dm, const LoadingKey& load);

// ---- the choice of lines of one client (Tffseldett) ----
struct ClientLoadLine {
    int loadLine = 0; // PROGRESSIVO of the load line
    QString codArt;
    QString descArt;
    Decimal loaded; // the load line's quantity
    Decimal qty;    // "Qta in DDT"
    bool selected = true;
};
// The load lines whose article the client owns, all selected with their loaded quantity.
// Throws db::DbError.
std::vector<ClientLoadLine> ClientLoadLines(DataModule& dm, const LoadingKey& load, const QString& client);
// Why the choice cannot make a delivery note ("Nessun dettaglio selezionato", a quantity that
// is not above zero or above the loaded one, naming the article), with the row to focus; empty
// when it can.
struct LineChoiceCheck {
    QString message;
    int row = -1;
};
LineChoiceCheck CheckClientLoadLines(const std::vector<ClientLoadLine>& lines);

// What the request of the choice shows.
struct ClientLinesRequest {
    LoadingKey load;
    QString supplierName;
    QString client;
    QString clientName;
};

// How an editor opened in the run's transaction ended.
enum class EditOutcome { Saved, Cancelled, NotCreated };

// The operator's part of a run. Unset members: the proposed date, every line as offered, each
// document kept as written.
struct TransitImportPrompts {
    // "Data DDT": the date of every delivery note of the run; nothing when cancelled.
    std::function<std::optional<QDate>(const QDate& proposed)> askDdtDate;
    // The choice of lines of one client; false when cancelled. The lines come back changed.
    std::function<bool(const ClientLinesRequest&, std::vector<ClientLoadLine>&)> selectLines;
    // The edit of a delivery note and of an invoice just written, in the run's transaction.
    std::function<EditOutcome(const QString& tipo, const QString& client, const QString& number,
                              const QDate& date)>
        editDdt;
    std::function<EditOutcome(const QString& tipo, const QString& client, const QString& number,
                              const QDate& date)>
        editInvoice;
    // Between two attempts at a busy numbering row.
    RetryPause pause;
};

// What a delivery-note run did.
struct ClientDdtRun {
    bool started = false; // false: refused before any write (the message shown)
    int generated = 0;
    bool stepOk = true; // the step of the last client ended well
    bool invoiced = false;
};

// One run of the import road on the main data module.
class TransitGoodsImport {
public:
    TransitGoodsImport(DataModule& dm, TransitImportPrompts prompts = {});

    // Every client owning an article of the load gets its delivery note, each in its own
    // transaction with its link row (TFMERIMPO.GenerateClientDdts); with `invoiceToo` the
    // invoices follow when the last client's step ended well. A client whose chosen lines give
    // an amount the line's column does not hold is told, naming the line, and left without its
    // note for a later run; the other clients get theirs.
    ClientDdtRun GenerateClientDdts(const LoadingKey& load, const QString& supplierName, bool invoiceToo);
    // Writes the head, the chosen lines and their movements of one client's delivery note in
    // the open transaction (TFMERIMPO.BuildClientDdt). False after its message.
    bool BuildClientDdt(const LoadingKey& load, const QString& client,
                        const std::vector<ClientLoadLine>& lines, const QDate& ddtDate,
                        const QString& ddtNumber, int transNum);

    // One invoice per delivery note of the load not yet invoiced, all in one transaction
    // (TFMERIMPO.GenerateClientInvoices). True when they were committed (or there was none to
    // make).
    bool GenerateClientInvoices(const LoadingKey& load);
    // Writes head, lines and totals of the invoice of one delivery note in the open transaction
    // (TFMERIMPO.BuildClientInvoice). False after its message.
    bool BuildClientInvoice(const QString& client, const QString& ddtType, const QDate& ddtDate,
                            const QString& invoiceNumber, const QString& ddtNumber);

private:
    struct ArticleInfo {
        bool exists = false;
        QString codArt, descArt, unit, codIva, produzPropria;
        Decimal price;
    };
    const ArticleInfo& article(const QString& code);
    Decimal vatRate(const QString& code);
    // How a refusal names a chosen line of the client's delivery note, and the first chosen line
    // whose amount IMPORTO does not hold, refused so (empty when none).
    static QString clientLineName(const LoadingKey& load, const QString& client, const ClientLoadLine& line);
    QString clientLinesRefusal(const LoadingKey& load, const QString& client,
                               const std::vector<ClientLoadLine>& lines);

    DataModule& dm_;
    TransitImportPrompts prompts_;
    records::TFTIPDOCRecord ddtType_;
    records::TFTIPDOCRecord invoiceType_;
    // Read once per run: a run of hundreds of invoices reads each article and rate once.
    std::map<QString, ArticleInfo> articles_;
    std::map<QString, Decimal> rates_;
};

} // namespace quarvo
