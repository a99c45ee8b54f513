/*
 * Asks for the quantity produced, and for a plan row also the scrap, before a deposit is made. The
 * two static functions gather the order data into an OrderShown, run the dialog modally and return
 * nothing when it is cancelled. The direct flag separates the two uses: it changes the title,
 * locks the scrap box and tells the check in accept() that no scrap is expected. The dialog only
 * collects and checks the entry; the deposit itself is left to the caller.
 */
#include "production/forms/PlanDepositDialog.h"

#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Shows a value that cannot be edited and is skipped by Tab, so focus stays among the input boxes.
QLineEdit* shown(QWidget* parent, const char* name, const QString& text) {
    QLineEdit* e = NewNamedEdit(parent, QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setText(text);
    return e;
}

} // namespace

PlanDepositDialog::PlanDepositDialog(const OrderShown& order, const Decimal& residual, bool direct,
                                     QWidget* parent)
    : QuantityDialog(parent), residual_(residual), direct_(direct) {
    setObjectName(S("TFFselQta"));
    setWindowTitle(direct ? S("Scarico produzione diretto") : S("Versamento Produzione"));
    LoadGlyphAbort(cancelField());
    setQuantity(S("Qta da Versare "), residual);

    auto* under = new QVBoxLayout;
    auto* scrapRow = new QFormLayout;
    scrapEdit = NewNamedEdit(this, S("scrapEdit"));
    // The box starts with a number rather than blank, and in the direct form this text stays,
    // since the disabled box cannot be typed in.
    scrapEdit->setText(S("0.0"));
    scrapEdit->setEnabled(!direct);
    scrapRow->addRow(S("Qta Scartata"), scrapEdit);
    under->addLayout(scrapRow);
    auto* box = new QGroupBox(S("ORDINE CLIENTE"), this);
    auto* f = new QFormLayout(box);
    AddFormRow(f, S("Tipo Ordine "), {shown(this, "typeEdit", order.typeDescription.trimmed())});
    AddFormRow(f, S("Num. Ordine"), {shown(this, "numberEdit", order.number.trimmed())});
    // An invalid date leaves the field blank.
    AddFormRow(
        f, S("Data Ordine"),
        {shown(this, "dateEdit", order.date.isValid() ? order.date.toString(S("dd/MM/yyyy")) : QString())});
    AddFormRow(f, S("Articolo"),
               {shown(this, "articleEdit", order.article.trimmed()),
                shown(this, "articleDescriptionEdit", order.articleDescription.trimmed())});
    under->addWidget(box);
    addRow(under);
}

// Focus is set after the base handler, and the whole proposed residual is selected so that typing
// replaces it.
void PlanDepositDialog::showEvent(QShowEvent* e) {
    QuantityDialog::showEvent(e);
    quantityField()->setFocus();
    quantityField()->selectAll();
}

// Nothing is kept until the check passes: entry_ keeps its former value and the dialog stays open
// on the refused field.
void PlanDepositDialog::accept() {
    DepositEntry entry;
    if (const auto failure =
            CheckDeposit(quantityField()->text(), scrapEdit->text(), !direct_, residual_, &entry)) {
        Messages::warning(failure->message);
        QLineEdit* field = failure->field == DepositField::Scrap ? scrapEdit : quantityField();
        // The check decides whether the typed text is replaced by the residual. Otherwise it stays
        // in the field, selected, for the operator to correct.
        if (failure->resetToResidual) field->setText(QuantityText(residual_));
        field->setFocus();
        field->selectAll();
        return;
    }
    entry_ = entry;
    acceptQuantity(entry.quantity);
}

std::optional<DepositEntry> PlanDepositDialog::AskPlanDeposit(const QString& typeDescription,
                                                              const QString& articleDescription,
                                                              const Decimal& residual,
                                                              const records::TFPPRODUZRecord& row,
                                                              QWidget* parent) {
    // A blank description falls back to the order type code, so the type field still identifies
    // the order. The initialisers follow the member order of OrderShown.
    const OrderShown order{typeDescription.isEmpty() ? row.DP_TIPO : typeDescription, row.DP_N_DOCUMENTO,
                           row.DP_D_DOCUMENTO.date(), row.DP_CODART, articleDescription};
    PlanDepositDialog dlg(order, residual, false, parent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.entry();
}

// Runs the same dialog with direct set, and returns the quantity alone because this form takes no
// scrap.
std::optional<Decimal> PlanDepositDialog::AskDirectDeposit(const QString& typeDescription,
                                                           const QString& articleDescription,
                                                           const QString& tipo, const QString& number,
                                                           const QDate& date, const QString& article,
                                                           const Decimal& residual, QWidget* parent) {
    const OrderShown order{typeDescription.isEmpty() ? tipo : typeDescription, number, date, article,
                           articleDescription};
    PlanDepositDialog dlg(order, residual, true, parent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.entry().quantity;
}

} // namespace quarvo
