/*
 * Adds the barcode commands to the command table, each wrapped so that it runs only with barcodes
 * enabled. The commands for one supplier or article first run the pickers, then open the list with
 * trimmed codes and descriptions; leaving a picker ends the command with nothing opened.
 */
#include "articles/forms/BarcodeCommands.h"

#include "app/data/BarcodeServices.h"
#include "app/data/DataModule.h"
#include "app/shell/CommandTable.h"
#include "app/util/Settings.h"
#include "articles/forms/ArticleList.h"
#include "articles/forms/InternalBarcodeList.h"
#include "articles/forms/SupplierBarcodeCard.h"
#include "articles/forms/SupplierBarcodeList.h"

#include <functional>

namespace quarvo {

namespace {

// A command that runs only while barcodes are enabled.
std::function<void()> whenEnabled(std::function<void()> run) {
    // The setting is tested at each run, not at registration: the command stays in the table and
    // does nothing while barcodes are off.
    return [run = std::move(run)] {
        if (Settings().BarcodeEnabled) run();
    };
}

std::optional<LookupChoice> pickSupplier(QWidget* parent) {
    // The picker is a replaceable function that may be unset; that case ends like a pick the
    // operator left.
    const auto& pick = SupplierBarcodeCard::supplierPicker();
    if (!pick) return std::nullopt;
    return pick(parent);
}

std::optional<ArticleChoice> pickArticle(QWidget* parent, QString& internal) {
    auto a = SelectArticolo(QString(), parent);
    if (!a) return std::nullopt;
    a->code = a->code.trimmed();
    a->description = a->description.trimmed();
    // An article with no internal barcode is still a valid pick: it is returned with `internal`
    // empty. When the pick is left, `internal` is not touched.
    internal.clear();
    if (FindInternalBarcode(*DataModule::instance(), a->code, internal)) internal = internal.trimmed();
    return a;
}

} // namespace

// The commands keep the `parent` pointer, so it must live as long as they can be run.
void RegisterBarcodeCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("internalBarcodes"), whenEnabled([parent] { ShowInternalBarcodes(parent); }));
    commands.add(QStringLiteral("eanBarcodesBySupplier"), whenEnabled([parent] {
                     if (const auto s = pickSupplier(parent))
                         ShowSupplierBarcodesForSupplier(s->code.trimmed(), s->description.trimmed(), parent);
                 }));
    commands.add(QStringLiteral("eanBarcodesByArticle"), whenEnabled([parent] {
                     QString internal;
                     if (const auto a = pickArticle(parent, internal))
                         ShowSupplierBarcodesForArticle(a->code, a->description, internal, parent);
                 }));
    commands.add(QStringLiteral("eanBarcodesByArticleSupplier"), whenEnabled([parent] {
                     // The supplier is asked first, and leaving that picker skips the article's.
                     const auto s = pickSupplier(parent);
                     if (!s) return;
                     QString internal;
                     if (const auto a = pickArticle(parent, internal))
                         ShowSupplierBarcodesForArticleSupplier(a->code, a->description, internal,
                                                                s->code.trimmed(), s->description.trimmed(),
                                                                parent);
                 }));
    commands.add(QStringLiteral("eanBarcodesAll"),
                 whenEnabled([parent] { ShowAllSupplierBarcodes(parent); }));
}

} // namespace quarvo
