#pragma once

// The line actions of the invoice editor: the article entry (F8) through the line editor, the
// change (F9) and the deletion (Ctrl+Del) of the current line with the limits of a stored
// invoice, the import of each delivery note picked (INS), and the choice of the head values
// the imported notes disagree on (asked by the save).

#include "documents/forms/InvoiceEditor.h"

namespace quarvo {

// The editor's actions with the line actions and the save filled in.
InvoiceEditor::Actions InvoiceLineActions(InvoiceEditor::Actions actions);

void AddInvoiceArticles(InvoiceEditor& editor);
void ModifyInvoiceLine(InvoiceEditor& editor);
void DeleteInvoiceLine(InvoiceEditor& editor);
bool TakeInvoiceDeliveryNote(InvoiceEditor& editor, const PickedNote& note);

// The payment, bank, agency and discount the notes disagree on, one item at a time; false
// when the operator cancelled.
bool ResolveHeaderConflicts(InvoiceEditor& editor);

// The save (F7 with the print, F5 without a text printout): the head values of the notes
// settled, then the archiving. True when saved; a failure after the provisional commit closes
// the editor through its close question.
bool SaveInvoiceDocument(InvoiceEditor& editor, bool withPrint);

} // namespace quarvo
