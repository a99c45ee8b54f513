/*
 * Puts a QuoteSession behind the shared proposal editor, giving it the captions, one extra button
 * and the save. The two static entries build an editor, open a new or an existing quote in it and
 * run it. AddAssembly and Save both work on the base's session_ and pass the outcome back to the
 * base to be shown.
 */
#include "sales/forms/QuoteEditor.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/Literal.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/forms/DocumentLineDialog.h"
#include "sales/QuoteSave.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quarvo {

// Matches the extern template declaration in the header: other sources that include it rely on
// this single instantiation when they link.
template class ProposalEditorBase<QuoteSession>;

QuoteEditor::QuoteEditor(DataModule& dm, QWidget* parent)
    : ProposalEditorBase(dm, parent,
                         {S("FDOCPREV"), S("Proposta d'ordine "), quotefield::ArticlesButton, S("Sc in %"),
                          S("Cons."), S("Annulla operazione \r\n (ALT-F4)"),
                          S("&Aggiorna\r\n Senza Stampa  (F4)"), false}) {
    // Called here and not from the base constructor, where a virtual call could not yet reach
    // overrides of this class such as addOwnCommands.
    build();
}

QuoteEditor::~QuoteEditor() = default;

bool QuoteEditor::NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent) {
    return OpenAndRunEditor<QuoteEditor>([&](QuoteEditor& e) { return e.OpenNew(type); }, true, parent);
}

bool QuoteEditor::EditDocument(const QuoteKey& key, QWidget* parent) {
    return OpenAndRunEditor<QuoteEditor>([&](QuoteEditor& e) { return e.OpenExisting(key); }, true, parent);
}

void QuoteEditor::addOwnCommands(QWidget* panel, QHBoxLayout* commands) {
    assemblyButton_ = AddBarButton(panel, commands, S("BBassieme"), S("Assieme"));
    connect(assemblyButton_, &QPushButton::clicked, this, [this] { AddAssembly(); });
}

void QuoteEditor::enableOwnCommands(bool on) {
    assemblyButton_->setEnabled(on);
}

void QuoteEditor::AddAssembly() {
    // The method is public, so it checks the button's state itself; the body page is tried only
    // once the first two tests pass.
    if (moving_ || !assemblyButton_->isEnabled() || !enterBodyForLines()) return;
    const auto line = NewLine(session_.quoteLineHead(), session_.NewLineRecord(), this);
    if (!line) return;
    const QuoteSession::AssemblyResult r = session_.AddAssembly(*line);
    // Lands on the last line: with 5 records the index is 4.
    showLines(session_.lines().recordCount() - 1);
    showStepResult(r.step);
    if (r.closeCancelled) reject();
}

void QuoteEditor::Save(bool printRequested) {
    if (!session_.headLoaded()) return;
    syncFocusedEdit();
    QuoteSaveOptions options;
    options.printRequested = printRequested;
    // While busy the command panel is disabled, so its buttons cannot start a second command
    // during the save.
    options.showWait = [this](bool busy, const QString& text) {
        SetWaitCursor(busy);
        if (commandPanel_) commandPanel_->setEnabled(!busy);
        wait_->setText(text);
        wait_->setVisible(busy);
    };
    const QuoteSaveResult r = SaveQuote(session_, options);
    showSaveNotices(r);
    finishSave(r);
}

} // namespace quarvo
