/*
 * Lists the branches of one bank, or of all banks when no code is given, and lets the operator
 * edit them in the grid or pick one. run() stores the mode and the bank and executes the dialog;
 * showEvent() reads them to load the rows, and pick() leaves the chosen branch for run() to
 * return. The grid callbacks fill, check and reload edited rows. One shared instance is counted by
 * its users: AcquireFFAgenzie() must succeed before FFAgenzie() is used, and ReleaseFFAgenzie()
 * pairs with it.
 */
#include "partners/forms/BranchList.h"

#include "app/data/DataSetHelpers.h"
#include "app/db/SqlFragment.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/gridedit/EditableGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

// Set while g_users is above zero and null otherwise; the two change together in the acquire and
// release functions.
BranchList* g_form = nullptr;
int g_users = 0;

// Puts the widgets in a row on a panel of their own. The layout makes them children of the panel,
// so showing or hiding the panel does the same to its buttons, which is how editStateChanged()
// swaps the two sets.
QWidget* makeButtonPanel(QWidget* parent, const QString& objectName,
                         std::initializer_list<QWidget*> widgets) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(objectName);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        h->addWidget(w);
    h->addStretch();
    return panel;
}

} // namespace

BranchList::BranchList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFFAgenzie"));
    setWindowTitle(QStringLiteral("Agenzie per banca"));
    resize(900, 500);

    // The query must accept changes, and they are written to FBANAGEN, the table openRows()
    // selects from.
    query_.setRequestLive(true);
    query_.setUpdateTable(QStringLiteral("FBANAGEN"));
    rows_ = new EditableGrid(query_, this, QStringLiteral("branch"));
    rows_->grid()->setColumns({{QStringLiteral("BANCA"), QStringLiteral("Banca"), 60},
                               {QStringLiteral("AGENZIA"), QStringLiteral("Agenzia"), 70},
                               {QStringLiteral("ABICAB"), QStringLiteral("ABI/CAB"), 100},
                               {QStringLiteral("DESCRI"), QStringLiteral("Descrizione"), 240},
                               {QStringLiteral("BANCA_SWIFT"), QStringLiteral("Swift"), 110},
                               {QStringLiteral("BANCA_IBAN"), QStringLiteral("Ns.IBAN"), 60},
                               {QStringLiteral("BANCA_CIN"), QStringLiteral("Ns.CIN"), 50},
                               {QStringLiteral("BANCA_N_CC"), QStringLiteral("Ns.C/C"), 110}});
    // The bank comes from the caller; agency and ABI-CAB are set once, in a new row.
    rows_->setKeyColumns({QStringLiteral("BANCA"), QStringLiteral("AGENZIA"), QStringLiteral("ABICAB")});
    rows_->setFixedColumns({QStringLiteral("BANCA")});
    cycle_ = new EditCycle(this, *this,
                           {QStringLiteral("&Nuovo (INS/F8)"), QStringLiteral("&Modifica (F9)"),
                            QStringLiteral("Conferma (F9)"), QStringLiteral("&Annulla (F10)")},
                           QStringLiteral("errore in inserimento:"));
    cycle_->setGrid(rows_);
    cycle_->runStepsOnActions();

    auto* closeButton = makeBarButton(this, QStringLiteral("closeButton"), QStringLiteral("&Chiudi (ALT-F4)"),
                                      QStringLiteral("annulla.bmp"));
    selectButton_ = makeBarButton(this, QStringLiteral("selectButton"), QStringLiteral("&Seleziona"),
                                  QStringLiteral("arrow1ur.bmp"));
    gridButton_ = new GridControlButton(this);
    gridButton_->setObjectName(QStringLiteral("gridButton"));
    gridButton_->setBGrid(rows_->grid());
    gridButton_->OnExportGrid = StandardGridExport;
    browsePanel_ = makeButtonPanel(
        this, QStringLiteral("browsePanel"),
        {closeButton, cycle_->button(cycle_->modifyAction(), this, QStringLiteral("modifyButton")),
         cycle_->button(cycle_->insertAction(), this, QStringLiteral("newButton")), selectButton_,
         gridButton_});
    confirmButton_ = cycle_->button(cycle_->confirmAction(), this, QStringLiteral("confirmButton"));
    confirmPanel_ = makeButtonPanel(
        this, QStringLiteral("confirmPanel"),
        {confirmButton_, cycle_->button(cycle_->cancelAction(), this, QStringLiteral("cancelButton"))});
    auto* v = new QVBoxLayout(this);
    v->addWidget(browsePanel_);
    v->addWidget(confirmPanel_);
    rows_->addTo(v, 1);

    orderAction_ = makeFormAction(this, QStringLiteral("orderAction"), QStringLiteral("Cambia ordinamento"),
                                  {QKeySequence(Qt::Key_F3)});
    connect(orderAction_, &QAction::triggered, gridButton_, &GridControlButton::ChangeOrder);
    connect(selectButton_, &QPushButton::clicked, this, &BranchList::pick);
    connect(closeButton, &QPushButton::clicked, this, &BranchList::reject);
    // Activating a row picks it only in Select mode and outside an edit; when browsing it does
    // nothing here.
    connect(rows_, &EditableGrid::activated, this, [this] {
        if (mode_ == EditorMode::Select && !isEditing()) pick();
    });
    // Brings panels, default button and order command in line with the idle state before the first
    // show.
    editStateChanged();
}

BranchList::~BranchList() {
    // The connections are cut first, while the form is still whole; the query closes next and the
    // child widgets are deleted later by the base classes.
    DisconnectFromChildren(this);
    query_.close();
}

bool BranchList::isEditing() const {
    return rows_->isEditing();
}

// The mode and the bank must be stored before exec(), because showEvent() reads them while the
// dialog opens. The form is used again for later calls, so the previous choice is cleared too.
// Closing without a pick gives nullopt.
std::optional<BranchFields> BranchList::run(EditorMode mode, const QString& bank, const QString& bankName) {
    mode_ = mode;
    bankCode_ = bank;
    bankName_ = bankName;
    chosen_.reset();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return chosen_;
}

void BranchList::BrowseAgenzieBanca(const QString& bank, const QString& bankName) {
    run(EditorMode::Browse, bank, bankName);
}

std::optional<BranchFields> BranchList::SelectAgenzia(const QString& bank, const QString& bankName) {
    std::optional<BranchFields> b = run(EditorMode::Select, bank, bankName);
    // The account number, CIN and IBAN are blanked for callers that want only the branch;
    // SelectAgenziaCC() returns them as read.
    if (b) b->ncc = b->cin = b->iban = QString();
    return b;
}

std::optional<BranchFields> BranchList::SelectAgenziaCC(const QString& bank, const QString& bankName) {
    return run(EditorMode::Select, bank, bankName);
}

void BranchList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Without this return the rows would be loaded again and the current one lost.
    if (e->spontaneous()) return;
    rows_->grid()->view()->setFocus();
    rows_->grid()->setCaption(bankName_.isEmpty()
                                  ? QStringLiteral("ARCHIVIO AGENZIE ")
                                  : QStringLiteral("AGENZIE DI: ") + bankName_ + QStringLiteral(" (") +
                                        bankCode_ + QStringLiteral(")"));
    openRows();
    // Tested only on an open query, so a failed opening does not also produce the message about
    // missing branches. The dialog stays open on an empty list, where a first branch can be added.
    if (query_.isOpen() && IsDataSetEmpty(query_)) {
        Messages::warning(QStringLiteral("Nessuna agenzia per banca o banca non esistente!"));
        chosen_.reset();
    }
    const bool picking = mode_ == EditorMode::Select;
    selectButton_->setVisible(picking);
    selectButton_->setEnabled(picking);
    // In Select mode Enter presses this button; editStateChanged() then sets the default state of
    // Confirm.
    selectButton_->setDefault(picking);
    editStateChanged();
}

void BranchList::openRows() {
    db::SqlFragment sql;
    sql.add(QStringLiteral(" select * from FBANAGEN where 1 = 1 "));
    // An empty bank code adds no condition, and the branches of all banks are listed. Otherwise
    // the code travels as a parameter, not as part of the SQL text.
    if (!bankCode_.isEmpty()) sql.add(QStringLiteral(" and banca = ? "), {bankCode_});
    sql.add(QStringLiteral(" order by banca, agenzia "));
    rows_->open(sql, QStringLiteral("Errore in apertura archivio agenzie per banche:"));
    rows_->showRows();
}

// Keeps the form in step with the grid: during an edit the confirm panel replaces the browse
// panel, Confirm becomes the default button and F3 no longer changes the order under the open row.
void BranchList::editStateChanged() {
    const bool ed = isEditing();
    cycle_->showPanels(ed, confirmPanel_, browsePanel_);
    orderAction_->setEnabled(!ed);
    confirmButton_->setDefault(ed);
}

void BranchList::rowInserted(EditableGrid& g) {
    DataSet& q = g.data();
    // BANCA is a fixed column the operator cannot type in, so a new row takes the bank the list
    // was opened for.
    q.setValue(QStringLiteral("BANCA"), bankCode_);
    for (const char* c :
         {"AGENZIA", "ABICAB", "DESCRI", "BANCA_SWIFT", "BANCA_N_CC", "BANCA_CIN", "BANCA_IBAN"})
        q.setValue(QLatin1String(c), QString());
}

bool BranchList::rowAccepted(EditableGrid& g) {
    DataSet& q = g.data();
    // The edit masks of the codes: upper case.
    for (const char* c : {"AGENZIA", "DESCRI"}) {
        // Written only when the case differs, so a text already in capitals is not touched: "ag01"
        // becomes "AG01", while "AG01" is left alone.
        const QString t = q.text(QLatin1String(c));
        if (t != t.toUpper()) q.setValue(QLatin1String(c), t.toUpper());
    }
    // Read after the change to upper case, so the duplicate lookup and the field check see the
    // values that will be saved.
    const BranchFields b = BranchOf(q.row());
    // Limited to new rows, because a modified one would find itself in the table.
    if (q.state() == DataSet::State::Insert && BranchExists(b.banca, b.agenzia)) {
        Messages::warning(BranchExistsText(b.agenzia));
        return false;
    }
    const QString msg = CheckBranchListFields(b);
    if (!msg.isEmpty()) {
        Messages::warning(msg);
        // Returns the operator to the open edit row, whose values are still there to correct.
        rows_->editRow()->setFocus();
        return false;
    }
    return true;
}

void BranchList::rowWritten(EditableGrid& g, const db::Row& written) {
    // Loading again puts the written row in its place by bank and agency, but loses the position,
    // so the row is located afterwards by its written values.
    openRows();
    g.locate(written);
    g.showRows();
}

void BranchList::pick() {
    // Both the button and the activation of a row lead here, so the conditions are checked again;
    // an empty list has no current row to return.
    if (mode_ != EditorMode::Select || isEditing() || IsDataSetEmpty(query_)) return;
    // Stored before accept(), since run() returns it as soon as the dialog ends as accepted.
    chosen_ = BranchOf(query_.row());
    accept();
}

// The Close button and Esc come through here. While a row is being edited the cycle can refuse,
// and the dialog then stays open.
void BranchList::reject() {
    if (!cycle_->refuseWhileEditing()) QDialog::reject();
}

// The first user creates the form and later ones only raise the count. When creation fails the
// count stays at zero and false is returned, so no release is due.
bool AcquireFFAgenzie() {
    if (g_users == 0) {
        if (!MakeGuarded(QStringLiteral("FFAGENZIE REPORT"), [&] { g_form = new BranchList; })) {
            g_form = nullptr;
            g_users = 0;
            return false;
        }
    }
    ++g_users;
    return true;
}

// The last user deletes the form. Two acquires need two releases: the count goes 1, 2, 1, 0, and
// the form goes at 0. A call with no user left is ignored.
void ReleaseFFAgenzie() {
    if (g_users <= 0) return;
    if (g_users == 1) {
        g_users = 0;
        delete g_form;
        g_form = nullptr;
        return;
    }
    --g_users;
}

// Null until an acquire has succeeded and again after the last release, so the pointer should not
// be kept beyond it.
BranchList* FFAgenzie() {
    return g_form;
}

void BrowseAgenzieBanca(const QString& bank, const QString& bankName) {
    // Without the form there is nothing to release, so the function just leaves. If another user
    // already holds the form, this call shares it and the release below only lowers the count.
    if (!AcquireFFAgenzie()) return;
    FFAgenzie()->BrowseAgenzieBanca(bank, bankName);
    ReleaseFFAgenzie();
}

} // namespace quarvo
