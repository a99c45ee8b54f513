/*
 * Shows the balances of one article in a grid where quantities can be corrected in place, with
 * their total below. The member article_ decides which rows are read, while the code field is only
 * a proposal until openStock accepts it. Opened with Entry::Named, the form gets its article
 * through setArticle before it is shown and the article panel is locked; with Entry::ChosenHere
 * the list stays closed until a code is confirmed. Typing or picking another code closes the list,
 * so the rows of the previous article do not stay under the new code.
 */
#include "warehouse/forms/ArticleStockForm.h"

#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/gridedit/EditableGrid.h"
#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/Warehouses.h"
#include "warehouse/ArticleStockPrint.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace quarvo {

namespace {

const QString EditWarning = QStringLiteral(
    "Attenzione, questa operazione \r\ned  eventuali  successive non  \r\ngenerano movimenti !        ");

GridEditConfig stockConfig() {
    GridEditConfig c;
    // The condition that is always true lets addMainConditions append its own with a plain " and
    // ".
    c.baseSql = {QStringLiteral("select * from SALDIMAG where 1=1"), {}};
    c.table = QStringLiteral("SALDIMAG");
    // These columns identify the row that a correction is written to, so they must single out one
    // balance.
    c.keyColumns = {QStringLiteral("SA_CODICE_ART"), QStringLiteral("SA_CODICE_MAG"),
                    QStringLiteral("SA_TIPOMAG")};
    c.columns = {
        {QStringLiteral("SA_CODICE_MAG"), QStringLiteral("Cod.Mag."), 110},
        {QStringLiteral("SA_TIPOMAG"), QStringLiteral("Tipo Mag."), 110, ColFormat::Text, -1, true, true,
         WarehouseTypeText},
        {QStringLiteral("SA_CODICE_ART"), QStringLiteral("Cod.Art"), 160},
        {QStringLiteral("SA_QTA_GIAC"), QStringLiteral("Qta in Giacenza"), 110, ColFormat::Decimal, 2},
        {QStringLiteral("SA_QTA_TERZI"), QStringLiteral("Qta Terzi"), 100, ColFormat::Decimal, 2},
        {QStringLiteral("SA_QTA_IMPEGNATA"), QStringLiteral("Qta Impegnata"), 110, ColFormat::Decimal, 2}};
    c.caption = QStringLiteral("Giacenze per articolo ");
    c.inGridEdit = true;
    c.duplicate = false;
    return c;
}

// A width of 0 sets no maximum, which lets the description field stretch with the form.
QLineEdit* readOnlyEdit(QWidget* parent, const QString& name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    if (width > 0) e->setMaximumWidth(width);
    return e;
}

} // namespace

// The configuration comes before the grid and the inherited buttons are touched. The article panel
// and the footer are then added around what the base form has built.
ArticleStockForm::ArticleStockForm(Entry entry, QWidget* parent) : GridEditForm(parent), entry_(entry) {
    setObjectName(QStringLiteral("TFGiacxArt"));
    setWindowTitle(QStringLiteral("Giacenze per articolo "));
    configure(stockConfig());
    setMode(EditorMode::Edit);
    // Only the quantity in stock and the committed quantity take input.
    master().setFixedColumns({QStringLiteral("SA_QTA_TERZI")});
    // The buttons belong to the base form and are found by object name; a name that is not there
    // is passed over without error, so a renamed button would simply stay visible.
    for (const char* name : {"newButton", "deleteButton", "duplicateButton", "selectButton"})
        if (auto* b = findChild<QPushButton*>(QLatin1String(name))) b->hide();
    if (auto* b = findChild<QPushButton*>(QStringLiteral("closeButton")))
        b->setText(QStringLiteral("Esci (ALT-F4)"));

    articlePanel = new QWidget(this);
    articlePanel->setObjectName(QStringLiteral("articlePanel"));
    auto* a = new QHBoxLayout(articlePanel);
    a->setContentsMargins(0, 0, 0, 0);
    a->addWidget(new QLabel(QStringLiteral("Articolo"), articlePanel));
    codeEdit = NewUpperCaseEdit(articlePanel, QStringLiteral("eCodArt"), 26, false);
    codeEdit->setMaximumWidth(200);
    a->addWidget(codeEdit);
    pickButton = NewBarButton(articlePanel, QStringLiteral("pickButton"), QStringLiteral("..."));
    pickButton->setMaximumWidth(30);
    a->addWidget(pickButton);
    descriptionEdit = readOnlyEdit(articlePanel, QStringLiteral("edescriart"), 0);
    a->addWidget(descriptionEdit, 1);
    a->addWidget(new QLabel(QStringLiteral("UM Acq."), articlePanel));
    purchaseUnitEdit = readOnlyEdit(articlePanel, QStringLiteral("edAcq"), 50);
    a->addWidget(purchaseUnitEdit);
    a->addWidget(new QLabel(QStringLiteral("UM Tec."), articlePanel));
    technicalUnitEdit = readOnlyEdit(articlePanel, QStringLiteral("edTec"), 50);
    a->addWidget(technicalUnitEdit);
    a->addWidget(new QLabel(QStringLiteral("Fatt.Conv."), articlePanel));
    conversionEdit = readOnlyEdit(articlePanel, QStringLiteral("EdCnvAcqTec"), 80);
    a->addWidget(conversionEdit);
    openButton = NewBarButton(articlePanel, QStringLiteral("BBOpen"), QStringLiteral("&Giacenze"));
    a->addWidget(openButton);

    auto* foot = new QHBoxLayout;
    totalLabel = new QLabel(this);
    totalLabel->setObjectName(QStringLiteral("totalLabel"));
    foot->addWidget(totalLabel);
    foot->addStretch();
    previewButton =
        AddBarButton(this, foot, QStringLiteral("BBpreview"), QStringLiteral("&Stampa (anteprima)"));

    // The cast is unchecked and relies on the base form using a vertical layout. Index 1 puts the
    // panel just below the layout's first item.
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->insertWidget(1, articlePanel);
    v->addLayout(foot);

    connect(openButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { openStock(); }); });
    connect(pickButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { pickArticle(); }); });
    connect(codeEdit, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { codeLeft(); }); });
    // Enter fires returnPressed and then editingFinished, so openStock runs before codeLeft. It
    // clears the modified flag, and codeLeft then returns at once instead of closing the list just
    // opened.
    connect(codeEdit, &QLineEdit::returnPressed, openButton, &QPushButton::click);
    connect(previewButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { preview(); }); });
    afterMainOpened();
}

// Fills the fields without checking the code against the article master. Setting the text from
// code leaves the field unmodified, so codeLeft does not react to it.
void ArticleStockForm::setArticle(const QString& code, const QString& description) {
    codeEdit->setText(code);
    descriptionEdit->setText(description);
    showUnits(code);
    // Must be set before openMain, because addMainConditions reads it while the statement is put
    // together.
    article_ = code.trimmed();
    openMain();
}

// With no article nothing is added and the statement would read the balances of all articles; for
// that reason onShown does not open the list when the article is still to be chosen.
void ArticleStockForm::addMainConditions(db::SqlFragment& mainSql) {
    if (article_.isEmpty()) return;
    mainSql.sql += QStringLiteral(" and SA_CODICE_ART = ?");
    mainSql.params.push_back(article_);
}

void ArticleStockForm::onShown() {
    // Arms the warning again each time the form is shown.
    warningDue_ = true;
    if (entry_ == Entry::ChosenHere) {
        // The list stays closed until an article is chosen.
        cycle().setGrid(&master());
        // This path returns before the base onShown, so the grid and the browse state are set here
        // by hand.
        setBrowseState(true);
        codeEdit->clear();
        descriptionEdit->clear();
        articlePanel->setEnabled(true);
        codeEdit->setFocus();
        return;
    }
    // The article came from the caller, so the panel is locked after the base form has done its
    // part.
    GridEditForm::onShown();
    articlePanel->setEnabled(false);
}

// Called after each change of the row set made here, closing included, so the label follows the
// rows; a closed list shows a total of zero.
void ArticleStockForm::afterMainOpened() {
    totalLabel->setText(QStringLiteral("Totale Qta in Giacenza: ") + DecimalText(totalOnHand(), 2));
}

Decimal ArticleStockForm::totalOnHand() const {
    Decimal total;
    if (!mainQuery().isOpen()) return total;
    // Adds up all rows the query holds, negative ones too: 5, 7.5 and -2 give 10.5.
    for (const db::Row& r : mainQuery().rows())
        total += r.decimal(QStringLiteral("SA_QTA_GIAC"));
    return total;
}

void ArticleStockForm::editStateChanged() {
    GridEditForm::editStateChanged();
    // Any road into an edit (key, button, double click) meets the warning once per showing.
    if (warningDue_ && isEditing()) {
        // Cleared before the message opens, so a state change that arrives while it is on screen
        // does not bring up a second one.
        warningDue_ = false;
        Messages::warning(EditWarning);
    }
}

// The grid has to be redrawn after the data is closed, or it would go on showing the old rows.
// article_ keeps its value; openStock replaces it.
void ArticleStockForm::closeList() {
    master().data().close();
    master().showRows();
    afterMainOpened();
}

void ArticleStockForm::openStock() {
    // Enter in the code field comes here first: leaving the field has nothing left to do.
    codeEdit->setModified(false);
    // Closed before the checks, so a blank or unknown code leaves an empty grid rather than the
    // rows of the article shown before.
    closeList();
    const QString code = codeEdit->text().trimmed();
    if (code.isEmpty()) {
        Messages::warning(QStringLiteral(" Nessun Codice articolo selezionato"));
        return;
    }
    // No value means the article is not in the master; an article with an empty description still
    // passes.
    const std::optional<QString> description = GetDescArt(*DataModule::instance(), code);
    if (!description) {
        Messages::warning(QStringLiteral("ATTENZIONE!Articolo non esistente in ANAGRAFICA ARTCOLI"));
        return;
    }
    descriptionEdit->setText(description->trimmed());
    showUnits(code);
    // Taken over only after the checks have passed, and before openMain uses it.
    article_ = code;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    openMain();
    QApplication::restoreOverrideCursor();
    masterGrid()->view()->setFocus();
}

// Looks up the typed code and fills in the description and units, but does not open the list; that
// takes the button or Enter.
void ArticleStockForm::codeLeft() {
    // The flag is set by typing only, so tabbing through an unchanged field keeps the list open.
    if (!codeEdit->isModified()) return;
    codeEdit->setModified(false);
    closeList();
    const QString code = codeEdit->text().trimmed();
    // A blank code skips the lookup and is treated like an unknown one.
    const std::optional<QString> description =
        code.isEmpty() ? std::nullopt : GetDescArt(*DataModule::instance(), code);
    if (description) {
        descriptionEdit->setText(description->trimmed());
        showUnits(code);
    } else {
        // An unknown code is wiped without a message, unlike in openStock, which warns and leaves
        // the text to be corrected.
        codeEdit->clear();
        descriptionEdit->clear();
        showUnits(QString());
    }
}

// A blank or unknown code empties all three fields, so units of an earlier article do not linger.
void ArticleStockForm::showUnits(const QString& code) {
    const std::optional<records::TFART2Record> a =
        code.trimmed().isEmpty() ? std::nullopt : GetArticolo(*DataModule::instance(), code.trimmed());
    purchaseUnitEdit->setText(a ? a->UMACQ.trimmed() : QString());
    technicalUnitEdit->setText(a ? a->UMTEC.trimmed() : QString());
    conversionEdit->setText(a ? a->CNVACQTEC.normalized().toString() : QString());
}

// The list is closed before the lookup opens, so cancelling leaves an empty form: no rows and no
// article. A choice fills the fields only, and the list still has to be opened with the button.
void ArticleStockForm::pickArticle() {
    closeList();
    const std::optional<LookupChoice> chosen = ZoomFart2Article(QString(), QStringLiteral("Articoli"), this);
    if (!chosen) {
        for (QLineEdit* e : {codeEdit, descriptionEdit, purchaseUnitEdit, technicalUnitEdit, conversionEdit})
            e->clear();
        return;
    }
    codeEdit->setText(chosen->code.trimmed());
    descriptionEdit->setText(chosen->description.trimmed());
    showUnits(chosen->code);
}

// Prints for the code and description in the fields, not for article_, so it works without the
// list being open.
void ArticleStockForm::preview() {
    (void)PrintGiacenzeArticolo(*DataModule::instance(), codeEdit->text(), descriptionEdit->text(), true);
}

void ArticleStockForm::reject() {
    // A pending correction is written on the way out; one that cannot be keeps the form open.
    if (isEditing()) {
        cycle().confirmRow();
        // Asked again because confirmRow reports nothing here: if the form is still editing, the
        // row was not accepted and closing now would lose the correction.
        if (isEditing()) {
            Messages::error(QStringLiteral("Modifica in corso , terminarla o annullarla!"));
            return;
        }
    }
    GridEditForm::reject();
}

void ShowGiacenze(QWidget* parent) {
    std::unique_ptr<ArticleStockForm> form;
    // The form is built inside the guard, so if that fails there is no form to run and the
    // function returns. The pointer owns the form, which is destroyed as soon as exec comes back.
    if (!MakeGuarded(QStringLiteral("FGIACXART"), [&] {
            form = std::make_unique<ArticleStockForm>(ArticleStockForm::Entry::ChosenHere, parent);
        }))
        return;
    form->exec();
}

void ShowGiacenzeArticolo(const QString& code, const QString& description, QWidget* parent) {
    std::unique_ptr<ArticleStockForm> form;
    // setArticle belongs inside the guard as well, since it already reads the article and opens
    // the list.
    if (!MakeGuarded(QStringLiteral("FGIACXART"), [&] {
            form = std::make_unique<ArticleStockForm>(ArticleStockForm::Entry::Named, parent);
            form->setArticle(code, description);
        }))
        return;
    form->exec();
}

} // namespace quarvo
