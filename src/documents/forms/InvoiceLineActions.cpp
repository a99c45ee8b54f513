/*
 * Carries out the editor's actions on its InvoiceSession: the dialogs collect the input, the
 * session stores it, and the editor shows the result. A line or note that cannot be stored is
 * reported and the editor is rejected, so the edit does not go on from there. When a new document
 * is saved, the head values found in the notes are settled first, and SaveInvoice runs only if the
 * user did not cancel that choice. Functions that return a bool report to the editor, which closes
 * or stays open accordingly.
 */
#include "documents/forms/InvoiceLineActions.h"

#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/InvoiceImport.h"
#include "documents/InvoiceSave.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/HeaderValueChoiceDialog.h"

namespace quarvo {

namespace {

const QString StoreError = QStringLiteral("Errore in acquisizione dettaglio !");

} // namespace

// All the fields of the table are overwritten, so an action already set in the argument does not
// survive.
InvoiceEditor::Actions InvoiceLineActions(InvoiceEditor::Actions actions) {
    actions.addArticles = AddInvoiceArticles;
    actions.modifyLine = ModifyInvoiceLine;
    actions.deleteLine = DeleteInvoiceLine;
    actions.takeNote = TakeInvoiceDeliveryNote;
    actions.save = SaveInvoiceDocument;
    return actions;
}

void AddInvoiceArticles(InvoiceEditor& editor) {
    InvoiceSession& s = editor.session();
    // Locked before the party and the date are read, so that the exemption and expenses worked out
    // from them stay valid for the lines that follow.
    editor.LockDocumentKey(true);
    if (s.mode() == InvoiceSession::Mode::New) {
        const QString party = s.field(S("C_CLIFOR"));
        const QDate date = s.head().date(S("D_DOCUMENTO"));
        s.rules().ReadExemption(party, date);
        s.rules().ApplyCollectionExpenses(party, date);
        s.rules().LockExpensesForExemption();
        // A new document takes lines until the operator cancels the line editor.
        for (;;) {
            // The head data and the blank line are asked for again on each round, so a new line
            // starts from the session as the previous one left it.
            const auto line = NewLine(s.lineHead(), s.BlankLine(), &editor);
            if (!line) return;
            if (!s.AppendLine(*line)) {
                Messages::error(StoreError);
                editor.reject();
                return;
            }
            // The stored line is already among the session's lines.
            editor.showLines(0);
        }
    }
    // A stored document takes one line per call, while a new one loops above. The warning for a
    // deferred invoice does not stop the entry; it only makes the line start as a descriptive one.
    DocumentLine blank = s.BlankLine();
    if (s.isDeferredInvoice()) {
        Messages::warning(S(" >> Modifica fattura differita \r\n\r\n == Non vengono effettuati movimenti di "
                            "magazzino\r\n == E' consigliato aggiungere solo righe descrittive!!"));
        blank.IsArticolo = false;
    }
    const auto line = NewLine(s.lineHead(), blank, &editor);
    if (!line) return;
    // Nothing is redrawn here after a success, because InvoiceEditor::AddArticles refreshes the
    // head and the lines on return.
    if (!s.AppendLine(*line)) {
        Messages::error(StoreError);
        editor.reject();
    }
}

void ModifyInvoiceLine(InvoiceEditor& editor) {
    InvoiceSession& s = editor.session();
    const int index = editor.currentLineIndex();
    if (index < 0) return;
    QString message;
    // The flag tells the session what is intended: false for a change, true for a deletion. A
    // refusal without a message is silent.
    if (!s.LineChangeAllowed(index, false, message)) {
        if (!message.isEmpty()) Messages::warning(message);
        return;
    }
    // The index was checked against the record count by currentLineIndex() and is not negative
    // here, so the cast and at() are in range.
    if (s.lines().rows().at(static_cast<size_t>(index)).integer(S("PROGRESSIVO")) == 32000) {
        Messages::warning(S("Descrizione nota non modificabile !"));
        return;
    }
    const auto line = EditLine(s.lineHead(), s.LineRecord(index), &editor);
    if (line)
        s.WriteBackLine(index, *line);
    else
        s.RefreshTaxableTotal();
    editor.refresh();
    editor.refreshLines();
}

void DeleteInvoiceLine(InvoiceEditor& editor) {
    InvoiceSession& s = editor.session();
    const int index = editor.currentLineIndex();
    if (index < 0) return;
    QString message;
    if (!s.LineChangeAllowed(index, true, message)) {
        if (!message.isEmpty()) Messages::warning(message);
        return;
    }
    if (!Messages::confirm(S("Conferma eliminazione riga ?"), QString(), false)) return;
    // The head and the lines are shown again after a failure too, so the grid matches what the
    // session really holds.
    if (s.DeleteLine(index))
        s.RefreshTaxableTotal();
    else
        Messages::error(S("Errore in eliminazione riga descrittiva: FSCFATB 0009"));
    editor.refresh();
    editor.refreshLines();
}

bool TakeInvoiceDeliveryNote(InvoiceEditor& editor, const PickedNote& note) {
    // The options are read from the boxes for each note. On false the message has already been
    // shown, and the caller ends the edit.
    InvoiceImportOptions options;
    options.groupEqualArticles = editor.groupEqualArticles();
    options.withDestination = editor.invoiceWithDestinations();
    if (ImportDeliveryNote(editor.session(), note, options)) return true;
    Messages::error(StoreError);
    return false;
}

bool ResolveHeaderConflicts(InvoiceEditor& editor) {
    InvoiceSession& s = editor.session();
    HeaderValueLists& lists = s.headerValues();
    // `head` is kept through all the rounds, so an alternative chosen for one item is among the
    // head values shown for the next.
    HeaderValues head;
    head.paymentCode = s.field(S("CO_PAGAMENTO"));
    head.paymentDescription = s.display(headbox::PaymentText);
    head.bankCode = s.field(S("BANCA_APPOGGIO"));
    head.bankDescription = s.display(headbox::BankName);
    head.agencyCode = s.field(S("BANCA_AGENZIA_CODICE"));
    head.agencyDescription = s.field(S("BANCA_AGENZIA"));
    head.discount = s.head().decimal(S("SCONTO"));
    HeaderValueChoiceDialog choice(&editor);
    const std::pair<HeaderItem, QStringList*> items[] = {{HeaderItem::Payment, &lists.payments},
                                                         {HeaderItem::Bank, &lists.banks},
                                                         {HeaderItem::Agency, &lists.agencies},
                                                         {HeaderItem::Discount, &lists.discounts}};
    for (const auto& [item, list] : items) {
        // An empty list means there is nothing to choose, and the dialog requires a non-empty one.
        // Say a payment is selected, the bank is skipped, no agency is listed and the head is kept
        // at the discount: only the payment changes and the result is true.
        if (list->isEmpty()) continue;
        const ChoiceAnswer a = choice.ChooseHeaderValue(ChoiceSources::DeliveryNotes, item, *list, head);
        if (!a.accepted || a.outcome == ChoiceOutcome::Cancel) return false;
        if (a.outcome == ChoiceOutcome::Selected) {
            switch (item) {
            case HeaderItem::Payment:
                // The code is stored first because the check takes no argument and works on what
                // the session holds.
                s.setField(S("CO_PAGAMENTO"), head.paymentCode);
                s.rules().CheckPayment();
                break;
            case HeaderItem::Bank:
                s.setField(S("BANCA_APPOGGIO"), head.bankCode);
                s.rules().CheckBank();
                break;
            case HeaderItem::Agency:
                // The agency's description is a field of the document, so it is written together
                // with the code.
                s.setField(S("BANCA_AGENZIA_CODICE"), head.agencyCode);
                s.setField(S("BANCA_AGENZIA"), head.agencyDescription);
                break;
            default:
                // Only the discount reaches this branch. Decimal is not a type QVariant knows by
                // itself, hence fromValue().
                s.setField(S("SCONTO"), QVariant::fromValue(head.discount));
                break;
            }
        }
        // Ends the questions without undoing alternatives already taken in earlier rounds.
        if (a.outcome == ChoiceOutcome::KeepHeadValues) break;
    }
    editor.refresh();
    return true;
}

bool SaveInvoiceDocument(InvoiceEditor& editor, bool withPrint) {
    InvoiceSession& s = editor.session();
    // The head values of the notes are settled once, while the head was never stored.
    if (s.mode() == InvoiceSession::Mode::New && s.head().state() == DataSet::State::Insert) {
        CollectHeaderValues(s, false, s.field(S("CO_PAGAMENTO")), s.head().decimal(S("SCONTO")),
                            s.field(S("BANCA_AGENZIA_CODICE")), s.field(S("BANCA_APPOGGIO")));
        if (!ResolveHeaderConflicts(editor)) return false;
    }
    InvoiceSaveOptions options;
    options.noPrint = !withPrint;
    options.showWait = [&editor](bool shown, const QString& text) { editor.ShowWait(shown, text); };
    const InvoiceSaveResult r = SaveInvoice(s, options);
    editor.showSaveNotices(r);
    // The boxes are brought up to date before the validation result is shown, so the user is sent
    // to a failed box that already holds its current value.
    editor.refresh();
    if (!editor.showStepResult(docsteps::SaveValidation(r))) return false;
    // A cancelled save closes the editor here. False is still returned, so that the button's
    // handler does not mark the session saved and accept a dialog already rejected.
    if (r.outcome == InvoiceSaveResult::Outcome::Cancelled) {
        editor.reject();
        return false;
    }
    return r.outcome == InvoiceSaveResult::Outcome::Saved;
}

} // namespace quarvo
