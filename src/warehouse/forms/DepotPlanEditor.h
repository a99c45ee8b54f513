#pragma once

// The plan editor of a monthly depot supply plan (TFFORDMEN): the plan's rows of its current
// week with the ten weekly quantities still to deliver typed in the grid, the articles added and
// descriptions refreshed from the master, the whole plan moved a week forward or back, and the
// graphic or text print of the rows shown.

#include "app/records/ProductionRecords.h"
#include "warehouse/DepotSupplyPlans.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace quarvo {

class LookupField;

class DepotPlanEditor : public QDialog {
    Q_OBJECT
public:
    explicit DepotPlanEditor(const records::TFTESTPMRecord& head, QWidget* parent = nullptr);
    ~DepotPlanEditor() override;

    // ShowPianifica: shows the editor modally; `head` takes the week the shifts reached.
    static void ShowPianifica(records::TFTESTPMRecord& head, QWidget* parent = nullptr);

    const records::TFTESTPMRecord& head() const { return head_; }
    // True while a row holds quantities typed and not yet stored.
    bool isEditing() const { return editingRow_ >= 0; }

    // ---- the commands ----
    bool loadRows();
    // "Conferma (F9)": the row in edit stored; false, the row staying in edit, when refused.
    bool confirmEdit();
    void cancelEdit();
    void reloadView(); // "&Ricarica"
    void updateFromMaster();
    void shiftForward();
    void shiftBack();
    void print();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void confirmEditCommand();
    void showHead();
    void setTitles();
    void setEditing(int row);
    void rowChanged(int current, int previous);
    void sortBy(int column);
    void showSearchColumn();
    void findTyped();
    void viewRangeChanged();

    records::TFTESTPMRecord head_;
    QString sortColumn_ = QStringLiteral("CODART");
    DepotPlanRowsQuery lastQuery_;
    std::vector<DepotPlanRow> rows_;
    int editingRow_ = -1;
    bool filling_ = false;

    QLineEdit* customerEdit;
    QLineEdit* dateEdit;
    QLineEdit* numberEdit;
    QLineEdit* depotEdit;
    QLineEdit* rangeEdit;
    QLineEdit* weekEdit;
    LookupField* viewFrom;
    LookupField* viewTo;
    QPushButton* reloadButton;
    QPushButton* updateButton;
    QPushButton* forwardButton;
    QPushButton* backButton;
    QPushButton* closeButton;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    QTableWidget* grid;
    QLabel* descriptionLabel;
    QLabel* searchLabel;
    QLineEdit* searchEdit;
    QTimer* searchTimer;
    QRadioButton* textRadio;
    QRadioButton* graphicRadio;
    QPushButton* printButton;
};

} // namespace quarvo
