#pragma once

// The editor of the delivery-note family (TFDOCBOL): delivery notes to customers and suppliers,
// accompanying and pro-forma invoices, receipts. Two pages: the head (party, payment and bank,
// transport, expenses, operator) and the body (the document's lines). F6 switches page once the
// head passes its validation; closing without saving asks first and rolls the edit back.

#include "app/records/FirmRecords.h"
#include "documents/DeliveryNoteSession.h"
#include "documents/forms/DocumentEditorBase.h"

#include <memory>

class QPushButton;

namespace quarvo {

class DeliveryNoteSourceActions;
class DataModule;

class DeliveryNoteEditor : public DocumentEditorBase,
                           public DocumentEditorEntries<DeliveryNoteEditor, DeliveryNoteKey> {
    Q_OBJECT
public:
    explicit DeliveryNoteEditor(DataModule& dm, QWidget* parent = nullptr);
    ~DeliveryNoteEditor() override;

    // ---- entries: NewDocument, EditDocument, EditDocumentInCallerTransaction ----
    // The first half of the entries: prepares the editor without showing it. False when it
    // cannot open.
    bool OpenNew(const records::TFTIPDOCRecord& type);
    bool OpenExisting(const DeliveryNoteKey& key, bool ownTransaction);

    DeliveryNoteSession& session() { return session_; }

    void LockDocumentKey(bool lock) override;

    // ---- lines ----
    // INS: new lines through the line editor, one after the other, until it is closed.
    void AddLines();
    // Stores one finished line and shows it (every source of lines ends here); false after
    // "Errore in acquisizione dettaglio !".
    bool StoreLine(const DocumentLine& line);
    // F9: the current line through the line editor.
    void ModifyCurrentLine();
    // Ctrl+Delete: the current line, after the question.
    void DeleteCurrentLine();

    // ---- save ----
    // F5 (noPrint) and F7: saves the document; success closes the editor with OK, a failure
    // after the provisional commit with Cancel; otherwise it stays open.
    void ArchiveDocument(bool noPrint);
    // The wait notice over the bottom buttons.
    void ShowWait(bool busy, const QString& text);

    // "Art.Acquistati": the purchased-articles register of the document's customer ("Cliente
    // errato !" when the code is not a customer); nothing for a supplier's document.
    void ShowPurchasedArticles();

private:
    std::unique_ptr<DeliveryNoteSourceActions> sources_;

    void buildHeadPage(QWidget* page) override;
    void buildBodyPage(QWidget* page) override;
    void buildBottom(QBoxLayout* layout) override;
    EditorKeyButtons keyButtons() const override {
        return {saveButton_, printButton_, insertButton_, modifyButton_, deleteButton_};
    }

    void afterEntry() override;
    ColumnCheck checkOwnColumn(const QString& column) override;
    bool taxedRateLeft(QString& message) override { return session_.TaxedRateLeft(message); }
    void refresh() override;
    void refreshLines() override;
    void showLines(int current) override;

    DataModule& dm_;
    DeliveryNoteSession session_;

    QLineEdit* taxable_ = nullptr;
    QPushButton* insertButton_ = nullptr;
    QPushButton* restockButton_ = nullptr;
    QPushButton* materialsButton_ = nullptr;
};

// The main menu's new-document routine for the types whose editor is "BOL": opens a new
// document of the type `code`; true when it was saved.
bool NewDeliveryNote(const QString& code, QWidget* parent = nullptr);

} // namespace quarvo
