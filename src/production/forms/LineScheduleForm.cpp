/*
 * Runs the production schedule of one line at a time: a line is picked, its plan is loaded into a
 * grid of days and a grid of orders, and commands change the plan through calls that return a
 * ScheduleCommandResult. The line in line_, the semaphore last read and the row in moving_ decide
 * between them which commands are enabled. Each grid moves the other to the matching day, and the
 * two quiet flags stop that from echoing back. A command that succeeds ends in commandDone, which
 * reloads the plan and finds the row again. ShowDisponState has to run before updateCommands,
 * which works from the semaphore it stored.
 */
#include "production/forms/LineScheduleForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/gridedit/EditCycle.h"
#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "partners/forms/CustomerLookup.h"
#include "production/ProductionSheetReport.h"
#include "production/forms/DefaultLineAssignmentForm.h"
#include "production/forms/JobOrderDepositDialog.h"
#include "production/forms/NewScheduleOrderDialog.h"
#include "production/forms/RecalculationForm.h"
#include "production/forms/RequestDetailsForm.h"
#include "production/forms/RequestTreeForm.h"
#include "production/forms/ScheduleLineList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

namespace {

// Stands for "no day chosen" in groupDate_: the constructor starts from it, and closeGrids and
// LoadPlan go back to it so that no highlight survives from the plan before.
const QDate NoGroupDate = BlankDate();

// Builds one visible grid column. The name must match a column of the query, and the code below
// compares it in upper case; decimals stays at -1 unless a caller gives a number.
GridColumn col(const char* name, const char* caption, int width, ColFormat format = ColFormat::Auto,
               int decimals = -1) {
    GridColumn c{QLatin1String(name), QString::fromUtf8(caption), width};
    c.format = format;
    c.decimals = decimals;
    return c;
}

// A column the grid carries without showing it. The name doubles as the caption and the width of
// 60 is nominal, since neither is seen while the column is invisible.
GridColumn hidden(const char* name) {
    GridColumn c{QLatin1String(name), QLatin1String(name), 60};
    c.visible = false;
    return c;
}

// The looks of the order grid: the current group highlighted, the residual in its own colour,
// the production day of the selected row white on red, the requested day struck out when past
// or marked when after the production day, and feasibility as a bar.
class OrderCellDelegate : public QStyledItemDelegate {
public:
    // The form is kept so that each cell can ask for the current group day and the orders grid at
    // paint time. The grid is looked up on each call and not stored.
    explicit OrderCellDelegate(LineScheduleForm* form) : QStyledItemDelegate(form), form_(form) {}

    // The base class fills the option first and the cases below then override it, so their order
    // counts: the QTA_RES background replaces the group colour, and the red of a selected
    // PS_DATA_START cell replaces both text and highlight colours set earlier.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const db::Row* row = rowOf(index);
        if (!row) return;
        const QString name = columnName(index);
        const QDate start = row->date(S("PS_DATA_START"));
        const bool planned = row->text(S("PS_PIAN_FLAG")).trimmed() == QLatin1String("S");
        if (start == form_->currentGroupDate()) {
            option->backgroundBrush = QColor(0xF4, 0xF4, 0xFC);
            option->palette.setColor(QPalette::Text, Qt::black);
        }
        if (name == QLatin1String("QTA_RES")) option->backgroundBrush = QApplication::palette().toolTipBase();
        if (name == QLatin1String("PS_DATA_START")) {
            // An order that is not planned shows this text in place of whatever day its row holds,
            // so the stored day is not taken for a real production day.
            if (!planned) option->text = S("--- non pianificato ---");
            if (option->state & QStyle::State_Selected) {
                option->backgroundBrush = QColor(0xFA, 0x00, 0x00);
                option->palette.setColor(QPalette::Highlight, QColor(0xFA, 0x00, 0x00));
                option->palette.setColor(QPalette::HighlightedText, Qt::white);
                option->palette.setColor(QPalette::Text, Qt::white);
                option->font.setBold(true);
            }
        }
        // The two marks exclude each other, and a past day wins. With today the 10th and
        // production on the 20th, a requested day of the 8th is struck out, the 15th gets " -
        // !!!", and the 20th or later stays plain. Orders not planned get neither mark, as their
        // production day means nothing yet.
        if (name == QLatin1String("PS_DATA_RICH") && planned) {
            const QDate wanted = row->date(S("PS_DATA_RICH"));
            if (wanted.isValid() && wanted < Clock::today())
                option->font.setStrikeOut(true);
            else if (wanted.isValid() && wanted < start)
                option->text += S(" - !!!");
        }
    }

    // The feasibility cell is drawn wholly as a progress bar and skips the base painting, so
    // nothing set in initStyleOption shows in it. Other columns go to the base class.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (columnName(index) != QLatin1String("FATTIBILEPERC")) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const db::Row* row = rowOf(index);
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = 100;
        // With no row behind the cell the bar stands at 0. The value is cut to a whole number, so
        // 62 fills 62 of the 0 to 100 range and reads "62%".
        bar.progress = row ? static_cast<int>(row->integer(S("FATTIBILEPERC"))) : 0;
        bar.text = QString::number(bar.progress) + S("%");
        bar.textVisible = true;
        // The state of the cell is passed on, with State_Horizontal added so that the style treats
        // the bar as a horizontal one.
        bar.state = option.state | QStyle::State_Horizontal;
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
    }

private:
    // Translates the row of the view into the row of the model, as the two need not agree, and
    // returns null when there is none. The pointer leads into the model's own rows, so it must not
    // be kept past a reload.
    const db::Row* rowOf(const QModelIndex& index) const {
        DataGrid* g = form_->ordersGrid();
        const int source = g->sourceRowAt(index.row());
        if (source < 0 || source >= g->model()->rowCount()) return nullptr;
        return &g->model()->row(source);
    }
    // Gives the column name in upper case, to match the literals it is compared with, or an empty
    // string for a column past the end, which then matches none of them.
    QString columnName(const QModelIndex& index) const {
        const QueryTableModel* m = form_->ordersGrid()->model();
        return index.column() < static_cast<int>(m->columns().size())
                   ? m->column(index.column()).name.toUpper()
                   : QString();
    }
    LineScheduleForm* form_;
};

} // namespace

// Builds the whole window in code. The actions come first because the buttons and the popup menu
// are bound to them, and the signals are connected once the widgets exist. The final
// updateCommands reads the orders grid and the line, so it has to stay after both grids are made.
LineScheduleForm::LineScheduleForm(QWidget* parent) : QDialog(parent), groupDate_(NoGroupDate) {
    setObjectName(S("TFSPRODUZ"));
    setWindowTitle(S("FPRODUZ"));
    resize(1200, 720);

    newOrderAction_ = command("newOrderAction", S("Nuovo ordine"));
    refreshAction_ = command("refreshAction", S("Aggiorna"));
    depositAction_ = command("depositAction", S("Versa produzione"));
    printAction_ = command("printAction", S("Stampa Foglio Prod."));
    planAction_ = command("planAction", S("Pianifica ordine"));
    suspendAction_ = command("suspendAction", S("Sospendi ordine"));
    deleteCloseAction_ = command("deleteCloseAction", S("Elimina/Chiudi ordine"));
    replanAction_ = command("replanAction", S("Ripianifica"));
    moveAction_ = command("moveAction", S("Sposta ordine"));
    recalcAction_ = command("recalcAction", S("Ricalcola (F10)"), QKeySequence(Qt::Key_F10));
    depositFromJobAction_ =
        command("depositFromJobAction", S("Versamento da commessa (F9)"), QKeySequence(Qt::Key_F9));
    assignLineAction_ = command("assignLineAction", S("Assegna linea interna"));
    // The assignment window can change the requests of the line on show, so the plan is read again
    // if there is one. The commands are refreshed in either case, since this action depends on
    // requests still waiting for a line.
    connect(assignLineAction_, &QAction::triggered, this, [this] {
        ShowDefaultLineAssignment(this);
        if (line_) ReloadKeepPosition();
        updateCommands();
    });

    connect(newOrderAction_, &QAction::triggered, this, [this] { newOrder(NewOrderPick::All); });
    connect(depositAction_, &QAction::triggered, this, &LineScheduleForm::depositCurrent);
    connect(planAction_, &QAction::triggered, this, &LineScheduleForm::planCurrent);
    connect(suspendAction_, &QAction::triggered, this, &LineScheduleForm::suspendCurrent);
    connect(deleteCloseAction_, &QAction::triggered, this, &LineScheduleForm::deleteOrCloseCurrent);
    connect(replanAction_, &QAction::triggered, this, &LineScheduleForm::replan);
    connect(moveAction_, &QAction::triggered, this, &LineScheduleForm::startMove);
    connect(depositFromJobAction_, &QAction::triggered, this, &LineScheduleForm::depositFromJobOrders);
    connect(refreshAction_, &QAction::triggered, this, &LineScheduleForm::ReloadKeepPosition);
    connect(printAction_, &QAction::triggered, this, &LineScheduleForm::printSheet);
    connect(recalcAction_, &QAction::triggered, this, &LineScheduleForm::recalculate);

    auto* v = new QVBoxLayout(this);

    // Lines and commands.
    auto* top = new QGridLayout;
    assemblySelector_ = new QComboBox(this);
    assemblySelector_->setObjectName(S("assemblyLineSelector"));
    internalSelector_ = new QComboBox(this);
    internalSelector_->setObjectName(S("internalLineSelector"));
    lineBox_ = new QLineEdit(this);
    lineBox_->setObjectName(S("lineBox"));
    lineBox_->setReadOnly(true);
    top->addWidget(new QLabel(S("Linea montaggio"), this), 0, 0);
    top->addWidget(assemblySelector_, 0, 1);
    top->addWidget(new QLabel(S("Reparto"), this), 1, 0);
    top->addWidget(internalSelector_, 1, 1);
    top->addWidget(lineBox_, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    // Makes a bar button that is tied to an action, so its enabled state is governed in one place,
    // updateCommands. It captures by reference and must not outlive the constructor.
    auto button = [&](QAction* a, const char* name, const QString& glyph = QString()) {
        QPushButton* b = makeBarButton(this, QLatin1String(name), a->text(), glyph);
        bindButton(b, a);
        buttons->addWidget(b);
        return b;
    };
    button(deleteCloseAction_, "deleteCloseButton", S("cut.bmp"));
    button(moveAction_, "moveButton");
    button(depositAction_, "depositButton");
    button(replanAction_, "replanButton");
    button(printAction_, "printButton", S("print.bmp"));
    coverageCheck_ = new QCheckBox(S("Visualizza COPERTURE"), this);
    coverageCheck_->setObjectName(S("coverageCheck"));
    buttons->addWidget(coverageCheck_);
    button(refreshAction_, "refreshButton");
    button(assignLineAction_, "assignLineButton");
    QPushButton* newOrder = button(newOrderAction_, "newOrderButton");
    auto* newOrderMenu = new QMenu(newOrder);
    newOrderMenu->setObjectName(S("newOrderMenu"));
    // Each entry starts the same command with a different pick. The pick is copied into the lambda
    // with its own initialiser, because the loop variable is gone by the time the entry is chosen.
    for (auto [entry, pick] : {std::pair{"Seleziona per cliente", NewOrderPick::ByCustomer},
                               std::pair{"Seleziona per articolo", NewOrderPick::ByArticle},
                               std::pair{"Seleziona da tutti", NewOrderPick::All}})
        connect(newOrderMenu->addAction(QString::fromUtf8(entry)), &QAction::triggered, this,
                [this, pick = pick] { this->newOrder(pick); });
    // The entries follow the command.
    connect(newOrderAction_, &QAction::changed, newOrderMenu,
            [this, newOrderMenu] { newOrderMenu->setEnabled(newOrderAction_->isEnabled()); });
    // The choices hang on a button of their own, so a plain click on the new order button still
    // goes straight to the pick from all the orders.
    auto* newOrderChoices = new QPushButton(S("..."), this);
    newOrderChoices->setObjectName(S("newOrderChoicesButton"));
    newOrderChoices->setMenu(newOrderMenu);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then open
    // this menu.
    newOrderChoices->setAutoDefault(false);
    buttons->addWidget(newOrderChoices);
    buttons->addStretch();
    auto* close = makeBarButton(this, S("closeButton"), S("&Chiudi (ALT-F4)"), S("annulla.bmp"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    top->addLayout(buttons, 0, 2, 3, 1);
    v->addLayout(top);

    // The current row's order line and production order.
    auto* header = new QFrame(this);
    header->setObjectName(S("rowHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    auto* hl = new QGridLayout(header);
    auto headerLabel = [&](const char* name, int r, int c) {
        auto* l = new QLabel(header);
        l->setObjectName(QLatin1String(name));
        hl->addWidget(l, r, c);
        return l;
    };
    headerArticle_ = headerLabel("articleHeader", 0, 0);
    headerCustomer_ = headerLabel("customerHeader", 0, 1);
    headerOrder_ = headerLabel("customerOrderHeader", 1, 0);
    headerProduction_ = headerLabel("productionOrderHeader", 1, 1);
    v->addWidget(header);

    // Groups with the coverage panel, and the rows.
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    groups_ = new DataGrid(left);
    groups_->setObjectName(S("groupsGrid"));
    groups_->setCaption(S("Date schedulate "));
    groups_->setHeaderSorting(false);
    // DATA_PROD holds the day as a date and is what gets compared with PS_DATA_START when the
    // grids follow each other; the operator sees DATA_PROD_TEXT instead.
    groups_->setColumns({hidden("DATA_PROD"), col("DATA_PROD_TEXT", "Data prod.", 110),
                         col("PRODUZIONI_PIANIFICATE", "Prod. schedulate", 90, ColFormat::Integer)});
    lv->addWidget(groups_, 1);
    auto* fromJob = makeBarButton(left, S("depositFromJobButton"), depositFromJobAction_->text());
    bindButton(fromJob, depositFromJobAction_);
    lv->addWidget(fromJob);
    auto* coverage = new QFrame(left);
    coverage->setObjectName(S("coveragePanel"));
    coverage->setFrameShape(QFrame::StyledPanel);
    auto* cl = new QGridLayout(coverage);
    coverageColour_ = new QFrame(coverage);
    coverageColour_->setObjectName(S("coverageColour"));
    coverageColour_->setFixedSize(24, 24);
    // ShowDisponState colours this frame through the Window colour of its palette, and a plain
    // child widget paints that colour only with auto fill on.
    coverageColour_->setAutoFillBackground(true);
    coverageText_ = new QLabel(coverage);
    coverageText_->setObjectName(S("coverageText"));
    cl->addWidget(new QLabel(S("Richieste/Fabbisogno"), coverage), 0, 0, 1, 2);
    cl->addWidget(coverageColour_, 1, 0);
    cl->addWidget(coverageText_, 1, 1);
    auto* recalc = makeBarButton(coverage, S("recalcButton"), recalcAction_->text());
    bindButton(recalc, recalcAction_);
    cl->addWidget(recalc, 2, 0, 1, 2);
    lv->addWidget(coverage);
    split->addWidget(left);

    orders_ = new DataGrid(split);
    orders_->setObjectName(S("ordersGrid"));
    // Sorting by the headers stays off: the operator points at a place in the plan by choosing
    // above or below a row, so the rows must stay in the order of the query.
    orders_->setHeaderSorting(false);
    orders_->setColumns(
        {col("PS_PRIO", "Priorita", 60, ColFormat::Integer), col("PS_CODART", "Cod.Art", 150),
         col("PS_DATA_RICH", "Data Rich.", 110, ColFormat::Date),
         col("PS_QTA", "Qta Rich.", 80, ColFormat::Decimal, 2),
         col("PS_QTA_VERS", "Qta. Vers.", 80, ColFormat::Decimal, 2),
         col("PS_QTA_SCART", "Qta.Scart.", 80, ColFormat::Decimal, 2),
         col("PS_DATA_START", "Data Prod.", 150, ColFormat::Date), col("PS_STATO", "Stato", 50),
         col("QTA_RES", "Qta Res.", 80, ColFormat::Decimal, 2), col("DETTAGLI", "Dettagli", 70),
         col("QTAMAG", "Qta.Mag.", 80, ColFormat::Decimal, 2), col("DIAGRAMMA", "Diagramma", 80),
         col("FATTIBILEPERC", "Fattibilita'", 100, ColFormat::Integer), hidden("PS_ID"),
         hidden("PS_PIAN_FLAG"), hidden("PS_TIPORDP"), hidden("PS_NUMORDP")});
    // The view does not take ownership of a delegate, so the form, given as its parent, deletes
    // it.
    orders_->view()->setItemDelegate(new OrderCellDelegate(this));
    split->addWidget(orders_);
    split->setStretchFactor(1, 4);
    v->addWidget(split, 1);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(S("statusLabel"));
    v->addWidget(statusLabel_);
    // The status panel of the move state.
    movePanel_ = new QFrame(this);
    movePanel_->setObjectName(S("movePanel"));
    auto* mp = new QHBoxLayout(movePanel_);
    mp->setContentsMargins(0, 0, 0, 0);
    mp->addWidget(new QLabel(S("Move"), movePanel_));
    mp->addWidget(new QLabel(S("SELEZIONARE IL PUNTO IN CUI MUOVERE "), movePanel_));
    movePrioLabel_ = new QLabel(movePanel_);
    movePrioLabel_->setObjectName(S("movingPriorityLabel"));
    mp->addWidget(movePrioLabel_);
    auto moveButton = [&](const char* name, const char* caption, auto slot) {
        QPushButton* b =
            makeBarButton(movePanel_, QLatin1String(name), QString::fromUtf8(caption), QString());
        connect(b, &QPushButton::clicked, this, slot);
        mp->addWidget(b);
    };
    moveButton("insertAboveButton", "Inserisci Sopra", [this] { moveHere(MovePlace::Above); });
    moveButton("insertBelowButton", "Inserisci Sotto", [this] { moveHere(MovePlace::Below); });
    moveButton("cancelMoveButton", "Annulla", [this] { cancelMove(); });
    mp->addStretch();
    movePanel_->hide();
    v->addWidget(movePanel_);

    // The popup reuses the actions of the buttons, so both are enabled and disabled together. The
    // three entries for placing or cancelling a move exist in this menu alone, and startMove and
    // endMove switch them by hand.
    popup_ = new QMenu(this);
    popup_->setObjectName(S("schedulePopup"));
    popup_->addAction(moveAction_);
    moveAboveEntry_ = popup_->addAction(S("Inserisci sopra questo"));
    moveBelowEntry_ = popup_->addAction(S("Inserisci sotto questo"));
    cancelMoveEntry_ = popup_->addAction(S("Annulla spostamento"));
    moveAboveEntry_->setObjectName(S("moveAboveEntry"));
    moveBelowEntry_->setObjectName(S("moveBelowEntry"));
    cancelMoveEntry_->setObjectName(S("cancelMoveEntry"));
    for (QAction* a : {moveAboveEntry_, moveBelowEntry_, cancelMoveEntry_})
        a->setEnabled(false);
    connect(moveAboveEntry_, &QAction::triggered, this, [this] { moveHere(MovePlace::Above); });
    connect(moveBelowEntry_, &QAction::triggered, this, [this] { moveHere(MovePlace::Below); });
    connect(cancelMoveEntry_, &QAction::triggered, this, [this] { cancelMove(); });
    for (QAction* a :
         {depositAction_, planAction_, suspendAction_, deleteCloseAction_, printAction_, newOrderAction_})
        popup_->addAction(a);
    // Both grids open the same menu. Qt gives the position in the coordinates of the viewport for
    // a scrolling view, so it is mapped from the viewport and not from the view, which would be
    // off by the size of the headers.
    for (DataGrid* g : {groups_, orders_}) {
        g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g->view(), &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& pos) { popup_->popup(g->view()->viewport()->mapToGlobal(pos)); });
    }

    // The signal activated comes from a choice by the operator and not from setCurrentIndex. That
    // lets FindLineInSelectors and chooseFromSelector set either box without starting another
    // load.
    connect(assemblySelector_, &QComboBox::activated, this,
            [this] { chooseFromSelector(assemblySelector_, internalSelector_, S("Errore lettura linea:")); });
    connect(internalSelector_, &QComboBox::activated, this, [this] {
        chooseFromSelector(internalSelector_, assemblySelector_, S("Errore lettura reparto:"));
    });
    // Coverage changes the SQL of both grids, so switching it needs a full load. With no line
    // chosen the box just keeps its state for the next plan.
    connect(coverageCheck_, &QCheckBox::toggled, this, [this] {
        if (line_) LoadPlan();
    });
    connect(orders_, &DataGrid::currentRowChanged, this, [this] { orderRowChanged(); });
    connect(groups_, &DataGrid::currentRowChanged, this, [this] { groupRowChanged(); });
    connect(orders_->view(), &QTableView::doubleClicked, this, &LineScheduleForm::orderCellActivated);

    fillSelectors();
    updateCommands();
}

// Creates an action of the form, passing the shortcut list only when there is a key, so that an
// action without one gets no empty key sequence.
QAction* LineScheduleForm::command(const char* name, const QString& caption, const QKeySequence& key) {
    if (key.isEmpty()) return makeFormAction(this, QLatin1String(name), caption);
    return makeFormAction(this, QLatin1String(name), caption, {key});
}

// The "choose" entry goes in before the lines are read, so index 0 means "no line" in both boxes
// even when no lines could be added. Each box has its own guarded read.
void LineScheduleForm::fillSelectors() {
    for (auto [selector, type] : {std::pair{assemblySelector_, ScheduleAssemblyType},
                                  std::pair{internalSelector_, ScheduleInternalType}}) {
        selector->clear();
        selector->addItem(ChooseLineItem);
        RunGuarded([&] { selector->addItems(ScheduleLineItems(DM1(), type)); });
        selector->setCurrentIndex(0);
    }
}

// Looks for the code in both boxes, the assembly lines first, starting at 1 to skip the "choose"
// entry. The code is trimmed and put in upper case, so " l01 " finds the item whose code is L01. A
// match puts the other box back to 0, so that one line at most is shown as chosen; without a match
// neither box changes.
bool LineScheduleForm::FindLineInSelectors(const QString& lineCode) {
    const QString code = lineCode.trimmed().toUpper();
    for (QComboBox* selector : {assemblySelector_, internalSelector_}) {
        for (int i = 1; i < selector->count(); ++i) {
            if (LineCodeOfItem(selector->itemText(i)) == code) {
                selector->setCurrentIndex(i);
                (selector == assemblySelector_ ? internalSelector_ : assemblySelector_)->setCurrentIndex(0);
                return true;
            }
        }
    }
    return false;
}

// Clears line_ before reading, so that a failed read cannot leave the former line in force under a
// new choice. A database error and a line that is not there both end as an empty line_ and false,
// and the caller shows the message.
bool LineScheduleForm::ReadLine(const QString& lineCode) {
    line_.reset();
    try {
        line_ = ReadScheduleLine(DM1(), lineCode);
    } catch (const db::DbError&) {
        line_.reset();
    }
    lineBox_->setText(line_ ? line_->boxText() : QString());
    return line_.has_value();
}

// Opens the window on one line and returns when the operator closes it. The line must be in one of
// the boxes and readable, and the plan is loaded before exec, which blocks. True says that the
// window was shown, not that anything was changed.
bool LineScheduleForm::ShowLinePlan(const QString& lineCode) {
    if (!FindLineInSelectors(lineCode)) {
        Messages::warning(S("Linea produzione/ linea interna non trovata:") + lineCode.trimmed());
        return false;
    }
    if (!ReadLine(lineCode)) {
        Messages::error(S("Errore lettura linea:") + lineCode.trimmed());
        closeGrids();
        return false;
    }
    // The chosen line's plan is shown at once.
    LoadPlan();
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    return true;
}

// Handles a choice in either box. The other box is reset first, because one line is on show at a
// time. Going back to the "choose" entry drops the line and empties the window, as an order
// command must not act on a line no longer chosen.
void LineScheduleForm::chooseFromSelector(QComboBox* selector, QComboBox* other, const QString& failureText) {
    other->setCurrentIndex(0);
    if (selector->currentIndex() <= 0) {
        line_.reset();
        lineBox_->clear();
        closeGrids();
        return;
    }
    const QString code = LineCodeOfItem(selector->currentText());
    if (!ReadLine(code)) {
        Messages::error(failureText + code);
        closeGrids();
        return;
    }
    LoadPlan();
}

// Empties both grids with their row handlers silenced, since those would otherwise work on a plan
// half closed. The header and the commands are then brought up to date once, at the end.
void LineScheduleForm::closeGrids() {
    quietOrders_ = quietGroups_ = true;
    orders_->close();
    groups_->close();
    quietOrders_ = quietGroups_ = false;
    groupDate_ = NoGroupDate;
    showRowHeader();
    updateCommands();
}

// Reads the plan of line_ into both grids and stands on the first order. Since the boxes, the
// coverage check and a recalculation remain usable during a move, a load can arrive in the middle
// of one, and the rows the move refers to are about to be replaced.
void LineScheduleForm::LoadPlan() {
    // A move does not outlive the plan it was started on.
    if (moving_) endMove();
    if (!line_) return closeGrids();
    // Opening a grid moves its current row. Without the flags each grid would try to place the
    // other while one of them still holds the old plan.
    quietOrders_ = quietGroups_ = true;
    groupDate_ = NoGroupDate;
    const bool covered = coverageCheck_->isChecked();
    const db::SqlFragment groupsSql = PlanGroupsSql(*line_, covered);
    const db::SqlFragment rowsSql = PlanRowsSql(*line_, covered);
    // An empty string means success. The orders are opened only if the groups were, so the first
    // error is the one reported, and either failure closes both grids.
    QString error = groups_->open(groupsSql.sql, groupsSql.params);
    if (error.isEmpty()) error = orders_->open(rowsSql.sql, rowsSql.params);
    const bool assembly = line_->isAssembly();
    const QueryTableModel* m = orders_->model();
    // The columns depend on the type of line: the stock quantity is shown for internal lines,
    // feasibility and the diagram for assembly lines. This is set again at each load because the
    // same grid serves both types.
    for (int c = 0; c < static_cast<int>(m->columns().size()); ++c) {
        const QString name = m->column(c).name.toUpper();
        if (name == QLatin1String("QTAMAG")) orders_->view()->setColumnHidden(c, assembly);
        if (name == QLatin1String("FATTIBILEPERC") || name == QLatin1String("DIAGRAMMA"))
            orders_->view()->setColumnHidden(c, !assembly);
    }
    quietOrders_ = quietGroups_ = false;
    if (!error.isEmpty()) {
        Messages::error(error);
        closeGrids();
        return;
    }
    orders_->first();
    // Called directly so that the semaphore, the commands and the header are right even if going
    // to the first row raised no signal, for instance with an empty plan.
    orderRowChanged();
}

// The scroll position and the PS_ID are taken before the load, which goes back to the first row.
// The row is found by its id and not by its number, as a command may have reordered the plan. With
// no current row beforehand there is nothing to look for.
void LineScheduleForm::ReloadKeepPosition() {
    const int top = orders_->view()->verticalScrollBar()->value();
    const QVariant id = currentValue(S("PS_ID"));
    LoadPlan();
    orders_->view()->verticalScrollBar()->setValue(top);
    if (id.isValid()) orders_->locateKey(S("PS_ID"), id);
}

// Returns an invalid value when the grid is closed, no row is current or the column is not in the
// row, so callers can test isValid or convert it to an empty text without checking the grid
// themselves.
QVariant LineScheduleForm::currentValue(const QString& column) const {
    const db::Row* r = orders_->isOpen() ? orders_->currentRecord() : nullptr;
    return r && r->has(column) ? r->value(column) : QVariant();
}

// Reads the semaphore afresh from the database and keeps it in semaphore_, which updateCommands
// and orderRowChanged then use. Any state other than green or red is shown in yellow.
void LineScheduleForm::ShowDisponState() {
    semaphore_ = GetDisponSemaphore(DM1());
    const CoverageState s = CoverageOf(semaphore_);
    const QColor colour = s.colour == CoverageColour::Green ? QColor(Qt::green)
                          : s.colour == CoverageColour::Red ? QColor(Qt::red)
                                                            : QColor(Qt::yellow);
    QPalette p = coverageColour_->palette();
    p.setColor(QPalette::Window, colour);
    coverageColour_->setPalette(p);
    // The colour is also kept on the frame as a text, such as "#ff0000" for red, so it can be read
    // without taking the palette apart.
    coverageColour_->setProperty("colour", colour.name());
    coverageText_->setText(s.text);
}

// Gathers the facts about the line, the grid and the current row, lets ScheduleCommandsFor decide,
// and copies the answer to the actions. The slots test those same actions, so this is the one
// place where a command is allowed or refused.
void LineScheduleForm::updateCommands() {
    ScheduleSituation s;
    s.semaphore = semaphore_;
    s.planLoaded = line_.has_value() && orders_->isOpen();
    s.rowCount = s.planLoaded ? orders_->model()->rowCount() : 0;
    s.lineType = line_ ? line_->type : QString();
    s.cauVers = line_ ? line_->cauVers : QString();
    s.currentPlanned = currentValue(S("PS_PIAN_FLAG")).toString().trimmed() == QLatin1String("S");
    commands_ = ScheduleCommandsFor(s);
    // While an order is being moved only the move goes on.
    if (moving_) {
        // All the other flags fall back to the defaults of ScheduleCommands, while recalculation
        // keeps what the rules gave it. If a recalculation then reloads the plan, LoadPlan ends
        // the move.
        const bool recalc = commands_.recalculate;
        commands_ = ScheduleCommands{};
        commands_.recalculate = recalc;
    }
    newOrderAction_->setEnabled(commands_.newOrder);
    refreshAction_->setEnabled(commands_.refresh);
    depositAction_->setEnabled(commands_.deposit);
    printAction_->setEnabled(commands_.print);
    planAction_->setEnabled(commands_.plan);
    suspendAction_->setEnabled(commands_.suspend);
    deleteCloseAction_->setEnabled(commands_.deleteClose);
    replanAction_->setEnabled(commands_.replan);
    moveAction_->setEnabled(commands_.move);
    recalcAction_->setEnabled(commands_.recalculate);
    // This command works from job orders and not from the plan on show, so it needs no line.
    depositFromJobAction_->setEnabled(true);
    // Requests waiting for an internal line are given one here while none is being computed.
    bool waiting = false;
    // A failed read counts as nothing waiting: this runs at each change of row, and an error
    // message here would interrupt plain scrolling.
    try {
        waiting = HasDefaultLineOrders(DM1());
    } catch (const db::DbError&) {
        waiting = false;
    }
    assignLineAction_->setEnabled(waiting && CoverageOf(semaphore_).commandsUsable);
}

// Runs when the current order changes, and directly after a load. The semaphore is read before the
// commands are worked out from it. While it says the commands are not usable, the groups grid is
// left where it is.
void LineScheduleForm::orderRowChanged() {
    if (quietOrders_) return;
    ShowDisponState();
    updateCommands();
    showRowHeader();
    if (!CoverageOf(semaphore_).commandsUsable) return;
    // The group grid follows once the row change is over.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The day is read when the queued call runs and not when it was posted, so after
            // several quick row changes the calls settle on the row that is current by then. If
            // the plan was closed meanwhile, the value is invalid and nothing moves.
            const QVariant start = currentValue(S("PS_DATA_START"));
            if (!start.isValid()) return;
            const QDate day = start.toDate();
            const db::Row* g = groups_->isOpen() ? groups_->currentRecord() : nullptr;
            if (!g || g->date(S("DATA_PROD")) != day) {
                // Without the flag, moving the group would call groupRowChanged, which would look
                // up an order of that day and could take the operator off the row just chosen.
                quietGroups_ = true;
                groups_->locateWhere([&](const db::Row& r) { return r.date(S("DATA_PROD")) == day; });
                quietGroups_ = false;
            }
            setGroupDate(day);
        },
        Qt::QueuedConnection);
}

// The opposite direction: a chosen day moves the orders grid to an order of that day. As
// orderRowChanged is silenced during the search, this method refreshes the semaphore, the commands
// and the header itself.
void LineScheduleForm::groupRowChanged() {
    if (quietGroups_) return;
    const db::Row* g = groups_->currentRecord();
    if (!g) return;
    const QDate day = g->date(S("DATA_PROD"));
    quietOrders_ = true;
    orders_->view()->clearSelection();
    orders_->locateWhere([&](const db::Row& r) { return r.date(S("PS_DATA_START")) == day; });
    quietOrders_ = false;
    setGroupDate(day);
    ShowDisponState();
    updateCommands();
    showRowHeader();
}

// Rows are highlighted by comparing their day with groupDate_ as they are painted, so a new day
// needs a repaint of the viewport and no change to the data. Returning early on the same day
// avoids repainting and taking the focus for nothing.
void LineScheduleForm::setGroupDate(const QDate& d) {
    if (groupDate_ == d) return;
    groupDate_ = d;
    orders_->view()->viewport()->update();
    orders_->view()->setFocus();
}

// Fills the header and the status line from the current order. With no current row they are all
// cleared, so that the details of a former order do not stay on screen.
void LineScheduleForm::showRowHeader() {
    const db::Row* r = orders_->isOpen() ? orders_->currentRecord() : nullptr;
    if (!r) {
        for (QLabel* l : {headerArticle_, headerCustomer_, headerOrder_, headerProduction_, statusLabel_})
            l->clear();
        return;
    }
    auto t = [&](const char* c) { return r->text(QLatin1String(c)).trimmed(); };
    auto d = [&](const char* c) { return DateText(r->date(QLatin1String(c))); };
    headerArticle_->setText(S("ARTICOLO: ") + t("PS_CODART") + S(" ") + t("JOIN_DESCART"));
    headerCustomer_->setText(S("CLIENTE: ") + t("PS_C_CLIFOR") + S(" ") + t("JOIN_CLIENTE"));
    headerOrder_->setText(S("ORDINE CLIENTE:  TIPO ") + t("JOIN_TIPODOC") + S("  DATA ") +
                          d("PS_D_DOCUMENTO") + S("  NUM. ") + t("PS_N_DOCUMENTO") + S("  RIGA ") +
                          t("PS_PROGRESSIVO"));
    headerProduction_->setText(S("ORDINE PROD:  DATA ") + d("PS_DATA_INS") + S("  TIPO ") + t("PS_TIPORDP") +
                               S("  NUM. ") + t("PS_NUMORDP"));
    statusLabel_->setText(S("Tipo ") + t("PS_TIPO") + S("  Del ") + d("PS_D_DOCUMENTO") + S("  Numero ") +
                          t("PS_N_DOCUMENTO") + S("  Cliente ") + t("PS_C_CLIFOR") + S("  ") +
                          t("JOIN_TIPODOC") + S("  ") + t("JOIN_CLIENTE"));
}

// A double click acts on two columns, and only for planned orders. The diagram also asks for an
// assembly line, matching the rule by which LoadPlan shows that column.
void LineScheduleForm::orderCellActivated(const QModelIndex& index) {
    const QueryTableModel* m = orders_->model();
    if (index.column() >= static_cast<int>(m->columns().size())) return;
    const QString name = m->column(index.column()).name.toUpper();
    if (currentValue(S("PS_PIAN_FLAG")).toString().trimmed() != QLatin1String("S")) return;
    if (name == QLatin1String("DETTAGLI")) showCurrentDetails();
    if (name == QLatin1String("DIAGRAMMA") && line_ && line_->isAssembly()) showCurrentTree();
}

void LineScheduleForm::showCurrentDetails() {
    const QVariant id = currentValue(S("PS_ID"));
    if (!id.isValid()) return;
    RequestDetailsForm details(this);
    details.ShowRequests(id.toInt(), currentValue(S("PS_TIPORDP")).toString(),
                         currentValue(S("PS_DATA_START")).toDate(), currentValue(S("PS_NUMORDP")).toInt());
}

void LineScheduleForm::showCurrentTree() {
    const QVariant id = currentValue(S("PS_ID"));
    if (!id.isValid()) return;
    RequestTreeForm tree(this);
    tree.ShowTree(id.toInt());
}

// Prints the sheet of the line for a range of days, offering the day of the current order at both
// ends. The enabled state is tested here too, as in the other commands, so that a direct call
// obeys the same rule as the button.
void LineScheduleForm::printSheet() {
    if (!line_ || !printAction_->isEnabled()) return;
    const QDate day = currentValue(S("PS_DATA_START")).toDate();
    const auto range =
        DateDialog::AskDateRange(S("Stampa Piano Produzione"), S("Intervallo Date Prod."), day, day);
    if (!range) return;
    // The days become times because the report takes a start and an end moment. Choosing the 3rd
    // to the 5th gives 00:01 on the 3rd to 23:59 on the 5th, so the last day is covered and not
    // cut off at its beginning.
    const QDateTime from(range->from, QTime(0, 1));
    const QDateTime to(range->to, QTime(23, 59));
    std::unique_ptr<ProductionSheetReport> sheet;
    // The report is built inside the guard, and a false result means there is no sheet to preview.
    if (!MakeGuarded(S("FSPianoProd REPORT"),
                     [&] { sheet = std::make_unique<ProductionSheetReport>(DM1(), line_->code, from, to); }))
        return;
    report::PreviewReport(sheet->build());
}

// The plan is read again only if the recalculation reports true. The semaphore is read in both
// cases, since its state may have changed while the window was open.
void LineScheduleForm::recalculate() {
    if (!recalcAction_->isEnabled()) return;
    RecalculationForm form(this);
    if (form.RunRecalculation()) ReloadKeepPosition();
    ShowDisponState();
    updateCommands();
}

namespace {

// Holds the picker as a static inside a function, so it is created at first use and shared by all
// the forms of the program. It is empty until setOrderLinePicker is called, and newOrder does
// nothing while it is empty.
LineScheduleForm::OrderLinePicker& orderLinePicker() {
    static LineScheduleForm::OrderLinePicker picker;
    return picker;
}

const QString CRLF = QStringLiteral("\r\n");

} // namespace

void LineScheduleForm::setOrderLinePicker(OrderLinePicker picker) {
    orderLinePicker() = std::move(picker);
}

// Copies the fields of the current row that the commands need. A copy is required because a move
// keeps its starting row while the operator goes to another one, and the row in the grid may be
// replaced by a reload.
std::optional<ScheduleRowPlace> LineScheduleForm::currentPlace() const {
    const db::Row* r = orders_->isOpen() ? orders_->currentRecord() : nullptr;
    if (!r) return std::nullopt;
    ScheduleRowPlace p;
    p.id = static_cast<int>(r->integer(S("PS_ID")));
    p.prio = static_cast<int>(r->integer(S("PS_PRIO")));
    p.start = r->date(S("PS_DATA_START"));
    p.planned = r->text(S("PS_PIAN_FLAG")).trimmed() == QLatin1String("S");
    p.tipOrdP = r->text(S("PS_TIPORDP")).trimmed();
    p.numOrdP = static_cast<int>(r->integer(S("PS_NUMORDP")));
    return p;
}

// The common end of the commands that change the plan. On failure the plan stays as it is, and
// only the semaphore and commands are refreshed, with a message if there is a text. On success,
// missing lines are assigned before the reload, so that the plan read already reflects them.
void LineScheduleForm::commandDone(const ScheduleCommandResult& r) {
    if (!r.ok) {
        if (!r.errorText.isEmpty()) Messages::error(r.errorText);
        ShowDisponState();
        updateCommands();
        return;
    }
    if (r.defaultLineWaiting) {
        Messages::warning(S("Ci sono articoli senza linea assegnata !") + CRLF +
                          S("---- provvedere alla assegnazione ------"));
        ShowDefaultLineAssignment(this);
    }
    ReloadKeepPosition();
    // ReloadKeepPosition goes back to the row that was current before. When the command names an
    // order, such as one just inserted, that row takes precedence; an id of 0 leaves the position
    // alone.
    if (r.orderId > 0) orders_->locateKey(S("PS_ID"), r.orderId);
    ShowDisponState();
    updateCommands();
    orders_->view()->setFocus();
}

// Adds an order line to the plan in steps, and leaving any of them changes nothing. The pick by
// customer or by article fills its two texts to narrow the choice, while the pick from all passes
// the four texts empty.
void LineScheduleForm::newOrder(NewOrderPick pick) {
    if (!line_ || !newOrderAction_->isEnabled()) return;
    QString customer, customerName, article, articleDescription;
    if (pick == NewOrderPick::ByCustomer) {
        const auto c = ZoomFanacCustomer(S("Seleziona cliente"), this);
        if (!c) return;
        customer = c->code.trimmed();
        customerName = c->description.trimmed();
    } else if (pick == NewOrderPick::ByArticle) {
        const auto a = ZoomFart2Article(QString(), S("Seleziona articolo"), this);
        if (!a) return;
        article = a->code.trimmed();
        articleDescription = a->description.trimmed();
    }
    if (!orderLinePicker()) return;
    const auto order = orderLinePicker()(customer, customerName, article, articleDescription, this);
    if (!order) return;
    PlanFill fill;
    try {
        // Whether the plan is empty or has nothing planned is read before the dialog, which takes
        // both facts. The first is also handed on to the insertion.
        fill = PlanFillOf(DM1(), line_->code);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    const auto choice = NewScheduleOrderDialog::ConfirmScheduleOrder(line_->code, fill.empty,
                                                                     fill.nothingPlanned, *order, this);
    if (!choice) return;
    commandDone(InsertScheduleOrder(DM1(), *line_, *order, *choice, fill.empty));
}

// Starts a move in two steps: the current row is remembered here, and moveHere later takes the row
// current at that time as the target. At least two rows are needed, as a single one has nowhere to
// go.
void LineScheduleForm::startMove() {
    if (!line_ || !moveAction_->isEnabled()) return;
    const int rows = orders_->isOpen() ? orders_->model()->rowCount() : 0;
    const auto place = currentPlace();
    if (rows <= 1 || !place) {
        Messages::warning(S("Nessuna riga spostabile !"));
        return;
    }
    moving_ = place;
    movePrioLabel_->setText(QString::number(place->prio));
    statusLabel_->hide();
    movePanel_->show();
    moveAboveEntry_->setText(S("Sposta sopra questo"));
    moveBelowEntry_->setText(S("Sposta sotto questo"));
    for (QAction* a : {moveAboveEntry_, moveBelowEntry_, cancelMoveEntry_})
        a->setEnabled(true);
    orders_->view()->viewport()->setCursor(Qt::DragMoveCursor);
    updateCommands();
    orders_->view()->setFocus();
}

// Undoes what startMove set up. moving_ is reset before updateCommands, which would otherwise go
// on holding back the other commands.
void LineScheduleForm::endMove() {
    moving_.reset();
    movePanel_->hide();
    statusLabel_->show();
    for (QAction* a : {moveAboveEntry_, moveBelowEntry_, cancelMoveEntry_})
        a->setEnabled(false);
    orders_->view()->viewport()->unsetCursor();
    updateCommands();
    orders_->view()->setFocus();
}

void LineScheduleForm::cancelMove() {
    endMove();
}

// Completes the move. The starting row is copied out of moving_ because endMove empties it before
// the result is handled. A refusal or any answer but yes ends the move without touching the plan,
// while a missing target row leaves the move open for another try.
void LineScheduleForm::moveHere(MovePlace place) {
    if (!moving_ || !line_) return;
    const ScheduleRowPlace from = *moving_;
    const auto target = currentPlace();
    if (!target) return;
    if (const auto refusal = MoveRefusal(from, *target, place)) {
        Messages::warning(*refusal);
        endMove();
        return;
    }
    const QString question = MoveQuestion(from, *target);
    if (!question.isEmpty() &&
        Messages::ask(question, false, Messages::Answer::No) != Messages::Answer::Yes) {
        endMove();
        return;
    }
    // The wait cursor is taken off before commandDone, which may open a message or the assignment
    // window.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ScheduleCommandResult done = MoveScheduleOrder(DM1(), *line_, from, *target, place);
    QApplication::restoreOverrideCursor();
    endMove();
    commandDone(done);
}

// Gives a day to an order that has none, offering today. A row already planned is left alone, as
// changing its day is the work of moving or replanning.
void LineScheduleForm::planCurrent() {
    if (!line_ || !planAction_->isEnabled()) return;
    const auto row = currentPlace();
    if (!row || row->planned) return;
    const auto day = DateDialog::AskDate(S("LA DATA IN CUI PIANIFICARE L'ORDINE"), Clock::today());
    if (!day) return;
    commandDone(PlanScheduleOrder(DM1(), *line_, row->id, *day));
}

// The reverse of planCurrent, so it acts only on a row that is planned. It asks no question before
// suspending.
void LineScheduleForm::suspendCurrent() {
    if (!line_ || !suspendAction_->isEnabled()) return;
    const auto row = currentPlace();
    if (!row || !row->planned) return;
    commandDone(SuspendScheduleOrder(DM1(), *line_, row->id));
}

// Chooses between deleting and closing by the quantity already deposited. The record is read again
// from the database, because a deposit made since the plan was loaded would not show in the grid.
void LineScheduleForm::deleteOrCloseCurrent() {
    if (!line_ || !deleteCloseAction_->isEnabled()) return;
    const auto row = currentPlace();
    if (!row) return;
    const ScheduleRowRead read = ReadFsProduzById(DM1(), row->id);
    if (!read.record) {
        Messages::error(read.errorText);
        return;
    }
    // With 3 pieces deposited the order is closed by force, which also closes its child requests;
    // with 0 it is deleted. Both questions have No as the default answer.
    if (read.record->PS_QTA_VERS != Decimal(0)) {
        if (Messages::ask(ForcedCloseQuestion(), false, Messages::Answer::No) != Messages::Answer::Yes)
            return;
        const ScheduleCommandResult done = CloseScheduleOrderByForce(DM1(), row->id);
        if (done.ok)
            Messages::info(S("CHIUSURA FORZATA: chiuse anche le richieste figlie dell' ordine:") +
                           QString::number(row->id));
        commandDone(done);
        return;
    }
    if (Messages::ask(DeleteOrderQuestion(), false, Messages::Answer::No) != Messages::Answer::Yes) return;
    ScheduleCommandResult done = DeleteScheduleOrder(DM1(), row->id);
    // The deleted order can no longer be found, so its id is cleared and commandDone does not look
    // for it after the reload.
    done.orderId = 0;
    commandDone(done);
}

// Replans the whole line from a day. The day of the current order is offered, unless the row has
// none or holds the far future date, in which case today is offered, so that the operator does not
// start from a meaningless day.
void LineScheduleForm::replan() {
    if (!line_ || !replanAction_->isEnabled()) return;
    const QVariant start = currentValue(S("PS_DATA_START"));
    const QDate from = start.isValid() && start.toDate() != FarFutureDate() ? start.toDate() : Clock::today();
    const auto day = DateDialog::AskDate(S("Ripianifica produzione"), from);
    if (!day) return;
    commandDone(ReplanScheduleLine(DM1(), line_->code, *day));
}

// Opens the deposit on the current order, passed as its barcode text. The dialog returns the code
// of a line, and the plan is reloaded only if that is the line on show.
void LineScheduleForm::depositCurrent() {
    if (!line_ || !depositAction_->isEnabled()) return;
    const QVariant id = currentValue(S("PS_ID"));
    if (!id.isValid()) return;
    const auto line = JobOrderDepositDialog::DepositJobOrder(JobOrderBarcodeText(id.toInt()), this);
    if (line && line->trimmed() == line_->code.trimmed()) ReloadKeepPosition();
    ShowDisponState();
    updateCommands();
}

void LineScheduleForm::depositFromJobOrders() {
    const auto lines = JobOrderDepositDialog::DepositRepeated(this);
    if (!lines) return;
    // The dialog returns the codes of the lines joined by a bar. They are split and compared
    // whole, so with "L10|L2" a window showing L1 is not reloaded, while one showing L2 is.
    if (line_ && lines->split(QLatin1Char('|')).contains(line_->code.trimmed())) ReloadKeepPosition();
    ShowDisponState();
    updateCommands();
}

void LineScheduleForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. The refresh is meant for the program's own opening of the window.
    if (e->spontaneous()) return;
    ShowDisponState();
    updateCommands();
}

// Alternates between the list of lines and the schedule: each line picked opens its plan, and
// closing the plan returns to the list. Both windows are built once and reused, and the loop ends
// when the list is left or gives no code.
void ShowLineSchedules(QWidget* parent) {
    std::unique_ptr<ScheduleLineList> lines;
    std::unique_ptr<LineScheduleForm> schedule;
    if (!MakeGuarded(S("FSPRODUZ"), [&] {
            lines = std::make_unique<ScheduleLineList>(QString(), parent);
            schedule = std::make_unique<LineScheduleForm>(parent);
        }))
        return;
    while (lines->pickRow()) {
        const QString code = lines->chosenLine();
        if (code.isEmpty()) break;
        schedule->ShowLinePlan(code);
    }
}

// The child widgets are deleted by the base class, after the members of this class are gone. Their
// signals must be cut here, while the form is still whole, or a grid being destroyed could call a
// handler on it.
LineScheduleForm::~LineScheduleForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
