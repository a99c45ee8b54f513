#pragma once

// The production deposit by job order: a row of the line schedule (FSPRODUZ), found by its
// PS_ID typed or read from the production sheet's barcode, gets the quantity produced and the
// scrap; once nothing is left it is settled with its open requests, the customer-order line of
// an assembly order counts what was produced (FDORD.QTAESE) and the produced quantity is loaded
// into stock under the line type's deposit causal. No widgets.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The job order as the deposit reads it.
struct JobOrder {
    int id = 0;
    QString line;
    QString lineType;
    QString tipOrdP;
    int numOrdP = 0;
    QString codArt;
    QString descArt;
    QString cauVers;
    QString tipo;
    QString cliFor;
    QDate dDocumento;
    QString nDocumento;
    int progressivo = 0;
    Decimal qta;
    Decimal qtaVers;
    Decimal qtaScart;
    Decimal residual() const { return qta - qtaVers; }
};

// The job-order number in a typed or scanned code: leading "0" removed, the rest an integer
// above 0; nullopt otherwise.
[[nodiscard]] std::optional<int> JobOrderCodeOf(const QString& text);

struct JobOrderRead {
    std::optional<JobOrder> order;
    QString errorText;
};
// The job order of that number, open or a request closed with its order ("WV"):
// "Commessa non trovata !", "La commessa risulta chiusa !" or the read error otherwise.
[[nodiscard]] JobOrderRead LoadJobOrder(DataModule& dm, int id);

enum class DepositInput { Quantity, Scrap, Date };
struct DepositRefusal {
    QString message;
    DepositInput field;
};
struct JobOrderDepositEntry {
    Decimal quantity;
    Decimal scrap;
    QDate date;
};
// The checks of a deposit's values, shared by the dialog and PostJobOrderDeposit: the deposited
// quantity above 0 and not above the residual, the scrap not below 0, the date a date; each
// refusal says what is wrong and names its field.
[[nodiscard]] std::optional<DepositRefusal> CheckDepositValues(const JobOrderDepositEntry& entry,
                                                               const Decimal& residual);
// The checks of the deposit dialog: the deposited quantity and the scrap numbers ("Qta versata
// non numerica" otherwise), then CheckDepositValues.
[[nodiscard]] std::optional<DepositRefusal> CheckJobOrderDeposit(const QString& quantityText,
                                                                 const QString& scrapText, const QDate& date,
                                                                 const Decimal& residual,
                                                                 JobOrderDepositEntry* entry = nullptr);

struct JobOrderDepositResult {
    bool ok = false;
    QString errorText;
    bool settled = false;
    QString line; // the job order's line
};
// Posts the deposit in the transaction open on DB1 or in one of its own, all or nothing. The
// job order is read again under lock: a deposit made meanwhile on another workstation counts
// against the residual, and a job order closed meanwhile takes none.
[[nodiscard]] JobOrderDepositResult PostJobOrderDeposit(DataModule& dm, int id,
                                                        const JobOrderDepositEntry& entry);

inline const QString DepositQuantityRefused = QStringLiteral("Qta versata non numerica");
inline const QString DepositScrapRefused = QStringLiteral("Qta scartata errata.");
inline const QString JobOrderNotFound = QStringLiteral("Commessa non trovata !");
inline const QString JobOrderClosed = QStringLiteral("La commessa risulta chiusa !");

// The requests of an order still open are closed with it: those of the internal and assembly
// lines wait for their own deposit ("WV"), the others count as received. Error text, empty on
// success.
[[nodiscard]] QString CloseOpenRequests(DataModule& dm, int orderId);

} // namespace quarvo
