/*
 * Runs one modal window on the bill of a single article. prepare() fixes the article and the right
 * to edit, and the commands that change the bill or its costs end in LoadDistinta(), which reads
 * the article and the lines again for code_ and the view chosen by the date box and the radios.
 * Drilling down and climbing back swap code_ and description_ through stack_ and load again, so
 * code_ must be set before a load. Commands started by buttons and keys run inside the form guard,
 * while the view and print choices outlive the window in a static.
 */
#include "articles/forms/BomEditor.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/dialogs/MemoWindow.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/BomPrint.h"
#include "articles/CostRollup.h"
#include "articles/forms/ArticleList.h"
#include "articles/forms/ArticlePicker.h"
#include "articles/forms/BomFormGuard.h"
#include "articles/forms/BomLineCard.h"
#include "articles/forms/GenericArticleList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

// What the form keeps between openings: the view's choice and the print options.
struct KeptChoices {
    bool complete = false;
    bool valued = true;
    bool firstLevelOnly = false;
};

// A function-local static lives until the program ends, so each new form starts from what the
// previous one left chosen. Before the first choice that means the view at a date and a valued
// print of all levels.
KeptChoices& kept() {
    static KeptChoices choices;
    return choices;
}

// Lines out of validity now in grey, generic components underlined, the price on the info colour.
class BomLineDelegate : public QStyledItemDelegate {
public:
    BomLineDelegate(DataGrid* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class fills in the standard look first. What follows overrides parts of it, so
        // calling the base later would undo the colours.
        QStyledItemDelegate::initStyleOption(option, index);
        // The focused cell keeps the standard look, even on an expired line.
        if (option->state & QStyle::State_HasFocus) return;
        // The view's row number need not be the model's, so it is mapped before the record is
        // read. A row outside the model keeps the standard look.
        const int source = grid_->sourceRowAt(index.row());
        if (source < 0 || source >= grid_->model()->rowCount()) return;
        const db::Row& row = grid_->model()->row(source);
        BomLine line;
        line.DB_DATA_INI_VAL = row.dateTime(QStringLiteral("DB_DATA_INI_VAL"));
        line.DB_DATA_FIN_VAL = row.dateTime(QStringLiteral("DB_DATA_FIN_VAL"));
        // The three looks exclude one another in this order: an expired generic line is grey
        // without the underline, and a generic line in force gets no info colour on its price.
        // Validity is measured at the present moment, so the day in the date box has no influence
        // on the grey.
        if (IsOutOfValidity(line, Clock::now())) {
            option->backgroundBrush = QBrush(QColor(0xC0, 0xC0, 0xC0));
            option->palette.setColor(QPalette::Text, Qt::black);
        } else if (rtrim(row.text(QStringLiteral("DB_GEST_PROD"))) == QLatin1String("G")) {
            option->font.setUnderline(true);
        } else if (grid_->model()->column(index.column()).name == QLatin1String("PZ_IMPONIBILE")) {
            option->backgroundBrush = option->palette.toolTipBase();
        }
    }

private:
    DataGrid* grid_;
};

QLineEdit* readOnlyBox(QWidget* parent, const char* name, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    if (width > 0) e->setMinimumWidth(width);
    return e;
}

GridColumn column(const char* name, const char* caption, int width, bool visible = true) {
    GridColumn c{QLatin1String(name), QString::fromUtf8(caption), width};
    c.visible = visible;
    return c;
}

} // namespace

// Builds the widgets and connects them but loads nothing: code_ is still empty here, so prepare()
// has to run before the form is shown. The connections come last, so setting up the boxes starts
// no load.
BomEditor::BomEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fesplodis"));
    setWindowTitle(QStringLiteral("Distinta Base"));
    resize(1000, 650);
    auto* layout = new QVBoxLayout(this);

    auto* header = new QGridLayout;
    layout->addLayout(header);
    codeEdit = readOnlyBox(this, "codeEdit", 160);
    descriptionEdit = readOnlyBox(this, "descriptionEdit", 320);
    header->addWidget(new QLabel(QStringLiteral("Articolo"), this), 0, 0);
    header->addWidget(codeEdit, 0, 1);
    header->addWidget(descriptionEdit, 0, 2, 1, 3);
    costCpEdit = readOnlyBox(this, "costCpEdit");
    costLaEdit = readOnlyBox(this, "costLaEdit");
    costStdEdit = readOnlyBox(this, "costStdEdit");
    costInEdit = readOnlyBox(this, "costInEdit");
    // Unlike the four boxes above, this one can be typed in: updateListino() reads the price from
    // it, and every LoadDistinta() overwrites it with the stored one.
    listinoEdit = new QLineEdit(this);
    listinoEdit->setObjectName(QStringLiteral("listinoEdit"));
    costoInResultEdit = new QLineEdit(this);
    costoInResultEdit->setObjectName(QStringLiteral("costoInResultEdit"));
    // The order of this table decides the rows. The loop starts at row 1, so "Costo In." lands on
    // row 4 and "Listino" on row 5. The buttons further down sit at fixed rows 1, 4 and 5 beside
    // these boxes, so an entry added in the middle would move the boxes and leave the buttons
    // behind.
    const std::pair<const char*, QLineEdit*> costs[] = {{"Costo comp.", costCpEdit},
                                                        {"Costo lav.", costLaEdit},
                                                        {"Costo std.", costStdEdit},
                                                        {"Costo In.", costInEdit},
                                                        {"Listino", listinoEdit}};
    int r = 1;
    for (const auto& [caption, box] : costs) {
        box->setAlignment(Qt::AlignRight);
        header->addWidget(new QLabel(QString::fromLatin1(caption), this), r, 0);
        header->addWidget(box, r++, 1);
    }
    listinoButton = NewBarButton(this, QStringLiteral("listinoButton"), QStringLiteral("Ag&giorna listino "));
    header->addWidget(listinoButton, 5, 2);
    costoInButton = NewBarButton(this, QStringLiteral("costoInButton"), QStringLiteral("Ricalcola Costo In"));
    header->addWidget(costoInButton, 4, 2);
    header->addWidget(costoInResultEdit, 4, 3);
    recalcButton = NewBarButton(this, QStringLiteral("recalcButton"), QStringLiteral("&Ricalcola costi"));
    header->addWidget(recalcButton, 1, 2);

    auto* viewRow = new QHBoxLayout;
    layout->addLayout(viewRow);
    dateEdit = new DateEdit(this);
    dateEdit->setObjectName(QStringLiteral("dateEdit"));
    atDateRadio = new QRadioButton(QStringLiteral("Distinta alla data"), this);
    atDateRadio->setObjectName(QStringLiteral("atDateRadio"));
    completeRadio = new QRadioButton(QStringLiteral("Completa"), this);
    completeRadio->setObjectName(QStringLiteral("completeRadio"));
    viewRow->addWidget(atDateRadio);
    viewRow->addWidget(dateEdit);
    viewRow->addWidget(completeRadio);
    viewRow->addStretch(1);
    auto* printGroup = new QGroupBox(QStringLiteral("Stampa "), this);
    auto* printRow = new QHBoxLayout(printGroup);
    printButton = NewBarButton(printGroup, QStringLiteral("printButton"), QStringLiteral("&Stampa"));
    valuedCheck = new QCheckBox(QStringLiteral("Valorizzata"), printGroup);
    valuedCheck->setObjectName(QStringLiteral("valuedCheck"));
    firstLevelCheck = new QCheckBox(QStringLiteral("Solo 1o livello"), printGroup);
    firstLevelCheck->setObjectName(QStringLiteral("firstLevelCheck"));
    printRow->addWidget(printButton);
    printRow->addWidget(valuedCheck);
    printRow->addWidget(firstLevelCheck);
    viewRow->addWidget(printGroup);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("linesGrid"));
    // The last four columns are hidden and serve the code: currentLine() reads the sequence, the
    // procurement type and the parent by these names, and the delegate reads the start of
    // validity.
    grid->setColumns(
        {column("DB_CODICE_FIGLIO", "Componente", 150), column("DESCRIZIONE", "Descrizione", 300),
         column("DB_UDM", "UDM", 50), column("DB_QTA_UTILIZZO", "Qta utilizzo", 90),
         column("PZ_IMPONIBILE", "Imponibile", 90), column("DB_DATA_FIN_VAL", "Fine validita'", 110),
         column("DB_SEQUENZA", "Sequenza", 50, false), column("DB_GEST_PROD", "", 30, false),
         column("DB_DATA_INI_VAL", "", 30, false), column("DB_CODICE_PADRE", "", 30, false)});
    // The view does not take ownership of a delegate, so the view is also passed as its parent and
    // destroys it.
    grid->view()->setItemDelegate(new BomLineDelegate(grid, grid->view()));
    // Without this policy Qt does not emit customContextMenuRequested, and the popup below would
    // never open.
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(grid, 1);
    auto* below = new QHBoxLayout;
    lineDescription = readOnlyBox(this, "lineDescription");
    below->addWidget(lineDescription, 1);
    auto* legend = new QLabel(QStringLiteral("_______=  Articolo Generico"), this);
    below->addWidget(legend);
    layout->addLayout(below);

    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    explodeButton = AddBarButton(this, bar, QStringLiteral("explodeButton"), QStringLiteral("Es&Plodi"));
    implodeButton = AddBarButton(this, bar, QStringLiteral("implodeButton"), QStringLiteral("&Implodi"));
    checkButton = AddBarButton(this, bar, QStringLiteral("checkButton"), QStringLiteral("Controlla"));
    specificsButton =
        AddBarButton(this, bar, QStringLiteral("specificsButton"), QStringLiteral("Speci&Fici"));
    insertButton = AddBarButton(this, bar, QStringLiteral("insertButton"), QStringLiteral("&Aggiungi (F8)"));
    editButton = AddBarButton(this, bar, QStringLiteral("editButton"), QStringLiteral("&Modifica (F9)"));
    deleteButton =
        AddBarButton(this, bar, QStringLiteral("deleteButton"), QStringLiteral("Elimi&Na (S+F12) "));
    copyButton = AddBarButton(this, bar, QStringLiteral("copyButton"), QStringLiteral("&Copia Dist.da Art."));
    bar->addStretch(1);
    exitButton = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("Esci  (ALT-F4)"));

    popup = new QMenu(this);
    QAction* phases = popup->addAction(QStringLiteral("&Fasi di Lavorazione "));
    phases->setObjectName(QStringLiteral("phasesAction"));
    connect(phases, &QAction::triggered, this, [this] { RunBomFormStep([this] { showWorkCycles(); }); });
    QAction* specifics = popup->addAction(QStringLiteral("&Specifici"));
    specifics->setObjectName(QStringLiteral("specificsAction"));
    connect(specifics, &QAction::triggered, this, [this] { RunBomFormStep([this] { showSpecifics(); }); });
    // The hook and the switch are looked up each time the menu is asked for, so a hook registered
    // after this form was built still counts.
    connect(grid->view(), &QWidget::customContextMenuRequested, this, [this, phases](const QPoint& at) {
        // The work cycles belong to production: the form the article list opens, with its switch.
        phases->setEnabled(Settings().SwProduzione &&
                           static_cast<bool>(ArticleList::commandHook(ArticleListCommand::WorkCycles)));
        // A scroll area reports this position in the coordinates of its viewport, not of the whole
        // widget. Mapping from the view itself would shift the menu by the height of the column
        // header. Without the right to edit no menu appears.
        if (editing_) popup->popup(grid->view()->viewport()->mapToGlobal(at));
    });

    // The three outside dialogs are called through these members, so they can be replaced once the
    // form is built. A replacement must keep the contract: true only when a line was stored, and
    // an empty code when no article was picked.
    insertCard = [](const QString& parent, QWidget* owner) { return BomLineCard::InsertLine(parent, owner); };
    editCard = [](const BomLineKey& key, QWidget* owner) { return BomLineCard::EditLine(key, owner); };
    pickArticle = [](QWidget* owner) {
        const auto picked = ArticlePicker::SelectArticolo(owner);
        return picked ? rtrim(picked->CODART) : QString();
    };

    // The commands start inside RunBomFormStep because an exception must not leave a Qt slot. The
    // guard also takes down one busy cursor when a step throws, which is why the steps can set it
    // without a try block of their own, provided they set it no more than once at a time.
    connect(explodeButton, &QPushButton::clicked, this, [this] { RunBomFormStep([this] { explode(); }); });
    connect(implodeButton, &QPushButton::clicked, this, [this] { RunBomFormStep([this] { implode(); }); });
    connect(checkButton, &QPushButton::clicked, this, [this] {
        RunBomFormStep([this] {
            if (hasCurrentLine()) checkDistinta(true);
        });
    });
    connect(specificsButton, &QPushButton::clicked, this,
            [this] { RunBomFormStep([this] { showSpecifics(); }); });
    connect(insertButton, &QPushButton::clicked, this, [this] { RunBomFormStep([this] { insertLine(); }); });
    connect(editButton, &QPushButton::clicked, this, [this] { RunBomFormStep([this] { editLine(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { RunBomFormStep([this] { deleteLine(); }); });
    connect(copyButton, &QPushButton::clicked, this, [this] {
        RunBomFormStep([this] {
            // An empty code means the picker was left without a choice, and then nothing is
            // copied.
            const QString source = pickArticle(this);
            if (!source.isEmpty()) copyFrom(source);
        });
    });
    connect(recalcButton, &QPushButton::clicked, this, [this] { RunBomFormStep([this] { recalcCosts(); }); });
    connect(listinoButton, &QPushButton::clicked, this,
            [this] { RunBomFormStep([this] { updateListino(); }); });
    connect(costoInButton, &QPushButton::clicked, this,
            [this] { RunBomFormStep([this] { calcCostoIn(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { RunBomFormStep([this] { print(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // A new day reloads the lines under "Completa" too; view() then passes the day together with
    // the complete flag.
    connect(dateEdit, &QDateEdit::dateChanged, this, [this] { RunBomFormStep([this] { LoadDistinta(); }); });
    // One connection serves both radios. They exclude each other, so choosing "Completa" switches
    // this one off and arrives here as false. By that time completeRadio already has its new
    // state, which is what view() reads during the reload.
    connect(atDateRadio, &QRadioButton::toggled, this, [this](bool on) {
        kept().complete = !on;
        RunBomFormStep([this] { LoadDistinta(); });
    });
    connect(valuedCheck, &QCheckBox::toggled, this, [](bool on) { kept().valued = on; });
    connect(firstLevelCheck, &QCheckBox::toggled, this, [](bool on) { kept().firstLevelOnly = on; });
    connect(grid, &DataGrid::currentRowChanged, this, [this] { currentChanged(); });
}

// Starts a fresh visit: the climb stack is emptied, the day goes back to today and the remaining
// choices come from kept(). It can be called again on the same form for another article.
void BomEditor::prepare(const QString& code, const QString& description, bool editing) {
    editing_ = editing;
    stack_.clear();
    {
        // With their signals let through, setting the day and the radios would each call
        // LoadDistinta() while code_ is still empty or names the previous article. The blockers
        // end with this scope, before the one wanted load.
        const QSignalBlocker a(dateEdit), b(atDateRadio), c(completeRadio);
        dateEdit->setDate(Clock::today());
        // Both calls are needed. Qt refuses to uncheck the checked radio of an exclusive group, so
        // going from the dated view to the complete one is really done by checking completeRadio,
        // which then unchecks its partner.
        atDateRadio->setChecked(!kept().complete);
        completeRadio->setChecked(kept().complete);
        // These two are not blocked: their handlers only write the same value back into kept().
        valuedCheck->setChecked(kept().valued);
        firstLevelCheck->setChecked(kept().firstLevelOnly);
    }
    costoInResultEdit->clear();
    // The enabled state of these four buttons carries the right to edit. insertLine(), editLine(),
    // deleteLine(), copyFrom() and the shortcut keys test the button and not editing_, so
    // disabling a button also stops its command when it is called directly.
    for (QPushButton* b : {insertButton, deleteButton, editButton, copyButton}) {
        b->setEnabled(editing);
        b->setFocusPolicy(editing ? Qt::StrongFocus : Qt::NoFocus);
    }
    // The header goes first because it sets code_, by which LoadDistinta() reads.
    showHeader(code, description);
    LoadDistinta();
    grid->view()->setFocus();
}

// The fields and the boxes differ on purpose of use: code_ is trimmed for the queries, and
// description_ stays as given for explode() to put on the stack, while the boxes show capitals. A
// code " ab1" is read as "ab1" and shown as " AB1".
void BomEditor::showHeader(const QString& code, const QString& description) {
    code_ = code.trimmed();
    description_ = description;
    codeEdit->setText(code.toUpper());
    descriptionEdit->setText(description.toUpper());
}

BomView BomEditor::view() const {
    return {dateEdit->date(), completeRadio->isChecked()};
}

// Loads in two independent halves, the article's costs and then the lines. The first failing does
// not stop the second, so the lines may appear under a header without an article's costs.
void BomEditor::LoadDistinta() {
    std::optional<records::TFART2Record> article;
    try {
        article = GetArticolo(DM1(), code_);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio Articoli non disponibile:") + e.message());
    }
    // An article not found and one that could not be read look the same from here on: ShowCosti
    // gets an empty optional in both cases.
    const BomHeaderCosts costs = ShowCosti(article);
    costCpEdit->setText(costs.costoCp);
    costLaEdit->setText(costs.costoLa);
    costStdEdit->setText(costs.costoStd);
    costInEdit->setText(costs.costoIn);
    listinoEdit->setText(costs.listino);
    const db::SqlFragment sql = BomViewQuery(code_, view());
    // open() gives back the error as text, empty on success. After a failure the grid is closed,
    // so hasCurrentLine() is false and the commands that need a line return at once.
    const QString error = grid->open(sql.sql, sql.params);
    if (!error.isEmpty()) {
        grid->close();
        Messages::error(QStringLiteral("Archivio non disponibile:") + error);
    }
    // Called directly so that the description box and the "Specifici" button match the new state
    // after a failed load too, when the closed grid has no current row.
    currentChanged();
}

bool BomEditor::hasCurrentLine() const {
    return grid->isOpen() && grid->currentRecord() != nullptr;
}

// Fills only the four fields the form needs for the key and the type of the line; the others keep
// their defaults. The result identifies a line but must not be stored as one. Without a current
// row it is a default line, so callers ask hasCurrentLine() first.
BomLine BomEditor::currentLine() const {
    BomLine line;
    if (const db::Row* row = grid->currentRecord()) {
        line.DB_CODICE_PADRE = rtrim(row->text(QStringLiteral("DB_CODICE_PADRE")));
        line.DB_CODICE_FIGLIO = rtrim(row->text(QStringLiteral("DB_CODICE_FIGLIO")));
        line.DB_SEQUENZA = static_cast<int>(row->integer(QStringLiteral("DB_SEQUENZA")));
        line.DB_GEST_PROD = rtrim(row->text(QStringLiteral("DB_GEST_PROD")));
    }
    return line;
}

// Follows the cursor: a closed or empty grid clears the description and hides the "Specifici"
// button, which is shown only on a line of type "G".
void BomEditor::currentChanged() {
    const db::Row* row = grid->isOpen() ? grid->currentRecord() : nullptr;
    lineDescription->setText(row ? rtrim(row->text(QStringLiteral("DESCRIZIONE"))) : QString());
    const bool generic = row && rtrim(row->text(QStringLiteral("DB_GEST_PROD"))) == QLatin1String("G");
    specificsButton->setVisible(generic);
    specificsButton->setEnabled(generic);
}

// Goes down one level by making the current component the article of the form. From the bill of A
// with the cursor on B, A is pushed, the header turns to B and the lines of B are loaded;
// implode() then takes A back from the stack.
void BomEditor::explode() {
    if (!hasCurrentLine()) return;
    // The push must come before showHeader(), which overwrites code_ and description_. When the
    // stack is full it refuses and the form stays on the present article.
    if (!stack_.push(code_, description_)) {
        Messages::error(QStringLiteral("Explosion stack overflow !"));
        return;
    }
    const db::Row* row = grid->currentRecord();
    // Both texts are taken from the row before LoadDistinta() replaces the grid's records.
    showHeader(rtrim(row->text(QStringLiteral("DB_CODICE_FIGLIO"))),
               rtrim(row->text(QStringLiteral("DESCRIZIONE"))));
    LoadDistinta();
    grid->view()->setFocus();
}

// Returns to the bill explode() came from. At the top level the stack is empty and nothing
// happens.
void BomEditor::implode() {
    if (!grid->isOpen()) return;
    // Kept before showHeader() changes code_: the component just left is the line to put the
    // cursor on in the bill above. Coming back from B to A, the cursor is sent to line B.
    const QString left = code_;
    const auto entry = stack_.pop();
    if (!entry) return;
    showHeader(entry->code, entry->description);
    LoadDistinta();
    grid->locateKey(QStringLiteral("DB_CODICE_FIGLIO"), left);
}

// Checks the bill of code_ in the current view. With reportSuccess, as from the button, a bill
// without problems gets a message too; after an insert or a change it is false, so the user is
// interrupted only when there is something to report.
void BomEditor::checkDistinta(bool reportSuccess) {
    QStringList report;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            report = CheckDistinta(DM1(), code_, view());
        } catch (const db::DbError& e) {
            // The busy cursor is restored on both ways out, here before the message, because this
            // error is handled on the spot and never reaches the guard.
            QApplication::restoreOverrideCursor();
            Messages::error(QStringLiteral("Archivio non disponibile:") + e.message());
            return;
        }
        QApplication::restoreOverrideCursor();
    }
    if (!report.isEmpty())
        MemoWindow::ShowLines(windowTitle(), report);
    else if (reportSuccess)
        Messages::info(QStringLiteral("distinta OK !"));
}

// The new line goes under code_, the article on show. If the card is left without storing, neither
// the reload nor the check runs.
void BomEditor::insertLine() {
    if (!insertButton->isEnabled()) return;
    if (!insertCard(code_, this)) return;
    LoadDistinta();
    checkDistinta(false);
}

void BomEditor::editLine() {
    if (!hasCurrentLine() || !editButton->isEnabled()) return;
    // Copied before the card opens, because the reload replaces the grid's records. The copy gives
    // the key for the card and afterwards the component to find again.
    const BomLine line = currentLine();
    if (!editCard(line.key(), this)) return;
    LoadDistinta();
    checkDistinta(false);
    grid->locateKey(QStringLiteral("DB_CODICE_FIGLIO"), line.DB_CODICE_FIGLIO);
}

// Removes the current line after a confirmation. On an error the grid is left as it was, without a
// reload.
void BomEditor::deleteLine() {
    if (!hasCurrentLine() || !deleteButton->isEnabled()) return;
    if (!Messages::confirm(QStringLiteral("Cancellare riga ?"))) return;
    BomLineKey key = currentLine().key();
    // The parent comes from the form and not from the row, so the deletion stays within the bill
    // on show.
    key.parent = code_;
    const QString error = DeleteBomLine(DM1(), key);
    if (!error.isEmpty()) {
        Messages::error(QStringLiteral("Errore in cancellazione :") + error);
        return;
    }
    LoadDistinta();
}

// Copies the lines of `source` into the bill of code_, the article on show, and reloads.
void BomEditor::copyFrom(const QString& source) {
    if (!copyButton->isEnabled()) return;
    // Has to be counted before grid->close().
    const bool hasLines = grid->isOpen() && grid->model()->rowCount() > 0;
    grid->close();
    // An empty bill raises no question and leaves replace false. Answering No does not cancel the
    // copy either: it goes ahead with replace false, so the present components are not asked to be
    // removed.
    const bool replace =
        hasLines &&
        Messages::confirm(QStringLiteral("Distinta non vuota, eliminare gli attuali componenti ?"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    (void)CopyDistinta(DM1(), source.trimmed(), code_, replace);
    QApplication::restoreOverrideCursor();
    LoadDistinta();
}

void BomEditor::recalcCosts() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    (void)RiCalcolaCosto(DM1(), code_, Clock::now());
    QApplication::restoreOverrideCursor();
    LoadDistinta();
}

// Text that ParseListino cannot read stops here, before anything is written. The price goes to
// code_, so after explode() it is the component's list price that changes.
void BomEditor::updateListino() {
    const auto price = ParseListino(listinoEdit->text());
    if (!price) {
        Messages::error(QStringLiteral("Listino errato !"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = AggiornaListino(DM1(), code_, *price);
    QApplication::restoreOverrideCursor();
    if (!ok) Messages::error(QStringLiteral("Errore in aggiornamento listino imponibile !"));
}

// Calculates for the current view, so the day or "Completa" can change the figure. It goes to its
// own box, rounded to two decimals, and is not written to costInEdit.
void BomEditor::calcCostoIn() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto value = CalcCostoIn(DM1(), code_, view());
    QApplication::restoreOverrideCursor();
    if (value) costoInResultEdit->setText(value->round(2).toString(2));
}

// Gathers the rows first and shows them afterwards. Both calls get the same view and check boxes,
// so the preview describes the rows it was given. A closed grid or one without lines prints
// nothing, and no rows from the preparation means no preview.
void BomEditor::print() {
    if (!grid->isOpen() || grid->model()->rowCount() == 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The preview is modal: the hourglass goes before it.
    const auto rows =
        PrepareDistintaPrint(DM1(), code_, {view(), firstLevelCheck->isChecked(), valuedCheck->isChecked()});
    QApplication::restoreOverrideCursor();
    if (rows)
        ShowDistintaPrint(code_, descriptionEdit->text(),
                          {view(), firstLevelCheck->isChecked(), valuedCheck->isChecked()}, *rows);
    grid->view()->setFocus();
}

// Asks the article itself whether it is generic, not the type on the line. The button appears only
// on "G" lines, but the popup offers the command on every line, which is how the warning below can
// be reached.
void BomEditor::showSpecifics() {
    if (!hasCurrentLine()) return;
    const QString component = currentLine().DB_CODICE_FIGLIO;
    bool generic = false;
    try {
        generic = IsGenerico(DM1(), component);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    if (generic)
        ShowSpecificiGenerico(component, this);
    else
        Messages::warning(QStringLiteral("Attenzione! L' articolo selezionato non e' definito ") +
                          QStringLiteral("\r\n") + QStringLiteral(" come GENERICO in Anagrafica "));
}

void BomEditor::showWorkCycles() {
    if (!hasCurrentLine()) return;
    const auto hook = ArticleList::commandHook(ArticleListCommand::WorkCycles);
    // Tested again here because the menu's enabled state dates from when it was opened, and
    // calling an empty std::function throws.
    if (!hook) return;
    const db::Row* row = grid->currentRecord();
    hook(currentLine().DB_CODICE_FIGLIO, row ? rtrim(row->text(QStringLiteral("DESCRIZIONE"))) : QString(),
         this);
}

// Each shortcut needs its exact modifiers and its button enabled; otherwise the key goes on to
// QDialog. F12 without Shift therefore deletes nothing.
void BomEditor::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F8 && e->modifiers() == Qt::NoModifier && insertButton->isEnabled()) {
        RunBomFormStep([this] { insertLine(); });
        return;
    }
    if (e->key() == Qt::Key_F9 && e->modifiers() == Qt::NoModifier && editButton->isEnabled()) {
        RunBomFormStep([this] { editLine(); });
        return;
    }
    if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::ShiftModifier && deleteButton->isEnabled()) {
        RunBomFormStep([this] { deleteLine(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

// Accepting, rejecting and closing the window all end in done(), so this one place closes the grid
// before the dialog finishes.
void BomEditor::done(int r) {
    grid->close();
    QDialog::done(r);
}

// The form lives on the stack and exec() returns only when it is closed, so a caller goes on after
// the user has finished.
void ShowDistinta(const QString& code, const QString& description, bool editing, QWidget* parent) {
    BomEditor form(parent);
    form.prepare(code, description, editing);
    form.exec();
}

void OpenDistinta(const QString& code, QWidget* parent) {
    QString description;
    try {
        // An article without a description still opens, with an empty one; a database error opens
        // nothing.
        description = GetDescArt(DM1(), code.trimmed()).value_or(QString()).trimmed();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio Articoli non disponibile:") + e.message());
        return;
    }
    ShowDistinta(code, description, true, parent);
}

void EsplosioneDistinta(QWidget* parent) {
    // The picker comes back after each bill is closed, and the loop ends when it returns no
    // article.
    while (const auto article = ArticlePicker::SelectArticolo(parent))
        ShowDistinta(rtrim(article->CODART), rtrim(article->DESCART), true, parent);
}

// Qt destroys the child widgets in the base class, after the members of this class are gone. A
// signal sent by a child at that moment would run a lambda on destroyed members, so the
// connections are cut first.
BomEditor::~BomEditor() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
