#pragma once

// The stock movements of one article (TFSHOWMOVI), "Movimenti di magazzino": in a period or
// since the last inventory, of one warehouse or all, of customer or supplier documents or all,
// with the running balance of the chosen warehouse (the main one when all are shown), the
// available stock per warehouse, an adjustment movement, and the change and deletion of one
// movement.

#include "warehouse/StockMovements.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quarvo {

class DataGrid;

class MovementView : public QDialog {
    Q_OBJECT
public:
    explicit MovementView(QWidget* parent = nullptr);

    // Sets the article, the kind ("C", "F", else all), the party and the start date; "A" is today.
    void setMovements(const QString& article, const QString& description, QChar kind, const QString& party,
                      const QString& partyName, const QDate& from);
    // "&Visualizza": true when the list was read.
    bool showList();
    MovementSelection selection() const;
    DataGrid* grid() const { return movementGrid; }
    DataGrid* stockGrid() const { return stockGrid_; }

    void adjust();
    void modifyMovement();
    void deleteMovement();

    // The party pickers of the partners' subsystem (code and name), set at start-up.
    using PartyPicker = std::function<std::optional<std::pair<QString, QString>>(QWidget*)>;
    static void setPartyPickers(PartyPicker customers, PartyPicker suppliers);
    static const PartyPicker& customerPicker();
    static const PartyPicker& supplierPicker();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void closeList();
    void refreshStock();
    void rowChanged();
    void addWarehouse(const QString& code);

    QString article_;
    QChar kind_ = QLatin1Char('A');
    QString party_;
    std::optional<LastInventory> inventory_;
    bool filling_ = false;

    QLabel* articleLabel;
    QLabel* kindLabel;
    QLabel* partyCaption;
    QLabel* partyLabel;
    QComboBox* warehouseCombo;
    QDateEdit* fromEdit;
    QDateEdit* toEdit;
    QLabel* inventoryLabel;
    QRadioButton* periodRadio;
    QRadioButton* inventoryRadio;
    QPushButton* showButton;
    DataGrid* movementGrid;
    QLabel* rowTypeLabel;
    QLabel* rowPartyCaption;
    QLabel* rowPartyLabel;
    QLabel* rowDateLabel;
    QPushButton* modifyButton;
    QPushButton* deleteButton;
    DataGrid* stockGrid_;
    QLabel* totalLabel;
    QPushButton* adjustButton;
};

// The menu's commands: pick an article (and, with `pickParty`, the customer or supplier of the
// kind), show its movements from the first day of the year, again until a pick is cancelled.
void ShowMovimentiArticolo(QChar kind, bool pickParty, QWidget* parent = nullptr);

} // namespace quarvo
