/*
 * Prints one article's label through the overload that takes the data module, and shows the text
 * of a failure in a message.
 */
#include "articles/forms/ArticleLabelPrint.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleLabel.h"

#include <exception>

namespace quarvo {

bool StampaEtichettaArticolo(const QString& code, const QString& description, QWidget* parent) {
    Q_UNUSED(description);
    Q_UNUSED(parent);
    QString failure;
    try {
        failure = StampaEtichettaArticolo(*DataModule::instance(), code.trimmed(), QStringLiteral("FOIL"),
                                          Settings().ArticleLabelPrinter);
    } catch (const std::exception& e) {
        // A thrown error takes the path of a returned text: one message, then false.
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty()) return true;
    Messages::error(failure);
    return false;
}

} // namespace quarvo
