/*
 * Collects article, date, quantity and customer for an internal movement and gives them out only
 * after checking them. Showing the dialog prepares the date, quantity and customer fields, F2 in
 * either code field opens a lookup, and accept copies the fields into the result members just
 * before closing. The getters read those members and not the fields, so they are meaningful only
 * after the dialog was accepted.
 */
#include "warehouse/forms/InternalMovementDialog.h"

#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "warehouse/forms/MovementView.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quarvo {

InternalMovementDialog::InternalMovementDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMOVIINT"));
    setWindowTitle(QStringLiteral("Generazione Movimenti Interni "));
    articleEdit = NewUpperCaseEdit(this, QStringLiteral("articleEdit"), 26, false);
    articleDescription = new QLabel(this);
    articleDescription->setObjectName(QStringLiteral("articleDescription"));
    dateEdit = new DateEdit(this);
    dateEdit->setObjectName(QStringLiteral("dateEdit"));
    quantityEdit = new QLineEdit(this);
    quantityEdit->setObjectName(QStringLiteral("quantityEdit"));
    customerEdit = NewUpperCaseEdit(this, QStringLiteral("customerEdit"), 16, false);
    customerName = new QLabel(this);
    customerName->setObjectName(QStringLiteral("customerName"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Codice Articolo "), this), 0, 0);
    grid->addWidget(articleEdit, 0, 1);
    grid->addWidget(articleDescription, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Data Movimento "), this), 1, 0);
    grid->addWidget(dateEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Qta Movim."), this), 2, 0);
    grid->addWidget(quantityEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Codice Cliente "), this), 3, 0);
    grid->addWidget(customerEdit, 3, 1);
    grid->addWidget(customerName, 3, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddConfirmCancelBar(this, layout, QStringLiteral("&Genera Movimento"), QStringLiteral("&Annulla"));
    // Only the two code fields are watched; F2 elsewhere takes its normal course.
    articleEdit->installEventFilter(this);
    customerEdit->installEventFilter(this);
}

void InternalMovementDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for instance when a minimized window
    // is restored. Resetting the fields then would wipe what the operator has already typed.
    if (e->spontaneous()) return;
    dateEdit->setDate(Clock::today());
    quantityEdit->clear();
    customerEdit->clear();
    customerName->clear();
    articleEdit->setFocus();
}

// Returning true for the two code fields consumes F2, even when the lookup was cancelled, so the
// edit does not handle the key as well. Every other event goes on to QDialog.
bool InternalMovementDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (watched == articleEdit) RunGuarded([this] { pickArticle(); });
        if (watched == customerEdit) RunGuarded([this] { pickCustomer(); });
        return watched == articleEdit || watched == customerEdit;
    }
    return QDialog::eventFilter(watched, event);
}

void InternalMovementDialog::pickArticle() {
    const std::optional<LookupChoice> chosen = ZoomFart2Article(QString(), QStringLiteral("Articoli"), this);
    // A cancelled lookup leaves code and description untouched, so the two stay a pair.
    if (!chosen) return;
    articleEdit->setText(chosen->code.trimmed());
    articleDescription->setText(chosen->description.trimmed());
}

void InternalMovementDialog::pickCustomer() {
    // The customer lookup is a callable installed from outside. While none is installed, F2 in the
    // customer field does nothing. The chosen pair holds the code first and the name second.
    const MovementView::PartyPicker& pick = MovementView::customerPicker();
    if (!pick) return;
    const auto chosen = pick(this);
    if (!chosen) return;
    customerEdit->setText(chosen->first.trimmed());
    customerName->setText(chosen->second.trimmed());
}

// The checks run in order and the first failure ends the call: refuse shows the message, puts the
// focus on the field and returns without reaching QDialog::accept, so the dialog stays open.
// Fields that consist only of blanks count as empty.
void InternalMovementDialog::accept() {
    const auto refuse = [](const QString& text, QWidget* field) {
        Messages::warning(text);
        field->setFocus();
    };
    if (articleEdit->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Attenzione ! Codice Articolo richiesto"), articleEdit);
    if (customerEdit->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Attenzione ! Codice Cliente richiesto"), customerEdit);
    // Text that is not a number at all stops here with its own message. A number that parses but
    // does not fit the stored format is stopped by the next check, whose message comes from
    // ReadTypedNumber.
    if (!ParseTypedNumber(quantityEdit->text()))
        return refuse(QStringLiteral("Errore conversione qta "), quantityEdit);
    // The movement keeps 4 decimals: a smaller quantity is refused, not stored as 0.
    const TypedNumber qty =
        ReadTypedNumber(QStringLiteral("Qta Movim."), quantityEdit->text(), NumberFormat::numeric(18, 4));
    if (!qty.ok()) return refuse(qty.error, quantityEdit);
    if (qty.value.isZero()) return refuse(QStringLiteral("Qta a 0.0"), quantityEdit);
    if (!IsDocumentDate(dateEdit->date())) return refuse(QStringLiteral("Data movimento errata !"), dateEdit);
    // The results are assigned only once every check has passed, so a refused attempt leaves the
    // earlier values whole instead of a mixture of old and new.
    article_ = articleEdit->text().trimmed();
    date_ = dateEdit->date();
    quantity_ = qty.value;
    customer_ = customerEdit->text().trimmed();
    QDialog::accept();
}

} // namespace quarvo
