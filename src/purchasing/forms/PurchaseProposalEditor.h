#pragma once

// The editor of purchase proposals (TFDOCPROPA, "Proposta d'acquisto "). Two pages: the head
// (supplier, date, delivery date, contact and notes, nationality, transport means, carriage,
// head discount, payment and bank) and the lines, entered and changed through the document line
// editor. INS enters lines until the line editor is closed, F9 changes the current line,
// Ctrl+Del deletes it; the grid's pop-up "Sposta riga" moves a line onto another one. F7 saves:
// number, print, "Stampa effettuata correttamente ?". A closed proposal keeps its lines: no line
// command, pop-up included. Closing without saving asks first and rolls the edit back.

#include "purchasing/PurchaseProposalSession.h"
#include "sales/forms/ProposalEditorBase.h"

namespace quarvo {

class DataModule;

// Instantiated once, in the editor's source.
extern template class ProposalEditorBase<PurchaseProposalSession>;

class PurchaseProposalEditor : public ProposalEditorBase<PurchaseProposalSession> {
    Q_OBJECT
public:
    explicit PurchaseProposalEditor(DataModule& dm, QWidget* parent = nullptr);
    ~PurchaseProposalEditor() override;

    // ---- entries: true when the proposal was saved ----
    static bool NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent = nullptr);
    // TFDOCPROPA.EditDocument.
    static bool EditDocument(const ProposalKey& key, QWidget* parent = nullptr);

    // "Stampa  (F7)" (noPrint false), "&Aggiorna Senza Stampa  (F4)" (noPrint true).
    void Save(bool noPrint);

private:
    LineHead editorLineHead() const override { return session_.proposalLineHead(); }
    QString lineRefusal(const DocumentLine& line) const override { return session_.LineRefusal(line); }
    void saveAsked(bool print) override { Save(!print); }
};

} // namespace quarvo
