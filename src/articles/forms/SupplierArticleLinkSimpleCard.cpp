/*
 * Modal card that adds, shows and changes one article's link to a supplier. InsertLegameArticolo
 * and ShowLegame are the entry points: they set the mode and `original_`, load the fields through
 * fill(), lock or open them with applyMode() and wait in exec(). A shown link becomes changeable
 * through modify(), which reads it again first. confirm() validates the fields, rebuilds the
 * record over `row_` and posts it against `original_`; the card is accepted only when the post
 * succeeds.
 */
#include "articles/forms/SupplierArticleLinkSimpleCard.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/NumberFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "articles/SupplierArticleLinks.h"
#include "articles/forms/SupplierArticleLinkCard.h"
#include "articles/forms/SupplierArticleLinkParts.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/SupplierLookup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

const QString DateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// Tries the full format first, then a bare day taken as midnight: "05/03/2024" gives 05/03/2024
// 00:00:00. The text must match a format whole, so "05/03/2024 14:30", without seconds, gives
// nothing, and so does an empty field.
std::optional<QDateTime> parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    QDateTime at = QDateTime::fromString(t, DateTimeFormat);
    if (at.isValid()) return at;
    const QDate day = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (day.isValid()) return QDateTime(day, QTime(0, 0));
    return std::nullopt;
}

} // namespace

SupplierArticleLinkSimpleCard::SupplierArticleLinkSimpleCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFBART1"));
    setWindowTitle(QStringLiteral("Legami cod-forn cod-art."));
    supplierEdit = NewUpperCaseEdit(this, QStringLiteral("EditCodFor"), 15, false);
    supplierButton = NewBarButton(this, QStringLiteral("BHCodFor"), QStringLiteral("?"));
    supplierName = new QLabel(this);
    supplierName->setObjectName(QStringLiteral("EDescCodFor"));
    supplierArticleEdit = NewUpperCaseEdit(this, QStringLiteral("EditCodArtFor"), 26, false);
    articleEdit = new QLineEdit(this);
    articleEdit->setObjectName(QStringLiteral("EditCodArt"));
    articleEdit->setEnabled(false);
    articleDescription = new QLabel(this);
    articleDescription->setObjectName(QStringLiteral("EDescCodArt"));
    listPriceEdit = new QLineEdit(this);
    listPriceEdit->setObjectName(QStringLiteral("DBEdit1"));
    listPriceEdit->setAlignment(Qt::AlignRight);
    SetNumberField(listPriceEdit, QStringLiteral("Ultimo Costo Listino Netto"), NumberFormat::numeric(18, 6));
    purchasedEdit = new QLineEdit(this);
    purchasedEdit->setObjectName(QStringLiteral("DBEdit2"));

    auto* grid = new QGridLayout;
    auto addRow = [&](const QString& caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
        AddLinkCardRow(grid, this, caption, a, b, c);
    };
    addRow(QStringLiteral("Codice fornitore"), supplierEdit, supplierButton, supplierName);
    addRow(QStringLiteral("Codice articolo fornitore"), supplierArticleEdit);
    addRow(QStringLiteral("Codice articolo interno"), articleEdit, nullptr, articleDescription);
    addRow(QStringLiteral("Ultimo Costo Listino Netto "), listPriceEdit);
    addRow(QStringLiteral("Data ultimo Acquisto "), purchasedEdit);
    grid->setColumnStretch(3, 1);

    auto* bar = new QHBoxLayout;
    confirmButton = AddBarButton(this, bar, QStringLiteral("BBCOnferma"), QStringLiteral("&Conferma (INS) "));
    cancelButton =
        AddBarButton(this, bar, QStringLiteral("BBAnnulla"), QStringLiteral("&Annulla (ALT - F4)"));
    modifyButton = AddBarButton(this, bar, QStringLiteral("BBModifica"), QStringLiteral("&Modifica (INS)"));
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bar);

    // Key presses go to the focused child first, so the card filters these widgets to catch INS
    // before they handle it. The supplier field's focus changes reach the card the same way.
    for (QWidget* w : {static_cast<QWidget*>(supplierEdit), static_cast<QWidget*>(supplierArticleEdit),
                       static_cast<QWidget*>(listPriceEdit), static_cast<QWidget*>(purchasedEdit),
                       static_cast<QWidget*>(supplierButton), static_cast<QWidget*>(confirmButton),
                       static_cast<QWidget*>(cancelButton)})
        w->installEventFilter(this);
    connect(confirmButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { cancel(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { modify(); }); });
    connect(supplierButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { pickSupplier(); }); });
}

// Keeps the whole record in `row_`, since the fields show just part of it and record() needs the
// rest. The closing check() is silent: it is called to refresh the supplier's name, and its result
// does not matter here.
void SupplierArticleLinkSimpleCard::fill(const records::TFART1Record& l) {
    row_ = l;
    supplierEdit->setText(l.CODFOR.trimmed());
    supplierArticleEdit->setText(l.CODARTFOR.trimmed());
    articleEdit->setText(l.CODART.trimmed());
    listPriceEdit->setText(l.ULTIMO_LIST_NETTO.normalized().toString());
    purchasedEdit->setText(l.ULTIMO_ACQUISTO.toString(DateTimeFormat));
    check(false, false);
}

// Starts from `row_` so that what the card cannot edit, such as CODART, passes through unchanged.
// An unreadable date would leave the old one in place, but confirm() stops on it before calling
// this.
records::TFART1Record SupplierArticleLinkSimpleCard::record() const {
    records::TFART1Record l = row_;
    l.CODFOR = supplierEdit->text().trimmed();
    l.CODARTFOR = supplierArticleEdit->text().trimmed();
    l.ULTIMO_LIST_NETTO = NumberFieldValue(listPriceEdit);
    if (const auto at = parseDateTime(purchasedEdit->text())) l.ULTIMO_ACQUISTO = *at;
    return l;
}

QString SupplierArticleLinkSimpleCard::InsertLegameArticolo(const QString& article,
                                                            const QString& description) {
    mode_ = New;
    // No original marks the link as new for PostLink. The saved supplier is cleared too, so that a
    // result from an earlier run of the same card cannot come back.
    original_.reset();
    savedSupplier_.clear();
    fill(NewLegame(QString(), article, article, Clock::now()));
    articleDescription->setText(description.trimmed());
    applyMode();
    if (exec() != QDialog::Accepted) return QString();
    return savedSupplier_;
}

bool SupplierArticleLinkSimpleCard::ShowLegame(const QString& article, const QString& supplier) {
    mode_ = Showing;
    savedSupplier_.clear();
    records::TFART1Record link;
    bool found = false;
    try {
        found = GetLegame(*DataModule::instance(), supplier, article, link);
    } catch (const db::DbError&) {
        // A failed read ends like a missing link: one message, and the card does not open.
        found = false;
    }
    if (!found) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    // Set before exec(), because modify() dereferences it to find the row again.
    original_ = link;
    fill(link);
    if (const auto description = GetDescArt(*DataModule::instance(), link.CODART.trimmed()))
        articleDescription->setText(description->trimmed());
    applyMode();
    return exec() == QDialog::Accepted;
}

// Showing locks the fields and leaves "&Modifica"; New and Changing do the reverse. The internal
// article stays locked in all three modes. Focus comes last, because Qt ignores setFocus() on a
// disabled widget.
void SupplierArticleLinkSimpleCard::applyMode() {
    const bool edit = mode_ != Showing;
    supplierEdit->setEnabled(edit);
    supplierArticleEdit->setEnabled(edit);
    supplierButton->setEnabled(edit);
    listPriceEdit->setEnabled(edit);
    purchasedEdit->setEnabled(edit);
    articleEdit->setEnabled(false);
    confirmButton->setEnabled(edit);
    modifyButton->setEnabled(!edit);
    if (edit)
        supplierEdit->setFocus();
    else
        cancelButton->setFocus();
}

// Runs the supplier lookup on every call, which also refreshes the name label. The supplier
// article code is required just when confirming, and its failure replaces a supplier failure: with
// both wrong, the operator sees "Codice articolo fornitore richiesto !" and gets the supplier
// message at the next try. With `show` false there is no message and no focus change.
bool SupplierArticleLinkSimpleCard::check(bool confirming, bool show) {
    QString failure;
    QWidget* field = nullptr;
    if (!ShowLinkSupplierName(supplierEdit, supplierName)) {
        failure = QStringLiteral("Codice fornitore errato");
        field = supplierEdit;
    }
    if (confirming && supplierArticleEdit->text().trimmed().isEmpty()) {
        failure = QStringLiteral("Codice articolo fornitore richiesto !");
        field = supplierArticleEdit;
    }
    if (failure.isEmpty()) return true;
    if (show) {
        Messages::error(failure);
        if (field) field->setFocus();
    }
    return false;
}

void SupplierArticleLinkSimpleCard::confirm() {
    if (mode_ == Showing) return;
    if (!CheckNumberFields(this)) return;
    if (!check(true, true)) return;
    if (!parseDateTime(purchasedEdit->text())) {
        Messages::error(QStringLiteral("Data non valida"));
        purchasedEdit->setFocus();
        return;
    }
    const records::TFART1Record l = record();
    if (mode_ == New) savedSupplier_ = l.CODFOR;
    // PostLink has already shown the failure, and the card stays open with the typed values. The
    // supplier set above does not get out, since InsertLegameArticolo returns it only after
    // accept().
    if (!PostLink(l, original_)) return;
    accept();
}

void SupplierArticleLinkSimpleCard::cancel() {
    savedSupplier_.clear();
    reject();
}

void SupplierArticleLinkSimpleCard::modify() {
    if (mode_ != Showing) return;
    // Reads the row again by its three codes, so that the change starts from the present values
    // and `original_` matches them. When the row is gone the card closes and ShowLegame returns
    // false.
    const std::optional<records::TFART1Record> link =
        ReadShownLink(original_->CODFOR, original_->CODARTFOR, original_->CODART);
    if (!link) {
        cancel();
        return;
    }
    original_ = link;
    mode_ = Changing;
    fill(*link);
    applyMode();
}

void SupplierArticleLinkSimpleCard::pickSupplier() {
    if (!supplierButton->isEnabled()) return;
    PickLinkSupplier(this, supplierEdit, supplierName);
}

bool SupplierArticleLinkSimpleCard::eventFilter(QObject* watched, QEvent* event) {
    // The text on entry is kept so that leaving the field repeats the supplier lookup just when
    // the code changed. No message appears then: a wrong code is reported on confirming.
    if (watched == supplierEdit && event->type() == QEvent::FocusIn) {
        enteredText_ = supplierEdit->text();
    } else if (watched == supplierEdit && event->type() == QEvent::FocusOut) {
        if (supplierEdit->text() != enteredText_) RunGuarded([this] { check(false, false); });
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // KeypadModifier is masked out so that INS on the numeric keypad counts like the main key,
        // while Shift+INS and Ctrl+INS, the usual paste and copy, go on to the field.
        if (k->key() == Qt::Key_Insert && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (confirmButton->isEnabled()) RunGuarded([this] { confirm(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SupplierArticleLinkSimpleCard::keyPressEvent(QKeyEvent* e) {
    // QDialog would answer Escape with reject() directly; cancel() also clears the saved supplier.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        RunGuarded([this] { cancel(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace quarvo
