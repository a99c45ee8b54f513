/*
 * Shows a monthly plan as a grid of articles by weeks and lets the operator correct quantities,
 * move the plan by a week, refresh it from the master and print it. loadRows reads the rows of the
 * view range into rows_ and copies them to the grid, so a grid row and its entry in rows_ share
 * one index. Typing in a week cell puts that row in edit, and it stays so until confirmEdit stores
 * it or cancelEdit restores it from rows_. While a row is in edit, the commands that would reload
 * or print return at once. filling_ marks changes made by the code, so that the grid's signals are
 * not taken for typing.
 */
#include "warehouse/forms/DepotPlanEditor.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/dialogs/PrinterDialog.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "articles/ArticleServices.h"
#include "articles/Warehouses.h"
#include "partners/PartnerLookups.h"
#include "warehouse/DepotPlanPrint.h"
#include "warehouse/forms/DepotPlanGenerationForm.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

namespace {

DataModule& dm() {
    return *DataModule::instance();
}

// Empty for a blank code, for an article not found and after a failed read, which also shows a
// message. The view range relies on this: an empty description there means that the code is not
// accepted as an existing article.
QString articleDescription(const QString& code) {
    if (code.trimmed().isEmpty()) return {};
    try {
        return GetDescArt(dm(), code.trimmed()).value_or(QString()).trimmed();
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio non disponibile:") + e.message());
        return {};
    }
}

// A quantity as the grid shows it: as typed, without trailing zeros.
QString quantityText(const Decimal& value) {
    QString t = value.toString();
    // Zeros are cut only after a decimal point: "12.5000" becomes "12,5" and "100.0000" becomes
    // "100". Without this test a plain "100" would shrink to "1".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

// Columns 0 and 1 hold the article's code and description, so week slot i sits in column 2 + i:
// slot 0 in column 2, slot 3 in column 5.
constexpr int FirstSlotColumn = 2;

} // namespace

// Builds the widgets first and loads last, because loadRows uses the grid, the range fields, the
// buttons and the description label. The editor works on its own copy of the head, which
// ShowPianifica hands back at the end.
DepotPlanEditor::DepotPlanEditor(const records::TFTESTPMRecord& head, QWidget* parent)
    : QDialog(parent), head_(head) {
    setObjectName(S("TFFORDMEN"));
    setWindowTitle(S("Visualizzazione Pianificazioni Mensili "));
    const auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(S(name));
        e->setReadOnly(true);
        return e;
    };
    customerEdit = readOnly("customerEdit");
    dateEdit = readOnly("dateEdit");
    numberEdit = readOnly("numberEdit");
    depotEdit = readOnly("depotEdit");
    rangeEdit = readOnly("rangeEdit");
    weekEdit = readOnly("weekEdit");
    auto* headForm = new QFormLayout;
    headForm->addRow(S("Cliente"), customerEdit);
    auto* docRow = new QHBoxLayout;
    docRow->addWidget(new QLabel(S("Data "), this));
    docRow->addWidget(dateEdit);
    docRow->addWidget(new QLabel(S("Num."), this));
    docRow->addWidget(numberEdit);
    headForm->addRow(QString(), docRow);
    headForm->addRow(S("Deposito"), depotEdit);
    headForm->addRow(S("Da Articolo / A Articolo"), rangeEdit);
    // A click on "Settimana" refreshes from the master, as F2 does.
    auto* weekLabel = new QPushButton(S("Settimana"), this);
    weekLabel->setObjectName(S("weekLabel"));
    weekLabel->setFlat(true);
    weekLabel->setAutoDefault(false);
    connect(weekLabel, &QPushButton::clicked, this, [this] { RunGuarded([this] { updateFromMaster(); }); });
    headForm->addRow(weekLabel, weekEdit);

    auto* view = new QGroupBox(S(" VISUALIZZA"), this);
    viewFrom = new LookupField(view);
    viewFrom->setObjectNames(S("viewFromEdit"), S("viewFromButton"), S("viewFromDescription"));
    viewTo = new LookupField(view);
    viewTo->setObjectNames(S("viewToEdit"), S("viewToButton"), S("viewToDescription"));
    for (LookupField* f : {viewFrom, viewTo}) {
        f->setDescriber(articleDescription);
        f->codeEdit()->setMaxLength(26);
        // The picker is set only if one is registered when the editor is built, but it is fetched
        // again at each use.
        if (GetDepotPlanPickers().article)
            f->setPicker([this] { return GetDepotPlanPickers().article(this); });
        // textEdited comes from typing and not from setText, so filling these fields from code
        // leaves the listed rows in place.
        connect(f->codeEdit(), &QLineEdit::textEdited, this, [this] { viewRangeChanged(); });
        connect(f, &LookupField::chosen, this, [this] { viewRangeChanged(); });
    }
    // An existing from-article with the to-article empty fills both.
    const auto copyFrom = [this] {
        // The description stands for the article's existence: an unknown code has none and is not
        // copied.
        if (!viewFrom->descriptionLabel()->text().isEmpty() &&
            viewTo->codeEdit()->text().trimmed().isEmpty()) {
            viewTo->codeEdit()->setText(viewFrom->codeEdit()->text().trimmed());
            viewTo->refreshDescription();
        }
    };
    connect(viewFrom->codeEdit(), &QLineEdit::editingFinished, this, copyFrom);
    connect(viewFrom, &LookupField::chosen, this, copyFrom);
    reloadButton = new QPushButton(S("&Ricarica"), view);
    reloadButton->setObjectName(S("reloadButton"));
    connect(reloadButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { reloadView(); }); });
    auto* viewLayout = new QFormLayout(view);
    viewLayout->addRow(S("Da Articolo"), viewFrom);
    viewLayout->addRow(S("A Articolo"), viewTo);
    viewLayout->addRow(QString(), reloadButton);

    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(S(caption), this);
        b->setObjectName(S(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line
        // edit would then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    updateButton = button("updateButton", "&Aggiorna da Anagrafica (F2)");
    forwardButton = button("forwardButton", "Sett &Succ.");
    backButton = button("backButton", "Sett &Prec.");
    closeButton = button("closeButton", "&Chiudi (ALT+F4)");
    confirmButton = button("confirmButton", "Conferma (F9)");
    cancelButton = button("cancelButton", "&Annulla (ESC)");
    reloadButton->setAutoDefault(false);
    connect(updateButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { updateFromMaster(); }); });
    connect(forwardButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { shiftForward(); }); });
    connect(backButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { shiftBack(); }); });
    // Goes through the overridden reject, so closing is refused while a row is in edit.
    connect(closeButton, &QPushButton::clicked, this, &DepotPlanEditor::reject);
    connect(confirmButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { confirmEdit(); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { cancelEdit(); }); });
    auto* commands = new QVBoxLayout;
    for (QPushButton* b : {updateButton, forwardButton, backButton, confirmButton, cancelButton, closeButton})
        commands->addWidget(b);
    commands->addStretch();

    grid = new QTableWidget(this);
    grid->setObjectName(S("plansGrid"));
    grid->setColumnCount(FirstSlotColumn + DepotPlanWeeks);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->verticalHeader()->setVisible(false);
    grid->setColumnWidth(0, 140);
    grid->setColumnWidth(1, 260);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortBy(c); });
    // itemChanged also fires when code writes to a cell. Without the filling_ test, loading the
    // grid or restoring a row would put that row in edit.
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_ && item->column() >= FirstSlotColumn) setEditing(item->row());
    });
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) { rowChanged(row, previous); });
    // The search box finds the first row whose sorted column starts with what is typed, half a
    // second after the last key.
    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName(S("searchEdit"));
    ForceUpperCase(searchEdit);
    searchTimer = new QTimer(this);
    searchTimer->setSingleShot(true);
    searchTimer->setInterval(500);
    // Starting a running timer restarts it, so a quick run of keys leads to one search after the
    // last of them.
    connect(searchEdit, &QLineEdit::textEdited, searchTimer, qOverload<>(&QTimer::start));
    connect(searchTimer, &QTimer::timeout, this, [this] { findTyped(); });
    descriptionLabel = new QLabel(this);
    descriptionLabel->setObjectName(S("descriptionLabel"));

    auto* printBox = new QGroupBox(S("Tipo Stampa"), this);
    textRadio = new QRadioButton(S("&Mod.Testo"), printBox);
    textRadio->setObjectName(S("textRadio"));
    graphicRadio = new QRadioButton(S("&Grafica A4"), printBox);
    graphicRadio->setObjectName(S("graphicRadio"));
    graphicRadio->setChecked(true);
    printButton = new QPushButton(S("Stampa  (F7)"), printBox);
    printButton->setObjectName(S("printButton"));
    printButton->setAutoDefault(false);
    connect(printButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { print(); }); });
    auto* printLayout = new QHBoxLayout(printBox);
    printLayout->addWidget(textRadio);
    printLayout->addWidget(graphicRadio);
    printLayout->addWidget(printButton);

    // Shortcuts call the methods directly and not through the buttons, so a disabled button does
    // not stop them. The methods therefore test for a row in edit themselves.
    const auto key = [this](QKeySequence k, void (DepotPlanEditor::*slot)()) {
        auto* a = new QAction(this);
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this,
                [this, slot] { RunGuarded([this, slot] { (this->*slot)(); }); });
        addAction(a);
    };
    key(QKeySequence(Qt::Key_F2), &DepotPlanEditor::updateFromMaster);
    key(QKeySequence(Qt::Key_F9), &DepotPlanEditor::confirmEditCommand);
    key(QKeySequence(Qt::Key_F7), &DepotPlanEditor::print);

    auto* top = new QHBoxLayout;
    top->addLayout(headForm, 1);
    top->addWidget(view);
    top->addLayout(commands);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    auto* search = new QHBoxLayout;
    searchLabel = new QLabel(this);
    search->addWidget(searchLabel);
    search->addWidget(searchEdit, 1);
    layout->addLayout(search);
    layout->addWidget(grid, 1);
    auto* below = new QHBoxLayout;
    below->addWidget(new QLabel(S("Descrizione"), this));
    below->addWidget(descriptionLabel, 1);
    below->addWidget(printBox);
    layout->addLayout(below);
    resize(1200, 640);

    // The range must be in the fields before loadRows, which builds its query from them and not
    // from the head.
    viewFrom->codeEdit()->setText(head_.Da_articolo.trimmed());
    viewTo->codeEdit()->setText(head_.a_articolo.trimmed());
    viewFrom->refreshDescription();
    viewTo->refreshDescription();
    showHead();
    showSearchColumn();
    setEditing(-1);
    loadRows();
}

// Gives F9 a method returning void, as the shortcut helper takes only that type and confirmEdit
// returns bool. With no row in edit the key does nothing.
void DepotPlanEditor::confirmEditCommand() {
    confirmEdit();
}

// Fills the head fields from head_ and then the week titles, so one call after a shift brings both
// up to date. If the customer's name cannot be read, the code is still shown without it.
void DepotPlanEditor::showHead() {
    QString customer = head_.C_CliFor.trimmed();
    QString name;
    try {
        name = customers::GetRagioneSociale(dm(), customer).value_or(QString()).trimmed();
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio non disponibile:") + e.message());
    }
    customerEdit->setText(head_.C_CliFor.trimmed() + S("  ") + name);
    dateEdit->setText(DateText(head_.D_Documento.date()));
    numberEdit->setText(head_.N_Documento.trimmed());
    depotEdit->setText(head_.deposito.trimmed());
    rangeEdit->setText(head_.Da_articolo.trimmed() + S(" ") + articleDescription(head_.Da_articolo) +
                       S("  /  ") + head_.a_articolo.trimmed() + S(" ") +
                       articleDescription(head_.a_articolo));
    weekEdit->setText(DateText(head_.act_week.date()));
    setTitles();
}

// The titles follow the column order: two fixed ones, then one date per week slot. They depend on
// act_week and must be set again whenever it changes.
void DepotPlanEditor::setTitles() {
    QStringList titles{S("Cod.Art."), S("Descrizione Articolo")};
    for (const QDate& d : PlanSlotDates(head_.act_week))
        titles << DateText(d);
    grid->setHorizontalHeaderLabels(titles);
}

// Replaces all the rows with those of the view range in the current sort order. Returns false only
// when the read fails; an empty result shows a message and still counts as success. An edit in
// progress is dropped without a question, so callers that can meet one test for it first.
bool DepotPlanEditor::loadRows() {
    filling_ = true;
    setEditing(-1);
    grid->setRowCount(0);
    rows_.clear();
    // Kept in a member because print reads the rows again with it.
    lastQuery_ =
        DepotPlanRowsSql(head_, viewFrom->codeEdit()->text(), viewTo->codeEdit()->text(), sortColumn_);
    try {
        rows_ = ReadDepotPlanRows(dm(), lastQuery_);
    } catch (const db::DbError& e) {
        // Must be cleared on this way out too; left set, it would make the grid ignore later
        // typing and viewRangeChanged do nothing.
        filling_ = false;
        Messages::error(S("Archivio PIANIF.MENSILI non disponibile:") + e.message());
        return false;
    }
    grid->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const DepotPlanRow& row = rows_[static_cast<size_t>(r)];
        auto* code = new QTableWidgetItem(row.article);
        auto* description = new QTableWidgetItem(row.description);
        // These flags leave out Qt::ItemIsEditable, so code and description cannot be typed over
        // while the week cells keep the default flags.
        for (auto* item : {code, description})
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        grid->setItem(r, 0, code);
        grid->setItem(r, 1, description);
        for (int i = 0; i < DepotPlanWeeks; ++i) {
            auto* q = new QTableWidgetItem(quantityText(row.open[static_cast<size_t>(i)]));
            q->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, FirstSlotColumn + i, q);
        }
    }
    filling_ = false;
    // Reloading is offered only with no rows listed; a change of the view range empties the grid
    // and enables the button again.
    reloadButton->setEnabled(rows_.empty());
    if (rows_.empty()) {
        descriptionLabel->clear();
        Messages::info(S("Archivio Vuoto"));
        return true;
    }
    // Runs after filling_ is cleared, which is harmless: no row is in edit, so rowChanged only
    // updates the description.
    grid->setCurrentCell(0, FirstSlotColumn);
    descriptionLabel->setText(rows_.front().description);
    return true;
}

// The one place where the edit state changes: a row index starts an edit, -1 ends it. Confirm and
// cancel are visible only during an edit, and the commands that act on the whole plan are enabled
// only outside one.
void DepotPlanEditor::setEditing(int row) {
    editingRow_ = row;
    confirmButton->setVisible(row >= 0);
    cancelButton->setVisible(row >= 0);
    for (QPushButton* b : {updateButton, forwardButton, backButton, printButton})
        b->setEnabled(row < 0);
}

void DepotPlanEditor::rowChanged(int current, int previous) {
    if (current >= 0 && current < static_cast<int>(rows_.size()))
        descriptionLabel->setText(rows_[static_cast<size_t>(current)].description);
    // Only a move off the row in edit goes on. With row 3 in edit, going from 3 to 5 stores it,
    // while a move between weeks of row 3 has current equal to 3 and stops here.
    if (filling_ || editingRow_ < 0 || current == editingRow_ || previous != editingRow_) return;
    // Leaving a row stores it; a refused row keeps the cursor.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { confirmEdit(); }); });
}

// Reads every week of the row before storing any, so one refused quantity leaves the whole row
// unstored and still in edit. True means that nothing is left to store, also when no row was in
// edit.
bool DepotPlanEditor::confirmEdit() {
    if (editingRow_ < 0) return true;
    const int row = editingRow_;
    const auto dates = PlanSlotDates(head_.act_week);
    std::array<Decimal, DepotPlanWeeks> open{};
    for (int i = 0; i < DepotPlanWeeks; ++i) {
        QTableWidgetItem* item = grid->item(row, FirstSlotColumn + i);
        // The label names the week in the error text, counted from 1: slot 2 is "Settimana 3" with
        // its date. The format allows 18 digits, 4 of them decimals, and no negative value.
        const TypedNumber n =
            ReadTypedNumber(S("Settimana ") + QString::number(i + 1) + S(" (") +
                                DateText(dates[static_cast<size_t>(i)]) + S(")"),
                            item ? item->text() : QString(), NumberFormat::numeric(18, 4).nonNegative());
        if (!n.ok()) {
            Messages::warning(n.error);
            grid->setCurrentCell(row, FirstSlotColumn + i);
            grid->setFocus();
            return false;
        }
        open[static_cast<size_t>(i)] = n.value;
    }
    const QString error = StoreDepotPlanRow(dm(), head_, rows_[static_cast<size_t>(row)].article, open);
    if (!error.isEmpty()) {
        Messages::error(error);
        // The cursor may already be on another row, since leaving the row is what can start the
        // store. It goes back to the row still in edit.
        grid->setCurrentCell(row, grid->currentColumn());
        return false;
    }
    filling_ = true;
    // Updated only after the store succeeded, so rows_ keeps the last stored quantities for
    // cancelEdit to restore. The cells are then rewritten in the grid's own format: a typed "5,00"
    // shows as "5".
    rows_[static_cast<size_t>(row)].open = open;
    for (int i = 0; i < DepotPlanWeeks; ++i)
        grid->item(row, FirstSlotColumn + i)->setText(quantityText(open[static_cast<size_t>(i)]));
    filling_ = false;
    setEditing(-1);
    return true;
}

// Needs no read from the database: confirmEdit changes rows_ only after a successful store, so it
// still holds the quantities from before the edit.
void DepotPlanEditor::cancelEdit() {
    if (editingRow_ < 0) return;
    const int row = editingRow_;
    filling_ = true;
    for (int i = 0; i < DepotPlanWeeks; ++i)
        grid->item(row, FirstSlotColumn + i)
            ->setText(quantityText(rows_[static_cast<size_t>(row)].open[static_cast<size_t>(i)]));
    filling_ = false;
    // Comes after the cells are restored, and filling_ keeps those writes from starting the edit
    // again.
    setEditing(-1);
}

// Empties the grid as soon as the range is changed, so the rows of the old range do not stand
// under the new one. The new rows come only with "&Ricarica".
void DepotPlanEditor::viewRangeChanged() {
    if (filling_) return;
    filling_ = true;
    // Done under filling_, because removing the rows moves the current cell and rowChanged would
    // otherwise treat that as leaving a row.
    grid->setRowCount(0);
    rows_.clear();
    filling_ = false;
    setEditing(-1);
    reloadButton->setEnabled(true);
}

// Needs no test for a row in edit: its button is enabled only while the grid is empty. Stops at
// the first refused field and puts the cursor there.
void DepotPlanEditor::reloadView() {
    const QString from = viewFrom->codeEdit()->text().trimmed();
    const QString to = viewTo->codeEdit()->text().trimmed();
    QLineEdit* refused = nullptr;
    if (from.isEmpty()) {
        Messages::warning(S("Codice Articolo Da ...Richiesto!"));
        refused = viewFrom->codeEdit();
    } else if (to.isEmpty()) {
        Messages::warning(S("Codice Articolo A ...Richiesto!"));
        refused = viewTo->codeEdit();
    } else if (from > to) {
        Messages::warning(S("Range Articoli non Corretto:Da Articolo > A Articolo!"));
        refused = viewTo->codeEdit();
    }
    if (refused) {
        refused->setFocus();
        return;
    }
    loadRows();
}

// Only the article and description columns sort; a click on a week title does nothing. The order
// is made by the query, so the rows are read again, which would lose a row in edit.
void DepotPlanEditor::sortBy(int column) {
    if (column > 1 || isEditing()) return;
    sortColumn_ = column == 0 ? S("CODART") : S("DESCART");
    showSearchColumn();
    loadRows();
}

// Called whenever the sort column changes. What was typed for the other column is cleared, and a
// search still waiting on the timer then finds an empty box and stops.
void DepotPlanEditor::showSearchColumn() {
    searchLabel->setText(sortColumn_ == QLatin1String("CODART") ? S("Cerca Cod.Art.")
                                                                : S("Cerca Descrizione"));
    searchEdit->clear();
}

// Searches the sorted column from the top, ignoring case, and leaves the cursor where it is if no
// row matches.
void DepotPlanEditor::findTyped() {
    const QString typed = searchEdit->text().trimmed().toUpper();
    if (typed.isEmpty()) return;
    const int column = sortColumn_ == QLatin1String("CODART") ? 0 : 1;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, column)->text().toUpper().startsWith(typed)) {
            // Keeps the cursor in its week column but never left of the first one: from column 5
            // it stays in 5, from column 0 it goes to 2.
            grid->setCurrentCell(r, std::max(grid->currentColumn(), FirstSlotColumn));
            return;
        }
    }
}

// Reloads after a failure as well, so the grid shows what is stored. Unlike the week shifts, it
// keeps the view range that was set.
void DepotPlanEditor::updateFromMaster() {
    if (isEditing()) return;
    if (!Messages::confirm(S("Confermare Aggiornamento Dettagli ordini da Anagrafica ?"))) return;
    const QString error = UpdateDepotPlanFromMaster(dm(), head_);
    if (!error.isEmpty()) Messages::error(error);
    loadRows();
}

void DepotPlanEditor::shiftForward() {
    if (isEditing() || rows_.empty()) return;
    if (!Messages::confirm(S("Chiusura della settimana corrente ed apertura del successivo.\n"
                             " ----------------- CONFERMA ? ----------------------  ")))
        return;
    const QString error = ShiftDepotPlanForward(dm(), head_);
    if (!error.isEmpty()) Messages::error(error);
    // The whole plan moved: the view goes back to the plan's range.
    viewFrom->codeEdit()->setText(head_.Da_articolo.trimmed());
    viewTo->codeEdit()->setText(head_.a_articolo.trimmed());
    viewFrom->refreshDescription();
    viewTo->refreshDescription();
    // head_ was handed to the shift, so the week field and the column titles are written again
    // from it before the rows are loaded.
    showHead();
    loadRows();
}

void DepotPlanEditor::shiftBack() {
    if (isEditing() || rows_.empty()) return;
    // Taken before the shift, so that the question names the date of the last week as it stands
    // now.
    const auto dates = PlanSlotDates(head_.act_week);
    // Asks only if the last week holds quantities that the shift would push out of the plan;
    // otherwise it goes on without a question.
    if (DepotPlanLastWeekHoldsQuantities(dm(), head_) &&
        !Messages::confirm(S("Le quantita' della settimana 10 (") + DateText(dates[DepotPlanWeeks - 1]) +
                               S(") escono dalla pianifica e andranno perse.\nConfermare lo spostamento alla "
                                 "settimana precedente ?"),
                           QString(), false))
        return;
    const QString error = ShiftDepotPlanBack(dm(), head_);
    if (!error.isEmpty()) Messages::error(error);
    viewFrom->codeEdit()->setText(head_.Da_articolo.trimmed());
    viewTo->codeEdit()->setText(head_.a_articolo.trimmed());
    viewFrom->refreshDescription();
    viewTo->refreshDescription();
    showHead();
    loadRows();
}

// All reads come before any output, so a database error ends the command with a message and
// nothing printed.
void DepotPlanEditor::print() {
    if (isEditing()) return;
    DepotPlanPrintTexts texts;
    QString customer = head_.C_CliFor.trimmed();
    try {
        texts.customerName = customers::GetRagioneSociale(dm(), customer).value_or(QString()).trimmed();
        if (const auto w = GetMagazzinoTipo(dm(), head_.deposito.trimmed(), SupplierWarehouse))
            texts.depotDescription = w->TG_DESCR.trimmed();
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio non disponibile:") + e.message());
        return;
    }
    texts.fromDescription = viewFrom->descriptionLabel()->text();
    texts.toDescription = viewTo->descriptionLabel()->text();
    std::vector<DepotPlanRow> rows;
    try {
        rows = ReadDepotPlanRows(dm(), lastQuery_);
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio PIANIF.MENSILI non disponibile:") + e.message());
        return;
    }
    // The graphic form opens a preview. The text form asks for a printer first, and leaving that
    // dialog without a choice prints nothing.
    if (graphicRadio->isChecked()) {
        report::PreviewReport(DepotPlanReport(head_, texts, rows));
        return;
    }
    const auto printer = PrinterDialog::SelectPrinter();
    if (!printer) return;
    PrintDepotPlanText(*printer, DepotPlanTextLines(head_, texts, rows));
}

void DepotPlanEditor::keyPressEvent(QKeyEvent* e) {
    // Esc gives up the row in edit; with none it closes.
    if (e->key() == Qt::Key_Escape && isEditing()) {
        cancelEdit();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Esc, the close button and closing the window all end up here, so none of them can drop a row in
// edit.
void DepotPlanEditor::reject() {
    if (isEditing()) {
        Messages::warning(S("Confermare/Annullare  la modifica in corso !"));
        return;
    }
    QDialog::reject();
}

// The head is copied back after the dialog closes, however it was closed, so the caller sees the
// plan's week after any shifts. If the editor could not be built, the caller's head stays as it
// was.
void DepotPlanEditor::ShowPianifica(records::TFTESTPMRecord& head, QWidget* parent) {
    std::unique_ptr<DepotPlanEditor> editor;
    if (!MakeGuarded(S("FFORDMEN"), [&] { editor = std::make_unique<DepotPlanEditor>(head, parent); }))
        return;
    editor->exec();
    head = editor->head();
}

DepotPlanEditor::~DepotPlanEditor() {
    // Child widgets are deleted by the base class after this body, when the editor's own members
    // are already gone. A signal sent by a child at that point would run a handler that uses them.
    DisconnectFromChildren(this);
}

} // namespace quarvo
