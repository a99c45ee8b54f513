/*
 * Registers the quote commands: entering new documents under PRV, and browsing confirmed or
 * unconfirmed quotes, with or without picking a customer first. The handlers keep `parent` as a
 * plain pointer, so it must outlive the commands registered here.
 */
#include "sales/forms/QuoteCommands.h"

#include "app/shell/CommandTable.h"
#include "partners/forms/PartnerList.h"
#include "sales/forms/QuoteEditor.h"
#include "sales/forms/QuoteListForm.h"

namespace quarvo {

void RegisterQuoteCommands(CommandTable& commands, QWidget* parent, std::function<void()> requestClose) {
    // Each saved quote starts the next one.
    commands.add(QStringLiteral("newQuote"), NewDocumentsCommand(
                                                 QStringLiteral("PRV"),
                                                 [parent](const records::TFTIPDOCRecord& type) {
                                                     return QuoteEditor::NewDocument(type, parent);
                                                 },
                                                 requestClose));
    // Two commands per pass, four in all. The handlers capture `confirmed` by value because the
    // loop variable is gone once registration ends.
    for (const bool confirmed : {true, false}) {
        commands.add(confirmed ? QStringLiteral("quotesConfirmed") : QStringLiteral("quotesUnconfirmed"),
                     [parent, confirmed] {
                         // Empty strings take the place of the code and name that the customer
                         // commands pass.
                         QuoteListForm::BrowsePreventivi(QString(), QString(), confirmed, parent);
                     });
        // One customer after another, until the pick is left.
        commands.add(confirmed ? QStringLiteral("customerQuotesConfirmed")
                               : QStringLiteral("customerQuotesUnconfirmed"),
                     [parent, confirmed] {
                         // An empty optional ends the loop; the next pick comes only after
                         // BrowsePreventivi returns.
                         while (const std::optional<PartnerChoice> customer = SelectCliente(parent))
                             QuoteListForm::BrowsePreventivi(customer->code, customer->name, confirmed,
                                                             parent);
                     });
    }
}

} // namespace quarvo
