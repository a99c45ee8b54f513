#pragma once

// The editor of customer and supplier orders (TFDOCORD, "Ordine"). Two pages: the head (party,
// dates, notes, references, transport when the type asks for it, payment and bank) and the body
// (the lines, entered and changed through the document line editor). F6 switches page once the
// head passes its checks; INS enters lines until the line editor is closed, F9 changes the
// current line, Ctrl+Del deletes it; F7 saves and prints, F5 saves; "&Annulla ordine " moves a
// stored order into the archive. Closing without saving asks first and rolls the edit back.

#include "documents/forms/DocumentEditorBase.h"
#include "orders/OrderSession.h"

class QPushButton;

namespace quarvo {

class DataModule;
class DateEdit;

class OrderEditor : public DocumentEditorBase {
    Q_OBJECT
public:
    explicit OrderEditor(DataModule& dm, QWidget* parent = nullptr);
    ~OrderEditor() override;

    // ---- entries: true when the order was saved or cancelled ----
    static bool NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent = nullptr);
    static bool EditDocument(const OrderKey& key, QWidget* parent = nullptr);
    // The first half of the entries: prepares the editor without showing it.
    bool OpenNew(const records::TFTIPDOCRecord& type);
    bool OpenExisting(const OrderKey& key);

    OrderSession& session() { return session_; }

    // ---- actions ----
    void AddArticles();           // "Articoli  (INS)"
    void ModifyCurrentLine();     // "Modifica dett. (F9)"
    void DeleteCurrentLine();     // "Elimina dett.", Ctrl+Del
    void SetLinesDeliveryDate();  // "Modifica data cons.dettagli al"
    void ShowPurchasedArticles(); // "Art. Acquistati"
    void CancelOrder();           // "&Annulla ordine "
    void Save(bool fromUpdateButton);
    void ShowWait(bool shown, const QString& text);

    void refresh() override;
    void refreshLines() override;

private:
    void buildHeadPage(QWidget* page) override;
    void buildBodyPage(QWidget* page) override;
    void buildBottom(QBoxLayout* layout) override;
    EditorKeyButtons keyButtons() const override {
        return {saveButton_, printButton_, articlesButton_, modifyButton_, deleteButton_};
    }
    void afterEntry() override;
    void LockDocumentKey(bool lock) override;
    void updateButtons();
    ColumnCheck checkOwnColumn(const QString& column) override;
    bool taxedRateLeft(QString& message) override { return session_.rules().TaxedRateLeft(message); }
    // The lines, then the head and the buttons.
    void showLines(int current) override;

    DataModule& dm_;
    OrderSession session_;
    QPushButton* articlesButton_ = nullptr;
    QPushButton* purchasedButton_ = nullptr;
    QPushButton* cancelOrderButton_ = nullptr;
    QPushButton* linesDateButton_ = nullptr;
    DateEdit* linesDate_ = nullptr;
};

// The main menu's new-document routine for the types whose editor is "ORD".
bool NewOrder(const QString& code, QWidget* parent = nullptr);

} // namespace quarvo
