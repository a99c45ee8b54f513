/*
 * Lists and edits the rows of one code table at a time, all such tables sharing FTBKI and told
 * apart by NUMTAB. A static entry function describes the table in an Entry, runEntry creates the
 * dialog, and run loads the rows and shows it modally, either for browsing or for picking a row to
 * return. The grid, the searches and the commands all work on query_, which openRows reloads after
 * a change of order, a deletion or a stored row. The edit cycle calls back into the dialog to
 * complete a new row, check it and show it once written.
 */
#include "articles/forms/CodeTableEditor.h"

#include "app/data/DataSetHelpers.h"
#include "app/db/SqlFragment.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/grid/SearchEdit.h"
#include "app/framework/forms/gridedit/EditableGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

const QString kCode = QStringLiteral("CODTAB");
const QString kDescription = QStringLiteral("DESCRITAB");
const QString kBase = QStringLiteral("BASE");
const QString kNumtab = QStringLiteral("NUMTAB");
// These positions follow the order of the columns set in the constructor; run uses them to caption
// the description and titleClicked to choose the order, so they must change together.
constexpr int kCodeColumn = 0;
constexpr int kDescriptionColumn = 1;

// Adding the widgets to the panel's layout makes them its children, so showing or hiding the panel
// switches the whole group of buttons at once.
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

bool isEnter(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier;
}

// Creates the editor for one entry, runs it and frees it.
std::optional<LookupChoice> runEntry(const CodeTableEditor::Entry& entry, QWidget* parent) {
    std::unique_ptr<CodeTableEditor> frm;
    // When the dialog cannot be created the caller gets no choice, the same as when the user
    // leaves without picking.
    if (!MakeGuarded(QStringLiteral("tFFTBki"), [&] { frm = std::make_unique<CodeTableEditor>(parent); })) {
        return std::nullopt;
    }
    std::optional<LookupChoice> chosen = frm->run(entry);
    // Enter reaches pick() in a browse entry too and closes the dialog with a row chosen; that
    // choice is dropped here.
    return entry.pick ? chosen : std::nullopt;
}

CodeTableEditor::Entry browse(CodeTable table, const char* title, const char* descriptionTitle,
                              const char* errorPrefix) {
    return {table,
            QString::fromLatin1(title),
            QString::fromLatin1(descriptionTitle),
            QString::fromLatin1(errorPrefix),
            false,
            true};
}

// With ordered false the query gets no order clause until the user clicks a column title.
CodeTableEditor::Entry select(CodeTable table, const char* title, const char* descriptionTitle,
                              const char* errorPrefix, bool ordered = true) {
    return {table,
            QString::fromLatin1(title),
            QString::fromLatin1(descriptionTitle),
            QString::fromLatin1(errorPrefix),
            true,
            ordered};
}

} // namespace

CodeTableEditor::CodeTableEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("tFFTBki"));
    setWindowTitle(QStringLiteral("Tabelle generali"));
    resize(760, 520);

    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    QFont big = titleLabel_->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    titleLabel_->setFont(big);

    // Edits and deletions are made through the query itself, so it is told which table they go to.
    query_.setRequestLive(true);
    query_.setUpdateTable(QStringLiteral("FTBKI"));
    rows_ = new EditableGrid(query_, this, QStringLiteral("rows"));
    rows_->grid()->setColumns({{kCode, QStringLiteral("Codice"), 80},
                               {kDescription, QStringLiteral("Descrizione"), 320},
                               {kBase, QStringLiteral("Base"), 240}});
    // The table number comes from the entry; the code is set once, in a new row.
    rows_->setKeyColumns({kNumtab, kCode});
    rows_->setFixedColumns({kNumtab});

    // The cycle must exist before the button panels are built, because four of their buttons are
    // made from its actions. The dialog is passed twice, as parent and as the object whose row
    // methods the cycle calls.
    cycle_ = new EditCycle(this, *this,
                           {QStringLiteral("&Nuovo (F8/INS)"), QStringLiteral("&Modifica (F9)"),
                            QStringLiteral("Conferma (F9)"), QStringLiteral("&Annulla (F10)")},
                           QStringLiteral("Errore in registrazione:\r\n"));
    cycle_->setGrid(rows_);
    cycle_->runStepsOnActions();
    deleteAction_ =
        makeFormAction(this, QStringLiteral("deleteAction"), QStringLiteral("Elimina (Ctrl+Canc)"),
                       {QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    connect(deleteAction_, &QAction::triggered, this, &CodeTableEditor::deleteRow);

    selectButton_ = makeBarButton(this, QStringLiteral("selectButton"), QStringLiteral("&Seleziona (INVIO)"),
                                  QStringLiteral("arrow1ur.bmp"));
    auto* closeButton = makeBarButton(this, QStringLiteral("closeButton"),
                                      QStringLiteral("&Chiudi  (ALT-F4)"), QStringLiteral("annulla.bmp"));
    branchesButton_ = makeBarButton(this, QStringLiteral("branchesButton"), QStringLiteral("Ag&Enzie"));
    gridButton_ = new GridControlButton(this);
    gridButton_->setObjectName(QStringLiteral("gridButton"));
    gridButton_->setBGrid(rows_->grid());
    gridButton_->OnExportGrid = StandardGridExport;
    commandPanel_ =
        makeButtonPanel(this, QStringLiteral("commandPanel"),
                        {selectButton_, closeButton,
                         cycle_->button(cycle_->insertAction(), this, QStringLiteral("newButton")),
                         cycle_->button(cycle_->modifyAction(), this, QStringLiteral("modifyButton")),
                         branchesButton_, gridButton_});
    confirmButton_ = cycle_->button(cycle_->confirmAction(), this, QStringLiteral("confirmButton"));
    confirmPanel_ = makeButtonPanel(
        this, QStringLiteral("confirmPanel"),
        {confirmButton_, cycle_->button(cycle_->cancelAction(), this, QStringLiteral("cancelButton"))});

    // There are two search boxes over the same grid, one for the code and one for the description;
    // searchByDescription shows the one that matches the current order.
    codeSearch_ = new SearchEdit(this);
    codeSearch_->setObjectName(QStringLiteral("codeSearch"));
    codeSearch_->setDataSource(rows_->grid());
    codeSearch_->setDataField(kCode);
    codeSearch_->setUseLocate(true);
    descriptionSearch_ = new SearchEdit(this);
    descriptionSearch_->setObjectName(QStringLiteral("descriptionSearch"));
    descriptionSearch_->setDataSource(rows_->grid());
    descriptionSearch_->setDataField(kDescription);
    descriptionSearch_->setUseLocate(true);
    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(new QLabel(QStringLiteral("Cerca:"), this));
    searchLine->addWidget(codeSearch_);
    searchLine->addWidget(descriptionSearch_);
    searchLine->addStretch();

    auto* v = new QVBoxLayout(this);
    v->addWidget(titleLabel_);
    v->addWidget(commandPanel_);
    v->addWidget(confirmPanel_);
    v->addLayout(searchLine);
    rows_->addTo(v, 1);

    connect(selectButton_, &QPushButton::clicked, this, &CodeTableEditor::pick);
    connect(closeButton, &QPushButton::clicked, this, &CodeTableEditor::reject);
    connect(branchesButton_, &QPushButton::clicked, this, &CodeTableEditor::showBranches);
    connect(rows_->grid(), &DataGrid::headerClicked, this, &CodeTableEditor::titleClicked);
    // A double click picks in a pick entry; Enter is the event filter's.
    connect(rows_, &EditableGrid::activated, this, [this] {
        if (entry_.pick && selectButton_->isEnabled()) pick();
    });
    // Enter has to be caught in the grid view and in both search boxes, the places where the focus
    // normally is while a row is being looked for.
    for (QObject* o : {static_cast<QObject*>(rows_->grid()->view()), static_cast<QObject*>(codeSearch_),
                       static_cast<QObject*>(descriptionSearch_)})
        o->installEventFilter(this);
    // This comes last because it uses the panels, the delete action and the buttons created above.
    editStateChanged();
}

// Qt deletes the child widgets in the base class destructor, after this class's own members are
// gone. Their signals are cut off first so that none reaches a half-destroyed dialog, and the
// query is closed while it still exists.
CodeTableEditor::~CodeTableEditor() {
    DisconnectFromChildren(this);
    query_.close();
}

// ---- entries ----

void CodeTableEditor::BrowsePorto(QWidget* parent) {
    runEntry(browse(CodeTable::Carriage, "TABELLA PER PORTO", "Descrizione porto", "Tabella per PORTO:"),
             parent);
}

void CodeTableEditor::BrowseDifetti(QWidget* parent) {
    runEntry(browse(CodeTable::Defects, "TABELLA DIFETTI", "Descrizione difetto", "Tabella dei DIFETTI:"),
             parent);
}

void CodeTableEditor::BrowseMezzi(QWidget* parent) {
    runEntry(browse(CodeTable::TransportMeans, "TABELLA MEZZI", "Descrizione mezzo", "Tabella Mezzi:"),
             parent);
}

void CodeTableEditor::BrowseAspettoBeni(QWidget* parent) {
    runEntry(browse(CodeTable::GoodsAppearance, "TABELLA ASPETTO BENI ", "Descrizione aspetto",
                    "Tabella Aspetto beni:"),
             parent);
}

void CodeTableEditor::BrowseUnitaMisura(QWidget* parent) {
    runEntry(browse(CodeTable::Units, "TABELLA UNITA DI MISURA", "Descrizione", "TABELLA UNITA DI MISURA :"),
             parent);
}

void CodeTableEditor::BrowseTipiDocumento(QWidget* parent) {
    runEntry(browse(CodeTable::DocumentTypes, "TABELLA TIPO DOCUMENTO", "Descrizione tipo documento",
                    "TABELLA TIPO DOCUMENTO :"),
             parent);
}

std::optional<LookupChoice> CodeTableEditor::SelectDifetto(QWidget* parent) {
    return runEntry(select(CodeTable::Defects, "TABELLA DIFETTI", "Descrizione difetto", "TABELLA DIFETTI :"),
                    parent);
}

std::optional<LookupChoice> CodeTableEditor::SelectMezzo(QWidget* parent) {
    return runEntry(
        select(CodeTable::TransportMeans, "TABELLA MEZZI ", "Descrizione mezzo", "TABELLA  Mezzo :"), parent);
}

std::optional<LookupChoice> CodeTableEditor::SelectAspettoBeni(QWidget* parent) {
    return runEntry(select(CodeTable::GoodsAppearance, "TABELLA ASPETTO BENI", "Descrizione aspetto beni",
                           "Tabella Aspetto beni:"),
                    parent);
}

// The units are the one pick list that starts without an order.
std::optional<LookupChoice> CodeTableEditor::SelectUnitaMisura(QWidget* parent) {
    return runEntry(select(CodeTable::Units, "TABELLA UNITA DI MISURA", "Descrizione",
                           "TABELLA UNITA DI MISURA :", false),
                    parent);
}

std::optional<LookupChoice> CodeTableEditor::SelectBanca(QWidget* parent) {
    return runEntry(select(CodeTable::Banks, "TABELLA BANCHE", "Nome banca", "TABELLA BANCHE :"), parent);
}

std::optional<LookupChoice> CodeTableEditor::SelectFaseLavorazione(QWidget* parent) {
    return runEntry(select(CodeTable::WorkPhases, "TABELLA FASI LAVORAZIONI", "Descrizione fase",
                           "TABELLA FASI LAVORAZIONI  :"),
                    parent);
}

// Sets all the state of the entry before anything reads it: openRows needs the table and the
// order, and showEvent the table and the pick flag. Clearing chosen_ keeps a choice of an earlier
// run from being returned.
std::optional<LookupChoice> CodeTableEditor::run(const Entry& entry) {
    entry_ = entry;
    ordered_ = entry.ordered;
    byDescription_ = false;
    chosen_.reset();
    titleLabel_->setText(entry.title);
    // The columns are copied, changed and set again as a whole, since only the description's
    // caption differs between tables.
    GridColumns cols = rows_->grid()->model()->columns();
    cols[kDescriptionColumn].caption = entry.descriptionTitle;
    rows_->grid()->setColumns(cols);
    // The grid's caption drops the blanks some titles carry at the end, as in "TABELLA MEZZI ";
    // the label above shows the title as given.
    rows_->grid()->setCaption(entry.title.trimmed());
    // A failed first read is reported and the dialog is never shown.
    if (const QString err = openRows(); !err.isEmpty()) {
        Messages::error(entry.errorPrefix + err);
        return std::nullopt;
    }
    if (exec() != QDialog::Accepted) return std::nullopt;
    return chosen_;
}

// ---- rows ----

QString CodeTableEditor::openRows() {
    db::SqlFragment sql;
    sql.add(QStringLiteral(" select * from FTBKI where NumTAb = ? "), {static_cast<int>(entry_.table)});
    if (ordered_)
        sql.add(byDescription_ ? QStringLiteral("  order by DEscriTAb ")
                               : QStringLiteral("  order by CodTab "));
    CloseAndClearSql(query_);
    QString err;
    const bool ok = OpenSqlWithError(query_, sql.sql, err, sql.params);
    // The grid is refreshed after a failure as well, since the previous result has already been
    // closed.
    rows_->showRows();
    return ok ? QString() : err;
}

// Used while the dialog is open, where a failed read is only reported; run calls openRows itself
// because it must give up instead.
void CodeTableEditor::reopenShowingErrors() {
    if (const QString err = openRows(); !err.isEmpty()) Messages::error(entry_.errorPrefix + err);
}

bool CodeTableEditor::isEditing() const {
    return rows_->isEditing();
}

// ---- showing ----

void CodeTableEditor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Skipping it keeps the search box and the focus as the user left them.
    if (e->spontaneous()) return;
    selectButton_->setVisible(entry_.pick);
    selectButton_->setEnabled(entry_.pick);
    // Only banks have branches, so the button is hidden for the other tables.
    const bool banks = entry_.table == CodeTable::Banks;
    branchesButton_->setVisible(banks);
    branchesButton_->setEnabled(banks);
    searchByDescription(false);
    editStateChanged();
    rows_->grid()->view()->setFocus();
}

// Swaps the two button panels and moves the default button with them: confirm during an edit,
// select in a pick entry otherwise, and neither of the two while browsing. Deletion is off during
// an edit.
void CodeTableEditor::editStateChanged() {
    const bool ed = isEditing();
    cycle_->showPanels(ed, confirmPanel_, commandPanel_);
    deleteAction_->setEnabled(!ed);
    confirmButton_->setDefault(ed);
    selectButton_->setDefault(!ed && entry_.pick);
}

// ---- order and search ----

void CodeTableEditor::titleClicked(int column) {
    // The grid sorted itself on the click; the order is the query's.
    rows_->grid()->clearSort();
    // Reopening the query would lose the row being edited, so the click then does no more than
    // undo the grid's own sort.
    if (isEditing()) return;
    ordered_ = true;
    // Any column other than the code orders by description. A click on "Base", column 2, therefore
    // sorts by column 1, and the sort arrow is put there as well.
    byDescription_ = column != kCodeColumn;
    // The current code is read before the query is reopened, because reopening loses the position;
    // locating it afterwards brings the user back to the same row.
    const QString key = query_.text(kCode);
    reopenShowingErrors();
    if (!key.isEmpty() && query_.locate(kCode, key)) rows_->showRows();
    rows_->grid()->view()->horizontalHeader()->setSortIndicator(
        byDescription_ ? kDescriptionColumn : kCodeColumn, Qt::AscendingOrder);
    rows_->grid()->view()->horizontalHeader()->setSortIndicatorShown(true);
    searchByDescription(byDescription_);
}

// One box is always shown and the other hidden; the one being hidden is emptied, so it comes back
// blank.
void CodeTableEditor::searchByDescription(bool on) {
    codeSearch_->setVisible(!on);
    codeSearch_->setEnabled(!on);
    descriptionSearch_->setVisible(on);
    descriptionSearch_->setEnabled(on);
    (on ? codeSearch_ : descriptionSearch_)->clear();
}

bool CodeTableEditor::eventFilter(QObject* obj, QEvent* ev) {
    // The event type is tested first because the cast holds only for key events. During an edit
    // Enter is not taken here and goes on to its usual handling.
    if (ev->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(ev)) && !isEditing()) {
        // The text typed in a search box is searched before the row is taken.
        if (auto* search = qobject_cast<SearchEdit*>(obj)) search->DoSearch();
        // The event is consumed even when pick() finds no row, so Enter does not also press the
        // default button.
        pick();
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}

// ---- commands ----

void CodeTableEditor::pick() {
    if (isEditing()) {
        Messages::warning(QStringLiteral("Prima chiudere la modifica in corso !"));
        return;
    }
    if (IsDataSetEmpty(query_)) return;
    // The choice is filled in before accept() ends the modal loop, since run returns chosen_
    // straight after exec().
    chosen_ = LookupChoice{query_.text(kCode), query_.text(kDescription), query_.row()};
    accept();
}

void CodeTableEditor::deleteRow() {
    // The state is tested again here, and an empty table has no row to delete.
    if (!deleteAction_->isEnabled() || isEditing() || IsDataSetEmpty(query_)) return;
    if (!Messages::confirm(QStringLiteral("Conferma cancellazione riga ?"))) return;
    try {
        query_.deleteRow();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in cancellazione:\r\n") + e.message());
    }
    // The rows are read again after a failure too, so the grid shows what the database really
    // holds.
    reopenShowingErrors();
}

namespace {
// Holds the one browser shared by all the dialogs. As a local static it is created on first use,
// so it can be set at any point of the program's start.
CodeTableEditor::BranchBrowser& branchBrowser() {
    static CodeTableEditor::BranchBrowser browse;
    return browse;
}
} // namespace

void CodeTableEditor::setBranchBrowser(BranchBrowser browse) {
    branchBrowser() = std::move(browse);
}

// Does nothing until a browser has been set; after that it receives the current bank's code and
// name.
void CodeTableEditor::showBranches() {
    if (entry_.table != CodeTable::Banks || isEditing() || IsDataSetEmpty(query_)) return;
    if (branchBrowser()) branchBrowser()(query_.text(kCode), query_.text(kDescription), this);
}

// ---- the edit cycle ----

void CodeTableEditor::rowInserted(EditableGrid& g) {
    DataSet& q = g.data();
    q.setValue(kNumtab, static_cast<int>(entry_.table));
}

// Returning false refuses the row, with a warning shown and the focus on the column to correct.
bool CodeTableEditor::rowAccepted(EditableGrid& g) {
    DataSet& q = g.data();
    const bool inserting = q.state() == DataSet::State::Insert;
    const QString code = q.text(kCode);
    // Only a new row is checked for a duplicate, since a row being modified would find its own
    // code.
    if (inserting && codetables::CodeExists(DM1(), entry_.table, code)) {
        Messages::warning(codetables::CodeExistsText(code));
        rows_->editRow()->focusColumn(kCode);
        return false;
    }
    if (const QString msg = codetables::CheckCodeRow(code, q.text(kDescription)); !msg.isEmpty()) {
        Messages::warning(msg);
        // The column is told from the wording of the message: one that starts with "Codice" sends
        // the focus to the code, any other to the description. A change to those texts in
        // CheckCodeRow must keep this in step.
        rows_->editRow()->focusColumn(msg.startsWith(QLatin1String("Codice")) ? kCode : kDescription);
        return false;
    }
    // The code is stored as it is looked up: a leading blank would hide it from every lookup.
    if (inserting && code != code.trimmed()) q.setValue(kCode, code.trimmed());
    return true;
}

// Reading the rows again puts the stored one in its place in the current order. A new code "B"
// lands between "A" and "C" when ordering by code, and is then located so that it stays the
// current row.
void CodeTableEditor::rowWritten(EditableGrid& g, const db::Row& written) {
    reopenShowingErrors();
    g.locate(written);
    g.showRows();
}

// The close button, Esc and the window's own close all arrive here, so the dialog cannot be left
// in the middle of an edit by any of them.
void CodeTableEditor::reject() {
    if (!cycle_->refuseWhileEditing()) QDialog::reject();
}

} // namespace quarvo
