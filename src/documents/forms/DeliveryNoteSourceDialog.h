#pragma once

// The small lists the delivery-note line sources show: pick one row (an open work-on-account
// order, a depot plan), pick several (articles to restock, finished job orders, with "select
// all" and "unselect all"), or set a quantity per row (components to send). The caller fills
// the rows as texts and reads back the picked rows or the typed quantities.

#include "app/db/Decimal.h"
#include "app/util/NumberInput.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QPushButton;
class QTableWidget;

namespace quarvo {

class DeliveryNoteSourceDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { One, Several, Quantities };

    DeliveryNoteSourceDialog(Mode mode, const QString& caption, const QStringList& headers,
                             QWidget* parent = nullptr);
    // One row of texts; in Quantities mode with the starting quantity of the editable column.
    void addRow(const QStringList& cells, const Decimal& quantity = Decimal());
    // The rows picked ("&Seleziona" / "&Conferma"), in list order.
    std::vector<int> pickedRows() const { return picked_; }
    // The quantities as typed (Quantities mode), one per row; "&Conferma" refuses a text that is
    // not a quantity, naming it.
    std::vector<Decimal> quantities() const;
    // The message shown when "&Conferma" finds no selected row (Several mode).
    void setNothingSelectedMessage(const QString& text) { nothingSelected_ = text; }

    void selectAll(bool on);
    void confirm();

    int rowCount() const;
    // The rows taken away (a list read again starts empty).
    void clearRows();
    // A panel above the rows (the order picked, the range to read).
    void setTopPanel(QWidget* panel);
    void focusRows();

private:
    TypedNumber quantityOf(int row) const;

    Mode mode_;
    QTableWidget* grid_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::vector<int> picked_;
    QString nothingSelected_;
    int quantityColumn_ = -1;
};

} // namespace quarvo
