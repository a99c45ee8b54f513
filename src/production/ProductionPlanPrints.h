#pragma once

// The prints of a production plan, read from FPPRODUZ alone: the production sheet of a line,
// centre or machine for a range of start dates (TFPianoProd), and the orders of a work centre
// with the load they put on each machine (TQrPianoxCentro). No widgets.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/db/SqlFragment.h"
#include "app/framework/report/ReportEngine.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// One component of the article of a sheet order (DISBASE).
struct PlanSheetComponent {
    QString code;
    QString description;
    Decimal usage;
};
// One open order of the plan starting in the range, by priority.
struct PlanSheetOrder {
    QString codArt;
    QString descArt;
    QDateTime start;
    Decimal requested;
    Decimal executed;
    Decimal scrapped;
    int priority = 0;
    std::vector<PlanSheetComponent> components;
    Decimal toProduce() const { return requested - executed - scrapped; }
};
// Throws db::DbError.
std::vector<PlanSheetOrder> PlanSheetOrders(DataModule& dm, const QString& planCode, const QDateTime& from,
                                            const QDateTime& to);

// "Stampa Piano produzione": `planKind` "CM" (centre), "LM" (line) or a machine.
class PlanSheetReport : public report::ReportLayout {
public:
    // Reads the rows; throws db::DbError.
    PlanSheetReport(DataModule& dm, const QString& planKind, const QString& planCode, const QDateTime& from,
                    const QDateTime& to);
    report::ReportDocument build() const override;
    const std::vector<PlanSheetOrder>& orders() const { return orders_; }

private:
    QString kind_;
    QString code_;
    QDateTime from_;
    QDateTime to_;
    std::vector<PlanSheetOrder> orders_;
};

// One machine row of a centre order, with the order it belongs to and its customer-order line.
struct CentreLoadRow {
    QString tipOrdP;
    QString numOrdP;
    QDate orderDate;
    QString orderArticle;
    QDateTime orderStart;
    QDateTime orderEnd;
    QDate requestDate;
    Decimal orderQty;
    QString customerOrder;
    QDate customerOrderDate;
    int customerLine = 0;
    Decimal customerQty;
    QString customer;
    // the machine row
    QString article;
    QString machine;
    QDateTime start;
    QDateTime end;
    QString description;
    Decimal qty;
    bool pause = false;
};
// Throws db::DbError.
std::vector<CentreLoadRow> CentreLoadRows(DataModule& dm, const QString& centre, const QDateTime& from,
                                          const QDateTime& to);

// "Schedulazione Ordini per Centro Lavoro".
class CentreLoadsReport : public report::ReportLayout {
public:
    // Reads the rows; throws db::DbError.
    CentreLoadsReport(DataModule& dm, const QString& centre, const QDateTime& from, const QDateTime& to);
    report::ReportDocument build() const override;
    const std::vector<CentreLoadRow>& rows() const { return rows_; }

private:
    QString centre_;
    QDateTime from_;
    QDateTime to_;
    std::vector<CentreLoadRow> rows_;
};

// "&Dettagli" (TFFPianoCentro): the machine rows of one centre order, not settled, on the machines
// of the centre, by start. `order` is the centre order's FPPRODUZ row.
db::SqlFragment CentreOrderMachineRowsStatement(const QString& centre, const db::Row& order);

} // namespace quarvo
