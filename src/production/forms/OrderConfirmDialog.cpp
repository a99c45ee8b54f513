/*
 * Asks for the quantity and the cadence with which an order line enters a production plan. The
 * constructor fills the read-only order fields, proposes the residual as quantity and loads the
 * cadence stored for the article on the line. accept() checks the time boxes, then quantity and
 * cadence, then stores a cadence above 0, and hands the quantity to acceptQuantity() once these
 * steps have passed. ConfirmProductionOrder() runs the dialog modally and returns what accept()
 * left in entry_, so entry() has a meaning after an accepted run and not before.
 */
#include "production/forms/OrderConfirmDialog.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "production/forms/CycleTimeBoxes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace quarvo {

namespace {

// Read-only keeps the text from being edited, and NoFocus makes Tab pass over the field, so the
// keyboard moves among the boxes that take input.
QLineEdit* shown(QWidget* parent, const char* name, const QString& text) {
    QLineEdit* e = NewNamedEdit(parent, QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setText(text);
    return e;
}

// A group box holding a form layout, put into its own row of the dialog.
QFormLayout* group(QWidget* parent, QBoxLayout* row, const QString& title) {
    auto* box = new QGroupBox(title, parent);
    auto* f = new QFormLayout(box);
    row->addWidget(box);
    return f;
}

} // namespace

OrderConfirmDialog::OrderConfirmDialog(const QString& line, const PendingOrderLine& order, QWidget* parent)
    : QuantityDialog(parent), line_(line.trimmed()), order_(order) {
    setObjectName(S("TCONFORD"));
    setWindowTitle(S("I N S E R I M E N T O    O R D I N E  DI   P R O D U Z I O N E  "));

    auto* head = new QVBoxLayout;
    auto* lineRow = new QFormLayout;
    lineRow->addRow(S("LINEA"), shown(this, "lineEdit", line_));
    head->addLayout(lineRow);
    QFormLayout* parentOrder = group(this, head, S("ORDINE PADRE"));
    AddFormRow(parentOrder, S("Tipo"),
               {shown(this, "typeEdit", order.tipo.trimmed()),
                shown(this, "typeDescriptionEdit", order.typeDescription.trimmed())});
    AddFormRow(parentOrder, S("Numero"),
               {shown(this, "numberEdit", order.number.trimmed()),
                shown(this, "dateEdit", DottedDateText(order.date))});
    AddFormRow(parentOrder, S("Cliente"),
               {shown(this, "customerEdit", order.cliFor.trimmed()),
                shown(this, "customerNameEdit", order.customerName.trimmed())});
    AddFormRow(parentOrder, S("Articolo"),
               {shown(this, "articleEdit", order.article.trimmed()),
                shown(this, "articleDescriptionEdit", order.articleDescription.trimmed())});
    AddFormRow(parentOrder, S("QTA RES."), {shown(this, "residualEdit", QuantityText(order.residual))});
    AddFormRow(parentOrder, S("DATA RICHIESTA CLIENTE "),
               {shown(this, "deliveryEdit", DottedDateText(order.delivery))});
    auto* title = new QLabel(S("ORDINE DI PROD. PER LINEA"), this);
    head->addWidget(title);
    addRow(head, true);

    auto* times = new QVBoxLayout;
    QFormLayout* pace = group(this, times, S(" CADENZA - TEMPO DI CICLO  ALTERNATIVI"));
    cadenceEdit = NewNamedEdit(this, S("cadenceEdit"));
    secondsEdit = NewNamedEdit(this, S("secondsEdit"));
    minutesEdit = NewNamedEdit(this, S("minutesEdit"));
    pace->addRow(S("Cadenza ( Pz/Ora)"), cadenceEdit);
    auto* cycle = new QLabel(S("Tempo di Ciclo"), this);
    pace->addRow(cycle);
    pace->addRow(S("in Secondi"), secondsEdit);
    pace->addRow(S("in Minuti"), minutesEdit);
    addRow(times);
    // The three edits must exist before this call, because the helper is given the pointers and
    // works on these very boxes.
    paceBoxes_ = new CycleTimeBoxes(cadenceEdit, secondsEdit, minutesEdit, S("Tempo di Ciclo in Secondi"),
                                    S("Tempo di Ciclo in Minuti"));

    LoadGlyphAbort(cancelField());
    setQuantity(S("Qta Da Produrre"), order.residual);
    Decimal cadence;
    try {
        // The lookup uses the article as it came with the order and the line already trimmed. When
        // nothing is stored, or the read fails and its message has been shown, the dialog still
        // opens with the default cadence.
        if (const auto stored = GetArticleCadence(*DataModule::instance(), order.article, line_))
            cadence = *stored;
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    // accept() passes this flag on to StoreArticleCadence(), to tell it whether a cadence above 0
    // was found here.
    cadenceStored_ = cadence > Decimal(0);
    paceBoxes_->setCadence(cadence);
}

// The base handler runs first, so that the focus and selection set here are the last word. With
// the proposed residual selected, typing replaces it at once.
void OrderConfirmDialog::showEvent(QShowEvent* e) {
    QuantityDialog::showEvent(e);
    quantityField()->setFocus();
    quantityField()->selectAll();
}

// Each refusal returns before acceptQuantity(), which leaves the dialog open with the cursor on
// the field to correct.
void OrderConfirmDialog::accept() {
    // A time typed that gives no cadence is refused before the cadence it left is read.
    if (const auto refused = paceBoxes_->check()) {
        Messages::warning(refused->message);
        refused->field->setFocus();
        refused->field->selectAll();
        return;
    }
    // The check fills a local entry, so a refused or unsaved attempt does not touch entry_.
    ConfirmEntry entry;
    if (const auto failure =
            CheckConfirmation(quantityField()->text(), cadenceEdit->text(), order_.residual, &entry)) {
        Messages::warning(failure->message);
        QLineEdit* field = failure->field == ConfirmField::Quantity ? quantityField() : cadenceEdit;
        field->setFocus();
        field->selectAll();
        return;
    }
    // A cadence of 0 means none was given and skips the store. With 120 typed, 120 is written for
    // the article and line before the quantity is accepted; if that write fails, the order is not
    // confirmed.
    if (entry.cadence > Decimal(0)) {
        if (QString err = StoreArticleCadence(*DataModule::instance(), order_.article, line_, entry.cadence,
                                              cadenceStored_);
            !err.isEmpty()) {
            Messages::error(err);
            cadenceEdit->setFocus();
            return;
        }
        // A later accept() on this same dialog must then treat the cadence as already stored.
        cadenceStored_ = true;
    }
    // Set before acceptQuantity(), so that the caller finds the complete entry as soon as exec()
    // returns.
    entry_ = entry;
    acceptQuantity(entry.quantity);
}

std::optional<ConfirmEntry> OrderConfirmDialog::ConfirmProductionOrder(const QString& line,
                                                                       const PendingOrderLine& order,
                                                                       QWidget* parent) {
    OrderConfirmDialog dlg(line, order, parent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.entry();
}

} // namespace quarvo
