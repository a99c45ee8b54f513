#pragma once

// The loading-document editor (TFDOCCOE, "Carico bolla componenti per produzione C/L"): the
// head of a received document (party, date, the sender's number, expenses and totals for
// invoice types), then its lines, added through the receipt-line editor on the supplier's
// article links or through the document-line editor, changed, and deleted. A line posted by an
// earlier confirmation changes only its price and discounts in the grid, and is deleted with
// the reverse of its movement. Types that take open orders load their rows through "Ordini
// (Ins)" and the open-document picker. "&Conferma" writes the whole confirmation in one piece
// (a failure keeps the editor open); closing otherwise removes what the edit added.
//
// On the editor base (DocumentEditorBase) with the head and the lines on one page and without the
// common head's payment and bank group: the base keeps the shared boxes and buttons, the status
// bar, the lines grid (filled with the receiving lines' own columns), the entries, the close and
// the display of a failed session step. The head's rows and its expenses group are the editor
// parts' (HeadRows, BuildExpenseBox in the receiving head's shape); their boxes are plain, read
// into the head at "&Ok!", and the expenses are checked by the editor's own rules on leaving each
// box.

#include "documents/DocumentLine.h"
#include "documents/LoadingDocument.h"
#include "documents/forms/DocumentEditorBase.h"
#include "documents/forms/ReceiptLineDialog.h"
#include "warehouse/TerminalRows.h"

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace quarvo {

class DataModule;

class LoadingDocumentEditor : public DocumentEditorBase {
public:
    // What the editor reaches in other subsystems' forms (set when the program is put together).
    struct Hooks {
        // The party list: code and name.
        std::function<std::optional<std::pair<QString, QString>>(bool supplier, QWidget* parent)> pickParty;
        // One of the supplier's article links: supplier article code and article code.
        std::function<std::optional<std::pair<QString, QString>>(const QString& supplier, QWidget* parent)>
            pickLink;
        // The document-line editor.
        std::function<std::optional<DocumentLine>(const LineHead&, const DocumentLine&, QWidget*)> newLine;
        std::function<std::optional<DocumentLine>(const LineHead&, const DocumentLine&, QWidget*)> editLine;
        // The receipt-line editor (the program's own unless replaced).
        std::function<std::optional<ReceiptLine>(const ReceiptLineRequest&, QWidget*)> receiptLine;
        // The open-document picker (the program's own unless replaced).
        std::function<std::optional<StagedDocumentKey>(int transNum, const QString& kind,
                                                       const QString& partyName, QWidget*)>
            selectOpenDocument;
        // The terminal reading: the rows read, nothing when it was left without them.
        std::function<std::optional<std::vector<TerminalRow>>(QWidget*)> readTerminal;
        // The link card on a new link of the article to the supplier (the card posts into the
        // edit's transaction).
        std::function<void(const QString& article, const QString& supplier, QWidget*)> insertLink;
    };
    static void setHooks(Hooks hooks);
    static Hooks& hooks();

    explicit LoadingDocumentEditor(DataModule& dm, QWidget* parent = nullptr);
    ~LoadingDocumentEditor() override;

    // ---- entries: true when the document was confirmed ----
    static bool NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent = nullptr);
    static bool NewDocumentOfDate(const records::TFTIPDOCRecord& type, const QDate& date,
                                  QWidget* parent = nullptr);
    static bool NewPartyDocument(const QString& party, const QString& partyName, const QDate& date,
                                 const records::TFTIPDOCRecord& type, QWidget* parent = nullptr);
    static bool EditDocument(const LoadingKey& key, QWidget* parent = nullptr);

    // The first half of the entries: the editor prepared, not shown.
    bool OpenNew(const records::TFTIPDOCRecord& type, LoadingMode mode, const QString& party = {},
                 const QString& partyName = {}, const QDate& date = {});
    bool OpenExisting(const LoadingKey& key);

    LoadingDocumentSession& session() { return session_; }

    // ---- commands ----
    void HeadOk();           // "&Ok!"
    void BackToHead();       // "&Testata ( F9 )"
    void AddLine();          // "Aggiungi &Riga"
    void AddFromOrders();    // "Ordini (Ins)": lines from the party's open orders
    void LoadFromTerminal(); // "Carica da terminale": supplier lines from the terminal's rows
    void ModifyLine();       // "&Modifica Riga "
    void DeleteLine();       // "&Elimina Riga"
    void ConfirmDocument();  // "&Conferma"
    void InlineConfirm();    // "Conferma" of the in-grid edit
    void InlineCancel();     // "Annulla" of the in-grid edit
    bool inlineEditing() const { return inline_; }
    // Closing without confirmation: the questions, then what the edit stored is removed.
    void reject() override;

    // The document's key boxes (party, date, number) locked once the lines are open.
    void LockDocumentKey(bool lock) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The head with its expenses, the lines with their commands, the totals.
    void buildHeadPage(QWidget* page) override;
    void buildBodyPage(QWidget* page) override;
    void buildBottom(QBoxLayout* layout) override;
    // The form as the document just opened asks it.
    void afterEntry() override;
    // The keys are the editor's own (keyPressEvent).
    EditorKeyButtons keyButtons() const override { return {}; }
    // The taxed rate is checked by the editor's own rule (rateLeft).
    bool taxedRateLeft(QString&) override { return true; }
    void refreshLines() override;
    void refresh() override { showHead(); }
    // The grid's columns are the receiving lines' own, each value as the program shows it.
    QStringList lineColumns() const override;
    QString lineCell(const db::Row& row, const QString& column) const override;

private:
    void setHeadMode(bool head);
    // The captions of the add commands: which one INS runs (SwInsArticoli).
    void setAddCaptions();
    void setLineCommands(bool on);
    void setInlineEdit(bool on);
    void showHead();
    void syncHead();
    void showCurrentLine();
    int currentNumber() const; // PROGRESSIVO of the grid's current row, 0 for none
    void showTotals();
    void pickParty();
    void partyLeft();
    // An expense amount left: its type, rate and VAT code open with an amount, cleared without.
    void expenseAmountLeft(bool exempt);
    void expenseTypeLeft(bool exempt);
    void pickExpense(bool exempt);
    void pickExemptVatCode();
    void pickTaxedVatCode(bool byRate);
    void rateLeft();
    // A line added shows in the grid; false after "Errore in aggiunta dettaglio:" when `error`
    // tells it was not.
    bool lineAdded(const QString& error);
    // The lines read again, the last one current and the grid focused.
    void showLastLine();
    // The receipt-line editor on a new line of the link; every new supplier line opens it here.
    std::optional<ReceiptLine> editNewReceiptLine(const QString& supplier, const QString& supplierArticle,
                                                  const QString& article, const Decimal& quantity);

    DataModule& dm_;
    LoadingDocumentSession session_;
    bool inline_ = false;

    // The base's boxes are used where the receiving head has them: partyLabel_, the expenses
    // group (expenseBox_) with exemptRate_ and taxedRate_, the lines grid (grid_), the confirm,
    // modify and delete buttons (saveButton_, modifyButton_, deleteButton_) and statusBar_.
    QLineEdit* partyEdit_;
    QPushButton* partyButton_;
    QLineEdit* partyName_;
    QLineEdit* dateEdit_;
    QLineEdit* numberEdit_;
    QPushButton* headOk_;
    QPushButton* headCancel_;
    QPushButton* headButton_;
    QLineEdit* exemptAmount_;
    QLineEdit* exemptType_;
    QLineEdit* exemptTypeText_;
    QLineEdit* exemptCode_;
    QLineEdit* taxedAmount_;
    QLineEdit* taxedType_;
    QLineEdit* taxedTypeText_;
    QLineEdit* taxedCode_;
    QLineEdit* stampDuty_;
    QList<QWidget*> exemptGroup_;
    QList<QWidget*> taxedGroup_;
    QLineEdit* detail_[6]; // list price, three discounts, amount, quantity
    QLabel* inEdit_;
    QPushButton* inlineOk_;
    QPushButton* inlineCancel_;
    QPushButton* cancelDoc_;
    QToolButton* addDetail_;
    QAction* fromOrders_;
    QAction* addRow_;
    QAction* fromTerminal_;
    QLabel* taxableLabel_;
    QLineEdit* taxable_;
    QLineEdit* total_;
    QLabel* euroLabel_;
};

// The main window's command of a loading-document type: a new document of that type, again
// after each confirmed one.
bool NewLoadingDocument(const QString& code, QWidget* parent = nullptr);

} // namespace quarvo
