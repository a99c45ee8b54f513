#pragma once

// "Agenzie per banca": the branches of one bank (or of all banks) to browse, add, modify and
// pick, typed in the grid through the grid-edit cycle. Shared: AcquireFFAgenzie /
// ReleaseFFAgenzie keep a use count; FFAgenzie() is the form while the count is above zero.
// The lookups of one branch need no form: they are GetAgenzia / GetAgenziaDaAbiCab of Banks.h.

#include "app/data/DataSet.h"
#include "app/framework/forms/gridedit/EditCycle.h"
#include "partners/Banks.h"

#include <QDialog>

#include <optional>

class QAction;
class QPushButton;

namespace quarvo {

class DataGrid;
class EditableGrid;
class GridControlButton;
class GridEditRow;

// The branch list of a bank (TFFAgenzie).
class BranchList : public QDialog, private EditCycle::Client {
    Q_OBJECT
public:
    explicit BranchList(QWidget* parent = nullptr);
    ~BranchList() override;

    void BrowseAgenzieBanca(const QString& bank, const QString& bankName);
    // The chosen branch (code, description, ABI-CAB, BIC); nothing when the operator leaves
    // without choosing.
    std::optional<BranchFields> SelectAgenzia(const QString& bank, const QString& bankName);
    // The same with the firm's account at the branch: number, CIN and IBAN prefix.
    std::optional<BranchFields> SelectAgenziaCC(const QString& bank, const QString& bankName);

    bool isEditing() const;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rowInserted(EditableGrid& g) override;
    bool rowAccepted(EditableGrid& g) override;
    void rowWritten(EditableGrid& g, const db::Row& written) override;
    void editStateChanged() override;

    std::optional<BranchFields> run(EditorMode mode, const QString& bank, const QString& bankName);
    void openRows();
    void pick();

    EditorMode mode_ = EditorMode::Browse;
    QString bankCode_;
    QString bankName_;
    std::optional<BranchFields> chosen_;

    DataSet query_;
    QWidget* browsePanel_;
    QWidget* confirmPanel_;
    QPushButton* selectButton_;
    QPushButton* confirmButton_;
    GridControlButton* gridButton_;
    QAction* orderAction_;
    EditableGrid* rows_;
    EditCycle* cycle_;
};

[[nodiscard]] bool AcquireFFAgenzie();
void ReleaseFFAgenzie();
BranchList* FFAgenzie();
// The branches of one bank, browsed through the shared form.
void BrowseAgenzieBanca(const QString& bank, const QString& bankName);

} // namespace quarvo
