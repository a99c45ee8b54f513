#pragma once

// "Banche/Agenzie": banks (FTBKI table 2) over their branches (FBANAGEN), both typed in the
// grids. Opened from the main menu to maintain them, and by the customer and supplier cards
// to pick a bank and, optionally, one of its branches.

#include "app/framework/forms/gridedit/MasterDetailEditForm.h"
#include "partners/Banks.h"

#include <optional>

namespace quarvo {

// Banks and their branches editor (TfrmBanche).
class BanksEditor : public MasterDetailEditForm {
    Q_OBJECT
public:
    explicit BanksEditor(QWidget* parent = nullptr);

protected:
    void afterMainOpened() override;
    void initNewRow(DataSet& q) override;
    bool validateRow(DataSet& q) override;
    bool mayDeleteRow() override;
    void afterDetailOpened() override;
    void initNewDetailRow(DataSet& q) override;
    bool validateDetailRow(DataSet& q) override;
};

// The main menu command: the editor in browse mode.
void BrowseBancheAgenzie(QWidget* parent = nullptr);

struct BankChoice {
    QString codTab;
    QString descriTab;
    std::optional<BranchFields> branch; // the current branch of the chosen bank, if it has any
};

// The cards' bank picker, opened on `currentCode`; empty when the operator leaves without choosing.
std::optional<BankChoice> SelectBanca(const QString& currentCode, QWidget* parent = nullptr);

} // namespace quarvo
