/*
 * Lets the user select warehouses, article types and filters on one page and lists the matching
 * stock balances on a second, where they can be added, adjusted, deleted or printed. selection()
 * gathers the controls into one structure, showList turns it into a query and opens the grid, and
 * most changes to the controls go through closeList so that old rows do not stay beside a new
 * selection. While code fills the controls, filling_ mutes the handlers that would close or refill
 * the lists. The commands that change balances reopen the list afterwards, and those tied to one
 * balance look for their row again through reloadAt.
 */
#include "warehouse/forms/WarehouseStockForm.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/dialogs/QuantityDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "articles/ProductClasses.h"
#include "warehouse/StockPosting.h"
#include "warehouse/WarehouseStockPrint.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace quarvo {

namespace {

// Names read from the loaded rows. Article, warehouse and type together identify a balance, so the
// query has to return SA_TIPOMAG although the grid has no column for it.
const QString ArticleCol = QStringLiteral("SA_CODICE_ART");
const QString WarehouseCol = QStringLiteral("SA_CODICE_MAG");
const QString TypeCol = QStringLiteral("SA_TIPOMAG");
const QString QtyCol = QStringLiteral("SA_QTA_GIAC");
const QString LostRow = QStringLiteral("Errore di RIposizionamento 001");

// An unlisted letter gives an empty word; the "T" choice has none, and fillWarehouses blanks the
// label for it.
QString typeWord(const QString& type) {
    if (type == QLatin1String("I")) return QStringLiteral("INTERNO");
    if (type == QLatin1String("F")) return QStringLiteral("FORNITORE");
    if (type == QLatin1String("C")) return QStringLiteral("CLIENTE");
    return {};
}

// Browse callbacks shared by all instances of the form. Either may be empty, so it is tested
// before it is called.
struct ClassPickers {
    WarehouseStockForm::ClassPicker classes;
    WarehouseStockForm::SubclassPicker subclasses;
};
// The static is built on the first call, so setting the pickers does not depend on the
// initialisation order of other files.
ClassPickers& classPickers() {
    static ClassPickers pickers;
    return pickers;
}

// The group is what makes the buttons exclude one another, so buttons of separate choices need
// separate groups.
QRadioButton* radio(QWidget* parent, const char* name, const QString& text, QButtonGroup* group) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    group->addButton(r);
    return r;
}

} // namespace

void WarehouseStockForm::setClassPickers(ClassPicker classes, SubclassPicker subclasses) {
    classPickers() = {std::move(classes), std::move(subclasses)};
}

// Only builds and wires the controls. Plants, warehouses and article types are filled by
// showEvent, or in part by presetWarehouse before it.
WarehouseStockForm::WarehouseStockForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFGiacxMag"));
    setWindowTitle(QStringLiteral("Giacenze  Articolo  per Magazzino"));
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));

    // ---- selection page ----
    auto* params = new QWidget(pages);
    params->setObjectName(QStringLiteral("parametersPage"));
    auto* grid = new QGridLayout(params);
    plantCombo = new QComboBox(params);
    plantCombo->setObjectName(QStringLiteral("plantCombo"));
    typeCombo = new QComboBox(params);
    typeCombo->setObjectName(QStringLiteral("typeCombo"));
    // The letter before "=" is data: selection() and fillWarehouses take the first character, and
    // presetWarehouse compares the part before "=". Adding the items here moves the index from -1
    // to 0, which triggers nothing because the signal is connected further down.
    typeCombo->addItems({QStringLiteral("I=MAG.INTERNI"), QStringLiteral("F=MAG.FORNITORI"),
                         QStringLiteral("C=MAG.CLIENTI"), QStringLiteral("T=TUTTI")});
    warehouseTypeLabel = new QLabel(params);
    warehouseTypeLabel->setObjectName(QStringLiteral("warehouseTypeLabel"));
    grid->addWidget(new QLabel(QStringLiteral("Stabilimento "), params), 0, 0);
    grid->addWidget(plantCombo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tipo Mag."), params), 1, 0);
    grid->addWidget(typeCombo, 1, 1);

    auto* warehouses = new QGroupBox(QStringLiteral("MAGAZZINI"), params);
    auto* wl = new QVBoxLayout(warehouses);
    warehouseList = new QListWidget(warehouses);
    warehouseList->setObjectName(QStringLiteral("warehouseList"));
    wl->addWidget(warehouseList);
    auto* wb = new QHBoxLayout;
    QPushButton* tickAll =
        AddBarButton(warehouses, wb, QStringLiteral("tickAllButton"), QStringLiteral("S&Eleziona Tutti "));
    QPushButton* untickAll =
        AddBarButton(warehouses, wb, QStringLiteral("untickAllButton"), QStringLiteral("Desele&Ziona tutti"));
    wl->addLayout(wb);
    wl->addWidget(warehouseTypeLabel);
    grid->addWidget(warehouses, 2, 0, 1, 2);

    auto* types = new QGroupBox(QStringLiteral("TIPOLOGIE  ARTICOLO"), params);
    auto* tl = new QVBoxLayout(types);
    articleTypeList = new QListWidget(types);
    articleTypeList->setObjectName(QStringLiteral("articleTypeList"));
    tl->addWidget(articleTypeList);
    auto* tb = new QHBoxLayout;
    QPushButton* typesAll =
        AddBarButton(types, tb, QStringLiteral("typesAllButton"), QStringLiteral("&Seleziona Tutti "));
    QPushButton* typesNone =
        AddBarButton(types, tb, QStringLiteral("typesNoneButton"), QStringLiteral("&Deseleziona tutti"));
    tl->addLayout(tb);
    grid->addWidget(types, 0, 2, 3, 1);

    auto* filters = new QGroupBox(QStringLiteral("Filtra per  ARTICOLO e DESCRIZIONE"), params);
    auto* fl = new QGridLayout(filters);
    classField = new LookupField(filters);
    classField->setObjectNames(QStringLiteral("classEdit"), QStringLiteral("classButton"),
                               QStringLiteral("classDescription"));
    classField->codeEdit()->setMaxLength(5);
    ForceUpperCase(classField->codeEdit());
    // The callback is fetched when the button is pressed, so one installed after the form was
    // built is still used. Without one, nothing is chosen.
    classField->setPicker([this]() -> std::optional<LookupChoice> {
        if (!classPickers().classes) return std::nullopt;
        return classPickers().classes(this);
    });
    classField->setDescriber([](const QString& code) {
        const auto c = GetClasse(*DataModule::instance(), code);
        return c ? c->Descrizione.trimmed() : QString();
    });
    subClassField = new LookupField(filters);
    subClassField->setObjectNames(QStringLiteral("subClassEdit"), QStringLiteral("subClassButton"),
                                  QStringLiteral("subClassDescription"));
    subClassField->codeEdit()->setMaxLength(20);
    ForceUpperCase(subClassField->codeEdit());
    // A subclass is looked up within its class, so the class code is read at the moment of the
    // request, and an empty one sends the user back to that field.
    subClassField->setPicker([this]() -> std::optional<LookupChoice> {
        const QString classCode = classField->codeEdit()->text().trimmed();
        if (classCode.isEmpty()) {
            Messages::warning(QStringLiteral("Classe Prodotto richiesta"));
            classField->codeEdit()->setFocus();
            return std::nullopt;
        }
        if (!classPickers().subclasses) return std::nullopt;
        return classPickers().subclasses(classCode, this);
    });
    // Needs both codes, the class as it stands now and the subclass passed in; an unknown pair
    // gives an empty description.
    subClassField->setDescriber([this](const QString& code) {
        const auto s =
            GetSottoClasse(*DataModule::instance(), classField->codeEdit()->text().trimmed(), code);
        return s ? s->Descrizione.trimmed() : QString();
    });
    descriptionEdit = NewUpperCaseEdit(filters, QStringLiteral("descriptionEdit"), 80, false);
    fromEdit = NewUpperCaseEdit(filters, QStringLiteral("fromEdit"), 26, false);
    toEdit = NewUpperCaseEdit(filters, QStringLiteral("toEdit"), 26, false);
    fromDescription = new QLabel(filters);
    fromDescription->setObjectName(QStringLiteral("fromDescription"));
    toDescription = new QLabel(filters);
    toDescription->setObjectName(QStringLiteral("toDescription"));
    QPushButton* fromPick = NewBarButton(filters, QStringLiteral("fromPickButton"), QStringLiteral("..."));
    QPushButton* toPick = NewBarButton(filters, QStringLiteral("toPickButton"), QStringLiteral("..."));
    clearButton = NewBarButton(filters, QStringLiteral("clearButton"), QStringLiteral("&Clear"));
    fl->addWidget(new QLabel(QStringLiteral("Classe Prod."), filters), 0, 0);
    fl->addWidget(classField, 0, 1);
    fl->addWidget(new QLabel(QStringLiteral("Sotto Classe"), filters), 0, 2);
    fl->addWidget(subClassField, 0, 3);
    fl->addWidget(new QLabel(QStringLiteral("La descrizione dell'articolo inizia per ...."), filters), 1, 0);
    fl->addWidget(descriptionEdit, 1, 1, 1, 3);
    fl->addWidget(new QLabel(QStringLiteral("Da Articolo "), filters), 2, 0);
    fl->addWidget(fromEdit, 2, 1);
    fl->addWidget(fromPick, 2, 2);
    fl->addWidget(fromDescription, 2, 3);
    fl->addWidget(new QLabel(QStringLiteral("Ad Articolo "), filters), 3, 0);
    fl->addWidget(toEdit, 3, 1);
    fl->addWidget(toPick, 3, 2);
    fl->addWidget(toDescription, 3, 3);
    fl->addWidget(clearButton, 4, 3);
    grid->addWidget(filters, 3, 0, 1, 3);

    auto* options = new QHBoxLayout;
    // Builds one framed set of exclusive buttons per call. The radio members are passed by address
    // because they are assigned in here, and the group is returned so that its clicks can be
    // connected below.
    auto optionBox =
        [params,
         options](std::initializer_list<std::pair<QRadioButton**, std::pair<const char*, QString>>> rs) {
            auto* box = new QGroupBox(params);
            auto* l = new QVBoxLayout(box);
            auto* group = new QButtonGroup(box);
            for (const auto& [target, button] : rs) {
                *target = radio(box, button.first, button.second, group);
                l->addWidget(*target);
            }
            options->addWidget(box);
            return group;
        };
    QButtonGroup* g1 =
        optionBox({{&underMinimumRadio, {"underMinimumRadio", QStringLiteral("Solo Articoli Sottoscorta")}},
                   {&allRadio, {"allRadio", QStringLiteral("Tutti")}}});
    QButtonGroup* g2 =
        optionBox({{&groupedRadio, {"groupedRadio", QStringLiteral("Raggruppate")}},
                   {&perWarehouseRadio, {"perWarehouseRadio", QStringLiteral("Per Magazzino")}}});
    QButtonGroup* g3 =
        optionBox({{&positiveRadio, {"positiveRadio", QStringLiteral("Solo  Giacenze > 0 ")}},
                   {&notPositiveRadio, {"notPositiveRadio", QStringLiteral("Solo Giacenze <= 0 ")}},
                   {&anyLevelRadio, {"anyLevelRadio", QStringLiteral("Qualsiasi Giacenza")}}});
    // The print's output: the preview, or straight to the printer.
    optionBox({{&previewRadio, {"previewRadio", QStringLiteral("Grafica (Anteprima)")}},
               {&directRadio, {"directRadio", QStringLiteral("Grafica (Diretta)")}}});
    grid->addLayout(options, 4, 0, 1, 3);
    auto* pb = new QHBoxLayout;
    pb->addStretch();
    showButton = AddBarButton(params, pb, QStringLiteral("showButton"), QStringLiteral("&Visualizza"));
    grid->addLayout(pb, 5, 0, 1, 3);
    pages->addTab(params, QStringLiteral("&Parametri visualizzazione/stampa"));

    // ---- list page ----
    auto* listPage = new QWidget(pages);
    listPage->setObjectName(QStringLiteral("listPage"));
    auto* ll = new QVBoxLayout(listPage);
    stockGrid = new DataGrid(listPage);
    stockGrid->setObjectName(QStringLiteral("stockGrid"));
    stockGrid->setColumns(
        {{WarehouseCol, QStringLiteral("Cod.Mag."), 100},
         {ArticleCol, QStringLiteral("Cod.Art."), 150},
         {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 280},
         {QStringLiteral("PRODUZ_PROPRIA"), QStringLiteral("Tipo Art."), 60},
         {QtyCol, QStringLiteral("Qta Giac."), 90, ColFormat::Decimal, 2},
         {QStringLiteral("MINSCORTA"), QStringLiteral("Min.Scorta"), 90, ColFormat::Decimal, 2},
         {QStringLiteral("UMTEC"), QStringLiteral("UM.Tec."), 60},
         {QStringLiteral("SCOPERTO"), QStringLiteral("Scoperto"), 90, ColFormat::Decimal, 2}});
    ll->addWidget(stockGrid, 1);
    warehouseDescriptionLabel = new QLabel(listPage);
    warehouseDescriptionLabel->setObjectName(QStringLiteral("warehouseDescriptionLabel"));
    ll->addWidget(warehouseDescriptionLabel);
    auto* lb = new QHBoxLayout;
    fromMasterButton = AddBarButton(listPage, lb, QStringLiteral("fromMasterButton"),
                                    QStringLiteral("Aggiorna &Da Anagrafica"));
    addArticleButton =
        AddBarButton(listPage, lb, QStringLiteral("addArticleButton"), QStringLiteral("&Aggiungi Articolo"));
    adjustButton =
        AddBarButton(listPage, lb, QStringLiteral("adjustButton"), QStringLiteral("&Rettifica giacenza"));
    deleteButton = AddBarButton(listPage, lb, QStringLiteral("deleteBalanceButton"),
                                QStringLiteral("Elimina magazzino\r\nper articolo"));
    lb->addStretch();
    printButton = AddBarButton(listPage, lb, QStringLiteral("printButton"), QStringLiteral("S&Tampa"));
    closeButton = AddBarButton(listPage, lb, QStringLiteral("closeButton"), QStringLiteral("&Chiudi"));
    ll->addLayout(lb);
    pages->addTab(listPage, QStringLiteral("Giacen&ze"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    resize(1100, 700);

    // Filling a combo from code also fires this signal, which is why fillWarehouses returns at
    // once while filling_ is set.
    connect(plantCombo, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { fillWarehouses(); }); });
    connect(typeCombo, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { fillWarehouses(); }); });
    // itemChanged fires for each item whose state really changes, so ticking three unticked
    // warehouses runs closeList three times.
    connect(tickAll, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < warehouseList->count(); ++i)
            warehouseList->item(i)->setCheckState(Qt::Checked);
    });
    connect(untickAll, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < warehouseList->count(); ++i)
            warehouseList->item(i)->setCheckState(Qt::Unchecked);
    });
    connect(typesAll, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < articleTypeList->count(); ++i)
            articleTypeList->item(i)->setCheckState(Qt::Checked);
    });
    connect(typesNone, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < articleTypeList->count(); ++i)
            articleTypeList->item(i)->setCheckState(Qt::Unchecked);
    });
    // Every change of the selection but the article types closes the list.
    connect(warehouseList, &QListWidget::itemChanged, this, [this] {
        if (!filling_) closeList();
    });
    // A tick here keeps the rows open and only makes the show button usable again, so the new
    // types count from the next showList.
    connect(articleTypeList, &QListWidget::itemChanged, this, [this] { showButton->setEnabled(true); });
    // textEdited reports typing but not setText or clear, so code that changes these fields has to
    // call closeList itself.
    for (QLineEdit* e : {descriptionEdit, fromEdit, toEdit})
        connect(e, &QLineEdit::textEdited, this, [this] { closeList(); });
    // A class or subclass typed shows its description as it changes; a chosen one closes the list too.
    for (LookupField* f : {classField, subClassField}) {
        connect(f->codeEdit(), &QLineEdit::textEdited, this, [this, f] {
            closeList();
            f->refreshDescription();
        });
        connect(f, &LookupField::chosen, this, [this] { closeList(); });
    }
    // buttonClicked comes from the user and not from setChecked, so the defaults set in showEvent
    // do not pass through here. The output choice is left out because it does not affect the
    // query.
    for (QButtonGroup* g : {g1, g2, g3})
        connect(g, &QButtonGroup::buttonClicked, this, [this] { closeList(); });
    connect(fromEdit, &QLineEdit::editingFinished, this,
            [this] { describeArticle(fromEdit, fromDescription); });
    connect(toEdit, &QLineEdit::editingFinished, this, [this] { describeArticle(toEdit, toDescription); });
    // The last argument is the difference between the two: cancelling the browse blanks the "from"
    // article but leaves the "to" article as it was.
    connect(fromPick, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { pickArticle(fromEdit, fromDescription, true); }); });
    connect(toPick, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { pickArticle(toEdit, toDescription, false); }); });
    // Empties the article range only; class, subclass and description filters stay. The explicit
    // closeList is needed because clear() does not emit textEdited.
    connect(clearButton, &QPushButton::clicked, this, [this] {
        for (QLineEdit* e : {fromEdit, toEdit})
            e->clear();
        fromDescription->clear();
        toDescription->clear();
        closeList();
    });
    connect(showButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { (void)showList(); }); });
    connect(fromMasterButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { addFromMaster(); }); });
    connect(addArticleButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { addArticle(); }); });
    connect(adjustButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { adjustBalance(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { deleteBalance(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(printButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { (void)printList(); }); });
    // Bound to the selection model the view has now. Setting another model on the view would
    // create a new one, and the label would stop following the cursor. TG_DESCR is read from the
    // record, as it is not among the grid's columns.
    connect(stockGrid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const db::Row* r = stockGrid->currentRecord();
        warehouseDescriptionLabel->setText(r ? r->text(QStringLiteral("TG_DESCR")).trimmed() : QString());
    });
    stockGrid->view()->installEventFilter(this);
}

// Puts the form in its starting state at each show made by the program. Spontaneous shows come
// from the window system, for example on restoring a minimised window, and must not wipe the
// user's selection.
void WarehouseStockForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // Arms the notice in addArticle, which is given once per show.
    addWarningDue_ = true;
    allRadio->setChecked(true);
    perWarehouseRadio->setChecked(true);
    anyLevelRadio->setChecked(true);
    previewRadio->setChecked(true);
    DataModule& dm = *DataModule::instance();
    filling_ = true;
    articleTypeList->clear();
    for (const ArticleType& t : ArticleTypes(dm)) {
        auto* item = new QListWidgetItem(t.code + QStringLiteral(" ") + t.description, articleTypeList);
        item->setData(Qt::UserRole, t.code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // With a preset warehouse the list opens at once and the selection page is hidden, so the
        // types have to be ticked here; otherwise the user starts from none.
        item->setCheckState(presetCode_.isEmpty() ? Qt::Unchecked : Qt::Checked);
    }
    if (presetCode_.isEmpty()) {
        plantCombo->clear();
        plantCombo->addItems(StockPlants(dm));
        plantCombo->setCurrentIndex(plantCombo->count() > 0 ? 0 : -1);
        typeCombo->setCurrentIndex(0);
        // Must be reset before the call, since fillWarehouses does nothing while the flag is set.
        // Plant and type were changed under the flag, so the warehouses are read once and not at
        // each change.
        filling_ = false;
        fillWarehouses();
        pages->setCurrentIndex(0);
        plantCombo->setFocus();
        return;
    }
    // The preset path leaves plant and type as presetWarehouse set them, ticks the warehouse
    // through fillWarehouses and goes straight to the list.
    filling_ = false;
    fillWarehouses();
    (void)showList();
}

// Has to run before the form is shown, because showEvent takes its path from presetCode_. The code
// must not be blank, as an empty presetCode_ means that there is no preset. It is upper-cased here
// for the comparison in fillWarehouses.
void WarehouseStockForm::presetWarehouse(const QString& code, const QString& description, const QString& type,
                                         const QString& plant) {
    presetCode_ = code.trimmed().toUpper();
    filling_ = true;
    plantCombo->clear();
    plantCombo->addItems(StockPlants(*DataModule::instance()));
    // The search ignores case; an unknown plant gives -1, which max turns into 0, the first plant.
    plantCombo->setCurrentIndex(std::max(0, plantCombo->findText(plant.trimmed(), Qt::MatchFixedString)));
    // The part before "=" is compared, so type " f " is trimmed, matches "F=MAG.FORNITORI" and
    // selects index 1. A type that matches nothing leaves the current entry.
    for (int i = 0; i < typeCombo->count(); ++i)
        if (typeCombo->itemText(i)
                .section(QLatin1Char('='), 0, 0)
                .compare(type.trimmed(), Qt::CaseInsensitive) == 0)
            typeCombo->setCurrentIndex(i);
    filling_ = false;
    const QString caption = QStringLiteral("Giacenze articolo per Magazzino: ") + description.trimmed();
    setWindowTitle(caption);
    stockGrid->setCaption(caption);
    pages->setTabVisible(0, false);
}

// Rereads the warehouses for the chosen plant and type and decides which start ticked.
void WarehouseStockForm::fillWarehouses() {
    if (filling_) return;
    // Comes before filling_ is set, because closeList also returns early under that flag.
    closeList();
    const QString type = typeCombo->currentText().left(1);
    warehouseTypeLabel->setText(
        type == QLatin1String("T") ? QString() : QStringLiteral("Descrizione magazzino ") + typeWord(type));
    // The items below are already in the list when their data and ticks are set, so each of these
    // steps emits itemChanged; the flag keeps that from closing the list every time.
    filling_ = true;
    warehouseList->clear();
    const std::vector<PlantWarehouse> found =
        WarehousesOfPlant(*DataModule::instance(), plantCombo->currentText(), type);
    // Decides the default ticks. With GF-CMP, GF-CMP2 and MAG1 the first two are ticked, as they
    // start with "GF-CMP". With only GF-CMP2 and MAG1 the exact code is absent, so both are
    // ticked. A preset code overrides this and ticks only its own matches.
    bool hasMain = false;
    for (const PlantWarehouse& w : found)
        hasMain = hasMain || w.code == QLatin1String("GF-CMP");
    for (const PlantWarehouse& w : found) {
        QString text = w.code + QLatin1Char('=') + w.description;
        if (type == QLatin1String("T")) text += QLatin1Char('#') + w.type;
        auto* item = new QListWidgetItem(text, warehouseList);
        // Code and type are stored beside the text so that selection() need not cut them out of a
        // caption whose description may itself contain "=" or "#".
        item->setData(Qt::UserRole, w.code);
        item->setData(Qt::UserRole + 1, w.type);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        bool ticked = true;
        if (!presetCode_.isEmpty())
            ticked = w.code.toUpper() == presetCode_;
        else if (hasMain)
            ticked = w.code.startsWith(QLatin1String("GF-CMP"));
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

// Takes a fresh snapshot of the controls at each call, so two calls can differ if the user changed
// something between them.
WarehouseStockSelection WarehouseStockForm::selection() const {
    WarehouseStockSelection s;
    s.plant = plantCombo->currentText();
    s.type = typeCombo->currentText().left(1);
    for (int i = 0; i < warehouseList->count(); ++i) {
        const QListWidgetItem* item = warehouseList->item(i);
        // Each warehouse carries its own type, since under "T" the ticked ones can be of different
        // types while s.type is just the letter of the combo.
        if (item->checkState() == Qt::Checked)
            s.warehouses.push_back(
                {item->data(Qt::UserRole).toString(), item->data(Qt::UserRole + 1).toString()});
    }
    // Stays true only if no type is unticked, so it is also true when the type list is empty.
    s.allArticleTypes = true;
    for (int i = 0; i < articleTypeList->count(); ++i) {
        const QListWidgetItem* item = articleTypeList->item(i);
        if (item->checkState() == Qt::Checked)
            s.articleTypes << item->data(Qt::UserRole).toString();
        else
            s.allArticleTypes = false;
    }
    s.productClass = classField->codeEdit()->text();
    s.subClass = subClassField->codeEdit()->text();
    s.fromArticle = fromEdit->text();
    s.toArticle = toEdit->text();
    s.descriptionStart = descriptionEdit->text();
    // With neither of the first two buttons checked, the level falls back to Any.
    s.level = positiveRadio->isChecked()      ? StockLevelFilter::Positive
              : notPositiveRadio->isChecked() ? StockLevelFilter::NotPositive
                                              : StockLevelFilter::Any;
    s.underMinimumOnly = underMinimumRadio->isChecked();
    s.grouped = groupedRadio->isChecked();
    return s;
}

bool WarehouseStockForm::listOpen() const {
    return stockGrid->isOpen();
}

// Drops the rows and undoes what showList did to the show button, so the user can ask for the list
// again.
void WarehouseStockForm::closeList() {
    if (filling_) return;
    stockGrid->close();
    showButton->setEnabled(true);
    warehouseDescriptionLabel->clear();
    listActionsEnabled();
}

// The buttons follow the "Per Magazzino" choice. adjustBalance tests the same choice again,
// because Enter in the grid reaches it without going through its button.
void WarehouseStockForm::listActionsEnabled() {
    const bool perWarehouse = perWarehouseRadio->isChecked();
    for (QPushButton* b : {fromMasterButton, addArticleButton, adjustButton})
        b->setEnabled(perWarehouse);
}

// Returns false, after a message, when the selection is refused or the query fails; reloadAt
// relies on this to avoid searching a list that did not open. On success the show button stays off
// until the selection changes.
bool WarehouseStockForm::showList() {
    const WarehouseStockQuery q = BuildWarehouseStockQuery(selection());
    if (!q.refusal.isEmpty()) {
        Messages::warning(q.refusal);
        return false;
    }
    // Override cursors stack, so this one needs its own restore. That comes before the failure
    // test, so the error message does not appear under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = stockGrid->open(q.sql.sql, q.sql.params);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("Archivio non diponibile:") + failure);
        return false;
    }
    showButton->setEnabled(false);
    listActionsEnabled();
    pages->setCurrentIndex(1);
    stockGrid->view()->setFocus();
    return true;
}

// Needs an open list with at least one loaded row. The print receives the selection rather than
// the grid's rows.
bool WarehouseStockForm::printList() {
    if (!listOpen() || stockGrid->model()->rowCountLoaded() == 0) return false;
    WarehouseStockPrintInput input;
    input.selection = selection();
    // Counts all the warehouses listed, ticked or not; the ticked ones are in the selection.
    input.warehouseCount = warehouseList->count();
    return PrintGiacenze(*DataModule::instance(), input, previewRadio->isChecked());
}

// A closed list fails silently, a selection unfit for adding fails with a warning. Both add
// commands call this first.
bool WarehouseStockForm::checkAddPreconditions() {
    if (!listOpen()) return false;
    if (!AddArticlesAllowed(selection())) {
        Messages::warning(AddArticlesPreconditionMessage);
        return false;
    }
    return true;
}

// Reopens the list and puts the cursor on the given balance. The arguments are compared with
// trimmed row values, so callers must pass them trimmed. With firstOfWarehouse the article is
// ignored and the first row of that warehouse and type is taken.
void WarehouseStockForm::reloadAt(const QString& article, const QString& warehouse, const QString& type,
                                  bool firstOfWarehouse) {
    if (!showList()) return;
    QueryTableModel* m = stockGrid->model();
    // The model loads its rows in portions, so all are fetched first; otherwise a balance further
    // down would be reported as lost.
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    for (int r = 0; r < m->rowCountLoaded(); ++r) {
        const db::Row& row = m->row(r);
        if ((firstOfWarehouse || row.text(ArticleCol).trimmed() == article) &&
            row.text(WarehouseCol).trimmed() == warehouse && row.text(TypeCol).trimmed() == type) {
            stockGrid->setCurrentRow(r);
            return;
        }
    }
    // Reached when no row matches, for instance when the current filters no longer return the
    // balance.
    Messages::warning(LostRow);
}

void WarehouseStockForm::addFromMaster() {
    if (!checkAddPreconditions()) return;
    const WarehouseStockSelection s = selection();
    // front() requires at least one ticked warehouse, which AddArticlesAllowed has to ensure. The
    // type passed is the combo's letter.
    const QString error = AddMissingBalances(*DataModule::instance(), s.warehouses.front().code, s.type);
    if (!error.isEmpty()) Messages::error(error);
    (void)showList();
}

void WarehouseStockForm::addArticle() {
    if (!checkAddPreconditions()) return;
    const std::optional<LookupChoice> article = ZoomFart2Article(QString(), QStringLiteral("Articoli"), this);
    if (!article) return;
    // Cleared only after an article was picked, so cancelling the browse does not use up the
    // notice.
    if (addWarningDue_) {
        addWarningDue_ = false;
        Messages::warning(QStringLiteral("ATTENZIONE \r\n\r\nQuesta operazione ed eventuali successive\r\n"
                                         "non generano movimenti di magazzino!"));
    }
    const WarehouseStockSelection s = selection();
    const QString warehouse = s.warehouses.front().code;
    const QString code = article->code.trimmed();
    QueryTableModel* m = stockGrid->model();
    // Refuses an article the grid already shows for this warehouse and type, before a quantity is
    // asked. All three parts must match, as the same article may have balances elsewhere.
    for (int r = 0; r < m->rowCountLoaded(); ++r) {
        const db::Row& row = m->row(r);
        if (row.text(ArticleCol).trimmed() == code && row.text(WarehouseCol).trimmed() == warehouse &&
            row.text(TypeCol).trimmed() == s.type) {
            Messages::warning(QStringLiteral("ATTENZIONE \r\n\r\nArticolo già presente nel magazzino: ") +
                              warehouse + QStringLiteral("!"));
            return;
        }
    }
    const std::optional<Decimal> qty = QuantityDialog::AskQuantity(
        QStringLiteral("    Inserisci Qta in ") + warehouse + QStringLiteral(" per ") + code, Decimal());
    if (!qty) return;
    if (const QString error = AddBalance(*DataModule::instance(), code, warehouse, s.type, *qty);
        !error.isEmpty())
        Messages::error(error);
    reloadAt(code, warehouse, s.type, false);
}

// Asks for a new quantity for the current row and posts the change. A missing row, the grouped
// view or a cancelled dialog ends it without any effect.
void WarehouseStockForm::adjustBalance() {
    if (!listOpen() || !perWarehouseRadio->isChecked()) return;
    const db::Row* row = stockGrid->currentRecord();
    if (!row) return;
    // The values are copied out because `row` points into the grid's records, which reloadAt
    // replaces.
    const QString article = row->text(ArticleCol).trimmed();
    const QString warehouse = row->text(WarehouseCol).trimmed();
    const QString type = row->text(TypeCol).trimmed();
    const Decimal old = row->decimal(QtyCol);
    const std::optional<Decimal> qty =
        QuantityDialog::AskQuantity(QStringLiteral("Modifica Qta in ") + warehouse + QStringLiteral(" per ") +
                                        article + QStringLiteral(":"),
                                    old);
    if (!qty) return;
    // Receives the old quantity with the new one: for a balance of 10 corrected to 7 it gets 10
    // and 7. The list is reloaded even after an error, so it shows what is stored.
    if (const QString error =
            PostStockAdjustment(*DataModule::instance(), article, warehouse, type, old, *qty);
        !error.isEmpty())
        Messages::error(error);
    reloadAt(article, warehouse, type, false);
}

void WarehouseStockForm::deleteBalance() {
    if (!listOpen()) return;
    const db::Row* row = stockGrid->currentRecord();
    if (!row) return;
    const QString article = row->text(ArticleCol).trimmed();
    const QString warehouse = row->text(WarehouseCol).trimmed();
    const QString type = row->text(TypeCol).trimmed();
    if (!Messages::confirm(QStringLiteral("ATTENZIONE\r\n\r\nConfermi l'eliminazione dell'articolo: ") +
                               article + QStringLiteral("\r\nnel magazzino: ") + warehouse +
                               QStringLiteral(" ?\r\n"),
                           QString(), false))
        return;
    // A failed deletion ends here with the list untouched, whereas the add and adjust commands
    // reload in either case.
    if (const QString error = DeleteBalance(*DataModule::instance(), article, warehouse, type);
        !error.isEmpty()) {
        Messages::error(error);
        return;
    }
    // The deleted article can no longer be found, so the cursor goes to the first row left for the
    // same warehouse and type.
    reloadAt(article, warehouse, type, true);
}

// Fills a range field from the article browse. setText resets the field's modified flag, so
// describeArticle does not look up again an article whose description has just been set.
void WarehouseStockForm::pickArticle(QLineEdit* code, QLabel* description, bool clearOnCancel) {
    const std::optional<LookupChoice> chosen = ZoomFart2Article(QString(), QStringLiteral("Articoli"), this);
    if (!chosen) {
        if (clearOnCancel) {
            code->setText(QStringLiteral(" "));
            description->setText(QStringLiteral(" "));
        }
        return;
    }
    code->setText(chosen->code.trimmed());
    description->setText(chosen->description.trimmed());
    closeList();
}

// Runs whenever editing ends, also when the user merely leaves the field. The clear button is
// updated each time, but the description is looked up only if the text was typed since the last
// run.
void WarehouseStockForm::describeArticle(QLineEdit* code, QLabel* description) {
    clearButton->setEnabled(!fromEdit->text().trimmed().isEmpty() || !toEdit->text().trimmed().isEmpty());
    if (!code->isModified()) return;
    // Reset before the lookup: if a message takes the focus and ends the editing again, no second
    // lookup starts.
    code->setModified(false);
    RunGuarded([&] {
        const std::optional<QString> d = GetDescArt(*DataModule::instance(), code->text().trimmed());
        description->setText(d ? d->trimmed() : QString());
    });
}

// Makes Enter without modifiers in the grid open the quantity correction. Returning true stops the
// key there; passed on, it could reach the dialog and press its default button.
bool WarehouseStockForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stockGrid->view() && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            RunGuarded([this] { adjustBalance(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowGiacenzePerMagazzino(QWidget* parent) {
    RunGuarded([&] {
        WarehouseStockForm form(parent);
        form.exec();
    });
}

void ShowGiacenzeMagazzinoPreset(const QString& code, const QString& description, const QString& type,
                                 const QString& plant, QWidget* parent) {
    // The form is built inside the guard, so an error in its construction is handled like one
    // raised while it runs.
    RunGuarded([&] {
        WarehouseStockForm form(parent);
        // Must precede exec, which shows the form and so triggers showEvent.
        form.presetWarehouse(code, description, type, plant);
        form.exec();
    });
}

// The child widgets are destroyed by the base class, after this class's own members are gone. A
// signal they emit at that point, such as editingFinished on losing the focus, would run a lambda
// on a form already half destroyed, so the connections are cut while it is still whole.
WarehouseStockForm::~WarehouseStockForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
