#pragma once

// "Dati di base DITTA": shows and edits the firm's own row (FDITT, CODDITTA 1). A firm with an
// empty name and VAT number opens as a new firm, straight in modify mode with the name, VAT
// number and fiscal code open; otherwise the row is shown read-only until "Modifica".
// The fields scroll inside a window that fits small screens and can be resized; while viewing
// they are read-only and look it. The checks and the save are the services of FirmDataEdit.h.

#include "app/shell/FirmDataEdit.h"

#include <QDialog>
#include <QHash>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class LookupField;
class MainWindow;

// The firm data dialog (TFFDITT).
class FirmDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirmDataDialog(QWidget* parent = nullptr);
    ~FirmDataDialog() override;

    // Opens the form on the firm's row, shows it modally, reloads the firm record afterwards;
    // true when it was closed as confirmed.
    bool EditDatiDitta();
    // The steps of EditDatiDitta before the form is shown: reads the row and sets view or
    // new-firm state. False ("Dati non accessibili!" shown) when the row cannot be read.
    bool OpenFirm();

    bool isNewFirm() const { return newFirm_; }
    bool isEditing() const { return editing_; }

    // The edit of an FDITT column ("CAP", "PROVINCIA" ...), or null.
    QLineEdit* edit(const QString& column) const { return edits_.value(column); }
    // The description beside a code field ("PROVINCIA" ...), or null.
    QLabel* description(const QString& column) const;

private:
    // "&Modifica": the fields become editable.
    void startModify();
    // "&Conferma": checks and saves; the form closes when saved.
    void confirm();

    QPushButton* exitButton_;
    QPushButton* modifyButton_;
    QPushButton* confirmButton_;
    QComboBox* soleShareholderCombo_;
    QComboBox* liquidationCombo_;

    // Registers the edit of a column; a new one unless given.
    QLineEdit* addEdit(const QString& column, const QString& caption, bool upper, int maxLength,
                       QLineEdit* e = nullptr);
    // A code field whose F2 picks from the generic table `table`.
    LookupField* addLookup(const QString& column, const QString& caption, bool upper, int maxLength,
                           const QString& table, const QString& title, bool withDescription);
    // Shows the choice of `code`.
    void setChoice(QComboBox* combo, const QString& code);
    void showRecord();
    void collectRecord();
    void setEditable(bool on);
    void focusField(const QString& column);

    QHash<QString, QLineEdit*> edits_;
    QHash<QString, LookupField*> lookupFields_;
    TFDITTRecord rec_;
    bool rowFound_ = false;
    bool newFirm_ = false;
    bool editing_ = false;
};

// The form made on demand for one use. False ("FFDITT CREATION ERROR:" shown) when it cannot be made.
bool CreateFFDITT(QWidget* parent = nullptr);
void ReleaseFFDITT();
FirmDataDialog* FFDITT();

// Opens the firm-data form as the main window's menu and firm-identity check do: true when
// confirmed, false when left, nullopt when the form could not be created.
std::optional<bool> RunFirmDataForm(QWidget* parent = nullptr);

// Gives the main window its firm-data form: the forced form of the firm-identity check and the
// System menu item "Dati di base di&Tta".
void RegisterFirmDataForm(MainWindow& mainWindow);

// A first start: the firm-data form is on screen, disabled, while the new database is made,
// and the firm-identity check after start-up opens that same form on the firm's row.
void ShowFirmDataFormWhileOpening(MainWindow& mainWindow);
// After start-up: runs the firm-identity check; a form shown while opening that the check did
// not need (the firm was already there) goes.
void CheckFirmAfterOpening(MainWindow& mainWindow);

} // namespace quarvo
