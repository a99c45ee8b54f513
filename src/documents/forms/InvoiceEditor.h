#pragma once

// The editor of invoices and credit/debit notes (TFSCFATB, "Fattura diretta"). Two pages: the
// head (party, payment and bank, nationality, expenses, stamp duty, the options of the
// delivery-note import) and the body (the document's lines, read-only here). F6 switches page
// once the head passes its validation; closing without saving asks first and rolls the edit
// back. The e-invoice data are asked when the customer of a new document is chosen and on
// "Info e-fatture"; a document already sent as an electronic invoice can be looked at only.
//
// The line entry (F8, F9, Ctrl+Del), the lines taken from delivery notes (INS, after the pick
// of each note) and the save (F5, F7) are the editor's actions: a button whose action is not
// set stays disabled.

#include "app/records/FirmRecords.h"
#include "documents/InvoiceSession.h"
#include "documents/forms/DocumentEditorBase.h"

#include <functional>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

namespace quarvo {

class DataModule;

class InvoiceEditor : public DocumentEditorBase, public DocumentEditorEntries<InvoiceEditor, InvoiceKey> {
    Q_OBJECT
public:
    // What the lines and the save add to the editor.
    struct Actions {
        std::function<void(InvoiceEditor&)> addArticles;                 // F8
        std::function<bool(InvoiceEditor&, const PickedNote&)> takeNote; // each note picked (INS)
        std::function<void(InvoiceEditor&)> modifyLine;                  // F9
        std::function<void(InvoiceEditor&)> deleteLine;                  // Ctrl+Del
        std::function<bool(InvoiceEditor&, bool withPrint)> save;        // F7 (true), F5 (false)
    };
    static void setActions(Actions actions);
    static Actions& actions();

    explicit InvoiceEditor(DataModule& dm, QWidget* parent = nullptr);
    ~InvoiceEditor() override;

    // ---- entries: NewDocument, EditDocument, EditDocumentInCallerTransaction ----
    // The first half of the entries: prepares the editor without showing it.
    bool OpenNew(const records::TFTIPDOCRecord& type);
    bool OpenExisting(const InvoiceKey& key, bool ownTransaction);

    InvoiceSession& session() { return session_; }
    bool groupEqualArticles() const;
    bool invoiceWithDestinations() const;

    // ---- pages ----
    // After a refused save: the page of the failed check to the front, `box` focused ("lines":
    // the lines grid).
    void ShowFailedCheck(const QString& box);
    // The wait notice of the save (lblWait), the bottom buttons disabled while it shows.
    void ShowWait(bool shown, const QString& text);
    void LockDocumentKey(bool lock) override;
    // Re-reads the head and the lines into the boxes (after an action changed them).
    void refresh() override;
    void refreshLines() override;
    // The lines as the session holds them into the grid, without reading them again.
    using DocumentEditorBase::showLines;
    // The row of the current line, -1 when the document has none.
    int currentLineIndex() const;

    // ---- actions of the head ----
    void EditEInvoiceData();
    void ImportDeliveryNotes();
    void AddArticles();

protected:
    // F8 adds articles; the other keys as every editor has them.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildHeadPage(QWidget* page) override;
    void buildBodyPage(QWidget* page) override;
    void buildBottom(QBoxLayout* layout) override;
    EditorKeyButtons keyButtons() const override {
        return {saveButton_, printButton_, notesButton_, modifyButton_, deleteButton_};
    }

    void afterEntry() override;
    // The bound boxes, then the date box.
    void syncFocusedEdit() override;
    void lookupLeftUnchanged(const Bound& b) override;
    ColumnCheck checkOwnColumn(const QString& column) override;
    bool taxedRateLeft(QString& message) override { return session_.rules().TaxedRateLeft(message); }
    void partyLeft();
    void dateLeft();
    void updateButtons();

    void pickPayment() override;

    DataModule& dm_;
    InvoiceSession session_;

    QWidget* headPanel_ = nullptr;
    QWidget* stampPanel_ = nullptr;
    QDateEdit* date_ = nullptr;
    bool tellingDate_ = false; // the refusal of a date is being shown
    QRadioButton* withoutDestinations_ = nullptr;
    QRadioButton* withDestinations_ = nullptr;
    QCheckBox* groupItems_ = nullptr;
    QPushButton* notesButton_ = nullptr;
    QPushButton* articleButton_ = nullptr;
    QPushButton* eInvoiceButton_ = nullptr;
};

// The main menu's new-document routine for the types whose editor is "FAT": opens a new
// document of the type `code`; true when it was saved.
bool NewInvoice(const QString& code, QWidget* parent = nullptr);

} // namespace quarvo
