#pragma once

// Due dates of an e-invoice's payment data (UEFATT_SCAD): the instalments of the document's
// payment terms (FPAGA) for its date and amounts, moved by the due-date redirection rules
// (FDIROSCAD). The rounding difference always lands on the first instalment. No widgets.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace quarvo {

class DataModule;

struct EInvoiceInstalment {
    QDate DataScadenza;
    Decimal Importo;
};

// TScadenzeFE: Rate[0] is the first instalment; at most six are filled.
struct TScadenzeFE {
    int NumRate = 0;
    std::array<EInvoiceInstalment, 10> Rate{};
};

// The date the instalments move on: year, month and day, February set for the year before
// every move.
struct DueDateState {
    int year = 0, month = 1, day = 1;
    std::array<int, 12> monthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    static DueDateState of(const QDate& d);
    QDate date() const { return QDate(year, month, day); }
    void SetFebruaryDays();
    int lastDay();
    void MoveToMonthEnd();
    void AddDays(int n);
    void NextMonth();
};

// ComputeEInvoiceDueDates: the instalments for a document of `date` with its total, VAT and
// taxable amount; redirections applied. False with the error text.
[[nodiscard]] bool ComputeEInvoiceDueDates(DataModule& dm, const QString& paymentCode, TScadenzeFE& out,
                                           QString& error, const QDate& date, const Decimal& total,
                                           const Decimal& vat, const Decimal& taxable);
// GetScaricoIva: whether the instalments are percentages of the taxable amount with the VAT on
// the first; nullopt (and the error text) when the code or its value is missing.
[[nodiscard]] std::optional<bool> GetScaricoIva(DataModule& dm, const QString& paymentCode, QString& error);
[[nodiscard]] bool ComputeInstalments(DataModule& dm, bool applyRedirections, const QString& paymentCode,
                                      bool vatApart, TScadenzeFE& out, QString& error, const Decimal& taxable,
                                      const Decimal& vat, const Decimal& total, const QDate& date);
// RedirectDueDate: the date a redirection rule moves `date` to; nullopt without a rule (blank
// error) or with an impossible replacement date (its error text).
[[nodiscard]] std::optional<QDate> RedirectDueDate(DataModule& dm, const QDate& date, QString& error);

} // namespace quarvo
