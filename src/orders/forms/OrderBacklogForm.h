#pragma once

// "Ordini inevasi" (TFNONEVASI): the open lines of customer orders, narrowed by article,
// customer, ticked order types and a range of delivery dates, with their figures; a line's
// quantity and delivery date changed, the line settled by force, marked as reminded, its notes
// read, the list printed; with the production switch, quantity produced by internal production
// orders assigned to a line, and, once the production forms are there, a line's production
// looked at and a line sent to a production line's plan. The production plan and the line
// schedule also open it to pick one order line.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/util/DateHelpers.h"
#include "orders/OrderBacklog.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace quarvo {

class DataGrid;
class DataModule;

// The order line the backlog hands on (to a plan, or picked by a production form).
struct BacklogOrderLine {
    QString tipo;
    QString cliFor;
    QString number;
    QDate date = BlankDate();
    QDate delivery = BlankDate();
    int line = 0;
    QString article;
    QString typeDescription;
    QString customerName;
    QString articleDescription;
    QString customerReference;
    Decimal toProduce;
    // How the list that hands the line on counts what is left to produce: the plan that takes it
    // checks the quantity again by the same rule.
    ToProduceRule rule = BacklogToProduceRule;
};

class OrderBacklogForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Browse, PickForPlan, PickForSchedule };

    // What the backlog opens in production, set where the program is put together; a hook left
    // empty keeps its button disabled.
    struct ProductionHooks {
        // "Sit.&Prod.": the chosen production line's plan, shown for viewing.
        std::function<void(const QString& lineCode, QWidget* parent)> showPlanStatus;
        // "In produ&Z.": the line of production chosen for the article, and the order line put
        // into its plan; true when it was.
        std::function<bool(const BacklogOrderLine& line, QWidget* parent)> sendToPlan;
    };
    static void setProductionHooks(ProductionHooks hooks);
    static ProductionHooks& productionHooks();
    // "Sit.&Prod." of an order line: the production lines whose plans hold it, the plan of the one
    // picked shown by the hook (which must be set); a line only in the line schedule is told where
    // it is there. False, after the message, when they cannot be read.
    static bool PickPlanStatus(DataModule& dm, const OrderLineKey& key, QWidget* parent);
    // "In produ&Z." of an order line: what is left to produce by the list's rule read again, the
    // line refused when nothing is (naming where it is in production), else handed to the hook
    // with that quantity. False when it was not handed on.
    static bool SendLineToProduction(DataModule& dm, BacklogOrderLine line, QWidget* parent);

    explicit OrderBacklogForm(DataModule& dm, QWidget* parent = nullptr);

    ~OrderBacklogForm() override;

    // Shows the backlog modally (empty codes: every article, every customer).
    void BrowseOpenLines(const QString& kind, const QString& article, const QString& articleDescription,
                         const QString& customer, const QString& customerName);
    // Picks one line for a production form: nullopt when closed without choice.
    std::optional<BacklogOrderLine> PickOrderLine(Mode mode, const QString& article,
                                                  const QString& articleDescription, const QString& customer,
                                                  const QString& customerName);

    // ---- what the buttons do (tests drive them) ----
    void reload();
    void tickAll();
    void tickNone();
    void toggleOrder();
    void computeAmount();
    void computeResidual();
    void modifyLine();
    void settleLine();
    void markReminded();
    void unmarkReminded();
    void showNotes();
    void print();
    void assignFromProduction();
    void productionStatus();
    void sendToProduction();
    void pick();

    DataGrid* grid() const { return grid_; }
    // The lines read so far (the list is read in chunks as it scrolls; the totals read it whole).
    const std::vector<db::Row>& lines() const;
    QListWidget* types() const { return types_; }
    const BacklogFilter& filter() const { return filter_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void open(Mode mode, const QString& kind, const QString& article, const QString& articleDescription,
              const QString& customer, const QString& customerName);
    void loadTypes();
    void rangeChanged();
    void clearList();
    // Reads the rest of the list; false (the cause shown) when the read broke.
    bool readWholeList();
    void reloadAt(const std::optional<OrderLineKey>& key);
    const db::Row* current() const;
    std::optional<OrderLineKey> currentKey() const;
    BacklogOrderLine orderLineOf(const db::Row& r) const;
    void showCurrent();
    void showPopup(const QPoint& pos);
    void applyModeAndSwitch();
    // "Sit.&Prod." on a line with something in production only.
    void enableStatus();
    bool customerKind() const;

    DataModule& dm_;
    Mode mode_ = Mode::Browse;
    QString articleDescription_;
    QString customerName_;
    BacklogFilter filter_;
    std::optional<BacklogOrderLine> picked_;
    bool listOpen_ = false;
    bool filling_ = false;

    QLabel* articleLabel_;
    QLabel* customerLabel_;
    QListWidget* types_;
    QPushButton* allButton_;
    QPushButton* noneButton_;
    QDateEdit* fromEdit_;
    QDateEdit* toEdit_;
    QPushButton* reloadButton_;
    QLineEdit* amountEdit_;
    QLineEdit* residualEdit_;
    QPushButton* amountButton_;
    QPushButton* residualButton_;
    QPushButton* orderButton_;
    DataGrid* grid_;
    QLabel* detailLabel_;
    QLabel* productionHeading_;
    QPushButton* assignButton_;
    QPushButton* modifyButton_;
    QPushButton* settleButton_;
    QPushButton* printButton_;
    QPushButton* statusButton_;
    QPushButton* toProductionButton_;
    QPushButton* selectButton_;
    QPushButton* unloadButton_;
    QPushButton* cancelButton_;
    QMenu* popup_;
};

} // namespace quarvo
