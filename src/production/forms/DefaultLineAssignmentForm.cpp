/*
 * Assigns an internal production line to several articles at once, on a grid that is itself
 * read-only. The base form supplies browsing; this form hides its editing buttons and adds
 * multiple selection with a button whose caption follows the number of rows selected. Changes go
 * from selectedRows through a check of the selection to LineAssignmentDialog, after which the list
 * is reopened at the first article. Each reopening brings a new selection model, so the selection
 * signal must be connected again.
 */
#include "production/forms/DefaultLineAssignmentForm.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "production/LineSchedule.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

namespace quarvo {

DefaultLineAssignmentForm::DefaultLineAssignmentForm(QWidget* parent) : GridEditForm(parent) {
    setObjectName(S("TfrmFPSLinea"));
    setWindowTitle(S("ASSEGNAZIONE LINEA INTERNA AD ARTICOLI"));
    GridEditConfig config;
    config.baseSql = DefaultLineArticlesSql();
    config.table = S("FSPRODUZ");
    config.selectSql =
        S(" select produz_propria, movimenta, clavoro, codart, descart from FART2 where 1 = 1 $KEY$ ");
    config.keyColumns = {S("PS_CODART")};
    config.columns = {{S("PS_CODART"), S("Cod.Articolo"), 180},
                      {S("DESCART"), S("Descrizione"), 420},
                      {S("PS_LINEA"), S("Linea"), 140}};
    config.caption = S("ASSEGNAZIONE LINEA INTERNA AD ARTICOLI");
    // Cells are not edited in place; changes go through the assignment dialog.
    config.readOnly = true;
    config.duplicate = false;
    configure(config);
    // The base's buttons are found by object name, and a name not found is simply skipped.
    for (const char* hidden :
         {"newButton", "modifyButton", "deleteButton", "duplicateButton", "selectButton"})
        if (auto* b = findChild<QPushButton*>(QLatin1String(hidden))) b->hide();

    auto* bar = findChild<QWidget*>(S("browsePage"));
    // Starts without a caption; selectionChanged writes it at the end of the constructor and on
    // each change.
    modifySelectedButton_ = makeBarButton(bar, S("modifySelectedButton"), QString());
    auto* selectAll = makeBarButton(bar, S("selectAllButton"), S("Seleziona tutto"));
    auto* deselectAll = makeBarButton(bar, S("deselectAllButton"), S("DeSeleziona tutto"));
    if (auto* box = qobject_cast<QBoxLayout*>(bar->layout())) {
        box->addWidget(modifySelectedButton_);
        box->addWidget(selectAll);
        box->addWidget(deselectAll);
    }
    auto* hint =
        new QLabel(S("Per modificare una sola riga DOPPIO CLICK. -- Per selezionare + righe consecutive "
                     "clickare la prima e trascinare il mouse sulle altre.\r\nPer selezionare + righe non "
                     "consecutive, CLICK sulla prima e CTRL-CLICK sulle altre. "),
                   this);
    hint->setObjectName(S("hintLabel"));
    if (auto* v = qobject_cast<QBoxLayout*>(layout())) v->insertWidget(1, hint);

    QTableView* view = masterGrid()->view();
    // Extended selection allows ranges and Ctrl-click, and whole-row selection is what lets
    // selectedRows return one index for each article.
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Key presses go to the view, not to the form, so they must be intercepted there.
    view->installEventFilter(this);
    connect(modifySelectedButton_, &QPushButton::clicked, this, &DefaultLineAssignmentForm::modifySelected);
    connect(selectAll, &QPushButton::clicked, view, &QTableView::selectAll);
    connect(deselectAll, &QPushButton::clicked, view, &QTableView::clearSelection);
    dialog_ = new LineAssignmentDialog(this);
    // Sets the button's first state; before a selection model exists, selectedRows returns an
    // empty list and the button is disabled.
    selectionChanged();
}

void DefaultLineAssignmentForm::onShown() {
    setWindowTitle(S("ASSEGNAZIONE LINEA INTERNA DI PRODUZIONE PER ARTICOLO"));
    setMode(EditorMode::Edit);
    GridEditForm::onShown();
}

// Connects only after the base has opened the list, when the current selection model is in place.
// Qt::UniqueConnection prevents a double connection should the same model still be there.
void DefaultLineAssignmentForm::afterMainOpened() {
    GridEditForm::afterMainOpened();
    // The model is new after each opening: follow its selection again.
    if (QItemSelectionModel* sel = masterGrid()->view()->selectionModel())
        connect(sel, &QItemSelectionModel::selectionChanged, this,
                &DefaultLineAssignmentForm::selectionChanged, Qt::UniqueConnection);
    // Reopening can drop the selection without a signal from the new model, so the caption is
    // worked out again here.
    selectionChanged();
}

// With 0 rows the button is blank and disabled, with 1 it speaks of the selected row, and with 3
// it reads "Modifica le 3 righe selezionate".
void DefaultLineAssignmentForm::selectionChanged() {
    const int n = static_cast<int>(selectedRows().size());
    if (n == 0)
        modifySelectedButton_->setText(QString());
    else if (n == 1)
        modifySelectedButton_->setText(S("Modifica la riga selezionata"));
    else
        modifySelectedButton_->setText(S("Modifica le ") + QString::number(n) + S(" righe selezionate"));
    modifySelectedButton_->setEnabled(n > 0);
}

// Copies the selected rows into plain values, so the result stays usable after the grid is
// reopened.
std::vector<AssignedArticle> DefaultLineAssignmentForm::selectedRows() const {
    std::vector<AssignedArticle> out;
    DataGrid* grid = masterGrid();
    QItemSelectionModel* sel = grid->view()->selectionModel();
    if (!sel) return out;
    for (const QModelIndex& index : sel->selectedRows()) {
        // A position in the view need not be the same row in the model, so it is mapped first; an
        // index outside the model is skipped.
        const int source = grid->sourceRowAt(index.row());
        if (source < 0 || source >= grid->model()->rowCount()) continue;
        const db::Row& r = grid->model()->row(source);
        out.push_back({r.text(S("PS_CODART")).trimmed(), r.text(S("DESCART")).trimmed(),
                       r.text(S("PS_LINEA")).trimmed()});
    }
    return out;
}

void DefaultLineAssignmentForm::modifySelected() {
    const std::vector<AssignedArticle> rows = selectedRows();
    // The refusal depends on the number of rows alone. It must come before rows.front(), which
    // needs at least one row.
    if (const QString refusal = AssignmentSelectionRefusal(static_cast<int>(rows.size()));
        !refusal.isEmpty()) {
        Messages::warning(refusal);
        masterGrid()->view()->setFocus();
        return;
    }
    // Taken before the dialog and the reopening, which can move the scroll bar.
    topRow_ = masterGrid()->view()->verticalScrollBar()->value();
    const QString first = rows.front().codArt;
    // False leaves the list as it is, with its selection, and nothing is reopened.
    if (!dialog_->ChooseLine(rows, assignMode_ != 1)) return;
    reopenAt(S("PS_CODART"), first);
    // Comes after reopenAt, since placing the list on the article can scroll it; this brings back
    // the view the operator had.
    masterGrid()->view()->verticalScrollBar()->setValue(topRow_);
}

void DefaultLineAssignmentForm::masterRowActivated() {
    modifySelected();
}

// Returning true consumes the key, so the view never sees a plain Enter; Shift+Enter and other
// keys go on to the base.
bool DefaultLineAssignmentForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == masterGrid()->view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter alone changes nothing here: a double click or the button does.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier))
            return true;
    }
    return GridEditForm::eventFilter(watched, event);
}

// The assign mode is set before browse, so it is in place when the form opens.
void ShowDefaultLineAssignment(QWidget* parent) {
    DefaultLineAssignmentForm form(parent);
    form.SetAssignMode();
    form.setWindowState(Qt::WindowMaximized);
    form.browse();
}

} // namespace quarvo
