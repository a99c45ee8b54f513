#pragma once

// The editor of purchase proposals (TFDOCPROPA, "Proposta d'acquisto "). Two pages: the head
// (supplier, date, delivery date, contact and notes, nationality, transport means, carriage,
// head discount, payment and bank) and the lines, entered and changed through the document line
// editor. INS enters lines until the line editor is closed, F9 changes the current line,
// Ctrl+Del deletes it; the grid's pop-up "Sposta riga" moves a line onto another one. F7 saves:
// number, print, "Stampa effettuata correttamente ?". A closed proposal keeps its lines: no line
// command, pop-up included. Closing without saving asks first and rolls the edit back.

#include "documents/forms/DocumentEditorParts.h"
#include "purchasing/PurchaseProposalSession.h"

class QPushButton;

namespace quarvo {

class DataModule;

class PurchaseProposalEditor : public DocumentEditorBase {
    Q_OBJECT
public:
    explicit PurchaseProposalEditor(DataModule& dm, QWidget* parent = nullptr);
    ~PurchaseProposalEditor() override;

    // ---- entries: true when the proposal was saved ----
    static bool NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent = nullptr);
    // TFDOCPROPA.EditDocument.
    static bool EditDocument(const ProposalKey& key, QWidget* parent = nullptr);
    bool OpenNew(const records::TFTIPDOCRecord& type);
    bool OpenExisting(const ProposalKey& key);

    PurchaseProposalSession& session() { return session_; }

    // ---- actions ----
    void AddArticles();       // "Articoli  (INS)"
    void ModifyCurrentLine(); // "Modifica dett. (F9)"
    void DeleteCurrentLine(); // "Elimina dett.", Ctrl+Del
    void StartMove();         // "Sposta riga"
    void ConfirmMove();       // "&OK" of the move panel
    void AbortMove();         // "&Annulla" of the move panel
    // "Stampa  (F7)" (noPrint false), "&Aggiorna Senza Stampa  (F4)" (noPrint true).
    void Save(bool noPrint);

    void refresh() override;
    void refreshLines() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildHeadPage(QWidget* page) override;
    void buildBodyPage(QWidget* page) override;
    void buildBottom(QBoxLayout* layout) override;
    EditorKeyButtons keyButtons() const override {
        return {nullptr, printButton_, articlesButton_, modifyButton_, deleteButton_};
    }
    void afterEntry() override;
    void LockDocumentKey(bool lock) override;
    void updateButtons();
    ColumnCheck checkOwnColumn(const QString& column) override;
    bool taxedRateLeft(QString& message) override { return session_.rules().TaxedRateLeft(message); }
    void showLines(int current) override;
    void showMovePanel(bool shown);

    DataModule& dm_;
    PurchaseProposalSession session_;
    QWidget* commandPanel_ = nullptr;
    QWidget* movePanel_ = nullptr;
    QPushButton* articlesButton_ = nullptr;
    QPushButton* updateButton_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* moveAction_ = nullptr;
    bool moving_ = false;
    int moveFrom_ = 0;
};

} // namespace quarvo
