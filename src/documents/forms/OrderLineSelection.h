#pragma once

// The staged order rows of one document being generated (TFSELDOC1): the rows the generator
// copied into FDOCAP under its transaction number, each preset as ticked with its whole open
// quantity. The user ticks and unticks rows (double click, Space, all or none, all or none of
// one order), lowers quantities (which ticks the row), marks forced balances, sorts by the
// underlined titles, and confirms with "OK &Selezione e saldo": the changes are written back to
// FDOCAP and every order with a ticked row is listed once in the caller's SelectedDocumentList.
// The writes join the generator's open transaction, or run in one of their own.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace quarvo {

class SelectedDocumentList;
class StagedRowsModel;
class StagedRowsView;

// Title of the open-quantity column: rows of orders show what is left ("Qta.Res"), rows for
// production what is available ("Qta.Disp").
enum class QuantityTitle { Available, Residual };

// Staged order-row selection (TFSELDOC1).
class OrderLineSelection : public QDialog {
    Q_OBJECT
public:
    explicit OrderLineSelection(QWidget* parent = nullptr);
    ~OrderLineSelection() override;

    // Shows the rows of `transNum` not yet taken (the party code is not a filter) and waits.
    // True after "OK &Selezione e saldo", with `list` holding each order with a ticked row;
    // otherwise `list` is emptied, the changes not yet written are dropped and false.
    bool SelectStagedRows(QuantityTitle title, int transNum, const QString& partyCode,
                          const QString& partyName, const QString& whatText, SelectedDocumentList& list);

    // The column the rows are sorted by.
    const QString& sortColumn() const { return sortColumn_; }

public slots:
    void reject() override;

private:
    void LoadStagedRows();
    void MarkSortColumn();
    // Writes every changed row to FDOCAP; the database message, empty on success.
    QString writePendingChanges();
    void toggleCurrent();
    void setAllRows(const QString& from, const QString& to);
    void SetRowsOfOrder(const QString& from, const QString& to);
    void titleClicked(int column);
    void confirm();
    void showCurrentDetails();

    int transNum_ = 0;
    QString sortColumn_;
    SelectedDocumentList* list_ = nullptr;

    StagedRowsModel* model_;
    StagedRowsView* rowsGrid;
    QLineEdit* orderTypeEdit;
    QLineEdit* orderNumberEdit;
    QLineEdit* orderDateEdit;
    QLineEdit* customerEdit;
    QLineEdit* customerRefEdit;
    QLineEdit* ownRefEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    QPushButton* allRowsButton;
    QPushButton* noRowsButton;
    QPushButton* orderRowsButton;
    QPushButton* noOrderRowsButton;
};

// Opens the dialog for one call (see OrderLineSelection::SelectStagedRows).
bool SelectStagedRows(QuantityTitle title, int transNum, const QString& partyCode, const QString& partyName,
                      const QString& whatText, SelectedDocumentList& list, QWidget* parent = nullptr);

} // namespace quarvo
