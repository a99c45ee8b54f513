#include "sales/forms/QuoteCommands.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/shell/CommandTable.h"
#include "app/util/Messages.h"
#include "partners/forms/PartnerList.h"
#include "sales/forms/QuoteEditor.h"
#include "sales/forms/QuoteListForm.h"

namespace quarvo {

void RegisterQuoteCommands(CommandTable& commands, QWidget* parent, std::function<void()> requestClose) {
    commands.add(QStringLiteral("newQuote"), [parent, requestClose] {
        const QString code = QStringLiteral("PRV");
        std::optional<records::TFTIPDOCRecord> type;
        try {
            type = GetTipoDoc(DM1(), code);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
            return;
        }
        if (!type) {
            Messages::fatal(QStringLiteral("FATAL: TipoDoc:") + code + QStringLiteral(" non ritrovato !"));
            if (requestClose) requestClose();
            return;
        }
        // Each saved quote starts the next one.
        while (QuoteEditor::NewDocument(*type, parent)) {
        }
    });
    for (const bool confirmed : {true, false}) {
        commands.add(confirmed ? QStringLiteral("quotesConfirmed") : QStringLiteral("quotesUnconfirmed"),
                     [parent, confirmed] {
                         QuoteListForm::BrowsePreventivi(QString(), QString(), confirmed, parent);
                     });
        // One customer after another, until the pick is left.
        commands.add(confirmed ? QStringLiteral("customerQuotesConfirmed")
                               : QStringLiteral("customerQuotesUnconfirmed"),
                     [parent, confirmed] {
                         while (const std::optional<PartnerChoice> customer = SelectCliente(parent))
                             QuoteListForm::BrowsePreventivi(customer->code, customer->name, confirmed,
                                                             parent);
                     });
    }
}

} // namespace quarvo
