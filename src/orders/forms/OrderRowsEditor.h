#pragma once

// The editor of documents made from order rows (TFDOCMOR): delivery notes and invoices whose
// type's editor is "MOR". Two pages: the head (party, payment and bank, transport, expenses,
// stamp duty, grouping, operator) and the body (the lines). "Ordini  (INS)" takes the open rows
// of the party's orders order by order, "Produ&Zione" the rows production made ready,
// "Ar&Ticoli (F8)" lines by article; F9 and Ctrl+Del change and delete a line (all the lines of
// an order at once in a new document). F6 switches page once the head passes its checks;
// closing without saving asks first and rolls the edit back.

#include "app/records/FirmRecords.h"
#include "documents/forms/DocumentEditorParts.h"
#include "orders/OrderRowsSession.h"

#include <QHash>
#include <QString>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class DataModule;

class OrderRowsEditor : public DocumentEditorBase {
    Q_OBJECT
public:
    explicit OrderRowsEditor(DataModule& dm, QWidget* parent = nullptr);
    ~OrderRowsEditor() override;

    // ---- entries: true when the document was saved ----
    static bool NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent = nullptr);
    static bool EditDocument(const DocumentEditKey& key, QWidget* parent = nullptr);
    // Inside the caller's open transaction, which it neither commits nor rolls back.
    static bool EditDocumentInCallerTransaction(const DocumentEditKey& key, QWidget* parent = nullptr);

    // The first half of the entries: prepares the editor without showing it.
    bool OpenNew(const records::TFTIPDOCRecord& type);
    bool OpenExisting(const DocumentEditKey& key, bool ownTransaction);

    OrderRowsSession& session() { return session_; }

    void LockDocumentKey(bool lock);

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

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildHeadPage(QWidget* page);
    void buildBodyPage(QWidget* page);
    void buildBottom(QBoxLayout* layout);

    void afterEntry();
    void updateCommands();
    void applyKeyLock();
    bool headPasses();
    void runCheck(const QString& column) override;
    void lookupLeftUnchanged(const Bound& b) override;
    void partyLeft();
    bool taxedRateLeft(QString& message) override { return session_.TaxedRateLeft(message); }
    void refresh() override;
    void refreshLines() override;
    void fillGrid(int current);
    void pickParty();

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
    QLabel* wait_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
};

// The main menu's new-document routine for the types whose editor is "MOR".
bool NewOrderRowsDocument(const QString& code, QWidget* parent = nullptr);

} // namespace quarvo
