/*
 * Shows the production plan of a line, a work centre or a machine and lets the operator insert,
 * move, delete, deposit and replan orders, except on machine plans. panel_ steers the form:
 * commands start in Browse, while InsertPoint and MoveTarget wait for a target row with the
 * command buttons disabled. head_ holds the row count, first priority and first start that the
 * checks rely on, and is read again when the form reloads after a change. The changes themselves
 * are made by the scheduling functions, whose error and warning texts are shown before the list
 * and the realignment indicator are refreshed.
 */
#include "production/forms/ProductionPlanForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/forms/NotesForm.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "production/CentreScheduler.h"
#include "production/PlanDeposit.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlanPrints.h"
#include "production/forms/CentreOrderView.h"
#include "production/forms/LineList.h"
#include "production/forms/OrderConfirmDialog.h"
#include "production/forms/PlanDepositDialog.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace quarvo {

namespace {

// The list callbacks receive a RecordListForm. The cast holds because planConfig() is used by the
// ProductionPlanForm constructor alone; giving the same configuration to another kind of list
// would break it.
ProductionPlanForm& planOf(RecordListForm& list) {
    return static_cast<ProductionPlanForm&>(list);
}

// The commands of the bar; those of the centre-order view and the production sheet stay
// disabled until those forms exist.
const char* const NewOrderButton = "newOrderButton";
const char* const DeleteButton = "deleteOrderButton";
const char* const MoveButton = "moveOrderButton";
const char* const DepositButton = "depositButton";
const char* const DetailsButton = "detailsButton";
const char* const PrintButton = "printSheetButton";
const char* const ReplanButton = "replanButton";

// Works from the plan passed in and not from a form, because the base class constructor needs the
// configuration before plan_ is initialised.
RecordListConfig planConfig(const PlanResource& plan) {
    RecordListConfig c;
    c.objectName = S("TFPRODUZ");
    c.caption = plan.kind == MachinePlanType  ? S("Piano di produzione della macchina ") + plan.code
                : plan.kind == WorkCentreType ? S("Piano di produzione del centro di lavoro ") + plan.code
                                              : S("Piano di produzione della linea ") + plan.code;
    c.table = S("FPPRODUZ");
    c.sql = PlanStatement(plan);
    // cellColours() finds the priority, the end of production and the requested date by their
    // positions 0, 4 and 5, so a column added or moved here must be followed there.
    c.columns = {{S("DP_PRIORITA"), S("Priorita"), 90, ColFormat::Integer},
                 {S("DP_CODART"), S("Cod.Articolo"), 150},
                 {S("QTA_RESIDUA"), S("Qta Residua"), 80, ColFormat::Decimal, 2},
                 {S("DP_DATA_INI"), S("Inizio Prod."), 115, ColFormat::DateTime},
                 {S("DP_DATA_FIN"), S("Fine Prod."), 115, ColFormat::DateTime},
                 {S("DP_DATARICH"), S("Data Rich."), 80, ColFormat::Date},
                 {S("DP_QTA_RICHIESTA"), S("Qta Rich."), 80, ColFormat::Decimal, 2},
                 {S("DP_QTA_ESEGUITA"), S("Qta Eseg."), 80, ColFormat::Decimal, 2},
                 {S("DP_QTA_SCARTATA"), S("Qta Scartata"), 80, ColFormat::Decimal, 2}};
    // reloadOn() passes its key values in this same order, type first and number second.
    c.keyColumns = {S("DP_TIPORDP"), S("DP_NUMORDP")};
    c.defaultSortColumn = S("DP_PRIORITA");
    c.sortableColumns = {S("DP_PRIORITA")};
    c.movesSortedColumn = false;
    c.browsePopup = false;
    c.columnSearchBox = false;
    c.colouredTitles = false;
    c.hidesUnusedButtons = true;
    c.texts.close = S("&Chiudi");
    c.texts.openFailed = S("Archivio ordini di produzione non disponibile:");
    c.currentRowChanged = [](RecordListForm& list) { planOf(list).showCurrent(); };
    // Wraps a member function so that the list can call it with itself as argument. The name given
    // here is also the one by which actionButton() finds the button later, hence the shared
    // constants above.
    const auto action = [](const char* name, const QString& caption, void (ProductionPlanForm::*run)()) {
        return RecordListAction{QLatin1String(name), caption, QKeySequence(), [run](RecordListForm& list) {
                                    if (run) (planOf(list).*run)();
                                }};
    };
    c.actions = {action(DeleteButton, S("&Elimina Ordine"), &ProductionPlanForm::deleteOrder),
                 action(NewOrderButton, S("Nuovo Ordine"), &ProductionPlanForm::newOrder),
                 action(MoveButton, S("&Sposta Ordine"), &ProductionPlanForm::startMove),
                 action(DepositButton, S("&Versamento Prod"), &ProductionPlanForm::deposit),
                 action(DetailsButton, S("&Dettagli"), &ProductionPlanForm::showCentreOrder),
                 action(PrintButton, S("Stampa &Foglio"), &ProductionPlanForm::printPlan),
                 action(ReplanButton, S("&Ripianifica"), &ProductionPlanForm::replan)};
    return c;
}

// Paints the cells in the colours the plan gives them.
class PlanCellDelegate : public QStyledItemDelegate {
public:
    // The form is the parent, so the delegate is destroyed with it and plan_ does not outlive its
    // target. The const_cast is there because a QObject parent must be non-const.
    explicit PlanCellDelegate(const ProductionPlanForm* plan)
        : QStyledItemDelegate(const_cast<ProductionPlanForm*>(plan)), plan_(plan) {}
    // A selected cell, or one without a colour of its own, is painted in the usual way, so the
    // selection stays visible over the plan colours. Otherwise the background is filled first and
    // the text colour is changed in a copy of the style option.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto colours = plan_->cellColours(index);
        if (!colours || (option.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        p->fillRect(option.rect, colours->background);
        QStyleOptionViewItem o = option;
        o.palette.setColor(QPalette::Text, colours->text);
        QStyledItemDelegate::paint(p, o, index);
    }

private:
    const ProductionPlanForm* plan_;
};

// Holds one picker for the whole program, shared by the plan forms. The function-local static is
// created on first use and is empty until setOrderLinePicker() fills it; newOrder() does nothing
// while it is empty.
std::function<std::optional<PendingOrderLine>(QWidget*)>& orderLinePicker() {
    static std::function<std::optional<PendingOrderLine>(QWidget*)> picker;
    return picker;
}

} // namespace

void ProductionPlanForm::setOrderLinePicker(std::function<std::optional<PendingOrderLine>(QWidget*)> picker) {
    orderLinePicker() = std::move(picker);
}

// Builds the widgets without reading the plan head. That waits for the first show, or for
// confirmPending() when an order may go in without the plan being opened.
ProductionPlanForm::ProductionPlanForm(const PlanResource& plan, Mode mode, QWidget* parent)
    : RecordListForm(planConfig(plan), nullptr, parent), plan_(plan), mode_(mode) {
    LoadGlyphCut(actionButton(QLatin1String(DeleteButton)));
    LoadGlyphPrint(actionButton(QLatin1String(PrintButton)));

    auto* head = new QHBoxLayout(headPanel());
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(new QLabel(plan.kind == MachinePlanType  ? S("Macchina")
                               : plan.kind == WorkCentreType ? S("Centro lavoro")
                                                             : S("Linea"),
                               this));
    lineEdit_ = new QLineEdit(plan.code, this);
    lineEdit_->setObjectName(S("edLinea"));
    lineEdit_->setReadOnly(true);
    lineEdit_->setFocusPolicy(Qt::NoFocus);
    head->addWidget(lineEdit_);
    realignedLabel_ = new QLabel(this);
    realignedLabel_->setObjectName(S("realignedLabel"));
    realignedLabel_->setAutoFillBackground(true);
    head->addWidget(realignedLabel_);
    auto* realignBox = new QGroupBox(S("Riallineamento Piano :"), this);
    auto* rb = new QHBoxLayout(realignBox);
    automaticRadio_ = new QRadioButton(S("Automatico"), realignBox);
    automaticRadio_->setObjectName(S("automaticRadio"));
    manualRadio_ = new QRadioButton(S("Manuale"), realignBox);
    manualRadio_->setObjectName(S("manualRadio"));
    rb->addWidget(automaticRadio_);
    rb->addWidget(manualRadio_);
    head->addWidget(realignBox);
    head->addStretch(1);
    headPanel()->show();

    auto* foot = new QVBoxLayout(footPanel());
    foot->setContentsMargins(0, 0, 0, 0);
    panels_ = new QStackedWidget(this);
    panels_->setObjectName(S("statePanel"));
    foot->addWidget(panels_);
    browseInfo_ = new QLabel(this);
    browseInfo_->setObjectName(S("browseInfo"));
    browseInfo_->setWordWrap(true);
    // This page must be the first one added: setPanel() selects the pages by index, 0 for
    // browsing, 1 for the insertion point and 2 for the move target.
    panels_->addWidget(browseInfo_);
    // Builds one page with a text and three buttons. The label is handed back through the
    // reference, so that setPanel() can write into insertInfo_ or moveInfo_, and the order of the
    // two calls below fixes the page indexes.
    const auto choicePage = [this](QLabel*& info, const char* infoName, const char* aboveName,
                                   const char* belowName, const char* cancelName,
                                   void (ProductionPlanForm::*above)(), void (ProductionPlanForm::*below)()) {
        auto* page = new QWidget(this);
        auto* v = new QVBoxLayout(page);
        info = new QLabel(page);
        info->setObjectName(QLatin1String(infoName));
        info->setWordWrap(true);
        v->addWidget(info);
        auto* bar = new QHBoxLayout;
        for (const auto& [name, caption, run] :
             {std::tuple{aboveName, S("Inserisci Sopra"), above},
              std::tuple{belowName, S("Inserisci Sotto"), below},
              std::tuple{cancelName, S("Annulla"), &ProductionPlanForm::cancelChoice}}) {
            auto* b = new QPushButton(caption, page);
            b->setObjectName(QLatin1String(name));
            // Without this, Enter in the dialog could trigger one of these buttons by
            // auto-default.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, run);
            bar->addWidget(b);
        }
        bar->addStretch(1);
        v->addLayout(bar);
        panels_->addWidget(page);
    };
    choicePage(insertInfo_, "insertInfo", "insertAboveButton", "insertBelowButton", "cancelInsertButton",
               &ProductionPlanForm::insertAbove, &ProductionPlanForm::insertBelow);
    choicePage(moveInfo_, "moveInfo", "moveAboveButton", "moveBelowButton", "cancelMoveButton",
               &ProductionPlanForm::moveAbove, &ProductionPlanForm::moveBelow);
    footPanel()->show();

    gridMenu_ = new QMenu(this);
    gridMenu_->setObjectName(S("gridMenu"));
    moveItem_ = gridMenu_->addAction(S("Sposta ordine"), this, &ProductionPlanForm::startMove);
    // One menu item serves both choices, and the panel at the moment of the click decides which.
    // In Browse the item is disabled by prepareGridMenu().
    aboveItem_ = gridMenu_->addAction(S("Inserisci sopra questo"), this, [this] {
        if (panel_ == Panel::MoveTarget)
            moveAbove();
        else
            insertAbove();
    });
    belowItem_ = gridMenu_->addAction(S("Inserisci sotto questo"), this, [this] {
        if (panel_ == Panel::MoveTarget)
            moveBelow();
        else
            insertBelow();
    });
    cancelItem_ = gridMenu_->addAction(S("Annulla spostamento"), this, &ProductionPlanForm::cancelChoice);
    notesItem_ = gridMenu_->addAction(S("Visualizza Note "), this, &ProductionPlanForm::showNotes);
    QTableView* view = grid()->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
        // A machine plan has no order commands, so it gets no menu at all.
        if (plan_.kind == MachinePlanType) return;
        prepareGridMenu();
        // The position arrives in viewport coordinates, as is usual for a scroll area, so it is
        // the viewport that maps it to the screen.
        gridMenu_->popup(view->viewport()->mapToGlobal(pos));
    });
    view->setItemDelegate(new PlanCellDelegate(this));
    // A reload can change the current record's data, so the text under the grid is rebuilt after
    // each load too.
    connect(this, &RecordListForm::listLoaded, this, &ProductionPlanForm::showCurrent);
}

// Gives Automatic as long as neither button is checked. InsertOrderInPlan() depends on this when
// it places an order without having shown the form.
Realignment ProductionPlanForm::realignment() const {
    return manualRadio_->isChecked() ? Realignment::Manual : Realignment::Automatic;
}

// Checking one button unchecks the other, since both sit in the same group box.
void ProductionPlanForm::setRealignment(Realignment r) {
    (r == Realignment::Manual ? manualRadio_ : automaticRadio_)->setChecked(true);
}

// The set-up runs once, on the first show that comes from the program. Restoring a minimised
// window sends a spontaneous event and must not reset the panel or the realignment choice.
void ProductionPlanForm::showEvent(QShowEvent* e) {
    const bool first = !started_ && !e->spontaneous();
    if (first) {
        started_ = true;
        automaticRadio_->setChecked(true);
        const bool machine = plan_.kind == MachinePlanType;
        if (QPushButton* b = actionButton(QLatin1String(NewOrderButton)))
            b->setVisible(mode_ != Mode::Status);
        // The property marks a button as barred for the life of the form. setPanel() enables
        // buttons again on each return to Browse and would otherwise give a machine plan its
        // commands back.
        if (machine)
            for (const char* name : {NewOrderButton, DeleteButton, MoveButton, DepositButton, ReplanButton})
                if (QPushButton* b = actionButton(QLatin1String(name))) b->setProperty("planDisabled", true);
        if (mode_ == Mode::Status)
            if (QPushButton* b = actionButton(QLatin1String(NewOrderButton)))
                b->setProperty("planDisabled", true);
    }
    RecordListForm::showEvent(e);
    if (!first) return;
    // The head comes before the panel, because setPanel() decides from head_.rows whether printing
    // and details are offered.
    readHead();
    // Opened to put a confirmed order line in: the operator points where it goes.
    setPanel(mode_ == Mode::Insert ? Panel::InsertPoint : Panel::Browse);
    showRealigned();
}

// When the read fails, the message is shown and head_ keeps its previous values; the buttons are
// brought in line with them in either case.
void ProductionPlanForm::readHead() {
    try {
        head_ = ReadPlanHead(*DataModule::instance(), plan_.code);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    enableViews();
}

void ProductionPlanForm::enableViews() {
    // The sheet prints a plan that has orders; the machine rows are those of a centre's order.
    const bool some = panel_ == Panel::Browse && head_.rows > 0;
    if (QPushButton* b = actionButton(QLatin1String(PrintButton))) b->setEnabled(some);
    if (QPushButton* b = actionButton(QLatin1String(DetailsButton)))
        b->setEnabled(some && plan_.kind == QLatin1String("CM"));
}

// List and head are read together, so that the row count and first priority used by the checks
// belong to the rows on screen.
void ProductionPlanForm::readPlan() {
    loadList();
    readHead();
}

// Reloads with the cursor on the given production order. The key is used rather than the row
// position or priority, since a change of the plan may shift both.
void ProductionPlanForm::reloadOn(const QString& tipOrdP, const QString& numOrdP) {
    reloadAt({tipOrdP, numOrdP});
    readHead();
}

// The one place where panel_ changes, so page, buttons, cursor, colours and texts stay in step.
// Callers must fill movingPriority_ before MoveTarget and pending_ before InsertPoint, because the
// prompts are built from them here.
void ProductionPlanForm::setPanel(Panel p) {
    panel_ = p;
    panels_->setCurrentIndex(p == Panel::Browse ? 0 : p == Panel::InsertPoint ? 1 : 2);
    const bool browsing = p == Panel::Browse;
    // A button is enabled when the form is browsing and the first show has not barred it.
    for (const char* name : {NewOrderButton, DeleteButton, MoveButton, DepositButton, ReplanButton})
        if (QPushButton* b = actionButton(QLatin1String(name)))
            b->setEnabled(browsing && !b->property("planDisabled").toBool());
    enableViews();
    // While a target row is awaited the close button is off; the choice is left through "Annulla"
    // or by completing it.
    if (closeButton()) closeButton()->setEnabled(browsing);
    // The cell colours depend on panel_, so the visible cells are repainted.
    grid()->view()->viewport()->update();
    if (browsing)
        grid()->view()->unsetCursor();
    else
        grid()->view()->setCursor(Qt::DragMoveCursor);
    if (p == Panel::MoveTarget)
        moveInfo_->setText(S("SELEZIONARE IL PUNTO IN CUI MUOVERE ") + QString::number(movingPriority_));
    if (p == Panel::InsertPoint)
        insertInfo_->setText(
            S("SELEZIONARE IL PUNTO DI INSERIMENTO DELL'ORDINE DI PRODUZIONE\n") +
            S("%1 %2 del %3 - %4 - Art. %5 - Data rich. %6 - Residuo %7 - Da produrre %8")
                .arg(pending_.tipo.trimmed(), pending_.number.trimmed(), DateText(pending_.date),
                     pending_.customerName.trimmed().isEmpty() ? pending_.cliFor.trimmed()
                                                               : pending_.customerName.trimmed(),
                     pending_.article.trimmed(), DateText(pending_.delivery),
                     pending_.residual.normalized().toString(), pending_.toProduce.normalized().toString()));
    // Row changes made during a choice were ignored by showCurrent(), so the text is brought up to
    // date on the way back to Browse.
    showCurrent();
}

// Reads the realignment flag again, because a change of the plan may have altered it. A machine
// plan keeps the value it was opened with, and so does a line that is not found.
void ProductionPlanForm::showRealigned() {
    if (plan_.kind != MachinePlanType) {
        try {
            if (const auto line = GetLine(*DataModule::instance(), plan_.code)) plan_.valid = line->PVALID;
        } catch (const db::DbError&) {
            // The indicator keeps what it showed.
        }
    }
    realigned_ = plan_.valid != 0;
    realignedLabel_->setText(realigned_ ? S(" PIANO RIALLINEATO ") : S(" PIANO NON RIALLINEATO "));
    realignedLabel_->setStyleSheet(realigned_ ? S("background-color: black; color: red;")
                                              : S("background-color: green; color: yellow;"));
    // cellColours() looks at realigned_, so the grid must be repainted when it may have changed.
    grid()->view()->viewport()->update();
}

// The text belongs to the browse page, so nothing is done while a target is being picked. An empty
// list clears it.
void ProductionPlanForm::showCurrent() {
    if (panel_ != Panel::Browse) return;
    const db::Row* r = currentRecord();
    if (!r) {
        browseInfo_->clear();
        return;
    }
    const auto t = [r](const char* c) { return r->text(QLatin1String(c)).trimmed(); };
    // The text has thirteen places. The first arg() call fills %1 to %9 and the second fills %10
    // to %13, so a new field must be fitted into this split.
    browseInfo_->setText(
        S("%1 %2 del %3 - %4 %5\nArticolo %6 %7 - Riga %8 - Ordine di produzione %9 %10 del %11 - "
          "Cadenza %12 - Saldato %13")
            .arg(t("DP_TIPO"), t("DESCRIZIONE"), DateText(r->date(S("DP_D_DOCUMENTO"))), t("DP_C_CLIFOR"),
                 t("RAGIONESOCIALE"), t("DP_CODART"), t("DESCART"),
                 QString::number(r->integer(S("DP_PROGRESSIVO"))), t("DP_TIPORDP"))
            .arg(t("DP_NUMORDP"), DateText(r->date(S("DP_DATAORDP"))),
                 r->decimal(S("DP_CADENZA")).normalized().toString(), t("DP_SALDATO")));
}

// Picks the colours by state, in order of weight: a move in progress hides the other marks, then a
// plan not realigned, then the dates of a realigned plan. No value means normal painting.
std::optional<ProductionPlanForm::CellColours>
ProductionPlanForm::cellColours(const QModelIndex& index) const {
    const auto raw = [&index](int column) {
        return index.siblingAtColumn(column).data(QueryTableModel::RawRole);
    };
    // Columns as listed: 0 "Priorita", 4 "Fine Prod.", 5 "Data Rich.".
    if (panel_ == Panel::MoveTarget) {
        // The row being moved is recognised by its priority and darkened across its whole width,
        // so it can still be found while the cursor is on the target.
        if (raw(0).toInt() == movingPriority_)
            return CellColours{palette().color(QPalette::Window).darker(130), Qt::black};
        return std::nullopt;
    }
    if (!realigned_) {
        // In a plan that is not realigned the priority column alone is coloured; the date
        // comparison below is not reached.
        if (index.column() == 0) return CellColours{Qt::green, Qt::yellow};
        return std::nullopt;
    }
    if (index.column() == 5) {
        // Marks an order that ends no later than the day requested; the time of day is ignored.
        // With a requested date of 12 May, an end on 10 May at 17:00 or on 12 May at 18:00 turns
        // the cell grey, and an end on 13 May leaves it plain. A missing date gives no mark.
        const QDate requested = raw(5).toDate();
        const QDate end = raw(4).toDateTime().date();
        if (requested.isValid() && end.isValid() && requested >= end)
            return CellColours{QColor(0xC0, 0xC0, 0xC0), Qt::black};
    }
    return std::nullopt;
}

// Gives 0 when there is no current row, so callers that act on the result check currentRecord()
// first.
int ProductionPlanForm::currentPriority() const {
    const db::Row* r = currentRecord();
    return r ? static_cast<int>(r->integer(S("DP_PRIORITA"))) : 0;
}

// Compares priorities rather than the position in the grid, so the answer holds whatever the sort
// direction. It relies on head_ being as recent as the list.
bool ProductionPlanForm::onFirstRow() const {
    return currentRecord() && currentPriority() == head_.firstPriority;
}

// Starts from everything disabled and then opens what the panel permits: in Browse the move item,
// during a choice the two placing items and the cancel item. The notes item stays available
// throughout. The captions are reset each time because the same actions serve insertion and move.
void ProductionPlanForm::prepareGridMenu() {
    for (QAction* a : {moveItem_, aboveItem_, belowItem_, cancelItem_})
        a->setEnabled(false);
    notesItem_->setEnabled(true);
    if (panel_ == Panel::MoveTarget) {
        aboveItem_->setText(S("Sposta sopra questo"));
        belowItem_->setText(S("Sposta sotto questo"));
        cancelItem_->setText(S("Annulla spostamento"));
    } else {
        aboveItem_->setText(S("Inserisci sopra questo"));
        belowItem_->setText(S("Inserisci sotto questo"));
        cancelItem_->setText(panel_ == Panel::InsertPoint ? S("Annulla inserimento")
                                                          : S("Annulla spostamento"));
    }
    if (panel_ == Panel::Browse)
        moveItem_->setEnabled(true);
    else
        for (QAction* a : {aboveItem_, belowItem_, cancelItem_})
            a->setEnabled(true);
}

// Leaves quietly when the form is a status view, shows a machine, is in the middle of a choice, or
// has no picker registered. An order line picked here goes through the same confirmation as one
// sent from outside.
void ProductionPlanForm::newOrder() {
    if (mode_ == Mode::Status || plan_.kind == MachinePlanType || panel_ != Panel::Browse) return;
    if (!orderLinePicker()) return;
    if (const auto order = orderLinePicker()(this)) startInsertion(*order);
}

// Completes pending_ with the quantity and cadence entered. On cancel it returns false and leaves
// pending_ as it was.
bool ProductionPlanForm::confirmPending(QWidget* parent) {
    const auto confirmed = OrderConfirmDialog::ConfirmProductionOrder(plan_.code, pending_, parent);
    if (!confirmed) return false;
    pending_.toProduce = confirmed->quantity;
    pending_.cadence = confirmed->cadence;
    // Read after the dialog has closed, since placeWithoutPoint() decides on the row count. When
    // the form has not been shown, this is the first read of head_.
    readHead();
    return true;
}

// Places the order when there is no choice to make, and returns no value when the operator must
// point at a row. An empty plan starts now; a plan of one row keeps its start and takes the order
// below that row, since nothing may go above the first. With two rows or more the answer is left
// open.
std::optional<PlanChange> ProductionPlanForm::placeWithoutPoint() {
    // An empty plan takes the order as its first; a plan of one row below it.
    if (head_.rows == 0)
        return quarvo::InsertOrderInPlan(*DataModule::instance(), plan_, pending_, InsertPlace::EmptyPlan, 0,
                                         realignment(), Clock::now());
    if (head_.rows == 1)
        return quarvo::InsertOrderInPlan(*DataModule::instance(), plan_, pending_, InsertPlace::Below,
                                         head_.firstPriority, realignment(), head_.firstStart);
    return std::nullopt;
}

// Confirms first and asks for the place second, so a cancelled confirmation leaves the plan and
// the panel untouched.
void ProductionPlanForm::startInsertion(const PendingOrderLine& order) {
    pending_ = order;
    if (!confirmPending(this)) return;
    if (const auto change = placeWithoutPoint()) {
        finishInsertion(*change);
        return;
    }
    setPanel(Panel::InsertPoint);
    grid()->view()->setFocus();
}

// The first row holds the order in production, so nothing goes above it. With a first priority of
// 1, pointing at the row of priority 1 is refused, while priority 2 passes and the order lands
// between the two.
void ProductionPlanForm::insertAbove() {
    if (panel_ != Panel::InsertPoint || !currentRecord()) return;
    if (onFirstRow()) {
        Messages::warning(NotAboveProductionOrder);
        return;
    }
    insertAt(InsertPlace::Above, currentPriority());
}

// Any row will do here, the first included, because the order in production keeps its place.
void ProductionPlanForm::insertBelow() {
    if (panel_ != Panel::InsertPoint || !currentRecord()) return;
    insertAt(InsertPlace::Below, currentPriority());
}

// Both choices end here. The start of the first row is passed on as the start of the plan.
void ProductionPlanForm::insertAt(InsertPlace place, int at) {
    finishInsertion(quarvo::InsertOrderInPlan(*DataModule::instance(), plan_, pending_, place, at,
                                              realignment(), head_.firstStart));
}

// Common end of an insertion, with or without a chosen point. Error and warning are separate
// texts, and a warning can come with an insertion that succeeded.
void ProductionPlanForm::finishInsertion(const PlanChange& change) {
    if (!change.ok()) Messages::error(change.error);
    if (!change.warning.isEmpty()) Messages::warning(change.warning);
    // Back to Browse before the reload, because showCurrent() ignores the loaded row while a
    // choice is open.
    setPanel(Panel::Browse);
    // On success the cursor goes to the new order, found by its series and the number just given.
    // After a failure there is no such order, so the plan is simply read again.
    if (change.ok())
        reloadOn(ProductionOrderSeries, change.orderNumber);
    else
        readPlan();
    showRealigned();
    // A form opened just to place one order closes after the attempt, and its result tells
    // InsertOrderInPlan() whether the order went in. In the other modes it stays open.
    if (mode_ == Mode::Insert) done(change.ok() ? QDialog::Accepted : QDialog::Rejected);
}

// A move needs a second row to go to and must not take the first one, which is in production.
void ProductionPlanForm::startMove() {
    if (plan_.kind == MachinePlanType || panel_ != Panel::Browse || !currentRecord()) return;
    if (head_.rows < 2) {
        Messages::warning(NoRowToMove);
        return;
    }
    if (onFirstRow()) {
        Messages::warning(FirstRowNotMovable);
        return;
    }
    // The priority tells MoveInPlan() which row to move and marks it in the grid. Type and number
    // are kept as well, because the move may change the priority and the row must be found again
    // afterwards.
    movingPriority_ = currentPriority();
    movingKind_ = currentRecord()->text(S("DP_TIPORDP")).trimmed();
    movingNumber_ = currentRecord()->text(S("DP_NUMORDP")).trimmed();
    setPanel(Panel::MoveTarget);
    grid()->view()->setFocus();
}

// Refuses the moving row itself and the first row, above which nothing may be placed. The panel
// stays in MoveTarget, so the operator can point at another row.
void ProductionPlanForm::moveAbove() {
    if (panel_ != Panel::MoveTarget || !currentRecord()) return;
    if (currentPriority() == movingPriority_) {
        Messages::warning(MoveOntoItself);
        return;
    }
    if (onFirstRow()) {
        Messages::warning(MoveAboveProductionOrder);
        return;
    }
    moveTo(true);
}

// Has no check for the first row: going below the order in production is permitted.
void ProductionPlanForm::moveBelow() {
    if (panel_ != Panel::MoveTarget || !currentRecord()) return;
    moveTo(false);
}

// The current row is the target and movingPriority_ the source, so the cursor must still be on the
// target when this runs.
void ProductionPlanForm::moveTo(bool above) {
    const PlanChange change = MoveInPlan(*DataModule::instance(), plan_, movingPriority_, currentPriority(),
                                         above, realignment(), head_.firstStart);
    if (!change.ok()) Messages::error(change.error);
    if (!change.warning.isEmpty()) Messages::warning(change.warning);
    setPanel(Panel::Browse);
    // The cursor follows the moved order by its key. This also runs after an error, to show the
    // plan as it now stands.
    reloadOn(movingKind_, movingNumber_);
    showRealigned();
}

// Serves the cancel buttons of both choice pages and the menu item.
void ProductionPlanForm::cancelChoice() {
    // The panel is noted before setPanel() overwrites it, since cancelling an insertion in Insert
    // mode must also close the form as rejected.
    const bool inserting = panel_ == Panel::InsertPoint;
    setPanel(Panel::Browse);
    if (inserting && mode_ == Mode::Insert) done(QDialog::Rejected);
}

// The list is read again whether or not the deletion succeeded, so that the rows, the head and the
// realignment indicator show what is really stored.
void ProductionPlanForm::deleteOrder() {
    if (plan_.kind == MachinePlanType || panel_ != Panel::Browse) return;
    const db::Row* r = currentRecord();
    if (!r) return;
    if (!Messages::confirm(S("Conferma cancellazione Ordine?"))) return;
    const PlanChange change = DeleteFromPlan(*DataModule::instance(), plan_, r->text(S("DP_TIPORDP")),
                                             r->text(S("DP_NUMORDP")), realignment(), head_.firstStart);
    if (!change.ok()) Messages::error(change.error);
    if (!change.warning.isEmpty()) Messages::warning(change.warning);
    readPlan();
    showRealigned();
}

// A deposit is accepted for the first row alone, the order in production. Cancelling the dialog
// writes nothing and is confirmed by a message.
void ProductionPlanForm::deposit() {
    if (plan_.kind == MachinePlanType || panel_ != Panel::Browse) return;
    const db::Row* r = currentRecord();
    if (!r) return;
    if (!onFirstRow()) {
        Messages::warning(DepositOnlyOnFirstRow);
        return;
    }
    // The row is copied into a record before the dialog opens, so the order deposited on is the
    // one that was current at the click.
    records::TFPPRODUZRecord row;
    records::ReadFPPRODUZRecord(*r, row);
    const auto entry = PlanDepositDialog::AskPlanDeposit(r->text(S("DESCRIZIONE")).trimmed(),
                                                         r->text(S("DESCART")).trimmed(),
                                                         r->decimal(S("QTA_RESIDUA")), row, this);
    if (!entry) {
        Messages::info(DepositCancelled);
        return;
    }
    // The order is named by plan, type and number rather than by its priority.
    const DepositOutcome out =
        DepositOnPlan(*DataModule::instance(), {plan_.code, row.DP_TIPORDP, row.DP_NUMORDP}, *entry);
    if (!out.ok()) Messages::error(out.error);
    if (!out.warning.isEmpty()) Messages::warning(out.warning);
    readPlan();
    showRealigned();
}

// Reschedules the line from a chosen day. The current row supplies the proposed day and time and
// nothing else: the call names the line, its kind and its cadence, not the order.
void ProductionPlanForm::replan() {
    if (plan_.kind == MachinePlanType || panel_ != Panel::Browse) return;
    const db::Row* r = currentRecord();
    if (!r) return;
    const QDateTime start = r->dateTime(S("DP_DATA_INI"));
    const auto day =
        DateDialog::AskDate(S("Ripianifica produzione"), start.isValid() ? start.date() : Clock::today());
    if (!day) return;
    // Keeping the proposed day keeps its time, while another day begins at midnight. With a row
    // starting on 10 May at 06:00, choosing 10 May gives 06:00 and choosing 11 May gives 11 May at
    // 00:00. A row without a valid start also gives midnight.
    const QDateTime from = *day == start.date() ? start : QDateTime(*day, QTime(0, 0));
    // An empty text means success. The plan is marked realigned after that and not before; if the
    // mark fails, the new schedule still stands, so this is a warning and not an error.
    if (QString err = ReplanLine(*DataModule::instance(), plan_.code, plan_.kind, from, plan_.cadence);
        !err.isEmpty())
        Messages::error(err);
    else if (!SetPlanValid(*DataModule::instance(), plan_.code, 1).isEmpty())
        Messages::warning(S("Attenzione!Riallineamento effettuato ma non registrato"));
    readPlan();
    showRealigned();
}

void ProductionPlanForm::showNotes() {
    const db::Row* r = currentRecord();
    if (!r) return;
    // The notes belong to the customer order line, so the key is made of its type, customer,
    // number, line number and date, not of the production order.
    NotesForm::ShowNotes(BuildFpproduzNoteKey(r->text(S("DP_TIPO")), r->text(S("DP_C_CLIFOR")),
                                              r->text(S("DP_N_DOCUMENTO")).trimmed(),
                                              static_cast<int>(r->integer(S("DP_PROGRESSIVO"))),
                                              r->date(S("DP_D_DOCUMENTO"))),
                         S("N"), QString(), this);
}

// Returns true when the order is in the plan, and false on cancel or failure alike.
bool ProductionPlanForm::InsertOrderInPlan(const records::TFLINEERecord& line, const PendingOrderLine& order,
                                           QWidget* parent) {
    // The order line is confirmed first; the plan opens only when the operator must point where
    // the order goes (two rows or more), and closes once it is in.
    ProductionPlanForm form(PlanResourceOf(line), Mode::Insert, parent);
    form.pending_ = order;
    if (!form.confirmPending(parent)) return false;
    // The form has not been shown at this point, so the realignment is Automatic and the messages
    // are given here rather than by finishInsertion().
    if (const auto change = form.placeWithoutPoint()) {
        if (!change->ok()) Messages::error(change->error);
        if (!change->warning.isEmpty()) Messages::warning(change->warning);
        return change->ok();
    }
    // Insert mode makes the first show go straight to the choice of the row. finishInsertion() or
    // cancelChoice() then sets the result read here.
    return form.exec() == QDialog::Accepted;
}

void ProductionPlanForm::ShowLinePlan(const records::TFLINEERecord& line, QWidget* parent) {
    ProductionPlanForm form(PlanResourceOf(line), Mode::Browse, parent);
    form.exec();
}

// Status mode hides and bars the new order button; the other commands remain as in Browse.
void ProductionPlanForm::ShowPlanStatus(const records::TFLINEERecord& line, QWidget* parent) {
    ProductionPlanForm form(PlanResourceOf(line), Mode::Status, parent);
    form.exec();
}

void ProductionPlanForm::ShowMachinePlan(const QString& machine, QWidget* parent) {
    ProductionPlanForm form(MachinePlanResource(machine), Mode::Browse, parent);
    form.exec();
}

} // namespace quarvo

namespace quarvo {

// Opens nothing, and gives no message, when the code matches no line.
void ProductionPlanForm::ShowLinePlanStatus(const QString& code, QWidget* parent) {
    try {
        if (const auto line = GetLine(*DataModule::instance(), code)) ShowPlanStatus(*line, parent);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
}

// The kind of line set for the article decides which list is offered. Anything other than an
// assembly line, an empty kind included, leads to the work centres. Leaving the list without a
// pick returns false.
bool ProductionPlanForm::SendToPlan(const PendingOrderLine& order, QWidget* parent) {
    QString kind;
    try {
        kind = GetLineTipoForArticle(*DataModule::instance(), order.article);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
    const auto line = kind == AssemblyLineType ? SelectAssemblyLine(parent) : SelectWorkCentre(parent);
    return line && InsertOrderInPlan(*line, order, parent);
}

void ProductionPlanForm::printPlan() {
    if (panel_ != Panel::Browse || head_.rows == 0) return;
    const QDate today = Clock::today();
    const auto range =
        DateDialog::AskDateRange(S("Stampa Piano Produzione"), S("Intervallo Date Prod."), today, today);
    if (!range) return;
    const QDateTime from(range->from, QTime(0, 1));
    const QDateTime to(range->to, QTime(23, 59));
    // A work centre prints either its sheet or the load of its orders on every machine, or
    // nothing (Cancel, also the answer of a closed box).
    bool loads = false;
    if (plan_.kind == QLatin1String("CM")) {
        const Messages::Answer answer =
            Messages::ask(S("Stampa sintetica (Y)es\r\nStampa con carichi macchine (N)o\r\nAnnulla stampa "
                            "(C)ancel "),
                          false, Messages::Answer::Cancel);
        if (answer != Messages::Answer::Yes && answer != Messages::Answer::No) return;
        loads = answer == Messages::Answer::No;
    }
    // The report is built inside the guard, and a failure there ends the command without a
    // preview. The unique_ptr keeps the report alive until the preview call has returned.
    if (loads) {
        std::unique_ptr<CentreLoadsReport> report;
        if (!MakeGuarded(S("QrPianoXCEntro REPORT"),
                         [&] { report = std::make_unique<CentreLoadsReport>(DM1(), plan_.code, from, to); }))
            return;
        report::PreviewReport(report->build());
        return;
    }
    // Lines, machines and the short form of a work centre share this sheet; the kind passed in
    // tells the report which one it prints.
    std::unique_ptr<PlanSheetReport> sheet;
    if (!MakeGuarded(S("FPianoProd REPORT"), [&] {
            sheet = std::make_unique<PlanSheetReport>(DM1(), plan_.kind, plan_.code, from, to);
        }))
        return;
    report::PreviewReport(sheet->build());
}

// Opens for a work centre with a current order; the same condition on panel and row count governs
// the button in enableViews().
void ProductionPlanForm::showCentreOrder() {
    const db::Row* r = currentRecord();
    if (panel_ != Panel::Browse || head_.rows == 0 || plan_.kind != QLatin1String("CM") || !r) return;
    // A copy of the row, so the view keeps its data whatever happens to the list while it is open.
    const db::Row order = *r;
    CentreOrderView view(this);
    view.ShowCentreOrder(plan_.code, order.text(S("RAGIONESOCIALE")).trimmed(), order,
                         order.text(S("DESCART")).trimmed());
}

} // namespace quarvo
