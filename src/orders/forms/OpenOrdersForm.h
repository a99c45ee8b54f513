#pragma once

// "Ordini Aperti " (TFORDAPERTI): the customer orders of open types not yet closed, above, and
// the open lines of the current one, below. Lines are added through the line editor, changed,
// deleted or settled, and the order is closed once no line is left open; with the production
// switch, a line's production is looked at and a line sent to a production line's plan (once
// the production forms are there).

#include "app/db/Row.h"
#include "orders/OpenOrders.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace quarvo {

class DataGrid;
class DataModule;

class OpenOrdersForm : public QDialog {
    Q_OBJECT
public:
    explicit OpenOrdersForm(DataModule& dm, QWidget* parent = nullptr);
    ~OpenOrdersForm() override;

    // Shows the open orders modally; the customer, when given, narrows the orders. The article
    // is kept for the heading only.
    void BrowseOrdiniAperti(const QString& kind, const QString& article, const QString& articleDescription,
                            const QString& customer, const QString& customerName);

    // "Ordini produzione interna " (TFORDPRODINT): the same list of the internal production orders
    // ("MIX") alone, whose lines in production refuse deletion and settling, whose quantity is
    // never lowered below what is produced, and whose change and closing are written together.
    void ShowInternalOrders(const QString& customer, const QString& customerName);
    bool internalOrders() const { return internal_; }

    // ---- what the buttons do (tests drive them) ----
    void loadOrders();
    void newLines();
    void modifyLine();
    void deleteLine();
    void settleLine();
    void closeOrder();
    void productionStatus();
    void sendToProduction();

    DataGrid* ordersGrid() const { return orders_; }
    DataGrid* linesGrid() const { return lines_; }
    const std::vector<db::Row>& lineRows() const { return lineRows_; }

private:
    void loadLines();
    // Reads both lists again and returns to the head and, when given, the line.
    void reloadAt(const std::optional<OpenOrderHead>& head, int line = 0, bool reportMissingLine = false);
    std::optional<OpenOrderHead> currentHead() const;
    const db::Row* currentLine() const;
    std::optional<OrderLineKey> currentLineKey() const;
    void showLine();
    void applySwitch();
    // "Sit.&Prod." on a line with something in production only.
    void enableStatus();

    DataModule& dm_;
    QString kind_ = QStringLiteral("C");
    bool internal_ = false;
    QString customer_;
    std::vector<db::Row> orderRows_;
    std::vector<db::Row> lineRows_;

    QLabel* customerLabel_;
    DataGrid* orders_;
    DataGrid* lines_;
    QLabel* orderHeading_;
    QLabel* productionHeading_;
    QLabel* lineLabel_;
    QPushButton* newButton_;
    QPushButton* modifyButton_;
    QPushButton* deleteButton_;
    QPushButton* settleButton_;
    QPushButton* statusButton_;
    QPushButton* toProductionButton_;
    QPushButton* unloadButton_;
    QPushButton* exitButton_;
    QPushButton* closeOrderButton_;
};

} // namespace quarvo
