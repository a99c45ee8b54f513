#pragma once

// What archiving a document made from order rows does to the orders it took: every staged row
// the document took (or the operator closed) adds its quantity to the order row's delivered
// quantity (FDORD.QTACONS, and for production rows takes it off the quantity in production),
// closes the row once fully delivered (or at once when force-closed), and closes a whole order
// (FTORD and its remaining descriptive rows) once no coded row is left open. No widgets; the
// messages are told through the caller's `tell` (shown at once when it has none) and everything
// runs in the transaction open on the data module.

#include "app/db/Decimal.h"
#include "documents/DocumentOutputHooks.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// One order row to consume.
struct OrderRowConsumption {
    bool production = false; // a row production made ready: QTAESE goes down too
    QString tipo;
    QString party;
    QDate date;
    QString number;
    int row = 0;
    bool forcedClose = false; // SALDOFORZATO "S": the row closes whatever was delivered
    Decimal quantity;
};

// An order row taken by a document that another workstation consumed after it was staged.
struct TakenRowConflict {
    QString tipo;
    QString party;
    QDate date;
    QString number;
    int row = 0;
    QString article;
    Decimal taken;   // what the document takes
    Decimal allowed; // what is left now, plus what the operator typed above the rest staged
};

// Reads again, under lock until the transaction ends, every order row the staging `transNum`
// took, and compares what is left now with what was left when it was staged: the rows another
// workstation consumed meanwhile, so that the document would take more than is left, come back.
// A row another workstation holds throws db::DbError (isLockConflict()).
std::vector<TakenRowConflict> LockTakenOrderRows(DataModule& dm, bool production, int transNum);

// The staged row takes only what is allowed. Empty on success, else the message.
[[nodiscard]] QString ReduceTakenRow(DataModule& dm, int transNum, const TakenRowConflict& conflict);

// The conflict as the operator reads it: the order, the row, the article and the quantities.
QString TakenRowConflictText(const TakenRowConflict& conflict);

// Consumes the staged rows of `transNum` (TFDOCMOR.ConsumeStagedRows): rows taken (CARICATO 1)
// with their quantity, rows force-closed or staged as closed with what was taken (0 if nothing),
// then each order closed when done unless its type is an open order (ORDINE and APERTO "S").
// False (message told) when a statement failed; an order of a type that no longer exists
// stops the work there as a success.
[[nodiscard]] bool ConsumeStagedRows(DataModule& dm, bool production, int transNum, const Tell& tell = {});

// TFDOCMOR.ConsumeOrderRow. False after "Errore aggiornamento dettaglio:" and the statement.
[[nodiscard]] bool ConsumeOrderRow(DataModule& dm, const OrderRowConsumption& row, const Tell& tell = {});

// TFDOCMOR.CloseOrderIfDone: the order and its remaining rows are documented when no row whose
// article exists and is not of kind "D" is open. False (message told) on a failure.
[[nodiscard]] bool CloseOrderIfDone(DataModule& dm, const QString& tipo, const QString& party,
                                    const QDate& date, const QString& number, const Tell& tell = {});

} // namespace quarvo
