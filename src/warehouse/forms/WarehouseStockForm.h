#pragma once

// Stock per warehouse (TFGiacxMag), "Giacenze  Articolo  per Magazzino": the selection page
// (plant, warehouse type, ticked warehouses, article types, class, range, description and the
// options) and the list page with the balances compared with their minimum stock; on the list,
// zero balances from the article master, one article added, a balance adjusted through an
// adjustment movement, a balance row deleted; the list printed.

#include "app/framework/forms/lookup/LookupForm.h"
#include "warehouse/WarehouseStock.h"

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace quarvo {

class DataGrid;
class LookupField;

class WarehouseStockForm : public QDialog {
    Q_OBJECT
public:
    explicit WarehouseStockForm(QWidget* parent = nullptr);
    ~WarehouseStockForm() override;

    // The product classes and a class's subclasses to pick from (the articles' lists), set by
    // the program; F2 and "..." open nothing while they are unset.
    using ClassPicker = std::function<std::optional<LookupChoice>(QWidget* parent)>;
    using SubclassPicker =
        std::function<std::optional<LookupChoice>(const QString& classCode, QWidget* parent)>;
    static void setClassPickers(ClassPicker classes, SubclassPicker subclasses);

    // Opened on one warehouse (the warehouse list's "Giacenze"): only it ticked, every article
    // type chosen, the list loaded at once.
    void presetWarehouse(const QString& code, const QString& description, const QString& type,
                         const QString& plant);

    // The selection as the page shows it.
    WarehouseStockSelection selection() const;
    // "&Visualizza": true when the list was loaded.
    bool showList();
    bool listOpen() const;
    // "S&Tampa": the loaded list printed (grouped or per warehouse); false when nothing was.
    bool printList();
    DataGrid* grid() const { return stockGrid; }

    // The list's actions.
    void addFromMaster();
    void addArticle();
    void adjustBalance();
    void deleteBalance();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillWarehouses();
    void closeList();
    void listActionsEnabled();
    bool checkAddPreconditions();
    void reloadAt(const QString& article, const QString& warehouse, const QString& type,
                  bool firstOfWarehouse);
    void pickArticle(QLineEdit* code, QLabel* description, bool clearOnCancel);
    void describeArticle(QLineEdit* code, QLabel* description);

    bool filling_ = false;
    bool addWarningDue_ = true;
    QString presetCode_;

    QTabWidget* pages;
    QComboBox* plantCombo;
    QComboBox* typeCombo;
    QLabel* warehouseTypeLabel;
    QListWidget* warehouseList;
    QListWidget* articleTypeList;
    LookupField* classField;
    LookupField* subClassField;
    QLineEdit* descriptionEdit;
    QLineEdit* fromEdit;
    QLabel* fromDescription;
    QLineEdit* toEdit;
    QLabel* toDescription;
    QPushButton* clearButton;
    QRadioButton* underMinimumRadio;
    QRadioButton* allRadio;
    QRadioButton* groupedRadio;
    QRadioButton* perWarehouseRadio;
    QRadioButton* positiveRadio;
    QRadioButton* notPositiveRadio;
    QRadioButton* anyLevelRadio;
    QRadioButton* previewRadio;
    QRadioButton* directRadio;
    QPushButton* showButton;

    DataGrid* stockGrid;
    QLabel* warehouseDescriptionLabel;
    QPushButton* fromMasterButton;
    QPushButton* addArticleButton;
    QPushButton* adjustButton;
    QPushButton* deleteButton;
    QPushButton* printButton;
    QPushButton* closeButton;
};

// Magazzino > Giacenze > Per Magazzino.
void ShowGiacenzePerMagazzino(QWidget* parent = nullptr);
// The stock of one warehouse (the warehouse list's "Giacenze").
void ShowGiacenzeMagazzinoPreset(const QString& code, const QString& description, const QString& type,
                                 const QString& plant, QWidget* parent = nullptr);

} // namespace quarvo
