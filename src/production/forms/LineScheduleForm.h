#pragma once

// The line schedule ("FPRODUZ"): for one line, the open orders (assembly line) or the open
// requests (internal line) in start-date groups and priority order, with the coverage state
// of the schedule, the details and the tree of an order's requests, the recalculation of the
// coverage and the production sheet. Which commands it offers follows the line's type, the
// current row and the coverage semaphore.

#include "production/LineSchedule.h"
#include "production/ScheduleOrders.h"

#include <QDialog>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace quarvo {

class DataGrid;

// Line schedule form (TFSPRODUZ).
class LineScheduleForm : public QDialog {
    Q_OBJECT
public:
    explicit LineScheduleForm(QWidget* parent = nullptr);
    ~LineScheduleForm() override;

    // Finds the line among the selectors, reads it, selects it and shows the form modally with
    // its plan. False (after the message) when the line is not found or cannot be read.
    bool ShowLinePlan(const QString& lineCode);
    // Selects the selector item of `lineCode` (assembly lines first); false when none is.
    bool FindLineInSelectors(const QString& lineCode);
    // Reads the line; false when it cannot be read.
    bool ReadLine(const QString& lineCode);
    // Loads the plan of the current line (the selector's choice does it).
    void LoadPlan();
    // Loads it again, on the same row.
    void ReloadKeepPosition();
    // The coverage panel from the semaphore.
    void ShowDisponState();

    const std::optional<ScheduleLine>& line() const { return line_; }
    DataGrid* ordersGrid() const { return orders_; }
    DataGrid* groupsGrid() const { return groups_; }
    QDate currentGroupDate() const { return groupDate_; }
    // The current order row's value, or an invalid variant.
    QVariant currentValue(const QString& column) const;

    // Which commands are offered now (tests and the buttons read the same).
    ScheduleCommands commands() const { return commands_; }

    // The form's request views from the current row (double click on "Dettagli"/"Diagramma").
    void showCurrentDetails();
    void showCurrentTree();
    // "Stampa Foglio Prod.": asks the days and previews the sheet.
    void printSheet();
    // "Ricalcola (F10)".
    void recalculate();

    // ---- the order commands ----
    // The open customer-order lines, narrowed by customer or article (empty: all), picked for a
    // new order; set where the program is put together (the backlog is an orders' form).
    using OrderLinePicker = std::function<std::optional<ScheduleOrderLine>(
        const QString& customer, const QString& customerName, const QString& article,
        const QString& articleDescription, QWidget* parent)>;
    static void setOrderLinePicker(OrderLinePicker picker);
    enum class NewOrderPick { All, ByCustomer, ByArticle };
    // "Nuovo ordine": "Seleziona da tutti", "Seleziona per cliente", "Seleziona per articolo".
    void newOrder(NewOrderPick pick);
    // "Sposta ordine", then "Inserisci Sopra" / "Inserisci Sotto" on the target row, or "Annulla".
    void startMove();
    void moveHere(MovePlace place);
    void cancelMove();
    bool moving() const { return moving_.has_value(); }
    void planCurrent();
    void suspendCurrent();
    void deleteOrCloseCurrent();
    void replan();
    // "Versa produzione" (the current row) and "Versamento da commessa (F9)".
    void depositCurrent();
    void depositFromJobOrders();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillSelectors();
    void chooseFromSelector(QComboBox* selector, QComboBox* other, const QString& failureText);
    void closeGrids();
    void orderRowChanged();
    void groupRowChanged();
    void setGroupDate(const QDate& d);
    void updateCommands();
    void showRowHeader();
    std::optional<ScheduleRowPlace> currentPlace() const;
    void endMove();
    // After a command: its error, or the plan reloaded on `r.orderId`.
    void commandDone(const ScheduleCommandResult& r);
    void orderCellActivated(const QModelIndex& index);
    QAction* command(const char* name, const QString& caption, const QKeySequence& key = QKeySequence());

    std::optional<ScheduleLine> line_;
    QDate groupDate_;
    bool quietOrders_ = false;
    bool quietGroups_ = false;
    int semaphore_ = 1;
    ScheduleCommands commands_;
    std::optional<ScheduleRowPlace> moving_;

    QComboBox* assemblySelector_;
    QComboBox* internalSelector_;
    QLineEdit* lineBox_;
    QCheckBox* coverageCheck_;
    DataGrid* groups_;
    DataGrid* orders_;
    QFrame* coverageColour_;
    QLabel* coverageText_;
    QLabel* headerArticle_;
    QLabel* headerCustomer_;
    QLabel* headerOrder_;
    QLabel* headerProduction_;
    QLabel* statusLabel_;
    QMenu* popup_;
    QWidget* movePanel_;
    QLabel* movePrioLabel_;
    QAction* moveAboveEntry_;
    QAction* moveBelowEntry_;
    QAction* cancelMoveEntry_;

    QAction* newOrderAction_;
    QAction* refreshAction_;
    QAction* depositAction_;
    QAction* printAction_;
    QAction* planAction_;
    QAction* suspendAction_;
    QAction* deleteCloseAction_;
    QAction* replanAction_;
    QAction* moveAction_;
    QAction* recalcAction_;
    QAction* depositFromJobAction_;
    QAction* assignLineAction_;
};

// The menu road (Produzione > Piani di produzione > "Per linea montaggio"): the lines list in
// select mode, and the schedule of each line chosen, until the list is left without a choice.
void ShowLineSchedules(QWidget* parent = nullptr);

} // namespace quarvo
