#pragma once

// The editor of customer quotes (TFDOCPREV, "Proposta d'ordine "). Two pages: the head (party,
// date, delivery date, contact person and notes, nationality, transport means, carriage, head
// discount, payment and bank) and the lines, entered and changed through the document line
// editor. INS enters lines until the line editor is closed, F9 changes the current line,
// Ctrl+Del deletes it; "Assieme" enters an article with its whole bill of materials; the grid's
// pop-up "Sposta riga" moves a line before another one. A confirmed quote keeps its lines.
// Closing without saving asks first and rolls the edit back.

#include "sales/QuoteSession.h"
#include "sales/forms/ProposalEditorBase.h"

namespace quarvo {

class DataModule;

// Instantiated once, in the editor's source.
extern template class ProposalEditorBase<QuoteSession>;

class QuoteEditor : public ProposalEditorBase<QuoteSession> {
    Q_OBJECT
public:
    explicit QuoteEditor(DataModule& dm, QWidget* parent = nullptr);
    ~QuoteEditor() override;

    // ---- entries: true when the quote was saved ----
    static bool NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent = nullptr);
    static bool EditDocument(const QuoteKey& key, QWidget* parent = nullptr);

    // ---- actions ----
    void AddAssembly(); // "Assieme"
    // "Stampa  (F7)" with the print asked for, "&Aggiorna Senza Stampa  (F4)" without.
    void Save(bool printRequested);

private:
    LineHead editorLineHead() const override { return session_.quoteLineHead(); }
    void addOwnCommands(QWidget* panel, QHBoxLayout* commands) override;
    void enableOwnCommands(bool on) override;
    void saveAsked(bool print) override { Save(print); }

    QPushButton* assemblyButton_ = nullptr;
};

} // namespace quarvo
