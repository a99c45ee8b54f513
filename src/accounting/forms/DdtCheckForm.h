#pragma once

// "Controllo Fatture/DDT da fornitore": the supplier's received delivery notes not yet matched
// to an invoice, between two dates; the operator selects those the invoice pays, compares their
// totals with the invoice's, and closes them against it.

#include "accounting/InvoiceEntry.h"

#include <QDate>
#include <QDialog>

#include <set>
#include <vector>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace quarvo {

// Delivery-note check form (TfrmCtrlBf01).
class DdtCheckForm : public QDialog {
    Q_OBJECT
public:
    explicit DdtCheckForm(QWidget* parent = nullptr);
    ~DdtCheckForm() override;

    // True when it closed after the selected notes were closed against the invoice.
    bool ShowDdtDaControllare(const QString& supplier, const QString& invoiceNumber,
                              const QString& invoiceTotal, const QDate& invoiceDate, const QDate& to,
                              const QDate& from);

    void openList();
    // Double click or Space on the current row.
    void toggleCurrent();
    void selectAll(bool on);
    void confirm();
    int rowCount() const { return int(rows_.size()); }
    int selectedCount() const { return int(selected_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Row = DdtToCheck;
    static QString keyOf(const Row& r);
    void datesChanged();
    void showSelection();
    void takeDate(bool from);

    QString supplier_;
    QString invoiceNumber_;
    QDate invoiceDate_;
    std::vector<Row> rows_;
    std::set<QString> selected_;

    QLabel* header_;
    QDateEdit* from_;
    QDateEdit* to_;
    QPushButton* openButton_;
    QTableWidget* grid_;
    QPushButton* allButton_;
    QPushButton* noneButton_;
    QLabel* taxableTotal_;
    QLabel* total_;
    QLabel* invoiceTotal_;
    QPushButton* confirmButton_;
    QPushButton* closeButton_;
};

} // namespace quarvo
