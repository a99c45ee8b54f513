#pragma once

// The payment terms list (TFFPAGA): kept from the main menu, or a picker for the cards and
// documents, with a preview of the instalments of the current term on 1000 + 220.

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace quarvo {

class DataGrid;

// Browse: new and modify (main menu). Select: the picker, sorted by description.
enum class PaymentTermListMode { Browse, Select };

struct PaymentChoice {
    QString code;
    QString description;
};

// Payment terms list (TFFPAGA).
class PaymentTermList : public QDialog {
    Q_OBJECT
public:
    explicit PaymentTermList(PaymentTermListMode mode, QWidget* parent = nullptr);

    const std::optional<PaymentChoice>& choice() const { return choice_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Reads the list again, on the row of `positionOn` when given; false when it fails or
    // the row is not there.
    bool openList(const QString& positionOn = QString());
    void rebuildPreview();
    void newTerms();
    void modifyTerm();
    void selectTerm();

    PaymentTermListMode mode_;
    std::optional<PaymentChoice> choice_;

    DataGrid* termsGrid;
    QPushButton* newButton;
    QPushButton* modifyButton;
    QPushButton* selectButton;
    QPushButton* exitButton;
    QLabel* taxableBox;
    QLabel* vatBox;
    QLabel* dateBox;
    QTableWidget* previewGrid;
};

// The main menu command "Tipi &Pagamento".
void BrowsePagamenti(QWidget* parent = nullptr);
// The picker: the chosen term, nullopt when the operator leaves.
std::optional<PaymentChoice> SelectPagamento(QWidget* parent = nullptr);

} // namespace quarvo
