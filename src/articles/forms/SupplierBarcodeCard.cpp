/*
 * Modal card that creates or changes one link between a barcode, an article and a supplier.
 * NewLink and EditLink both go through run(), which for a change first makes sure the row still
 * exists, then fills the fields, locks the sides fixed by the scope and waits in exec(). confirm()
 * hands the fields to SaveSupplierBarcodeLink and, on success, leaves the link in `saved_` for
 * run() to copy back to the caller. The supplier list comes from a picker shared by all cards and
 * set from outside.
 */
#include "articles/forms/SupplierBarcodeCard.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "articles/forms/ArticleList.h"
#include "partners/PartnerLookups.h"

#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// One picker for the whole program, built on first use, so it can be set at any point of start-up.
// It stays empty until setSupplierPicker() is called.
SupplierBarcodeCard::Picker& pickerOfSuppliers() {
    static SupplierBarcodeCard::Picker pick;
    return pick;
}

QString supplierName(const QString& code) {
    // A blank code or NoBarcodeSupplier is not looked up; its description is empty.
    if (code.trimmed().isEmpty() || code.trimmed() == NoBarcodeSupplier) return {};
    QString c = code.trimmed();
    const auto name = suppliers::GetRagioneSociale(*DataModule::instance(), c);
    return name ? name->trimmed() : QString();
}

QString articleDescription(const QString& code) {
    if (code.trimmed().isEmpty()) return {};
    const auto a = GetArticolo(*DataModule::instance(), code.trimmed());
    return a ? a->DESCART.trimmed() : QString();
}

bool fixesArticle(BarcodeListScope s) {
    return s == BarcodeListScope::Article || s == BarcodeListScope::ArticleSupplier;
}

bool fixesSupplier(BarcodeListScope s) {
    return s == BarcodeListScope::Supplier || s == BarcodeListScope::ArticleSupplier;
}

QString captionOf(BarcodeListScope scope, bool inserting) {
    if (inserting && scope == BarcodeListScope::Article)
        return QStringLiteral("Inserimento/Modifica legame Barcode-Fornitore per Articolo");
    if (inserting && scope == BarcodeListScope::Supplier)
        return QStringLiteral("Inserimento/Modifica legame Barcode-Articolo per Fonitore");
    if (inserting && scope == BarcodeListScope::ArticleSupplier)
        return QStringLiteral("Inserimento/Modifica Barcode per Fornitore/Articolo");
    // Changes, whatever the scope, and new links from the full list share this general caption.
    return QStringLiteral("Inserimento/Modifica legame Barcode-Articolo-Fornitore");
}

} // namespace

void SupplierBarcodeCard::setSupplierPicker(Picker pick) {
    pickerOfSuppliers() = std::move(pick);
}

const SupplierBarcodeCard::Picker& SupplierBarcodeCard::supplierPicker() {
    return pickerOfSuppliers();
}

SupplierBarcodeCard::SupplierBarcodeCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FMFBARCOFOR"));
    barcodeEdit = NewNamedEdit(this, QStringLiteral("BF_BARCO"));
    barcodeEdit->installEventFilter(this);
    supplierField = new LookupField(this);
    supplierField->setObjectNames(QStringLiteral("BF_CODFOR"), QStringLiteral("supplierButton"),
                                  QStringLiteral("supplierName"));
    // The picker is read when the list is asked for, not when the card is built, so one set later
    // still works. The test is needed because calling an empty std::function throws.
    supplierField->setPicker([this]() -> std::optional<LookupChoice> {
        if (!pickerOfSuppliers()) return std::nullopt;
        return pickerOfSuppliers()(this);
    });
    supplierField->setDescriber(supplierName);
    supplierField->codeEdit()->installEventFilter(this);
    articleField = new LookupField(this);
    articleField->setObjectNames(QStringLiteral("BF_CODART"), QStringLiteral("articleButton"),
                                 QStringLiteral("articleDescription"));
    articleField->setPicker([this]() -> std::optional<LookupChoice> {
        const auto a = SelectArticolo(QString(), this);
        if (!a) return std::nullopt;
        return LookupChoice{a->code.trimmed(), a->description.trimmed(), {}};
    });
    articleField->setDescriber(articleDescription);
    articleField->codeEdit()->installEventFilter(this);
    ForceUpperCase(articleField->codeEdit());
    ForceUpperCase(supplierField->codeEdit());
    // These handlers name confirmButton before it is created below; that works because they read
    // the member when they run, not when they are connected.
    connect(supplierField, &LookupField::chosen, this, [this] { confirmButton->setFocus(); });
    connect(articleField, &LookupField::chosen, this, [this] { afterArticleChosen(); });
    connect(articleField->codeEdit(), &QLineEdit::editingFinished, this, [this] { articleLeft(); });

    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Barcode EAN"), barcodeEdit);
    form->addRow(QStringLiteral("Fornitore"), supplierField);
    form->addRow(QStringLiteral("Articolo"), articleField);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    confirmButton = AddBarButton(this, bar, QStringLiteral("confirmButton"), QStringLiteral("&Conferma"));
    cancelButton = AddBarButton(this, bar, QStringLiteral("cancelButton"), QStringLiteral("&Annulla"));
    layout->addLayout(bar);
    layout->addWidget(statusBar);
    connect(confirmButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 200);
}

SupplierBarcodeCard::~SupplierBarcodeCard() {
    // The fields' focus-out handlers must not run while the card is taken apart.
    DisconnectFromChildren(this);
    // Takes off every filter the constructor installed: eventFilter() uses the fields and the
    // status bar, which are deleted with the other children after this body. A filter added there
    // needs its removal here.
    barcodeEdit->removeEventFilter(this);
    supplierField->codeEdit()->removeEventFilter(this);
    articleField->codeEdit()->removeEventFilter(this);
}

bool SupplierBarcodeCard::NewLink(BarcodeListScope scope, SupplierBarcodeLink& link) {
    return run(scope, true, link);
}

bool SupplierBarcodeCard::EditLink(BarcodeListScope scope, SupplierBarcodeLink& link) {
    return run(scope, false, link);
}

bool SupplierBarcodeCard::run(BarcodeListScope scope, bool inserting, SupplierBarcodeLink& link) {
    // Set on each run, so a new link entered after a change does not carry the old row along into
    // the save.
    original_ = inserting ? std::nullopt : std::optional<SupplierBarcodeLink>(link);
    if (original_) {
        // The row as it stands now: another workstation may have changed or deleted it.
        const auto row = DataModule::instance()->ReadOne(
            QStringLiteral(
                "select bf_codart from fbarcofor where bf_codart = ? and bf_codfor = ? and bf_barco = ?"),
            {link.article.trimmed(), link.supplier.trimmed(), link.barcode.trimmed()});
        if (!row) {
            Messages::error(QStringLiteral("Errore di riposizionamento 01"));
            return false;
        }
    }
    setWindowTitle(captionOf(scope, inserting));
    barcodeEdit->setText(link.barcode.trimmed());
    supplierField->codeEdit()->setText(link.supplier.trimmed());
    articleField->codeEdit()->setText(link.article.trimmed());
    supplierField->refreshDescription();
    articleField->refreshDescription();
    articleField->setEnabled(!fixesArticle(scope));
    supplierField->setEnabled(!fixesSupplier(scope));
    // Scopes that fix the article start on the barcode, the others on the article. With
    // ArticleSupplier just the barcode is left to type; with Supplier the article is still open
    // and takes the cursor.
    focus(fixesArticle(scope) ? BarcodeField::Barcode : BarcodeField::Article);
    if (exec() != QDialog::Accepted) return false;
    // The caller's link is written just here, so a cancelled or failed card leaves it as it was.
    link = saved_;
    return true;
}

void SupplierBarcodeCard::focus(BarcodeField field) {
    QWidget* w = field == BarcodeField::Barcode    ? static_cast<QWidget*>(barcodeEdit)
                 : field == BarcodeField::Supplier ? supplierField->codeEdit()
                                                   : articleField->codeEdit();
    // A disabled widget takes no focus, and the field asked for may be a side the scope has
    // locked; the barcode field, which this card never disables, is the fallback.
    if (!w->isEnabled()) w = barcodeEdit;
    w->setFocus();
}

void SupplierBarcodeCard::confirm() {
    SupplierBarcodeLink link{articleField->codeEdit()->text(), supplierField->codeEdit()->text(),
                             barcodeEdit->text()};
    const auto refusal = SaveSupplierBarcodeLink(*DataModule::instance(), link, original_);
    if (refusal) {
        Messages::warning(refusal->message);
        // A failed write closes the card as rejected, so run() returns false; other refusals keep
        // it open with the cursor on the field to correct.
        if (refusal->writeFailed) {
            reject();
            return;
        }
        focus(refusal->field);
        return;
    }
    saved_ = link;
    accept();
}

// editingFinished comes both on Enter and when focus leaves. The cursor moves to the barcode just
// if the article field still has focus, the Enter case; after a Tab or a click elsewhere, moving
// it would pull the operator back. An article without a description, such as an unknown code,
// keeps the cursor where it is.
void SupplierBarcodeCard::articleLeft() {
    articleField->refreshDescription();
    if (!articleField->descriptionLabel()->text().isEmpty() && barcodeEdit->isEnabled() &&
        articleField->codeEdit()->hasFocus())
        barcodeEdit->setFocus();
}

void SupplierBarcodeCard::afterArticleChosen() {
    if (barcodeEdit->isEnabled())
        barcodeEdit->setFocus();
    else if (supplierField->isEnabled())
        supplierField->codeEdit()->setFocus();
    else
        confirmButton->setFocus();
}

bool SupplierBarcodeCard::eventFilter(QObject* watched, QEvent* event) {
    const bool lookup = watched == supplierField->codeEdit() || watched == articleField->codeEdit();
    if (lookup && event->type() == QEvent::FocusIn) statusBar->showMessage(QStringLiteral("  F2 = LISTA "));
    if (lookup && event->type() == QEvent::FocusOut) statusBar->clearMessage();
    if (watched == barcodeEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (supplierField->isEnabled())
                supplierField->codeEdit()->setFocus();
            else
                confirmButton->setFocus();
            // Enter is used up here; passed on, it would reach the dialog, which can press its
            // default button before the other fields are filled.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quarvo
