/*
 * Lets the operator pick one open order of a supplier from those whose requested delivery falls in
 * a date range, and builds a read-only box describing such an order. The first showing sets a wide
 * range and reads the orders; leaving a date box empties the list and the button reads it again.
 * The list on screen and orders_ are filled and emptied together in the same order, because a
 * picked row number is used directly as an index into orders_.
 */
#include "documents/forms/OpenSubcontractOrderPicker.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace quarvo {

namespace {

// NoFocus keeps these boxes out of the tab order and away from mouse clicks, so the focus stays on
// the fields the operator can change.
QLineEdit* readOnly(const char* name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(S(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

OpenSubcontractOrderPicker::OpenSubcontractOrderPicker(DataModule& dm, const QString& supplier,
                                                       const QString& name, QWidget* parent)
    : DeliveryNoteSourceDialog(
          Mode::One, S("Ordini C/L inevasi "),
          {S("Data Cons."), S("Tipo Ordine"), S("Data Doc."), S("Num.Doc."), S("Ns.Rif."), S("Vs.Rif.")},
          parent),
      dm_(dm), supplier_(supplier.trimmed()) {
    // The dates are left unset here: showEvent fills them and does the first read, so constructing
    // the dialog runs no query for orders.
    setObjectName(S("FFORDXFOR"));
    auto* top = new QWidget(this);
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(S("Fornitore"), top), 0, 0);
    grid->addWidget(readOnly("LabEdForn", supplier_, top), 0, 1);
    auto* nameEdit = readOnly("Edit1", name.trimmed(), top);
    nameEdit->setEnabled(false);
    grid->addWidget(nameEdit, 0, 2, 1, 3);
    fromEdit_ = new DateEdit(top);
    fromEdit_->setObjectName(S("MEDaDataCons"));
    fromEdit_->setFieldName(S("Da Data Consegna"));
    toEdit_ = new DateEdit(top);
    toEdit_->setObjectName(S("MeADataCons"));
    toEdit_->setFieldName(S("A Data Consegna"));
    auto* show = new QPushButton(S("Visualizza"), top);
    show->setObjectName(S("BVisualizza"));
    grid->addWidget(new QLabel(S("Da Data Consegna "), top), 1, 0);
    grid->addWidget(fromEdit_, 1, 1);
    grid->addWidget(new QLabel(S("A Data Consegna "), top), 1, 2);
    grid->addWidget(toEdit_, 1, 3);
    grid->addWidget(show, 1, 4);
    grid->setColumnStretch(5, 1);
    setTopPanel(top);
    // A date left makes the list stale: it waits for "Visualizza".
    for (DateEdit* e : {fromEdit_, toEdit_})
        connect(e, &QDateEdit::editingFinished, this, &OpenSubcontractOrderPicker::clearOrders);
    connect(show, &QPushButton::clicked, this, &OpenSubcontractOrderPicker::ShowOrders);
}

std::optional<SubcontractOrder>
OpenSubcontractOrderPicker::SelectOpenSubcontractOrder(DataModule& dm, const QString& supplier,
                                                       const QString& name, QWidget* parent) {
    // Declared outside the lambda so that the dialog outlives the guarded construction; it must
    // also live until picked() has read its rows after exec().
    std::unique_ptr<OpenSubcontractOrderPicker> picker;
    if (!MakeGuarded(S("FFORDXFOR REPORT"), [&] {
            picker = std::make_unique<OpenSubcontractOrderPicker>(dm, supplier, name, parent);
        }))
        return std::nullopt;
    if (picker->exec() != QDialog::Accepted) return std::nullopt;
    return picker->picked();
}

// The first read happens here, once per dialog.
void OpenSubcontractOrderPicker::showEvent(QShowEvent* event) {
    DeliveryNoteSourceDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored; reacting to them would reset the dates and discard the operator's range.
    if (shown_ || event->spontaneous()) return;
    shown_ = true;
    // A blank start and an end far in the future make the first list as wide as the boxes allow.
    fromEdit_->setDate(BlankDate());
    toEdit_->setDate(QDate(4999, 12, 31));
    ShowOrders();
    focusRows();
}

void OpenSubcontractOrderPicker::clearOrders() {
    // Leaving a date box while nothing is listed needs no work.
    if (orders_.empty() && rowCount() == 0) return;
    orders_.clear();
    clearRows();
}

void OpenSubcontractOrderPicker::ShowOrders() {
    // Emptied before the dates are checked, so a refused date leaves no orders of the earlier
    // range on screen.
    clearOrders();
    // Both dates as the boxes hold them; one typed and not yet taken is taken (or refused) now.
    if (!fromEdit_->takeTypedDate() || !toEdit_->takeTypedDate()) return;
    // The assignment happens only if the read returns, so after an exception orders_ is still
    // empty and the loop below adds nothing.
    RunGuarded(
        [this] { orders_ = ListOpenSubcontractOrders(dm_, supplier_, fromEdit_->date(), toEdit_->date()); });
    // One grid row per order, in the order of orders_; skipping or sorting rows here would make
    // picked() return the wrong order. The six values follow the titles given in the constructor.
    for (const db::Row& o : orders_)
        addRow({DateText(o.date(S("DATARICHIESTA"))), o.text(S("DESCRIZIONE")).trimmed(),
                DateText(o.date(S("D_DOCUMENTO"))), o.text(S("N_DOCUMENTO")).trimmed(),
                o.text(S("NS_RIFERIMENTO")).trimmed(), o.text(S("VS_RIFERIMENTO")).trimmed()});
}

// Turns the first picked row number into the key of its order: with row 2 picked, orders_[2] is
// used. Gives nullopt when no row is picked or the number lies past the end of orders_.
std::optional<SubcontractOrder> OpenSubcontractOrderPicker::picked() const {
    if (pickedRows().empty()) return std::nullopt;
    const size_t row = static_cast<size_t>(pickedRows().front());
    if (row >= orders_.size()) return std::nullopt;
    const db::Row& o = orders_[row];
    // The supplier is the trimmed code the list was read with, not a column of the row.
    return SubcontractOrder{supplier_, o.text(S("TIPO")).trimmed(), o.text(S("N_DOCUMENTO")).trimmed(),
                            o.date(S("D_DOCUMENTO"))};
}

// The box belongs to the given parent and is filled once from copies of the texts; it does not
// follow later changes of the order.
QGroupBox* NewSelectedOrderBox(const SubcontractOrder& order, const QString& supplierName, QWidget* parent) {
    auto* box = new QGroupBox(S("Ordine selezionato "), parent);
    box->setObjectName(S("GroupBox1"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(S("Fornitore"), box), 0, 0);
    grid->addWidget(readOnly("Edit1", order.supplier.trimmed(), box), 0, 1);
    grid->addWidget(readOnly("Edit2", supplierName.trimmed(), box), 0, 2, 1, 5);
    grid->addWidget(new QLabel(S("Tipo  "), box), 1, 0);
    grid->addWidget(readOnly("EdTipo", order.type, box), 1, 1);
    grid->addWidget(new QLabel(S("Numero"), box), 1, 2);
    grid->addWidget(readOnly("EdNumDoc", order.number, box), 1, 3);
    grid->addWidget(new QLabel(S("Data"), box), 1, 4);
    grid->addWidget(readOnly("EdDataDoc", order.date.toString(S("dd.MM.yyyy")), box), 1, 5);
    grid->setColumnStretch(6, 1);
    return box;
}

} // namespace quarvo
