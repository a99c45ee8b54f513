/*
 * Asks how a customer-order line becomes a production order: the order's data are shown read-only,
 * and the operator sets a quantity and chooses between waiting at the end and a production date.
 * When the plan already has planned orders, a table of their groups helps to pick that date;
 * otherwise only the date editor is offered. Confirming passes the input to CheckNewOrder, and the
 * dialog is accepted only when nothing is refused, leaving the checked choice for the static
 * method that opened it.
 */
#include "production/forms/NewScheduleOrderDialog.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// These fields also refuse the focus, so Tab passes over them to the ones that can be edited.
QLineEdit* shown(QWidget* parent, const char* name, const QString& text) {
    QLineEdit* e = NewNamedEdit(parent, QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setText(text);
    return e;
}

} // namespace

// Either flag is enough for the simple page: planEmpty false with nothingPlanned true still gives
// it. The groups table is created only on the other page, so placeChanged(), which serves both,
// tests groups_ before using it.
NewScheduleOrderDialog::NewScheduleOrderDialog(const QString& line, bool planEmpty, bool nothingPlanned,
                                               const ScheduleOrderLine& order, QWidget* parent)
    : QDialog(parent), simplePage_(planEmpty || nothingPlanned), order_(order) {
    setObjectName(S("TCONFORDPS"));
    setWindowTitle(S("I N S E R I M E N T O    O R D I N E  DI   P R O D U Z I O N E  "));
    auto* v = new QVBoxLayout(this);

    auto* parentBox = new QGroupBox(S("ORDINE PADRE"), this);
    auto* pf = new QFormLayout(parentBox);
    AddFormRow(
        pf, S("TIPO"),
        {shown(this, "typeEdit", order.tipo), shown(this, "typeDescriptionEdit", order.typeDescription)});
    AddFormRow(pf, S("NUMERO"), {shown(this, "numberEdit", order.number)});
    AddFormRow(pf, S("DEL"), {shown(this, "orderDateEdit", DottedDateText(order.date))});
    AddFormRow(
        pf, S("CLIENTE"),
        {shown(this, "customerEdit", order.cliFor), shown(this, "customerNameEdit", order.customerName)});
    AddFormRow(pf, S("ARTICOLO"),
               {shown(this, "articleEdit", order.article),
                shown(this, "articleDescriptionEdit", order.articleDescription)});
    AddFormRow(pf, S("QTA RES."), {shown(this, "residualEdit", QuantityText(order.residual))});
    AddFormRow(pf, S("DATA RICHIESTA CLIENTE "),
               {shown(this, "deliveryEdit", DottedDateText(order.delivery))});
    v->addWidget(parentBox);

    auto* lineBox = new QGroupBox(S("ORDINE DI PROD. PER LINEA"), this);
    auto* lf = new QFormLayout(lineBox);
    lf->addRow(S("Linea"), shown(this, "lineEdit", line.trimmed()));
    quantityEdit_ = NewNamedEdit(this, S("quantityEdit"));
    quantityEdit_->setText(QuantityText(order.residual));
    lf->addRow(S("Qta Da Produrre"), quantityEdit_);
    v->addWidget(lineBox);

    auto* placeBox = new QGroupBox(S("PUNTO DI INSERIMENTO NEL PIANO"), this);
    auto* place = new QVBoxLayout(placeBox);
    waitingChoice_ = new QRadioButton(S("Inserisci in fondo in attesa"), placeBox);
    waitingChoice_->setObjectName(S("waitingChoice"));
    datedChoice_ =
        new QRadioButton(simplePage_ ? S("Pianifica una data di produzione")
                                     : S("Pianificato: In fondo a un gruppo pianificato esistente o "
                                         "in altra data"),
                         placeBox);
    datedChoice_->setObjectName(S("datedChoice"));
    waitingChoice_->setChecked(true);
    place->addWidget(waitingChoice_);
    place->addWidget(datedChoice_);
    auto* df = new QFormLayout;
    dateEdit_ = new DateEdit(Clock::today(), placeBox);
    dateEdit_->setObjectName(S("productionDateEdit"));
    dateEdit_->setFieldName(S("DATA PREVISTA PRODUZIONE"));
    df->addRow(S("DATA PREVISTA PRODUZIONE"), dateEdit_);
    place->addLayout(df);
    if (!simplePage_) {
        place->addWidget(new QLabel(S("SELEZIONA IL GRUPPO CUI ACCODARE L'ORDINE"), placeBox));
        groups_ = new QTableWidget(0, 3, placeBox);
        groups_->setObjectName(S("plannedGroupsGrid"));
        groups_->setHorizontalHeaderLabels({S("Priorità"), S("Ordini"), S("Data")});
        groups_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        groups_->setSelectionBehavior(QAbstractItemView::SelectRows);
        groups_->verticalHeader()->hide();
        place->addWidget(groups_);
        fillGroups(line);
        connect(groups_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
            // The date comes from the value stored under UserRole, not from the shown text, so it
            // does not depend on the display format. A group without a valid date leaves the
            // editor as it is.
            const QDate d = groups_->item(row, 2)->data(Qt::UserRole).toDate();
            if (d.isValid()) dateEdit_->setDate(d);
        });
        // The group of the date chosen is drawn silver.
        connect(dateEdit_, &QDateEdit::dateChanged, this, [this] {
            // Every row is repainted at each change, so the group left behind loses its silver; an
            // empty brush restores the default background.
            for (int r = 0; r < groups_->rowCount(); ++r) {
                const bool chosen = groups_->item(r, 2)->data(Qt::UserRole).toDate() == dateEdit_->date();
                for (int c = 0; c < 3; ++c)
                    groups_->item(r, c)->setBackground(chosen ? QBrush(QColor(0xC0, 0xC0, 0xC0)) : QBrush());
            }
        });
    }
    v->addWidget(placeBox);
    // One signal is enough: the two buttons share a parent and exclude each other, so choosing
    // either one toggles waitingChoice_.
    connect(waitingChoice_, &QRadioButton::toggled, this, &NewScheduleOrderDialog::placeChanged);
    // waitingChoice_ was checked before the connection existed, so the first state has to be set
    // by hand: date disabled and groups hidden.
    placeChanged();

    AddConfirmCancelBar(this, v, S("&Conferma"), S("&Annulla"));
}

void NewScheduleOrderDialog::fillGroups(const QString& line) {
    std::vector<PlannedGroup> list;
    try {
        list = PlannedGroups(*DataModule::instance(), line);
    } catch (const db::DbError& e) {
        // After the message the list is still empty and the code goes on, giving a table without
        // rows; the date can then only be set in the editor.
        Messages::error(e.message());
    }
    groups_->setRowCount(static_cast<int>(list.size()));
    for (int r = 0; r < static_cast<int>(list.size()); ++r) {
        const PlannedGroup& g = list[static_cast<size_t>(r)];
        groups_->setItem(r, 0, new QTableWidgetItem(QString::number(g.firstPrio)));
        groups_->setItem(r, 1, new QTableWidgetItem(QString::number(g.orders)));
        auto* day = new QTableWidgetItem(DateText(g.date));
        day->setData(Qt::UserRole, g.date);
        groups_->setItem(r, 2, day);
    }
}

void NewScheduleOrderDialog::placeChanged() {
    const bool dated = datedChoice_->isChecked();
    dateEdit_->setEnabled(dated);
    if (groups_) groups_->setVisible(dated);
}

void NewScheduleOrderDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    quantityEdit_->setFocus();
    quantityEdit_->selectAll();
}

void NewScheduleOrderDialog::accept() {
    // The dialog can be confirmed while the date is still being typed, so the typed text is taken
    // over now; if that fails the dialog stays open. With the waiting choice the date is not
    // looked at.
    if (datedChoice_->isChecked() && dateEdit_->hasFocus() && !dateEdit_->takeTypedDate()) return;
    const bool dated = datedChoice_->isChecked();
    // An invalid QDate stands for no date, both for the waiting choice and for a dated choice left
    // empty; the flag passed beside it tells the two apart.
    const QDate date = dated && !dateEdit_->isEmptyDate() ? dateEdit_->date() : QDate();
    NewOrderChoice c;
    if (const auto refusal =
            CheckNewOrder(quantityEdit_->text(), order_.residual, dated, date, simplePage_, &c)) {
        Messages::warning(refusal->message);
        if (refusal->field == NewOrderField::Quantity) {
            quantityEdit_->setFocus();
            quantityEdit_->selectAll();
        } else {
            dateEdit_->setFocus();
        }
        return;
    }
    // Stored only after the check has passed, so a refused attempt leaves choice_ untouched.
    choice_ = c;
    QDialog::accept();
}

std::optional<NewOrderChoice>
NewScheduleOrderDialog::ConfirmScheduleOrder(const QString& line, bool planEmpty, bool nothingPlanned,
                                             const ScheduleOrderLine& order, QWidget* parent) {
    NewScheduleOrderDialog d(line, planEmpty, nothingPlanned, order, parent);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.choice();
}

NewScheduleOrderDialog::~NewScheduleOrderDialog() {
    // The child widgets are deleted by the base class after this body has run and the members are
    // gone; cutting the connections first keeps their last signals from reaching a half-destroyed
    // dialog.
    DisconnectFromChildren(this);
}

} // namespace quarvo
