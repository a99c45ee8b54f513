#pragma once

// The production plan of an assembly line, work centre or machine (TFPRODUZ): the open orders in
// priority order with their planned start and end, an order line put in above or below a row,
// an order moved, deleted, the order in production deposited, the plan re-planned; after each
// change the plan is re-planned ("Automatico") or marked as not realigned ("Manuale"). A
// machine's plan is only looked at.

#include "app/framework/forms/list/RecordListForm.h"
#include "app/records/ProductionRecords.h"
#include "production/ProductionPlan.h"

#include <QColor>
#include <QModelIndex>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QStackedWidget;

namespace quarvo {

class ProductionPlanForm : public RecordListForm {
    Q_OBJECT
public:
    // Insert: opened to point where a confirmed order line goes, closes itself when done. Browse: looked at
    // and changed. Status: the same without "Nuovo Ordine".
    enum class Mode { Insert, Browse, Status };
    // Browsing, choosing where the order line goes, choosing where the order moves.
    enum class Panel { Browse, InsertPoint, MoveTarget };

    ProductionPlanForm(const PlanResource& plan, Mode mode, QWidget* parent = nullptr);

    // ---- what other forms and the menu open ----
    // Opens the plan to put the order line in; true when it was.
    static bool InsertOrderInPlan(const records::TFLINEERecord& line, const PendingOrderLine& order,
                                  QWidget* parent = nullptr);
    static void ShowLinePlan(const records::TFLINEERecord& line, QWidget* parent = nullptr);
    static void ShowPlanStatus(const records::TFLINEERecord& line, QWidget* parent = nullptr);
    static void ShowMachinePlan(const QString& machine, QWidget* parent = nullptr);
    // The status of the assembly line or work centre of that code.
    static void ShowLinePlanStatus(const QString& code, QWidget* parent = nullptr);
    // "In produ&Z." of the order lists: the kind of line the article is made on (a work centre
    // when some component of it has a work cycle, else an assembly line), the line or centre the
    // operator picks, and the order line put into its plan. True when it was.
    static bool SendToPlan(const PendingOrderLine& order, QWidget* parent = nullptr);

    // ---- what the buttons and the grid menu do (tests drive them) ----
    void newOrder();
    void startInsertion(const PendingOrderLine& order);
    void insertAbove();
    void insertBelow();
    void startMove();
    void moveAbove();
    void moveBelow();
    void cancelChoice();
    void deleteOrder();
    void deposit();
    void replan();
    void showNotes();
    // "Stampa &Foglio": the production sheet of a range of start dates; for a work centre, on
    // request, the load of its orders on every machine instead.
    void printPlan();
    // "&Dettagli": the machine rows of the current order of a work centre's plan.
    void showCentreOrder();

    Panel panel() const { return panel_; }
    const PlanHead& head() const { return head_; }
    Realignment realignment() const;
    void setRealignment(Realignment r);
    QMenu* gridMenu() const { return gridMenu_; }
    // Builds the grid menu as it pops up.
    void prepareGridMenu();
    // The colours of a grid cell: the row being moved; the requested date not before the planned
    // end (realigned plan); the priorities of a plan not realigned. nullopt: the grid's own.
    struct CellColours {
        QColor background;
        QColor text;
    };
    std::optional<CellColours> cellColours(const QModelIndex& index) const;
    // The current row's details in the browse panel.
    void showCurrent();

    // How "Nuovo Ordine" picks an open customer-order line (the order backlog), set where the
    // program is put together; unset, the command does nothing.
    static void setOrderLinePicker(std::function<std::optional<PendingOrderLine>(QWidget*)> picker);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void readHead();
    // The sheet and the centre-order view on a plan with orders, while browsing.
    void enableViews();
    // The confirmation of the pending order line: false when left.
    bool confirmPending(QWidget* parent);
    // The order put where it goes without asking (empty plan, or below its only row); nullopt
    // when the operator must point the place.
    std::optional<PlanChange> placeWithoutPoint();
    void readPlan();
    void reloadOn(const QString& tipOrdP, const QString& numOrdP);
    void setPanel(Panel p);
    void showRealigned();
    void finishInsertion(const PlanChange& change);
    void finishMove(const PlanChange& change);
    int currentPriority() const;
    bool onFirstRow() const;
    void insertAt(InsertPlace place, int at);
    void moveTo(bool above);

    PlanResource plan_;
    Mode mode_;
    Panel panel_ = Panel::Browse;
    PlanHead head_;
    PendingOrderLine pending_;
    int movingPriority_ = 0;
    QString movingKind_;
    QString movingNumber_;
    bool started_ = false;
    bool realigned_ = true;

    QLineEdit* lineEdit_;
    QLabel* realignedLabel_;
    QRadioButton* automaticRadio_;
    QRadioButton* manualRadio_;
    QStackedWidget* panels_;
    QLabel* browseInfo_;
    QLabel* moveInfo_;
    QLabel* insertInfo_;
    QMenu* gridMenu_;
    QAction* moveItem_;
    QAction* aboveItem_;
    QAction* belowItem_;
    QAction* cancelItem_;
    QAction* notesItem_;
};

} // namespace quarvo
