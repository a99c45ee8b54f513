/*
 * Shows planned material rows in a modal, read-only list, for one client code or for all clients
 * when the code is empty. The two Browse calls fill the client fields, load the rows through show_
 * and then enter the dialog's event loop. From there the grid and the "&Visualizza" button work as
 * a pair: a successful load hides the button, while a change of client empties the grid and brings
 * the button back, so one client's rows don't stay under another's name.
 */
#include "purchasing/forms/ClientMaterialForm.h"

#include "app/data/DataModule.h"
#include "app/data/LookupSupport.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "partners/PartnerLookups.h"
#include "purchasing/StockOutPlanning.h"
#include "purchasing/forms/PlanningStatusPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// A function-local static is built on first use, so the pick can be set at any point of start-up.
// It holds an empty function until then, which pickCustomer checks for.
ClientMaterialForm::CustomerPicker& customerPicker() {
    static ClientMaterialForm::CustomerPicker picker;
    return picker;
}

} // namespace

// The pick is shared by all instances, so a new one also takes effect in a form that is already
// open.
void ClientMaterialForm::setCustomerPicker(CustomerPicker picker) {
    customerPicker() = std::move(picker);
}

ClientMaterialForm::ClientMaterialForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFRicMateriale"));
    setWindowTitle(S("Richieste materiale a Cliente "));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(S("Cliente "), this));
    customerEdit_ = new QLineEdit(this);
    customerEdit_->setObjectName(S("customerEdit"));
    customerEdit_->setMaxLength(15);
    customerEdit_->setMaximumWidth(130);
    head->addWidget(customerEdit_);
    auto* pickButton = new QPushButton(S("?"), this);
    pickButton->setObjectName(S("customerPickButton"));
    // QDialog makes its push buttons auto-default, so without this Enter in the client field would
    // press one of them. The other buttons get the same setting.
    pickButton->setAutoDefault(false);
    pickButton->setMaximumWidth(30);
    head->addWidget(pickButton);
    customerName_ = new QLineEdit(this);
    customerName_->setObjectName(S("customerName"));
    customerName_->setReadOnly(true);
    head->addWidget(customerName_, 1);
    showButton_ = new QPushButton(S("&Visualizza"), this);
    showButton_->setObjectName(S("showButton"));
    showButton_->setAutoDefault(false);
    head->addWidget(showButton_);
    layout->addLayout(head);

    status_ = new PlanningStatusPanel(this);
    layout->addWidget(status_);

    grid_ = new DataGrid(this);
    grid_->setObjectName(S("materialGrid"));
    grid_->setColumns({{S("STK_CLIFOR"), S("Cliente"), 100},
                       {S("STK_CODART"), S("Articolo"), 160},
                       {S("STK_DATA_OUT"), S("Data Rottura"), 90, ColFormat::Date},
                       {S("STK_DESCART"), S("Descrizione"), 320},
                       {S("STK_QTAROTTURA"), S("Qta Out"), 90, ColFormat::Decimal}});
    // The search box goes over the article code.
    grid_->setIncrementalSearch(true, true);
    // Columns count from 0, so 1 is STK_CODART in the list above; reordering the list means
    // changing this number.
    grid_->setFocusedColumn(1);
    layout->addWidget(grid_, 1);

    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(S("Ragione Sociale "), this));
    nameLabel_ = new QLabel(this);
    nameLabel_->setObjectName(S("rowNameLabel"));
    foot->addWidget(nameLabel_, 1);
    auto* reminderButton = new QPushButton(S("&Crea Sollecito "), this);
    reminderButton->setObjectName(S("reminderButton"));
    auto* printButton = new QPushButton(S("&Stampa "), this);
    printButton->setObjectName(S("printButton"));
    auto* cancelButton = new QPushButton(S("&Annulla"), this);
    cancelButton->setObjectName(S("cancelButton"));
    for (QPushButton* b : {reminderButton, printButton, cancelButton}) {
        b->setAutoDefault(false);
        foot->addWidget(b);
    }
    // Reminders and the print of this view are not part of the program.
    reminderButton->setEnabled(false);
    printButton->setEnabled(false);
    layout->addLayout(foot);

    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(showButton_, &QPushButton::clicked, this, [this] { RunGuarded([this] { show_(); }); });
    connect(pickButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { pickCustomer(); }); });
    // textEdited comes only from the operator's typing, not from setText, so browse, show_ and
    // pickCustomer can write the field without emptying the grid.
    connect(customerEdit_, &QLineEdit::textEdited, this, [this] {
        customerChanged_ = true;
        RunGuarded([this] { customerTyped(); });
    });
    // editingFinished also comes when the field is left untouched. The flag keeps a mere pass
    // through it from emptying rows just loaded.
    connect(customerEdit_, &QLineEdit::editingFinished, this, [this] {
        if (customerChanged_) RunGuarded([this] { customerTyped(); });
        customerChanged_ = false;
    });
    connect(grid_, &DataGrid::currentRowChanged, this, [this](int) { currentChanged(); });
    resize(900, 600);
}

void ClientMaterialForm::BrowseCliente(const QString& code, const QString& name) {
    browse(code.trimmed(), name.trimmed());
}

void ClientMaterialForm::BrowseTutti() {
    browse(QString(), QString());
}

// The fields must be set before show_, which reads the code back from customerEdit_. If the load
// fails, the message comes first and the dialog still opens.
void ClientMaterialForm::browse(const QString& code, const QString& name) {
    customerEdit_->setText(code);
    customerName_->setText(name);
    status_->refresh();
    RunGuarded([this] { show_(); });
    exec();
}

void ClientMaterialForm::show_() {
    customerEdit_->setText(customerEdit_->text().trimmed());
    try {
        grid_->setRows(ClientMaterialRows(DM1(), customerEdit_->text()));
    } catch (const std::exception& e) {
        Messages::error(S("Archivio Articoli per RCM non disponibile:") + lookup::errorText(e));
        // Leaving before the button is hidden keeps it available to try the same load again.
        return;
    }
    showButton_->setVisible(false);
    showButton_->setEnabled(false);
    currentChanged();
}

void ClientMaterialForm::closeRows() {
    grid_->setRows({});
    nameLabel_->clear();
    showButton_->setVisible(true);
    showButton_->setEnabled(true);
}

// Runs at each keystroke, so a half-typed code with no match just clears the name. The trimmed
// code goes to the lookup only: writing it back here would move the cursor while the operator
// types, so show_ does that later.
void ClientMaterialForm::customerTyped() {
    QString code = customerEdit_->text().trimmed();
    const auto name = customers::GetRagioneSociale(DM1(), code);
    customerName_->setText(name ? name->trimmed() : QString());
    closeRows();
}

// With no pick set, or when the operator leaves it, fields and rows stay as they are. After a
// choice closeRows is called directly, because setText doesn't set off customerTyped.
void ClientMaterialForm::pickCustomer() {
    if (!customerPicker()) return;
    const auto picked = customerPicker()(this);
    if (!picked) return;
    customerEdit_->setText(picked->first.trimmed());
    customerName_->setText(picked->second.trimmed());
    closeRows();
}

// The name comes from the current row, since in a list of all clients it can differ from row to
// row. With no current row the label is emptied.
void ClientMaterialForm::currentChanged() {
    const int row = grid_->currentRow();
    nameLabel_->setText(row >= 0 ? grid_->model()->row(row).text(S("STK_RAGIONESOCIALE")).trimmed()
                                 : QString());
}

// The child widgets are deleted by the base class after this body, when the form's own members are
// gone; a signal arriving that late must not reach the form's handlers.
ClientMaterialForm::~ClientMaterialForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
