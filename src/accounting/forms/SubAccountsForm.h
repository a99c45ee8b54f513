#pragma once

// "Tabella SottoConti": the sub-accounts of "BANCA" and "CASSA", typed in the grid, kept from
// the main menu and picked by every form that names a sub-account. The form is shared: each
// user takes it with AcquireFFCont, calls one entry and gives it back with ReleaseFFCont.

#include "app/framework/forms/gridedit/GridEditForm.h"

#include <optional>

class QAction;
class QLabel;
class QPushButton;

namespace quarvo {

// A picked sub-account, columns as stored.
struct SubAccountChoice {
    QString conto;
    QString codice;
    QString descrizione;
};

// Sub-accounts table (TFFcont).
class SubAccountsForm : public GridEditForm {
    Q_OBJECT
public:
    explicit SubAccountsForm(QWidget* parent = nullptr);

    // The main-menu list: browse, add, change and delete.
    void ShowSottoconti();
    // Picks of any row, of a bank row, of a cash row; nothing on cancel.
    std::optional<SubAccountChoice> SelectContoSottoconto();
    std::optional<SubAccountChoice> SelectSottocontoBanca();
    std::optional<SubAccountChoice> SelectSottocontoCassa();
    // The description of the pair, as stored; nullopt when missing. Reads apart from the list,
    // so it may run while the form is on screen.
    std::optional<QString> GetDSottoconto(const QString& conto, const QString& codice);

    void reject() override;

protected:
    void addMainConditions(db::SqlFragment& mainSql) override;
    void initNewRow(DataSet& main) override;
    bool validateRow(DataSet& main) override;
    void selectRow() override;
    void onShown() override;
    void editStateChanged() override;

private:
    std::optional<SubAccountChoice> pick(const QString& account, const QString& title);

    // "Movimenti di &prima nota": the first note of the current sub-account.
    void showFirstNote();

    QLabel* titleLabel_;
    QLabel* status_;
    QPushButton* firstNoteButton_;
    // The keys the status line offers while a row is open: INS confirms and starts the next
    // row, arrow up confirms.
    QAction* confirmAndNewAction_;
    QAction* confirmUpAction_;
    QString account_; // the account the list is narrowed to, empty for all
};

// The shared form: true when it is there for one more user (created on the first); false,
// with the message shown, when it cannot be created.
bool AcquireFFCont();
// One user less; the last one releases the form.
void ReleaseFFCont();
// The shared form between AcquireFFCont and ReleaseFFCont.
SubAccountsForm& FFCont();

// The main-menu command "Tabella Conti".
void ShowTabellaConti();
// A pick for a party card: of the account's sub-accounts when it is "BANCA" or "CASSA", of
// all otherwise.
std::optional<SubAccountChoice> PickSottoconto(const QString& account);

} // namespace quarvo
