/*
 * Shared steps for cards that edit a supplier-article link, written as free functions that work on
 * the widgets and records handed to them and hold no state. The display helpers write straight
 * into the caller's widgets. Reading and posting tell the operator about a failure themselves, so
 * a caller just stops on an empty optional or false.
 */
#include "articles/forms/SupplierArticleLinkParts.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "articles/SupplierArticleLinks.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/SupplierLookup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <exception>

namespace quarvo {

void AddLinkCardRow(QGridLayout* grid, QWidget* parent, const QString& caption, QWidget* a, QWidget* b,
                    QWidget* c) {
    const int r = grid->rowCount();
    grid->addWidget(new QLabel(caption, parent), r, 0);
    grid->addWidget(a, r, 1);
    // A null `b` leaves column 2 empty instead of moving `c` up, so descriptions line up in column
    // 3.
    if (b) grid->addWidget(b, r, 2);
    if (c) grid->addWidget(c, r, 3);
}

bool ShowLinkSupplierName(QLineEdit* code, QLabel* name) {
    QString supplier = code->text().trimmed();
    std::optional<QString> found;
    if (!supplier.isEmpty()) found = suppliers::GetRagioneSociale(*DataModule::instance(), supplier);
    name->setText(found ? found->trimmed() : QString());
    // A supplier found with a blank name still counts as found; an empty label alone does not mean
    // a wrong code.
    return found.has_value();
}

void PickLinkSupplier(QWidget* parent, QLineEdit* code, QLabel* name) {
    const auto choice =
        ZoomFanafSupplier(QStringLiteral("10"), QStringLiteral("ANAGRAFICA FORNITORI"), parent);
    if (!choice) return;
    code->setText(choice->code.trimmed());
    name->setText(choice->description.trimmed());
}

std::optional<records::TFART1Record> ReadShownLink(const QString& supplier, const QString& supplierArticle,
                                                   const QString& article) {
    std::optional<records::TFART1Record> link;
    try {
        link = GetLegameEsatto(*DataModule::instance(), supplier, supplierArticle, article);
    } catch (const db::DbError&) {
        // A database error ends like a missing row, with one message for both.
        link.reset();
    }
    if (!link) Messages::error(QStringLiteral("Errore di riposizionamento 01"));
    return link;
}

bool PostLink(const records::TFART1Record& link, const std::optional<records::TFART1Record>& original) {
    const QString failure = SaveLegame(*DataModule::instance(), link, original);
    // SaveLegame returns the failure text, so empty means success.
    if (failure.isEmpty()) return true;
    Messages::error(QStringLiteral("POST ERROR:") + failure);
    Messages::error(QStringLiteral("Errore in inserimento :") + failure);
    return false;
}

} // namespace quarvo
