#pragma once

// The stock movements of one article (TFSHOWMOVI), "Movimenti di magazzino": in a period or
// since the last inventory, of one warehouse or all, of customer or supplier documents or all,
// with the running balance of the chosen warehouse (the main one when all are shown), the
// available stock per warehouse, an adjustment movement, and the change and deletion of one
// movement. Its twin (TFSHOWMOVIXARTF), "Movimenti di magazzino (per gli articoli forniti da
// ...)", lists the movements of every article a supplier provides, each article with its own
// balance, and shows the stock of the article of the row in focus.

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
    enum class Scope { Article, SupplierArticles };

    explicit MovementView(QWidget* parent = nullptr);

    ~MovementView() override;
    MovementView(Scope scope, QWidget* parent);

    // Sets the article, the kind ("C", "F", else all), the party and the start date; "A" is today.
    void setMovements(const QString& article, const QString& description, QChar kind, const QString& party,
                      const QString& partyName, const QDate& from);
    // "&Visualizza": true when the list was read.
    bool showList();
    // The supplier view: the supplier, and the article (optional, shown only) and start date.
    void setSupplierMovements(const QString& supplier, const QString& supplierName, const QString& article,
                              const QString& description, const QDate& from);
    // "&Stampa": the report of the list's selection in the preview; false when nothing was shown.
    bool printList();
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
    void build();
    void closeList();
    void refreshStock(const QString& article);
    void rowChanged();
    void addWarehouse(const QString& code);

    Scope scope_ = Scope::Article;
    QString article_;
    QString articleDescription_;
    QString partyName_;
    QString stockArticle_; // the article of the stock panel
    QChar kind_ = QLatin1Char('A');
    QString party_;
    std::optional<LastInventory> inventory_;
    bool filling_ = false;

    QLabel* articleCaption;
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
    QPushButton* printButton;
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
// "Per gli articoli forniti da ...": pick a supplier, show the movements of its articles from the
// first day of the month, again until a pick is cancelled.
void ShowMovimentiArticoliFornitore(QWidget* parent = nullptr);

} // namespace quarvo
