/*
 * Lists the internal barcodes with their articles and lets the operator add or delete them. The
 * list itself is a configured RecordListForm: its insert hook opens a small card that asks only
 * for the article, and its delete hook passes the row's codes to a service. The card does not let
 * the barcode be typed; the number comes from AssignInternalBarcode when the operator confirms.
 * Article and number then go back to the list as the key of the new row.
 */
#include "articles/forms/InternalBarcodeList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "articles/Barcodes.h"
#include "articles/forms/ArticleList.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

InternalBarcodeCard::InternalBarcodeCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InternalBarcodeCard"));
    setWindowTitle(QStringLiteral("Nuovo barcode interno"));
    articleField = new LookupField(this);
    articleField->setObjectNames(QStringLiteral("BC_CODART"), QStringLiteral("articleButton"),
                                 QStringLiteral("articleDescription"));
    // Leaving the article list without a choice gives nullopt. A chosen code is trimmed, so the
    // field does not receive the padding of the database column.
    articleField->setPicker([this]() -> std::optional<LookupChoice> {
        const auto a = SelectArticolo(QString(), this);
        if (!a) return std::nullopt;
        return LookupChoice{a->code.trimmed(), a->description.trimmed(), {}};
    });
    // A blank code shows no description and an unknown one shows the "--INESISTENTE---" text. This
    // is display only; whether the article can have a barcode is decided in confirm().
    articleField->setDescriber([](const QString& code) {
        if (code.trimmed().isEmpty()) return QString();
        const auto a = GetArticolo(*DataModule::instance(), code.trimmed());
        return a ? a->DESCART.trimmed() : QStringLiteral("--INESISTENTE---");
    });
    ForceUpperCase(articleField->codeEdit());
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Articolo"), articleField);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    const ConfirmCancelButtons bar =
        AddConfirmCancelBar(this, layout, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"));
    confirmButton = bar.confirm;
    cancelButton = bar.cancel;
    // The confirm button accepts through confirm(), which first gives the number.
    confirmButton->disconnect(this);
    // This link must be made after the disconnect, which would remove it too. If the bar's own
    // link remained, a click could accept the card while article_ and barcode_ are still empty.
    connect(confirmButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { confirm(); }); });
    resize(480, 120);
}

// Both results are cleared before the card opens, so after a cancel they do not hold values from
// an earlier use. They are meaningful only when this returns true.
bool InternalBarcodeCard::NewBarcode() {
    article_.clear();
    barcode_.clear();
    articleField->codeEdit()->setFocus();
    return exec() == QDialog::Accepted;
}

// The card closes only when a number was assigned. On an error it stays open with the focus on the
// article code, and article_ and barcode_ keep their cleared values. On success both are set
// before accept(), because the caller reads them as soon as exec() returns.
void InternalBarcodeCard::confirm() {
    const InternalBarcodeAssignment a =
        AssignInternalBarcode(*DataModule::instance(), articleField->codeEdit()->text());
    if (!a.error.isEmpty()) {
        // The numbering has said its own overflow already.
        if (a.error != QLatin1String("GetMAxBarcodeInt:Overflow")) Messages::warning(a.error);
        articleField->codeEdit()->setFocus();
        return;
    }
    article_ = articleField->codeEdit()->text().trimmed();
    barcode_ = a.barcode;
    accept();
}

namespace {

RecordListConfig internalConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("frmBarcodeInt");
    c.caption = QStringLiteral("Barcode Interni");
    c.table = QStringLiteral("FBARCODES");
    // The join is wrapped in a subquery so that conditions added after "where 1=1" can use
    // JOIN_DESCART, an alias that SQL does not accept in the where clause of the select defining
    // it. Being an inner join, it lists only barcodes whose article exists in FART2.
    c.sql = {QStringLiteral("select * from (select B.BC_CODART, B.BC_INTERNO, A.DESCART as JOIN_DESCART "
                            "from FBARCODES B join FART2 A on A.CODART = B.BC_CODART) where 1=1 "),
             {}};
    c.columns = {{QStringLiteral("BC_CODART"), QStringLiteral("Articolo"), 160},
                 {QStringLiteral("BC_INTERNO"), QStringLiteral("Barcode Interno"), 140},
                 {QStringLiteral("JOIN_DESCART"), QStringLiteral("Descrizione Articolo"), 360}};
    // The article alone would not tell two barcodes of the same article apart, so the number is
    // part of the key.
    c.keyColumns = {QStringLiteral("BC_CODART"), QStringLiteral("BC_INTERNO")};
    c.defaultSortColumn = QStringLiteral("BC_CODART");
    c.movesSortedColumn = false;
    c.gridButton = true;
    c.hidesUnusedButtons = true;
    c.gridCaption = QStringLiteral("BARCODES INTERNI");
    c.texts.close = QStringLiteral("Esci (ALT-F4)");
    c.texts.insert = QStringLiteral("&Nuovo");
    c.texts.remove = QStringLiteral("&Elimina");
    c.texts.deleteQuestion = QStringLiteral("Conferma cancellazione record. ");
    c.texts.deleteFailed = QString();
    // The values are returned in the order of keyColumns, article first and barcode second;
    // changing one order means changing the other. A card left without confirming gives nullopt.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        InternalBarcodeCard card(&list);
        if (!card.NewBarcode()) return std::nullopt;
        return db::Params{card.article(), card.barcode()};
    };
    // Uses the codes of the row handed in, not the grid's cursor, and turns the service's error
    // text into the result the list expects.
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(DeleteInternalBarcode(*DataModule::instance(),
                                                            row.text(QStringLiteral("BC_CODART")),
                                                            row.text(QStringLiteral("BC_INTERNO"))));
    };
    return c;
}

} // namespace

InternalBarcodeList::InternalBarcodeList(QWidget* parent)
    : RecordListForm(internalConfig(), nullptr, parent) {
    resize(760, 520);
}

// Only the creation of the list is covered by the "errore create.." message. When it fails, the
// function returns before list, still null, is used.
void ShowInternalBarcodes(QWidget* parent) {
    std::unique_ptr<InternalBarcodeList> list;
    try {
        list = std::make_unique<InternalBarcodeList>(parent);
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("errore create..") + QString::fromUtf8(e.what()));
        return;
    }
    list->exec();
}

} // namespace quarvo
