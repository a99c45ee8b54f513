#pragma once

// The first-note browser's work on the bank (FPNBA) or cash (FPNCA) note: the list's query for
// its filter, the totals per year, account, sub-account and currency over a range of value
// dates (shared with the schedule's totals), and the printed note (TQrPNOT) with its running
// values. No widgets here.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"
#include "app/framework/report/ReportEngine.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// Which rows of which note: all, or one customer's ("C"), one supplier's ("F"), one
// sub-account's ("S").
struct FirstNoteFilter {
    bool bank = true; // FPNBA; false: FPNCA
    QString kind;     // "", "C", "F", "S"
    QString code;

    QString table() const { return bank ? QStringLiteral("FPNBA") : QStringLiteral("FPNCA"); }
    QString accountWord() const { return bank ? QStringLiteral("BANCA") : QStringLiteral("CASSA"); }
};

// Every column of the note and DE_PAGAMENTO, RI_BA, RIMESSA_DIRETTA and TIPOPAGAM ("RB" by bank
// receipt, "RD" direct remittance, "BO" transfer) of the payment terms, narrowed by the filter
// (its code bound).
db::SqlFragment FirstNoteListSql(const FirstNoteFilter& filter);

// The totals per year of value date: ANNO, CONTO, C_SOTTOCONTO, VALUTA, TOT_ATTIVO,
// TOT_PASSIVO, SALDO. The text's first two parameters are the range (bound by the reader).
db::SqlFragment BuildTotalsSql(const FirstNoteFilter& filter);

struct TotalsRow {
    int anno = 0;
    QString conto, sottoconto, valuta;
    Decimal attivo, passivo, saldo;
};
// Runs a totals query (this one or the schedule's) for the range. A database error throws.
std::vector<TotalsRow> ReadTotals(DataModule& dm, const db::SqlFragment& totals, const QDate& from,
                                  const QDate& to);
// An amount of the totals grid: two decimals, blanks in front up to 12 characters.
QString TotalsCell(const Decimal& value);

// The printed note.
struct FirstNoteReportRow {
    QDate movimento;
    QString code, name;
    QString nDocumento;
    QDate dataDocumento;
    QString descrizione1, descrizione2;
    Decimal tDocumento, attivo, passivo;
    Decimal totAttivo, totPassivo, saldo; // running over the whole print
};
struct FirstNoteReportGroup {
    QString sottoconto, description;
    std::vector<FirstNoteReportRow> rows;
    Decimal attivo, passivo, saldo; // the group's footer
};
struct FirstNoteReportData {
    QString accountWord;
    QDate from, to;
    QString kind, code, partyName; // the heading's party: kinds "C" and "F" only
    std::vector<FirstNoteReportGroup> groups;
    bool empty() const { return groups.empty(); }
};
// The rows of the note with value dates in the range, by sub-account. A database error throws.
FirstNoteReportData BuildFirstNoteReport(DataModule& dm, const FirstNoteFilter& filter, const QDate& from,
                                         const QDate& to);

class FirstNoteReport : public report::ReportLayout {
public:
    FirstNoteReport(FirstNoteReportData data, const QDate& printDate, const QString& versionText,
                    const QString& creditLine);
    report::ReportDocument build() const override;

private:
    FirstNoteReportData data_;
    QDate printDate_;
    QString versionText_;
    QString creditLine_;
};

} // namespace quarvo
