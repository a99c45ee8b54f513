#pragma once

// The foot of the first-note and payment-schedule lists: the current row's party ("Cliente" or
// "Fornitore", its code and name), its payment and protocol, and the sums of the amounts; and
// their "Totali" button with its two entries.

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace quarvo {

namespace db {
class Row;
}

struct PartyRowFoot {
    QLabel* partyLabel = nullptr;
    QLabel* party = nullptr;
    QLabel* payment = nullptr;
    QLabel* protocol = nullptr;
    QLabel* sumAttivo = nullptr; // only with `credits`
    QLabel* sumPassivo = nullptr;

    // Lays the foot out in `panel` and shows it: the payment and the protocol each after its
    // caption when `captioned`; the credits' sum ("Imp.Att") before the debits' when `credits`.
    static PartyRowFoot build(QWidget* panel, bool captioned, bool credits);
    // The party, the payment (its column `paymentColumn`) and the protocol of the row; no row
    // clears them.
    void showRow(const db::Row* row, const char* paymentColumn);
};

// "Totali" (`caption`) with "Totali Generali" and "Totali Periodici", calling `totals` with true
// for the general ones; its errors shown, not thrown.
QPushButton* TotalsButton(QWidget* parent, const char* caption, std::function<void(bool general)> totals);

} // namespace quarvo
