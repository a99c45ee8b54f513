/*
 * Lists the FART2 articles by code or by description, to maintain them or to pick one. listConfig
 * hands the list base its columns, buttons and callbacks. articlesQuery builds the SQL from the
 * shared filter, the search box of the current order and start_, so a command changes one of these
 * and then calls openList. Commands that open a card read the list again and return to a row with
 * locateCode, which may set start_ to read from there on. The hooks, the remembered position and
 * the filter are shared by the lists of the run.
 */
#include "articles/forms/ArticleList.h"

#include "app/data/BarcodeServices.h"
#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleCard.h"
#include "articles/ArticleServices.h"
#include "articles/forms/ArticleCardForm.h"
#include "articles/forms/ArticleFilterDialog.h"
#include "articles/forms/ArticleUsageForm.h"
#include "articles/forms/CostHistoryGrid.h"
#include "articles/forms/GenericArticleList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <map>

namespace quarvo {

namespace {

// These two names serve as grid column names and also go straight into the SQL text, so they must
// stay plain column names of FART2.
const QString CodeColumn = QStringLiteral("CODART");
const QString DescriptionColumn = QStringLiteral("DESCART");
const QString ListCaption = QStringLiteral("ANAGRAFICA ARTICOLI ");

// What the run keeps of the list between showings.
struct ListMemory {
    bool started = false; // the start filter is set
    ArticleListOrder order = ArticleListOrder::Code;
    // The last pick, with the text that stood in the search box of its order. The picking callback
    // writes the three, and showEvent reads them back when SwArtZoomRicorda is on.
    QString code;
    QString description;
    QString searchText;
};

// One instance for the run, made at the first call; lists for browsing and for picking share it.
ListMemory& memory() {
    static ListMemory m;
    return m;
}

std::map<ArticleListCommand, ArticleList::CommandHook>& hooks() {
    static std::map<ArticleListCommand, ArticleList::CommandHook> h;
    return h;
}

ArticleList::CustomerPriceHook& customerPriceHook() {
    static ArticleList::CustomerPriceHook h;
    return h;
}

ArticleList::EngineInsertHook& engineInsertHook() {
    static ArticleList::EngineInsertHook h;
    return h;
}

// Looks up with find, because the index operator would add an empty entry for each command asked
// about. An entry holding an empty function counts as not hooked.
bool hooked(ArticleListCommand command) {
    const auto it = hooks().find(command);
    return it != hooks().end() && it->second;
}

QAction* addEntry(QMenu* menu, const QString& name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

void setShown(QWidget* w, bool on) {
    w->setVisible(on);
    w->setEnabled(on);
}

} // namespace

// A later hook replaces the earlier one, and an empty function takes the command away. The popup
// entries read the hooks while the form is being built, so a hook set afterwards enables them from
// the next list on; the buttons are brought up to date at each showing.
void ArticleList::setCommandHook(ArticleListCommand command, CommandHook hook) {
    hooks()[command] = std::move(hook);
}

ArticleList::CommandHook ArticleList::commandHook(ArticleListCommand command) {
    const auto it = hooks().find(command);
    return it != hooks().end() ? it->second : CommandHook();
}

void ArticleList::setCustomerPriceHook(CustomerPriceHook hook) {
    customerPriceHook() = std::move(hook);
}

void ArticleList::setEngineInsertHook(EngineInsertHook hook) {
    engineInsertHook() = std::move(hook);
}

// Also resets started, so the next list to be built sets the start filter again.
void ArticleList::ForgetPosition() {
    memory() = ListMemory{};
}

// Runs while the base is still being constructed, so it must not touch a member of the form. The
// callbacks cast the form they are given to ArticleList, which is right only for a form that is
// one.
RecordListConfig ArticleList::listConfig(ArticleListMode mode) {
    // articlesQuery makes the same test. The stock column is visible just when prices are not, and
    // the query selects GIACENZA in that same case; change one without the other and the grid
    // shows a column that was not read.
    const bool pricesShown = Settings().SwColonnePrezzi == 1;
    const bool cashColumn = Settings().TipoPrezzoLista == 1;
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFart2");
    c.caption = QStringLiteral("Anagrafica Articoli");
    c.table = QStringLiteral("FART2");
    // Code and description must stay in positions 0 and 1: titleClicked, the stretched header
    // section and the focus after loading count on them. The names must equal the column names and
    // aliases in articlesQuery.
    c.columns = {
        {CodeColumn, QStringLiteral("Codice"), 170},
        {DescriptionColumn, QStringLiteral("Descrizione"), 430},
        {QStringLiteral("PRODUZ_PROPRIA"), QStringLiteral("Tipo "), 50},
        {QStringLiteral("LISTINO"), QStringLiteral("Listino"), 110, ColFormat::Decimal, 5, true, pricesShown},
        {QStringLiteral("PREZZO"),
         pricesShown && cashColumn ? QStringLiteral("Cassa") : QStringLiteral("Pz.Impon."), 100,
         ColFormat::Decimal, 2, true, pricesShown || Settings().InstallVariant == 1},
        {QStringLiteral("GIACENZA"), QStringLiteral("Giac. GF-CMP"), 100, ColFormat::Decimal, -1, true,
         !pricesShown}};
    c.keyColumns = {CodeColumn};
    c.mode = mode == ArticleListMode::Pick ? BrowseMode::Select : BrowseMode::Browse;
    c.browsePopup = false;
    c.columnSearchBox = false;
    c.colouredTitles = false;
    // A screenful or two at a time: the first screen comes without reading further.
    c.chunkSize = 100;
    c.keys = {{QKeySequence(Qt::Key_Insert)}, {QKeySequence(Qt::Key_F9)}, {}};
    c.texts.close = QStringLiteral("Chiudi (ALT-F4)");
    c.texts.select = QStringLiteral("Seleziona(Invio)");
    c.texts.insert = QStringLiteral("Nuovo (Ins)");
    c.texts.modify = QStringLiteral("Modifica (F9)");
    c.texts.remove = QStringLiteral("Elimina ");
    c.texts.openFailed = QStringLiteral("Archivio Fart2 non disponibile:");
    c.query = [](const RecordListForm& form) {
        return static_cast<const ArticleList&>(form).articlesQuery();
    };
    // The titles of code and description set the order; the others do nothing.
    c.titleClicked = [](RecordListForm& form, int column) {
        auto& list = static_cast<ArticleList&>(form);
        // A click on the title of the order already in force is ignored, so it doesn't read the
        // list again.
        if (column == 0 && list.order_ != ArticleListOrder::Code)
            list.setOrder(ArticleListOrder::Code);
        else if (column == 1 && list.order_ != ArticleListOrder::Description)
            list.setOrder(ArticleListOrder::Description);
    };
    c.activated = [](RecordListForm& form) { static_cast<ArticleList&>(form).modifyArticle(); };
    c.picking = [](RecordListForm& form, const db::Row& row) {
        auto& list = static_cast<ArticleList&>(form);
        list.choice_ = ArticleChoice{row.value(CodeColumn).toString().trimmed(),
                                     row.value(DescriptionColumn).toString().trimmed()};
        // Remembered at each pick, whatever SwArtZoomRicorda says; showEvent decides whether to go
        // back to it.
        ListMemory& m = memory();
        m.code = list.choice_->code;
        m.description = list.choice_->description;
        m.searchText = list.searchBox()->text();
        return true;
    };
    // Wraps a member function without arguments as a callback for the configuration; the member
    // runs on the form that receives the click.
    auto on = [](void (ArticleList::*command)()) {
        return [command](RecordListForm& form) { (static_cast<ArticleList&>(form).*command)(); };
    };
    auto hook = [](ArticleListCommand command) {
        return [command](RecordListForm& form) { static_cast<ArticleList&>(form).runHook(command); };
    };
    auto second = [](QString name, QString caption, QKeySequence key,
                     std::function<void(RecordListForm&)> run) {
        return RecordListAction{std::move(name), std::move(caption), key, std::move(run), true, true};
    };
    // Reload and customer prices have no key here although their captions name F8 and ALT-F9:
    // keyPressEvent handles both. For the prices the two ways differ, as the button passes "EU"
    // and the key passes "LT".
    c.actions = {
        {QStringLiteral("duplicateButton"), QStringLiteral("Duplica (Ctrl-Ins)"),
         QKeySequence(Qt::CTRL | Qt::Key_Insert), on(&ArticleList::duplicateArticle)},
        second(QStringLiteral("orderButton"), QStringLiteral("Ordina Per Descriz. (F3) "),
               QKeySequence(Qt::Key_F3),
               [](RecordListForm& form) {
                   auto& list = static_cast<ArticleList&>(form);
                   list.setOrder(list.order_ == ArticleListOrder::Code ? ArticleListOrder::Description
                                                                       : ArticleListOrder::Code);
               }),
        second(QStringLiteral("reloadButton"), QStringLiteral("Ricarica  Anagrafica (F8)"), {},
               on(&ArticleList::reload)),
        second(QStringLiteral("stockLimitsButton"), QStringLiteral("Scorte per Magazzino (F7)"),
               QKeySequence(Qt::Key_F7), hook(ArticleListCommand::StockLimits)),
        second(QStringLiteral("barcodeButton"), QStringLiteral("Cerca con Barcode  (F6)"),
               QKeySequence(Qt::Key_F6), on(&ArticleList::toggleBarcodeBox)),
        second(QStringLiteral("specificButton"), QStringLiteral("Articoli Specifici (F11)"),
               QKeySequence(Qt::Key_F11),
               [](RecordListForm& form) {
                   auto& list = static_cast<ArticleList&>(form);
                   // The database is asked at the click. For an article that isn't generic, or an
                   // empty list, the command does nothing.
                   if (!list.empty() && IsGenerico(*DataModule::instance(), list.currentCode()))
                       ShowSpecificiGenerico(list.currentCode(), &list);
               }),
        second(QStringLiteral("bomButton"), QStringLiteral("Apri  Distinta Base   (F5)"),
               QKeySequence(Qt::Key_F5), hook(ArticleListCommand::BillOfMaterials)),
        second(QStringLiteral("customerPriceButton"), QStringLiteral("Prezzi per  Cliente (ALT-F9)"), {},
               [](RecordListForm& form) {
                   static_cast<ArticleList&>(form).customerPrice(QStringLiteral("EU"));
               }),
        second(QStringLiteral("multipleInsertButton"), QStringLiteral("Ins.Multiplo"), {}, {}),
        second(QStringLiteral("filterButton"), QStringLiteral(" LIMITA ANAGRAFICA (F12)"),
               QKeySequence(Qt::Key_F12), on(&ArticleList::editFilter)),
    };
    return c;
}

ArticleList::ArticleList(ArticleListMode mode, const QString& customer, QWidget* parent)
    : RecordListForm(listConfig(mode), nullptr, parent), mode_(mode), customer_(customer.trimmed()) {
    // The customer is trimmed above, so a customer of blanks counts as none in the tests with
    // isEmpty.
    setWindowState(windowState() | Qt::WindowMaximized);
    grid()->setObjectName(QStringLiteral("articlesGrid"));
    grid()->view()->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid()->setGroupBoxVisible(false);
    // A title click orders the list through the list's own query, never the grid's sort first.
    grid()->setHeaderSorting(false);
    // eventFilter turns the keys typed on the grid into search text.
    grid()->view()->installEventFilter(this);

    insertButton()->setObjectName(QStringLiteral("newButton"));
    orderButton = button("orderButton");
    barcodeButton = button("barcodeButton");
    specificButton = button("specificButton");
    // Hidden but not disabled: the popup entry works by calling click() on this button, and
    // click() does nothing on a disabled one.
    specificButton->setVisible(false);
    bomButton = button("bomButton");
    customerPriceButton = button("customerPriceButton");
    button("multipleInsertButton")->setEnabled(false);
    filterButton = button("filterButton");
    orderBar({insertButton(), button("duplicateButton"), modifyButton(), deleteButton(), selectButton(),
              closeButton()});
    LoadGlyphFileNew(insertButton());
    LoadGlyphEdit(modifyButton());
    LoadGlyphArrow1ur(selectButton());
    LoadGlyphAnnulla(closeButton());

    buildSearchRow();
    buildPopup();
    // After each load the focused column follows the order, column 0 for the code and 1 for the
    // description.
    connect(this, &RecordListForm::listLoaded, this, [this] {
        if (grid()->isOpen()) grid()->setFocusedColumn(order_ == ArticleListOrder::Code ? 0 : 1);
    });

    DataModule& dm = *DataModule::instance();
    // Done by the first list of the run. Later ones find the filter as the operator left it, until
    // reload or ForgetPosition.
    if (!memory().started) {
        RunGuarded([&dm] { SetFiltroIniziale(dm, ArticleListFilter()); });
        memory().started = true;
    }
}

// The connections go first, so that closing the grid can't call a handler of a form that is being
// taken down.
ArticleList::~ArticleList() {
    DisconnectFromChildren(this);
    grid()->close();
}

// Finds a button by the object name given in listConfig. The callers use the result without a
// test, so the names on both sides must agree.
QPushButton* ArticleList::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

// Both search boxes are built and stay for the life of the form; showOrder shows the one that
// belongs to the order. The texts in the hidden box don't enter the query.
void ArticleList::buildSearchRow() {
    codeSearchEdit = new QLineEdit(this);
    codeSearchEdit->setObjectName(QStringLiteral("codeSearchEdit"));
    codeSearchEdit->setMaxLength(26);
    descriptionSearchEdit = new QLineEdit(this);
    descriptionSearchEdit->setObjectName(QStringLiteral("descriptionSearchEdit"));
    descriptionSearchEdit->setMaxLength(80);
    descriptionFilterEdit = new QLineEdit(this);
    descriptionFilterEdit->setObjectName(QStringLiteral("descriptionFilterEdit"));
    descriptionFilterEdit->setPlaceholderText(QStringLiteral("La descrizione contiene ...."));
    barcodeEdit = new QLineEdit(this);
    barcodeEdit->setObjectName(QStringLiteral("barcodeEdit"));
    barcodeEdit->installEventFilter(this);
    barcodeLabel = new QLabel(QStringLiteral("Inserire il Barcode o ESC o  F6 per Annullare"), this);
    barcodeLabel->setObjectName(QStringLiteral("barcodeLabel"));
    applyButton = NewBarButton(this, QStringLiteral("applyButton"), QStringLiteral("Applica"));
    connect(applyButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { applyDescriptionFilter(); }); });

    auto* searchRow = new QHBoxLayout(headPanel());
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(new QLabel(QStringLiteral("Cerca:"), this));
    searchRow->addWidget(codeSearchEdit, 1);
    searchRow->addWidget(descriptionSearchEdit, 2);
    searchRow->addWidget(barcodeLabel);
    searchRow->addWidget(barcodeEdit, 1);
    searchRow->addSpacing(20);
    searchRow->addWidget(new QLabel(QStringLiteral("Filtri di visualizzazione"), this));
    searchRow->addWidget(descriptionFilterEdit, 2);
    searchRow->addWidget(applyButton);
    headPanel()->setVisible(true);

    ForceUpperCase(codeSearchEdit);
    // eventFilter repeats this rule for text typed on the grid, which never passes through the box
    // as typing. The two places must agree, or the same letters would search differently depending
    // on where the focus is.
    if (Settings().SwRicercaMaiuscolo) ForceUpperCase(descriptionSearchEdit);
    ForceUpperCase(descriptionFilterEdit);
    // textEdited reports typing only, so the setText calls in search, setOrder and showEvent don't
    // start a second read. Each change typed here does read the list again.
    connect(codeSearchEdit, &QLineEdit::textEdited, this,
            [this] { RunGuarded([this] { search(codeSearchEdit->text()); }); });
    connect(descriptionSearchEdit, &QLineEdit::textEdited, this,
            [this] { RunGuarded([this] { search(descriptionSearchEdit->text()); }); });
}

void ArticleList::buildPopup() {
    articlesMenu = new QMenu(this);
    articlesMenu->setObjectName(QStringLiteral("articlesMenu"));
    QMenu* m = articlesMenu;
    // Adds an entry that runs a command hook, enabled only if the hook exists by now. The action
    // is returned so that the caller can narrow it further.
    auto hookEntry = [this, m](const char* name, const QString& caption, ArticleListCommand command) {
        QAction* a = addEntry(m, QString::fromLatin1(name), caption);
        a->setEnabled(hooked(command));
        connect(a, &QAction::triggered, this,
                [this, command] { RunGuarded([this, command] { runHook(command); }); });
        return a;
    };
    hookEntry("bestSuppliersAction", QStringLiteral("&Miglior Fornitore/i"),
              ArticleListCommand::BestSuppliers);
    hookEntry("customerPurchasesAction", QStringLiteral("Acquisti &Cliente/i"),
              ArticleListCommand::CustomerPurchases);
    QAction* cycles =
        hookEntry("workCyclesAction", QStringLiteral("&Fasi di Lavorazione"), ArticleListCommand::WorkCycles);
    // hookEntry looked at the hook alone, so the state is set again here with the production
    // setting as a second condition.
    cycles->setVisible(Settings().SwProduzione);
    cycles->setEnabled(Settings().SwProduzione && hooked(ArticleListCommand::WorkCycles));
    hookEntry("stockLimitsAction", QStringLiteral("&Scorte per magazzino"), ArticleListCommand::StockLimits);
    hookEntry("stockAction", QStringLiteral("&Giacenze"), ArticleListCommand::Stock);
    // Not made by hookEntry: technicalSheet runs the hook as a card transaction and reads the list
    // again, where runHook would just call it.
    QAction* sheet = addEntry(m, QStringLiteral("technicalSheetAction"), QStringLiteral("Sc&Heda Tecnica "));
    sheet->setVisible(Settings().SwProduzione);
    sheet->setEnabled(Settings().SwProduzione && hooked(ArticleListCommand::TechnicalSheet));
    connect(sheet, &QAction::triggered, this, [this] { RunGuarded([this] { technicalSheet(); }); });
    specificAction = addEntry(m, QStringLiteral("specificAction"), QStringLiteral("&Articoli Specifici"));
    connect(specificAction, &QAction::triggered, this, [this] { specificButton->click(); });
    QAction* history =
        addEntry(m, QStringLiteral("costHistoryAction"), QStringLiteral("Storico costi/pz.&Vendita"));
    connect(history, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            if (!empty()) ShowStorico(currentCode(), currentDescription(), this);
        });
    });
    QAction* label =
        hookEntry("labelAction", QStringLiteral("Stampa etichetta  (TEST)"), ArticleListCommand::Label);
    label->setVisible(false);
    label->setEnabled(false);
    QMenu* bom = m->addMenu(QStringLiteral("&Distinta base"));
    bom->setObjectName(QStringLiteral("bomMenu"));
    bom->menuAction()->setVisible(false);
    QAction* explode = addEntry(bom, QStringLiteral("explodeAction"), QStringLiteral("&Esplosione"));
    explode->setEnabled(hooked(ArticleListCommand::BillOfMaterials));
    connect(explode, &QAction::triggered, this,
            [this] { RunGuarded([this] { runHook(ArticleListCommand::BillOfMaterials); }); });
    QAction* implode = addEntry(bom, QStringLiteral("implodeAction"), QStringLiteral("&Implosione"));
    implode->setEnabled(hooked(ArticleListCommand::WhereUsed));
    connect(implode, &QAction::triggered, this,
            [this] { RunGuarded([this] { runHook(ArticleListCommand::WhereUsed); }); });
    QAction* order = addEntry(m, QStringLiteral("orderAction"), QStringLiteral("Cambia &Ordinamento"));
    // Clicks the button instead of calling setOrder, so button and entry share one handler and
    // toggle the same way.
    connect(order, &QAction::triggered, this, [this] { orderButton->click(); });
    QAction* add = addEntry(m, QStringLiteral("newAction"), QStringLiteral("Nuovo"));
    add->setShortcut(QKeySequence(Qt::Key_Insert));
    // With WidgetShortcut the menu shows the key, but it acts only while the menu has the focus. A
    // window-wide Ins would compete with the same key of the list, and Qt triggers neither of two
    // ambiguous shortcuts. The same holds for Ctrl-Ins below.
    add->setShortcutContext(Qt::WidgetShortcut);
    connect(add, &QAction::triggered, this, [this] { RunGuarded([this] { insertRow(); }); });
    QAction* duplicate = addEntry(m, QStringLiteral("duplicateAction"), QStringLiteral("Duplica"));
    duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    duplicate->setShortcutContext(Qt::WidgetShortcut);
    connect(duplicate, &QAction::triggered, this, [this] { RunGuarded([this] { duplicateArticle(); }); });
    QAction* modify = addEntry(m, QStringLiteral("modifyAction"), QStringLiteral("Modifica (Invio)"));
    connect(modify, &QAction::triggered, this, [this] { RunGuarded([this] { modifyRow(); }); });
    QAction* close = addEntry(m, QStringLiteral("closeAction"), QStringLiteral("Chiudi (ALT-F4)"));
    connect(close, &QAction::triggered, this, &QDialog::reject);
}

// ---- showing ----

void ArticleList::showEvent(QShowEvent* e) {
    // A spontaneous event comes from the window system, for example on restoring a minimised
    // window. The search, the order and the row must survive that, so the setup runs only when the
    // program shows the form.
    const bool shown = !e->spontaneous();
    if (shown) {
        RunGuarded([this] {
            // This block has to finish before the base's showEvent, whose read uses order_, start_
            // and the search box as they are set here.
            descriptionFilterEdit->clear();
            barcodeOpen_ = false;
            barcodeEdit->hide();
            barcodeLabel->hide();
            setShown(barcodeButton, Settings().BarcodeEnabled);
            updateCaption();
            setShown(customerPriceButton, mode_ == ArticleListMode::Pick && !customer_.isEmpty() &&
                                              static_cast<bool>(customerPriceHook()));
            ListMemory& m = memory();
            order_ = m.order;
            // The remembered order is the starting point. A picking list that doesn't go back to
            // its last pick takes the order of the settings instead: 2 gives the description,
            // other values the code. The result is written back, so the next browsing list opens
            // in that order too.
            if (mode_ == ArticleListMode::Pick && !Settings().SwArtZoomRicorda)
                order_ = Settings().OrdineListaArticoli == 2 ? ArticleListOrder::Description
                                                             : ArticleListOrder::Code;
            m.order = order_;
            codeSearchEdit->clear();
            descriptionSearchEdit->clear();
            start_ = QVariant();
            showOrder();
        });
    }
    // The list base reads the list in that order.
    RecordListForm::showEvent(e);
    if (!shown) return;
    RunGuarded([this] {
        ListMemory& m = memory();
        if (mode_ == ArticleListMode::Pick && Settings().SwArtZoomRicorda) {
            // Back to the last pick: its search text, then its row.
            if (order_ == ArticleListOrder::Description && !m.description.isEmpty()) {
                // The list is first narrowed as it was at the pick, then the row is looked for
                // inside it. locateDescription finds the first article with that text, which need
                // not be the one picked when several share it.
                descriptionSearchEdit->setText(m.searchText);
                search(m.searchText);
                locateDescription(m.description);
            } else if (order_ == ArticleListOrder::Code && !m.code.isEmpty()) {
                codeSearchEdit->setText(m.searchText);
                search(m.searchText);
                locateCode(m.code);
            }
        }
        setButtonsByMode();
        grid()->view()->setFocus();
    });
}

// Selecting and being the default button belong to picking, the bill of materials to browsing. The
// hooks are asked again at each showing, so a hook set after the form was built counts here.
void ArticleList::setButtonsByMode() {
    const bool pick = mode_ == ArticleListMode::Pick;
    setShown(insertButton(), true);
    setShown(button("duplicateButton"), true);
    setShown(modifyButton(), true);
    setShown(selectButton(), pick);
    selectButton()->setDefault(pick);
    const bool bom = !pick && Settings().SwDistintaBase;
    bomButton->setVisible(bom);
    bomButton->setEnabled(bom && hooked(ArticleListCommand::BillOfMaterials));
    button("stockLimitsButton")->setEnabled(hooked(ArticleListCommand::StockLimits));
    button("multipleInsertButton")->setEnabled(false);
}

// An active filter takes the title over: class AB with subclass 01 reads "*ANAGRAFICA FILTRATA
// CLASSE=AB SOTTOCLASSE=01*". Without one, the title that applyDescriptionFilter made from the
// description text is left standing.
void ArticleList::updateCaption() {
    const ArticleFilter& f = ArticleListFilter();
    if (f.Attivo) {
        QString caption = QStringLiteral("*ANAGRAFICA FILTRATA");
        if (f.ClasseAttiva) caption += QStringLiteral(" CLASSE=") + f.Classe;
        if (f.SottoClasseAttiva) caption += QStringLiteral(" SOTTOCLASSE=") + f.SottoClasse;
        caption += QStringLiteral("*");
        setWindowTitle(caption);
        filterButton->setText(QStringLiteral(" CAMBIA/VISUALIZZA FILTRI ATTIVI (F12)"));
        // The description title has just been overwritten, so once the filter goes off again the
        // plain caption must be set.
        descriptionCaptionShown_ = false;
    } else {
        if (!descriptionCaptionShown_) setWindowTitle(ListCaption);
        filterButton->setText(QStringLiteral(" LIMITA ANAGRAFICA (F12)"));
    }
}

// Follows order_, so a caller that changes the order gets the other box from then on.
QLineEdit* ArticleList::searchBox() const {
    return order_ == ArticleListOrder::Code ? codeSearchEdit : descriptionSearchEdit;
}

// ---- the list ----

db::SqlFragment ArticleList::articlesQuery() const {
    db::Params params;
    const bool pricesShown = Settings().SwColonnePrezzi == 1;
    QString sql =
        QStringLiteral("select CODART, DESCART, PRODUZ_PROPRIA, PZ_LISTINO as LISTINO, ") +
        (Settings().TipoPrezzoLista == 1 ? QStringLiteral("PZ_LISTINO") : QStringLiteral("PZ_IMPONIBILE")) +
        QStringLiteral(" as PREZZO");
    // The stock column is worked out only when it is shown.
    if (!pricesShown)
        sql += QStringLiteral(
            ", coalesce((select sum(s.SA_QTA_GIAC) from SALDIMAG s where s.SA_CODICE_ART = "
            "FART2.CODART and s.SA_CODICE_MAG = 'GF-CMP' and s.SA_TIPOMAG = 'I'), 0) as GIACENZA");
    // The constant condition lets each of the following parts begin with " and", whether or not
    // one precedes it.
    sql += QStringLiteral(" from FART2 where 1=1");
    const db::SqlFragment filter = ArticleFilterCondition(ArticleListFilter());
    sql += filter.sql;
    // This assignment replaces the whole list, so it must come before the push_back calls.
    // Parameters are matched by position: first those of the filter, then the search text, then
    // start_, in the order their question marks appear in the SQL.
    params = filter.params;
    const QString text = searchBox()->text();
    const QString column = order_ == ArticleListOrder::Code ? CodeColumn : DescriptionColumn;
    if (!text.isEmpty()) {
        sql += QStringLiteral(" and ") + column + QStringLiteral(" starting with ?");
        params.push_back(text);
    }
    // start_ is set while the list is read from a row far down. In code order with "AB" in the box
    // and start_ at "AB120", the conditions are CODART starting with "AB" and CODART >= "AB120".
    if (start_.isValid()) {
        sql += QStringLiteral(" and ") + column + QStringLiteral(" >= ?");
        params.push_back(start_);
    }
    // In the order of the index: the first screen is read without sorting the table.
    sql += QStringLiteral(" order by ") + column;
    return {sql, params};
}

// A failed load closes the grid, so rows of the previous query don't stay under the new search
// text.
bool ArticleList::openList() {
    if (loadList()) return true;
    grid()->close();
    return false;
}

// A new text always starts from the top, hence start_ is dropped. The box is written only if it
// differs: setText moves the cursor to the end, which would disturb someone typing in the middle.
void ArticleList::search(const QString& text) {
    start_ = QVariant();
    QLineEdit* box = searchBox();
    if (box->text() != text) box->setText(text);
    openList();
}

void ArticleList::setOrder(ArticleListOrder order) {
    // Compared before order_ is overwritten. The clear() below then acts on the box of the new
    // order, since searchBox() already follows it. Asking for the same order again keeps the text
    // and reads from the top.
    const bool changed = order != order_;
    order_ = order;
    memory().order = order;
    start_ = QVariant();
    if (changed) searchBox()->clear();
    showOrder();
    openList();
}

void ArticleList::showOrder() {
    const bool byCode = order_ == ArticleListOrder::Code;
    codeSearchEdit->setVisible(byCode);
    codeSearchEdit->setEnabled(byCode);
    descriptionSearchEdit->setVisible(!byCode);
    descriptionSearchEdit->setEnabled(!byCode);
    orderButton->setText(byCode ? QStringLiteral("Ordina Per Descriz. (F3) ")
                                : QStringLiteral("Ordina Per Codice (F3) "));
}

// Searches the rows already in memory and fetches none. An empty code matches any code; for the
// description it is the null string, not the empty one, that matches anything, so the callers pass
// QString() for the part that doesn't matter.
bool ArticleList::locateLoaded(const QString& code, const QString& description) {
    QueryTableModel* model = grid()->model();
    for (int r = 0; r < model->rowCountLoaded(); ++r)
        if ((code.isEmpty() || model->raw(r, CodeColumn).toString().trimmed() == code) &&
            (description.isNull() || model->raw(r, DescriptionColumn).toString().trimmed() == description))
            return grid()->setCurrentRow(r);
    return false;
}

bool ArticleList::readFrom(const QVariant& key, const QString& code) {
    // A row far down the list: read again from its value in the order column, rather than
    // every row before it; the row is among the first ones that share the value.
    start_ = key;
    // The filter and the search text still apply to this read, so a row they exclude is not found.
    // On false start_ keeps the key and the list stays read from there; search, setOrder or
    // showFromStart go back to the top.
    if (!openList()) return false;
    const QString column = order_ == ArticleListOrder::Code ? CodeColumn : DescriptionColumn;
    const QString value = key.toString().trimmed();
    QueryTableModel* model = grid()->model();
    // Rows sharing the value may fill more than one chunk. With 100 rows loaded and the article
    // 121st among equal descriptions, r reaches 100, fetchMore brings the next rows and the match
    // comes at r = 120. If a fetch brings nothing new the loop ends, as it would otherwise never
    // stop.
    for (int r = 0;; ++r) {
        if (r >= model->rowCountLoaded()) {
            if (model->allFetched()) return false;
            model->fetchMore(QModelIndex());
            if (r >= model->rowCountLoaded()) return false;
        }
        // The rows are sorted by this column, so the first different value means that the article
        // is not among them.
        if (model->raw(r, column).toString().trimmed() != value) return false;
        if (code.isEmpty() || model->raw(r, CodeColumn).toString().trimmed() == code)
            return grid()->setCurrentRow(r);
    }
}

bool ArticleList::locateCode(const QString& wanted) {
    const QString code = wanted.trimmed();
    if (code.isEmpty() || !grid()->isOpen()) return false;
    // Cheapest way first: the rows in memory. If those are already the complete result, reading
    // again could not find more.
    if (locateLoaded(code, QString())) return true;
    if (grid()->model()->allFetched()) return false;
    QVariant key = code;
    // start_ is compared with the order column, so in description order the code must first be
    // turned into the article's description. The code still goes along, to tell apart articles
    // with the same description.
    if (order_ == ArticleListOrder::Description) {
        const auto description = GetDescArt(*DataModule::instance(), code);
        if (!description) return false;
        key = *description;
    }
    return readFrom(key, code);
}

// Finds the first article with the description. The comparison is exact after trimming the row's
// value, so the caller passes a trimmed text.
bool ArticleList::locateDescription(const QString& description) {
    if (description.isEmpty() || !grid()->isOpen()) return false;
    if (locateLoaded(QString(), description)) return true;
    if (grid()->model()->allFetched()) return false;
    return readFrom(description, QString());
}

void ArticleList::showFromStart() {
    if (!start_.isValid()) return;
    start_ = QVariant();
    openList();
}

// Through the code box, the list is put in code order and narrowed to the codes starting with the
// given one: A1 shows A1 and also A10. Otherwise order, search text and start_ stay as they were.
// If the row isn't found, or the code is empty, the first row becomes current.
void ArticleList::reopenOn(const QString& code, bool throughCodeBox) {
    if (throughCodeBox) {
        if (order_ != ArticleListOrder::Code) setOrder(ArticleListOrder::Code);
        codeSearchEdit->setText(code);
        search(code);
    } else {
        openList();
    }
    if (!locateCode(code)) grid()->first();
}

QString ArticleList::currentCode() const {
    return grid()->currentValue(CodeColumn).toString().trimmed();
}

QString ArticleList::currentDescription() const {
    return grid()->currentValue(DescriptionColumn).toString().trimmed();
}

// True when there is no current row, which covers both a closed grid and a list without rows. The
// commands on an article test it before they read the code.
bool ArticleList::empty() const {
    return currentRecord() == nullptr;
}

// Accepting and rejecting a QDialog both end in done, so the grid is closed on either way out.
// choice_ is a copy and outlives the rows.
void ArticleList::done(int result) {
    grid()->close();
    RecordListForm::done(result);
}

// ---- commands ----

void ArticleList::select() {
    pick();
}

// Adapts a card that answers with a code, empty when it was left, to the optional key that
// RunCardsUntilLeft works with. The key holds one value, the code, which front() takes out again.
// The result is the last code saved, or empty if there was none.
QString ArticleList::cardsUntilLeft(const std::function<QString()>& card) {
    const auto last = RunCardsUntilLeft(
        [&card]() -> std::optional<db::Params> {
            const QString code = card();
            if (code.isEmpty()) return std::nullopt;
            return db::Params{code};
        },
        mode_ == ArticleListMode::Browse);
    return last ? last->front().toString() : QString();
}

void ArticleList::newArticles() {
    if (Settings().SwManutenzioneMotore) {
        insertFromEngine();
        return;
    }
    // Taken before the card opens. If no article is entered, the list returns to this row with its
    // search unchanged.
    const QString bookmark = currentCode();
    ArticleCardForm card(this);
    // While picking one article; browsing, one after the other until the card is cancelled.
    const QString last = cardsUntilLeft([&card] { return card.InsertArticolo(); });
    if (last.isEmpty())
        reopenOn(bookmark, false);
    else
        reopenOn(last, true);
}

void ArticleList::insertFromEngine() {
    if (!engineInsertHook()) return;
    QString code;
    // Tells two cases apart that both leave code empty: the transaction never ran the function,
    // which ends quietly here, and it ran without yielding an article, which gets the message.
    bool started = false;
    (void)RunCardTransaction([&] {
        started = true;
        code = engineInsertHook()(this).trimmed();
        return !code.isEmpty() && ModificaArticolo(code, this);
    });
    if (!started) return;
    if (code.isEmpty()) {
        Messages::error(QStringLiteral("Inserimento da Motore NON avvenuto "));
        return;
    }
    reopenOn(code, true);
}

void ArticleList::duplicateArticle() {
    if (empty()) return;
    const QString source = currentCode();
    DataModule& dm = *DataModule::instance();
    // The operator is asked about the bill of materials only if a copy was made, the source has a
    // bill and the setting allows it. The tests stand in that order before confirm, so the
    // question doesn't appear for nothing.
    const bool hasBom = HasDistinta(dm, source);
    ArticleCardForm card(this);
    const QString last = cardsUntilLeft([&card, &source] { return card.DuplicaArticolo(source); });
    if (!last.isEmpty() && hasBom && Settings().SwDuplicaDistinta &&
        Messages::confirm(QStringLiteral("Duplica anche eventuale distinta ?"))) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        (void)DuplicaDistinta(dm, source, last);
        QApplication::restoreOverrideCursor();
    }
    if (last.isEmpty())
        reopenOn(source, false);
    else
        reopenOn(last, true);
}

void ArticleList::modifyArticle() {
    if (empty()) return;
    const QString code = currentCode();
    const QString text = searchBox()->text();
    // The code and the search text are read before the card opens. On false the list isn't read
    // again and keeps its rows. After a change the row may have left the list, for instance when a
    // new description no longer starts with the search text; then the first row becomes current.
    if (!RunCardTransaction([&] { return ModificaArticolo(code, this); })) return;
    searchBox()->setText(text);
    openList();
    if (!locateCode(code)) grid()->first();
}

void ArticleList::deleteArticle() {
    if (empty()) return;
    const QString code = currentCode();
    const QString description = currentDescription();
    // The question offers Yes and No: No goes straight to the confirmation, where No stops.
    if (Messages::ask(QStringLiteral("Controllare i documenti prima della cancellazione?")) ==
        Messages::Answer::Yes) {
        // A check that returns false gives up the deletion, and the list is still read again.
        if (!CheckArticolo(code, description, this)) {
            reload();
            return;
        }
    }
    if (!Messages::confirm(QStringLiteral("Conferma cancellazione articolo?"))) return;
    // The answer is an error text, empty on success. The list is read again in both cases.
    const QString failure = DeleteArticolo(*DataModule::instance(), code);
    if (!failure.isEmpty()) Messages::error(failure);
    reload();
}

// Goes back to the start filter and drops the description filter, start_ and the special title.
// The text in the search box is kept and still narrows the list. The flag must be false before
// updateCaption, which otherwise leaves the title alone.
void ArticleList::reload() {
    start_ = QVariant();
    SetFiltroIniziale(*DataModule::instance(), ArticleListFilter());
    descriptionFilterEdit->clear();
    descriptionCaptionShown_ = false;
    setWindowTitle(ListCaption);
    updateCaption();
    openList();
}

void ArticleList::applyDescriptionFilter() {
    start_ = QVariant();
    ArticleFilter& f = ArticleListFilter();
    const QString text = descriptionFilterEdit->text();
    // The title of an active filter has precedence, so the text shows in the title only without
    // one: "VITE" gives "Anagrafica Articoli:*VITE*". The list is limited by the text in both
    // cases.
    const bool filterCaption = f.Attivo;
    if (!text.isEmpty()) {
        if (!filterCaption) {
            setWindowTitle(QStringLiteral("Anagrafica Articoli:*") + text + QStringLiteral("*"));
            descriptionCaptionShown_ = true;
        }
    } else if (!filterCaption) {
        setWindowTitle(QStringLiteral("ANAGRAFICA ARTICOLI"));
        descriptionCaptionShown_ = false;
    }
    // The other parts of the filter are passed as they are, so only the description changes.
    SetFiltroArticoli(f, f.Attivo, f.TipiArticolo, f.Classe, f.SottoClasse, text);
    openList();
}

void ArticleList::editFilter() {
    // A reference to the shared filter, which the dialog changes in place when confirmed.
    // SetFiltroArticoli then runs on the new values, with the description text kept, before the
    // query and the caption read them. After a cancel neither the filter nor the list is touched.
    ArticleFilter& f = ArticleListFilter();
    ArticleFilterDialog dialog(this);
    if (!dialog.EditFiltro(f)) return;
    grid()->close();
    start_ = QVariant();
    SetFiltroArticoli(f, f.Attivo, f.TipiArticolo, f.Classe, f.SottoClasse, f.Descrizione);
    openList();
    updateCaption();
}

void ArticleList::toggleBarcodeBox() {
    if (!Settings().BarcodeEnabled) return;
    // Flipped before the focus moves: hiding the box or leaving it sends FocusOut, and eventFilter
    // looks the barcode up only while the flag is set. Closing therefore starts no search.
    barcodeOpen_ = !barcodeOpen_;
    barcodeEdit->setVisible(barcodeOpen_);
    barcodeLabel->setVisible(barcodeOpen_);
    if (barcodeOpen_) {
        codeSearchEdit->hide();
        descriptionSearchEdit->hide();
        // While the box is open Enter belongs to the barcode, so the select button gives up being
        // the default and gets it back on closing.
        selectButton()->setDefault(false);
        barcodeButton->setText(QStringLiteral("Chiudi ricerca barcode"));
        barcodeEdit->setFocus();
    } else {
        barcodeEdit->clear();
        barcodeButton->setText(QStringLiteral("Ricerca con Barcode (F6)"));
        searchBox()->show();
        selectButton()->setDefault(mode_ == ArticleListMode::Pick);
        grid()->view()->setFocus();
    }
}

void ArticleList::lookUpBarcode() {
    const QString text = barcodeEdit->text().trimmed().toUpper();
    // Leaving the box also comes here, so an empty text must pass without a message.
    if (text.isEmpty()) return;
    QString article, description;
    Decimal price;
    int department = -1;
    if (!FindArticleByBarcode(*DataModule::instance(), text, article, description, price, department)) {
        Messages::error(QStringLiteral("NESSUN ARTICOLO trovato con il barcode inserito "));
        return;
    }
    // The article may exist and still be outside the current filter or search text. The box then
    // stays open with its barcode.
    if (locateCode(article)) {
        barcodeEdit->clear();
        if (barcodeOpen_) toggleBarcodeBox();
    }
}

// Looks at the hook and the current row again, because keys and buttons reach this without passing
// through the popup's enabled state.
void ArticleList::runHook(ArticleListCommand command) {
    const auto it = hooks().find(command);
    if (it == hooks().end() || !it->second || empty()) return;
    it->second(currentCode(), currentDescription(), this);
}

void ArticleList::technicalSheet() {
    if (!Settings().SwProduzione || empty()) return;
    const auto it = hooks().find(ArticleListCommand::TechnicalSheet);
    if (it == hooks().end() || !it->second) return;
    // Kept apart from the current row, since the list is read again afterwards, whatever the
    // transaction returned, and the row has to be found by its code.
    const QString code = currentCode();
    (void)RunCardTransaction([&] { return it->second(code, currentDescription(), this); });
    openList();
    if (!locateCode(code)) grid()->first();
}

void ArticleList::customerPrice(const QString& currency) {
    // The same conditions that show the button in showEvent, needed here because ALT-F9 works
    // without the button.
    if (mode_ != ArticleListMode::Pick || customer_.isEmpty() || empty() || !customerPriceHook()) return;
    customerPriceHook()(customer_, currentCode(), currentDescription(), currency, this);
}

// ---- keys ----

void ArticleList::keyPressEvent(QKeyEvent* e) {
    // Enter on the numeric keypad carries KeypadModifier; without removing it that key would miss
    // the branch below.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_F8:
            // The key respects a disabled button, and it is used up even when nothing happens.
            if (grid()->isOpen() && button("reloadButton")->isEnabled()) button("reloadButton")->click();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in a text box has its own meaning and must not pick or open the article under
            // the cursor. The return at the end also keeps it from the base, where a dialog would
            // press its default button.
            if (barcodeEdit->hasFocus()) return;
            if (descriptionFilterEdit->hasFocus()) {
                if (applyButton->isEnabled()) applyButton->click();
                return;
            }
            RunGuarded([this] {
                if (mode_ == ArticleListMode::Pick)
                    select();
                else
                    modifyArticle();
            });
            return;
        default:
            break;
        }
    } else if (mods == Qt::AltModifier && e->key() == Qt::Key_F9) {
        RunGuarded([this] { customerPrice(QStringLiteral("LT")); });
        return;
    }
    RecordListForm::keyPressEvent(e);
}

bool ArticleList::eventFilter(QObject* watched, QEvent* event) {
    QTableView* view = grid()->view();
    if (watched == view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift is dropped so that capitals count as typing, the keypad flag so that its digits
        // do. Ctrl and Alt combinations don't match below and keep their usual effect.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const QString text = key->text();
        // Typing on the grid types into the search box of the order; the grid keeps the focus.
        if (mods == Qt::NoModifier &&
            ((!text.isEmpty() && text.at(0).isPrint()) || key->key() == Qt::Key_Backspace)) {
            // With "AB" in the box, typing c searches "ABC" in code order and Backspace searches
            // "A". Backspace on an empty box leaves it empty. A blank is printable too, so it goes
            // into the search and doesn't reach the grid.
            QLineEdit* box = searchBox();
            QString typed = box->text();
            if (key->key() == Qt::Key_Backspace)
                typed.chop(1);
            else
                typed += text;
            if (box == codeSearchEdit || Settings().SwRicercaMaiuscolo) typed = typed.toUpper();
            RunGuarded([this, typed] { search(typed); });
            return true;
        }
        // Esc and Ctrl+Home show a list read from a row from its first row again.
        if ((mods == Qt::NoModifier && key->key() == Qt::Key_Escape && start_.isValid()) ||
            (mods == Qt::ControlModifier && key->key() == Qt::Key_Home && start_.isValid())) {
            // Only when start_ is set: the first Esc brings the whole list back and is used up,
            // and without start_ it goes on to its normal handling.
            RunGuarded([this] {
                showFromStart();
                grid()->first();
            });
            return true;
        }
        // Other keys go to the grid itself, and the filter of the list base isn't asked about
        // them.
        return false;
    }
    if (watched == barcodeEdit) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                RunGuarded([this] { lookUpBarcode(); });
                return true;
            }
            // Used up here, so Esc closes the box and not the form.
            if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F6) {
                if (barcodeOpen_) toggleBarcodeBox();
                return true;
            }
        }
        // Leaving the open box looks the barcode up as Enter does. The event isn't consumed,
        // because the box has to see that it lost the focus.
        if (event->type() == QEvent::FocusOut && barcodeOpen_) RunGuarded([this] { lookUpBarcode(); });
    }
    return RecordListForm::eventFilter(watched, event);
}

// ---- context menu ----

void ArticleList::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
    // Specific articles belong to a generic article only.
    bool generic = false;
    // generic starts as false, so the entry stays hidden for an empty list. The test reads the
    // database each time the menu opens.
    RunGuarded(
        [this, &generic] { generic = !empty() && IsGenerico(*DataModule::instance(), currentCode()); });
    specificAction->setVisible(generic);
    specificAction->setEnabled(generic);
    articlesMenu->exec(e->globalPos());
}

// ---- entries ----

std::optional<ArticleChoice> SelectArticolo(const QString& customer, QWidget* parent) {
    ArticleList list(ArticleListMode::Pick, customer, parent);
    // A choice exists only after an accepted close. It is returned by value, since the list ends
    // with this function.
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    return list.choice();
}

std::optional<records::TFART2Record> SelectArticoloRecord(const QString& customer, QWidget* parent) {
    const auto choice = SelectArticolo(customer, parent);
    if (!choice) return std::nullopt;
    // The list yields only code and description, so the full record is read here. A database error
    // is shown and then answered like a cancelled pick; the caller can't tell the two apart.
    try {
        return GetArticolo(*DataModule::instance(), choice->code);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return std::nullopt;
    }
}

void BrowseArticoli(QWidget* parent) {
    // Without a customer, and in browsing mode, the customer price button stays hidden.
    ArticleList list(ArticleListMode::Browse, QString(), parent);
    list.exec();
}

} // namespace quarvo
