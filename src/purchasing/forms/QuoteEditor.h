#pragma once

// The editor of customer quotes (TFDOCPREV, "Proposta d'ordine "). Two pages: the head (party,
// date, delivery date, contact person and notes, nationality, transport means, carriage, head
// discount, payment and bank) and the lines, entered and changed through the document line
// editor. INS enters lines until the line editor is closed, F9 changes the current line,
// Ctrl+Del deletes it; "Assieme" enters an article with its whole bill of materials; the grid's
// pop-up "Sposta riga" moves a line before another one. A confirmed quote keeps its lines.
// Closing without saving asks first and rolls the edit back.

#include "documents/forms/DocumentEditorParts.h"
#include "purchasing/QuoteSession.h"

class QLabel;
class QPushButton;

namespace quarvo {

class DataModule;

class QuoteEditor : public DocumentEditorBase {
    Q_OBJECT
public:
    explicit QuoteEditor(DataModule& dm, QWidget* parent = nullptr);
    ~QuoteEditor() override;

    // ---- entries: true when the quote was saved ----
    static bool NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent = nullptr);
    static bool EditDocument(const QuoteKey& key, QWidget* parent = nullptr);
    bool OpenNew(const records::TFTIPDOCRecord& type);
    bool OpenExisting(const QuoteKey& key);

    QuoteSession& session() { return session_; }

    // ---- actions ----
    void AddArticles();       // "Articoli  (INS)"
    void ModifyCurrentLine(); // "Modifica dett. (F9)"
    void DeleteCurrentLine(); // "Elimina dett.", Ctrl+Del
    void AddAssembly();       // "Assieme"
    void StartMove();         // "Sposta riga"
    void ConfirmMove();       // "&OK" of the move panel
    void AbortMove();         // "&Annulla" of the move panel
    // "Stampa  (F7)" with the print asked for, "&Aggiorna Senza Stampa  (F4)" without.
    void Save(bool printRequested);
    bool moving() const { return moving_; }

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
    QuoteSession session_;
    QWidget* commandPanel_ = nullptr;
    QWidget* movePanel_ = nullptr;
    QPushButton* articlesButton_ = nullptr;
    QPushButton* assemblyButton_ = nullptr;
    QPushButton* updateButton_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* moveAction_ = nullptr;
    bool moving_ = false;
    int moveFrom_ = 0;
};

} // namespace quarvo
