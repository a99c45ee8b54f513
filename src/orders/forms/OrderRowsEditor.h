#pragma once

// The editor of documents made from order rows (TFDOCMOR): delivery notes and invoices whose
// type's editor is "MOR". Two pages: the head (party, payment and bank, transport, expenses,
// stamp duty, grouping, operator) and the body (the lines). "Ordini  (INS)" takes the open rows
// of the party's orders order by order, "Produ&Zione" the rows production made ready,
// "Ar&Ticoli (F8)" lines by article; F9 and Ctrl+Del change and delete a line (all the lines of
// an order at once in a new document). F6 switches page once the head passes its checks;
// closing without saving asks first and rolls the edit back.

#include "app/records/FirmRecords.h"
#include "documents/forms/DocumentEditorBase.h"
#include "orders/OrderRowsSession.h"

class QCheckBox;
class QPushButton;

namespace quarvo {

class DataModule;

class OrderRowsEditor : public DocumentEditorBase,
                        public DocumentEditorEntries<OrderRowsEditor, DocumentEditKey> {
    Q_OBJECT
public:
    explicit OrderRowsEditor(DataModule& dm, QWidget* parent = nullptr);
    ~OrderRowsEditor() override;

    // ---- entries: NewDocument, EditDocument, EditDocumentInCallerTransaction ----
    // The first half of the entries: prepares the editor without showing it.
    bool OpenNew(const records::TFTIPDOCRecord& type);
    bool OpenExisting(const DocumentEditKey& key, bool ownTransaction);

    OrderRowsSession& session() { return session_; }

    void LockDocumentKey(bool lock) override;

    // ---- commands ----
    // "Ordini  (INS)" and "Produ&Zione" (TFDOCMOR.TakeStagedRows).
    void TakeStagedRows(bool production);
    // "&Commesse": the party's finished job orders.
    void TakeJobOrders();
    // "Ar&Ticoli (F8)": lines through the line editor.
    void AddArticleLines();
    // F9 and Ctrl+Del on the current line.
    void ModifyCurrentLine();
    void DeleteCurrentLine();
    // "info e-Fatture".
    void EditEInvoiceData();
    // "Art. Acquistati".
    void ShowPurchasedArticles();
    // "Stampa  (F7)" and, for a text-mode type, "&Aggiorna Senza Stampa  (F5)", which previews
    // the report instead of printing text (TFDOCMOR.ArchiveDocument).
    void ArchiveDocument(bool noTextPrint);
    // The orders' head values that disagree with the head, asked one item at a time; false
    // when the operator cancelled.
    bool ResolveHeaderConflicts();
    void ShowWait(bool busy, const QString& text);

private:
    void buildHeadPage(QWidget* page) override;
    void buildBodyPage(QWidget* page) override;
    void buildBottom(QBoxLayout* layout) override;
    // INS takes orders, or adds article lines when the firm swaps the two.
    EditorKeyButtons keyButtons() const override;

    void afterEntry() override;
    void updateCommands();
    void applyKeyLock();
    bool headPasses();
    ColumnCheck checkOwnColumn(const QString& column) override;
    void lookupLeftUnchanged(const Bound& b) override;
    void partyLeft();
    bool taxedRateLeft(QString& message) override { return session_.TaxedRateLeft(message); }
    void refresh() override;
    void refreshLines() override;
    void showLines(int current) override;

    DataModule& dm_;
    OrderRowsSession session_;
    bool leavingParty_ = false;
    bool keyLocked_ = false;
    bool busy_ = false;

    QWidget* stampDuty_ = nullptr;
    QCheckBox* grouping_ = nullptr;
    QLineEdit* taxable_ = nullptr;
    QPushButton* ordersButton_ = nullptr;
    QPushButton* productionButton_ = nullptr;
    QPushButton* articleButton_ = nullptr;
    QPushButton* jobOrdersButton_ = nullptr;
    QPushButton* purchasedButton_ = nullptr;
    QPushButton* eInvoiceButton_ = nullptr;
};

// The main menu's new-document routine for the types whose editor is "MOR".
bool NewOrderRowsDocument(const QString& code, QWidget* parent = nullptr);

} // namespace quarvo
