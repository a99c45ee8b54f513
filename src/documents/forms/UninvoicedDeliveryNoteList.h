#pragma once

// "LISTA/STAMPA DDT DA FATTURARE" (TFFDDTNOFATT): the delivery-note lines waiting for their
// invoice, one row per billing group (customer, invoice type, payment, bank, ABI-CAB) and the
// lines of the group the operator opens (Enter or double click) below it; "&Modifica" opens the
// document of a line in its own editor. Writes nothing itself.

#include "documents/UninvoicedDeliveryNotes.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class DataGrid;
class DataModule;

class UninvoicedDeliveryNoteList : public QDialog {
    Q_OBJECT
public:
    explicit UninvoicedDeliveryNoteList(DataModule& dm, QWidget* parent = nullptr);
    ~UninvoicedDeliveryNoteList() override;

    // The customer (empty for all) and the period, the list empty until "Avvia selezione".
    void BrowseDdtDaFatturare(const QString& customer, const QDate& from, const QDate& to);
    // Prepares the form as BrowseDdtDaFatturare does, without showing it (tests).
    void prepare(const QString& customer, const QDate& from, const QDate& to);

    DataGrid* groupsGrid() const { return groups_; }
    DataGrid* linesGrid() const { return lines_; }
    // The group whose lines are shown, if any.
    std::optional<int> expandedGroup() const { return expanded_; }

    void StartSelection();
    // Shows the lines of group `row` (closing the one shown); again on the same row closes it.
    void ToggleGroup(int row);
    void EditCurrentDocument();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void customerLeft();
    void pickCustomer();
    void closeGroups();
    void collapse();
    bool openLines(int row);

    DataModule& dm_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* customer_;
    QLineEdit* customerName_;
    QPushButton* modify_;
    QLabel* status_;
    DataGrid* groups_;
    DataGrid* lines_;
    std::optional<int> expanded_;
    bool preparing_ = false;
};

// The main menu's list: all customers, today as both dates.
void ShowUninvoicedDeliveryNotes(QWidget* parent);

} // namespace quarvo
