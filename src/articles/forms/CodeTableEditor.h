#pragma once

// The general code tables editor (tFFTBki), caption "Tabelle generali": the rows of one table
// number of FTBKI to maintain ("Browse..." entries) or to pick from ("Select..." entries, with
// every upkeep command available too). Rows are typed in the grid through the edit cycle; each
// confirmed row and each deletion is written at once, inside the caller's transaction when one
// is open. The lookups of a description need no form: they are in articles/CodeTables.h.

#include "app/data/DataSet.h"
#include "app/framework/forms/gridedit/EditCycle.h"
#include "app/framework/forms/lookup/LookupForm.h"
#include "articles/CodeTables.h"

#include <QDialog>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QPushButton;

namespace quarvo {

class EditableGrid;
class GridControlButton;
class SearchEdit;

// The general code tables editor (tFFTBki).
class CodeTableEditor : public QDialog, private EditCycle::Client {
    Q_OBJECT
public:
    // What one entry shows: table, titles, the prefix of its opening error, whether it picks.
    struct Entry {
        CodeTable table;
        QString title;            // the label above the grid
        QString descriptionTitle; // the title of the description column
        QString errorPrefix;      // before " Archivio Non Disponibile:" when the rows cannot be read
        bool pick = false;
        bool ordered = true; // false: the database's order until a title is clicked
    };

    explicit CodeTableEditor(QWidget* parent = nullptr);
    ~CodeTableEditor() override;

    // ---- upkeep entries: the list shown modally, no pick ----
    // The branches of a bank ("Ag&Enzie"), a form of the partners: set where the program's
    // subsystems are put together; without it the button opens nothing.
    using BranchBrowser = std::function<void(const QString& bank, const QString& name, QWidget* parent)>;
    static void setBranchBrowser(BranchBrowser browse);

    static void BrowsePorto(QWidget* parent = nullptr);
    static void BrowseDifetti(QWidget* parent = nullptr);
    static void BrowseMezzi(QWidget* parent = nullptr);
    static void BrowseAspettoBeni(QWidget* parent = nullptr);
    static void BrowseUnitaMisura(QWidget* parent = nullptr);
    static void BrowseTipiDocumento(QWidget* parent = nullptr);

    // ---- picks: CODTAB and DESCRITAB of the chosen row; nothing when the list is left ----
    static std::optional<LookupChoice> SelectDifetto(QWidget* parent = nullptr);
    static std::optional<LookupChoice> SelectMezzo(QWidget* parent = nullptr);
    static std::optional<LookupChoice> SelectAspettoBeni(QWidget* parent = nullptr);
    static std::optional<LookupChoice> SelectUnitaMisura(QWidget* parent = nullptr);
    static std::optional<LookupChoice> SelectBanca(QWidget* parent = nullptr);
    static std::optional<LookupChoice> SelectFaseLavorazione(QWidget* parent = nullptr);

    // Opens the rows of the entry and shows the form modally. A list that cannot be read shows
    // the entry's prefix and the error and is not shown. The chosen row, for a pick (Enter also
    // ends an upkeep entry with its current row, which the caller then ignores).
    std::optional<LookupChoice> run(const Entry& entry);

    CodeTable table() const { return entry_.table; }
    bool sortedByDescription() const { return byDescription_; }
    const DataSet& rows() const { return query_; }
    bool isEditing() const;
    // Refused while a row is open ("Confermare/Annullare la modifica in corso !").
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    // Enter takes the current row, wherever the focus is in the list.
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void rowInserted(EditableGrid& g) override;
    bool rowAccepted(EditableGrid& g) override;
    void rowWritten(EditableGrid& g, const db::Row& written) override;
    void editStateChanged() override;

    // Reads the rows in the order asked; the error text (empty on success) is not shown.
    QString openRows();
    void reopenShowingErrors();
    void titleClicked(int column);
    void searchByDescription(bool on);
    void pick();
    void deleteRow();
    void showBranches();

    Entry entry_{CodeTable::Units, {}, {}, {}};
    bool ordered_ = true;
    bool byDescription_ = false;
    std::optional<LookupChoice> chosen_;

    DataSet query_;
    QLabel* titleLabel_;
    SearchEdit* codeSearch_;
    SearchEdit* descriptionSearch_;
    QWidget* commandPanel_;
    QWidget* confirmPanel_;
    QPushButton* selectButton_;
    QPushButton* confirmButton_;
    QPushButton* branchesButton_;
    GridControlButton* gridButton_;
    QAction* deleteAction_;
    EditableGrid* rows_;
    EditCycle* cycle_;
};

} // namespace quarvo
