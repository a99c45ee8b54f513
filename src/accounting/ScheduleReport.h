#pragma once

// The printed payment schedule (TQrScadenzario): the schedule rows a list shows, due in a
// period, with running totals of active and passive amounts and a running balance that starts
// from the balance before the period ("Totale Saldo Precedente:"). No widgets here.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"
#include "app/framework/report/ReportEngine.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// Old lire enter totals in euro: amount / 1936.27 with the euro's total decimals.
Decimal ScheduleAmountInEuro(DataModule& dm, const QString& valuta, const Decimal& amount);

// The balance of the schedule rows due before `date`: active less passive, lire in euro
// (SaldoPrecedente). 0 when there is none. A database error throws.
Decimal SaldoPrecedente(DataModule& dm, const QDate& date);

struct ScheduleReportRow {
    QDate scadenza;
    QString code; // the supplier's when the row has one, else the customer's
    QString name;
    QString place; // address and town on one line
    QString descrizione1, descrizione2;
    QString nDocumento;
    QDate dataDocumento;
    Decimal tDocumento, attivo, passivo;
    // Running values after this row.
    Decimal totAttivo, totPassivo, saldo;
};

// The rows the schedule prints and its heading values.
struct ScheduleReportData {
    QDate from, to;
    Decimal opening;
    std::vector<ScheduleReportRow> rows;
    // The last running values (the opening balance when no row printed).
    Decimal totAttivo, totPassivo, saldo;
};

// Runs the list's query (it returns FSCAD columns) and keeps the rows due in the period, with
// their running values. Only printed rows enter the running values: the opening balance already
// covers what falls due before the period. A database error throws.
ScheduleReportData BuildScheduleReportData(DataModule& dm, const db::SqlFragment& query,
                                           const Decimal& opening, const QDate& from, const QDate& to);

class ScheduleReport : public report::ReportLayout {
public:
    ScheduleReport(ScheduleReportData data, const QDate& printDate, const QString& versionText,
                   const QString& versionNumber);
    report::ReportDocument build() const override;

private:
    ScheduleReportData data_;
    QDate printDate_;
    QString versionText_;
    QString versionNumber_;
};

// A fixed text with two decimals and "." ("-12.50").
QString FixedTwo(const Decimal& value);

} // namespace quarvo
