/*
 * Shows one article in a modal card and inserts, duplicates, edits or recalculates it. An entry
 * method loads row_, sets mode_ and runs the dialog; showRow copies the row to the fields and
 * collect copies them back, while checks, price rules and writes work on row_ alone. That is why
 * collect comes before each of them after typing. posted_ tells save whether to insert or update,
 * and savedCode_ carries the result to the caller. The writes stay in the caller's transaction, so
 * a card left with Annulla relies on the caller's rollback.
 */
#include "articles/forms/ArticleCardForm.h"

#include "app/data/BarcodeServices.h"
#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/CodeChoices.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/ShownRead.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/CostRollup.h"
#include "articles/forms/CodeTableEditor.h"
#include "articles/forms/ProductClassEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

// One hook serves all cards. As a local static it is built on first use, so it can be set early in
// the program's start without depending on the order in which globals are built.
ArticleCardForm::BarcodeLinksHook& barcodeLinksHook() {
    static ArticleCardForm::BarcodeLinksHook hook;
    return hook;
}

ArticleCardForm::StockLimitsHook& stockLimitsHook() {
    static ArticleCardForm::StockLimitsHook hook;
    return hook;
}

const QString ListHint = QStringLiteral(">>>>>F2=LISTA");

QString numberText(const Decimal& d) {
    return d.normalized().toString();
}

QLineEdit* newEdit(QWidget* parent, const QString& name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // With 0 the edit keeps Qt's own limit, which is far above what these fields need.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// A number field of a NUMERIC(18, decimals) column.
QLineEdit* newNumberEdit(QWidget* parent, const QString& name, const QString& caption, int decimals) {
    QLineEdit* e = newEdit(parent, name);
    // The column has 18 digits in all: 4 decimals leave 14 digits before the point, 6 decimals
    // leave 12.
    SetNumberField(e, caption, NumberFormat::numeric(18, decimals));
    return e;
}

// A price the card computes from others: it takes no typing and says where it comes from.
void showAsDerived(QLineEdit* e, const QString& from) {
    // Without focus the field is passed over by Tab and by a click. showNetPriceRule has to undo
    // each setting made here when the net price takes input again, so a property added here needs
    // its counterpart there.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setToolTip(QStringLiteral("Calcolato ") + from);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Window));
    e->setPalette(p);
}

QLabel* newLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(200);
    return l;
}

// Keeps an edit in capitals as the operator types.
void keepUpper(QLineEdit* e) {
    // textEdited is sent for typing only, not for setText, so the correction below does not call
    // this handler again. setText puts the cursor at the end; the position is saved first and
    // restored, or typing in the middle of a word would jump.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        if (text == text.toUpper()) return;
        const int pos = e->cursorPosition();
        e->setText(text.toUpper());
        e->setCursorPosition(pos);
    });
}

} // namespace

// Has to be called before a card is built: the constructor enables the button from the hook once
// and does not look again.
void ArticleCardForm::setBarcodeLinksHook(BarcodeLinksHook hook) {
    barcodeLinksHook() = std::move(hook);
}

void ArticleCardForm::setStockLimitsHook(StockLimitsHook hook) {
    stockLimitsHook() = std::move(hook);
}

// Builds the widgets, lays them out, then connects them. The settings read here (capitals in the
// description, source of the list price, discount panel) are fixed for the life of the card, while
// the pricing and barcode steps read theirs again when they run.
ArticleCardForm::ArticleCardForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFART2"));
    setWindowTitle(QStringLiteral("Anagrafica articoli"));

    codeEdit = newEdit(this, QStringLiteral("codeEdit"), 26);
    keepUpper(codeEdit);
    descriptionEdit = newEdit(this, QStringLiteral("descriptionEdit"), 80);
    if (Settings().SwRicercaMaiuscolo) keepUpper(descriptionEdit);
    typeEdit = newEdit(this, QStringLiteral("typeEdit"), 1);
    keepUpper(typeEdit);
    typeDescription = newLabel(this, QStringLiteral("typeDescription"));
    classEdit = newEdit(this, QStringLiteral("classEdit"), 20);
    keepUpper(classEdit);
    classDescription = newLabel(this, QStringLiteral("classDescription"));
    subclassEdit = newEdit(this, QStringLiteral("subclassEdit"), 20);
    // The subclass is never typed: it belongs to a class and is set by pickClass or from the row.
    subclassEdit->setReadOnly(true);
    subclassDescription = newLabel(this, QStringLiteral("subclassDescription"));
    procurementCombo = new QComboBox(this);
    procurementCombo->setObjectName(QStringLiteral("procurementCombo"));
    procurementText = newLabel(this, QStringLiteral("procurementText"));
    ShowCodeMeanings(procurementCombo, [](const QString& code) {
        QString text;
        return ApprovvigionamentoText(code, text) ? text : QString();
    });
    vatEdit = newEdit(this, QStringLiteral("vatEdit"), 4);
    keepUpper(vatEdit);
    vatRateLabel = newLabel(this, QStringLiteral("vatRateLabel"));
    vatRateLabel->setMinimumWidth(60);
    vatDescription = newLabel(this, QStringLiteral("vatDescription"));
    phantomCombo = new QComboBox(this);
    phantomCombo->setObjectName(QStringLiteral("phantomCombo"));
    phantomCombo->addItems({QStringLiteral("S"), QStringLiteral("N")});
    phantomText = newLabel(this, QStringLiteral("phantomText"));
    purchaseUnitEdit = newEdit(this, QStringLiteral("purchaseUnitEdit"), 5);
    keepUpper(purchaseUnitEdit);
    purchaseUnitDescription = newLabel(this, QStringLiteral("purchaseUnitDescription"));
    technicalUnitEdit = newEdit(this, QStringLiteral("technicalUnitEdit"), 5);
    keepUpper(technicalUnitEdit);
    technicalUnitDescription = newLabel(this, QStringLiteral("technicalUnitDescription"));
    packageEdit = newNumberEdit(this, QStringLiteral("packageEdit"), QStringLiteral("Confezione"), 4);
    minStockEdit = newNumberEdit(this, QStringLiteral("minStockEdit"), QStringLiteral("Min.scorta"), 4);
    maxStockEdit = newNumberEdit(this, QStringLiteral("maxStockEdit"), QStringLiteral("Qta reintegro"), 4);
    standardCostEdit =
        newNumberEdit(this, QStringLiteral("standardCostEdit"), QStringLiteral("Costo standard"), 6);
    workCostEdit =
        newNumberEdit(this, QStringLiteral("workCostEdit"), QStringLiteral("Costo lavorazione"), 6);
    componentCostEdit =
        newNumberEdit(this, QStringLiteral("componentCostEdit"), QStringLiteral("Costo CP"), 6);
    totalCostEdit =
        newNumberEdit(this, QStringLiteral("totalCostEdit"), QStringLiteral("Costo (Std+Lav+CP)"), 6);
    // RicalcolaPrezzi works out the total; the field only shows it.
    showAsDerived(totalCostEdit, QStringLiteral("dai tre costi"));
    netPriceEdit = newNumberEdit(this, QStringLiteral("netPriceEdit"), QStringLiteral("Pz.Imponibile"), 6);
    markupEdit = newNumberEdit(this, QStringLiteral("markupEdit"), QStringLiteral("% Ricarica"), 4);
    listPriceEdit = newNumberEdit(this, QStringLiteral("listPriceEdit"), QStringLiteral("Pz.Listino"), 6);
    // The save computes the list price (and, from the markup, the net price too): what would be
    // typed there would be lost, so those fields show the computation instead of taking input.
    if (Settings().CalcPrezzoDaRicarica) {
        showAsDerived(listPriceEdit, QStringLiteral("da costi, % ricarica e aliquota IVA"));
    } else {
        showAsDerived(listPriceEdit, QStringLiteral("dal Pz.Imponibile con IVA"));
    }
    extendedDescriptionEdit = new QPlainTextEdit(this);
    extendedDescriptionEdit->setObjectName(QStringLiteral("extendedDescriptionEdit"));

    auto* main = new QGridLayout;
    int r = 0;
    auto addRow = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr,
                      QWidget* extra2 = nullptr) {
        main->addWidget(new QLabel(caption, this), r, 0);
        main->addWidget(field, r, 1);
        if (extra) main->addWidget(extra, r, 2);
        if (extra2) main->addWidget(extra2, r, 3);
        ++r;
    };
    addRow(QStringLiteral("Codice "), codeEdit);
    addRow(QStringLiteral("Descrizione"), descriptionEdit);
    main->addWidget(descriptionEdit, r - 1, 1, 1, 3);
    addRow(QStringLiteral("Tipo articolo"), typeEdit, typeDescription);
    addRow(QStringLiteral("Classe prodotto"), classEdit, classDescription);
    addRow(QStringLiteral("Sotto classe"), subclassEdit, subclassDescription);
    addRow(QStringLiteral("Approvvigion."), procurementCombo, procurementText);
    auto* aliquota = new QLabel(QStringLiteral("Aliquota"), this);
    auto* vatBox = new QHBoxLayout;
    vatBox->addWidget(aliquota);
    vatBox->addWidget(vatRateLabel);
    vatBox->addWidget(vatDescription, 1);
    main->addWidget(new QLabel(QStringLiteral("Iva"), this), r, 0);
    main->addWidget(vatEdit, r, 1);
    main->addLayout(vatBox, r, 2, 1, 2);
    ++r;
    addRow(QStringLiteral("Fantasma "), phantomCombo, phantomText);
    addRow(QStringLiteral("UM  Acquisto"), purchaseUnitEdit, purchaseUnitDescription);
    addRow(QStringLiteral("UM Tecnica"), technicalUnitEdit, technicalUnitDescription);
    addRow(QStringLiteral("Confezione"), packageEdit);
    stockLimitsButton = new QPushButton(QStringLiteral("Su altri magazz. ...."), this);
    stockLimitsButton->setObjectName(QStringLiteral("stockLimitsButton"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter in a field could
    // then press it.
    stockLimitsButton->setAutoDefault(false);
    addRow(QStringLiteral("Min.scorta"), minStockEdit, stockLimitsButton);
    addRow(QStringLiteral("Qta reintegro"), maxStockEdit);

    auto* prices = new QGroupBox(this);
    auto* pl = new QFormLayout(prices);
    pl->addRow(QStringLiteral("Costo standard"), standardCostEdit);
    pl->addRow(QStringLiteral("Costo lavorazione"), workCostEdit);
    pl->addRow(QStringLiteral("Costo CP"), componentCostEdit);
    pl->addRow(QStringLiteral("Costo (Std+Lav+CP)"), totalCostEdit);
    pl->addRow(QStringLiteral("Pz.Imponibile"), netPriceEdit);
    pl->addRow(QStringLiteral("% Ricarica"), markupEdit);
    pl->addRow(QStringLiteral("Pz.Listino"), listPriceEdit);

    classDiscountPanel = new QGroupBox(QStringLiteral("Sconti per classe"), this);
    classDiscountPanel->setObjectName(QStringLiteral("classDiscountPanel"));
    auto* dl = new QHBoxLayout(classDiscountPanel);
    const char* letters[] = {"A", "B", "C", "D"};
    // The order A, B, C, D is also the order of the pointer arrays in showRow and collect; the
    // three have to stay in step.
    for (int i = 0; i < 4; ++i) {
        discountEdits[i] =
            newNumberEdit(classDiscountPanel, QStringLiteral("discount%1Edit").arg(QLatin1String(letters[i])),
                          QStringLiteral("Sconti per classe ") + QLatin1String(letters[i]), 4);
        dl->addWidget(new QLabel(QLatin1String(letters[i]), classDiscountPanel));
        dl->addWidget(discountEdits[i]);
    }

    barcodePanel = new QWidget(this);
    barcodePanel->setObjectName(QStringLiteral("barcodePanel"));
    auto* bl = new QHBoxLayout(barcodePanel);
    bl->setContentsMargins(0, 0, 0, 0);
    barcodeEdit = newEdit(barcodePanel, QStringLiteral("barcodeEdit"));
    barcodeEanButton = new QPushButton(QStringLiteral("Barcode EAN"), barcodePanel);
    barcodeEanButton->setObjectName(QStringLiteral("barcodeEanButton"));
    bl->addWidget(new QLabel(QStringLiteral("Barcode  Interno  "), barcodePanel));
    bl->addWidget(barcodeEdit);
    bl->addWidget(barcodeEanButton);
    bl->addStretch();

    confirmButton =
        NewBarButton(this, QStringLiteral("confirmButton"), QStringLiteral("&Conferma  (INS o F9)"));
    cancelButton = NewBarButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Annulla  (ALT-F4)"));
    modifyButton = NewBarButton(this, QStringLiteral("modifyButton"), QStringLiteral("&Modifica (INS o F9)"));
    recalcButton = NewBarButton(this, QStringLiteral("recalcButton"), QStringLiteral("&Ricalcola"));
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {confirmButton, cancelButton, modifyButton, recalcButton})
        bar->addWidget(b);
    bar->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(main, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(prices);
    right->addWidget(classDiscountPanel);
    right->addStretch();
    body->addLayout(right, 1);
    // The fields scroll inside the window; the buttons above and the status below stay in sight.
    auto* fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("fieldsPanel"));
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->addLayout(body);
    fieldsLayout->addWidget(barcodePanel);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("Descrizione estesa"), this));
    fieldsLayout->addWidget(extendedDescriptionEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    QScrollArea* area = AddScrollingFields(this, layout, fields);
    layout->addWidget(statusLabel);
    FitToScreen(this, area);

    // The steps behind the buttons read the database and can throw db::DbError. Qt does not
    // support an exception leaving a slot, so each step runs inside RunGuarded.
    connect(confirmButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { cancel(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { modify(); }); });
    connect(recalcButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { recalculate(); }); });
    connect(barcodeEanButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { barcodeLinks(); }); });
    connect(stockLimitsButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { stockLimits(); }); });
    // textChanged is also sent for setText, so the rule follows a row shown by showRow as well as
    // typing. The prices below wait for editingFinished, so a half-typed cost is not used in a
    // calculation.
    for (QLineEdit* e : {standardCostEdit, workCostEdit, componentCostEdit})
        connect(e, &QLineEdit::textChanged, this, [this] { showNetPriceRule(); });
    for (QLineEdit* e : {standardCostEdit, workCostEdit, netPriceEdit, markupEdit})
        connect(e, &QLineEdit::editingFinished, this,
                [this] { RunGuarded([this] { recalculatePrices(); }); });
    // The purchase unit also gives the technical one when that is blank.
    connect(purchaseUnitEdit, &QLineEdit::editingFinished, this, [this] {
        // In view mode the fields are read-only, and leaving one must not change what is shown.
        if (technicalUnitEdit->isReadOnly()) return;
        if (technicalUnitEdit->text().trimmed().isEmpty())
            technicalUnitEdit->setText(purchaseUnitEdit->text().trimmed());
    });
    // refreshDescriptions looks at row_ and not at the fields, so collect has to run first or the
    // text beside a code would describe the previous one.
    for (QLineEdit* e : {typeEdit, classEdit, vatEdit, purchaseUnitEdit, technicalUnitEdit}) {
        connect(e, &QLineEdit::editingFinished, this, [this] {
            RunGuarded([this] {
                collect();
                refreshDescriptions();
            });
        });
        // The filter gives these five fields their F2 list and the hint in the status line.
        e->installEventFilter(this);
    }
    connect(procurementCombo, &QComboBox::currentTextChanged, this, [this](const QString& code) {
        QString text;
        ApprovvigionamentoText(code, text);
        procurementText->setText(text);
    });
    connect(phantomCombo, &QComboBox::currentTextChanged, this, [this](const QString& code) {
        phantomText->setText(code == QLatin1String("S") ? QStringLiteral("NON MOVIMENTA IL MAGAZZINO")
                                                        : QStringLiteral("MOVIMENTA IL MAGAZZINO"));
    });
    // Both settings are needed for the panel to show. When it is hidden, its four edits are still
    // filled by showRow and read by collect, so an article's discounts pass through a save.
    classDiscountPanel->setVisible(Settings().SwScontiPerClasse &&
                                   Settings().PoliticaScontiOrdine.contains(QLatin1Char('1')));
    barcodeEanButton->setEnabled(static_cast<bool>(barcodeLinksHook()));
    stockLimitsButton->setEnabled(static_cast<bool>(stockLimitsHook()));
}

// ---- entries ----

bool ArticleCardForm::prepareInsert(const std::optional<records::TFART2Record>& source) {
    DataModule& dm = *DataModule::instance();
    // The reads that can fail come with their own message and return false before the dialog is
    // run, so the entry method gives back an empty code without showing a card.
    qint64 highest = -1;
    try {
        highest = CodiceSuccessivo(dm);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio FART2 non disponibile !") + e.message());
        return false;
    }
    const QDateTime now = Clock::now();
    row_ = source ? DuplicateArticleRow(*source, now) : NewArticleRow(now);
    // A new article starts with a VAT code this firm has.
    if (!source) {
        try {
            row_.COD_IVA = NewArticleVatCode(dm);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
            return false;
        }
    }
    // The mode has to be set before setUpBarcode and setModeButtons, which both decide by it.
    // posted_ is false because nothing is in the table yet, so the first save inserts.
    mode_ = source ? ArticleCardMode::Duplicate : ArticleCardMode::Insert;
    posted_ = false;
    savedCode_.clear();
    const QString proposal = ProposedArticleCode(highest);
    // A proposed code also replaces the one a duplicated row may carry; without a proposal the
    // code of the new row stays.
    if (!proposal.isEmpty()) row_.CODART = proposal;
    barcodeKnown_ = false;
    // showRow leaves the procurement combo alone, so fillProcurementChoices has to follow before
    // anything calls collect, which reads that combo.
    showRow();
    refreshDescriptions();
    fillProcurementChoices(false);
    setEditable(true);
    codeEdit->setEnabled(true);
    setUpBarcode();
    setModeButtons();
    // The description comes first only when a new article already has a proposed code. A duplicate
    // starts at the code even with a proposal, so the operator can look at it.
    firstFocus_ = mode_ == ArticleCardMode::Insert && !proposal.isEmpty() ? descriptionEdit : codeEdit;
    return true;
}

// The code is returned only for a confirmed card. A row posted on the way to a recalled or failed
// confirmation gives an empty answer too, and the caller has to roll it back.
QString ArticleCardForm::InsertArticolo() {
    if (!prepareInsert(std::nullopt)) return QString();
    exec();
    return result() == QDialog::Accepted ? savedCode_ : QString();
}

// The source is read again here; when it no longer exists the operator gets a message and the card
// is not opened.
QString ArticleCardForm::DuplicaArticolo(const QString& source) {
    const auto article = GetArticolo(*DataModule::instance(), source);
    if (!article) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return QString();
    }
    duplicatedCode_ = source;
    if (!prepareInsert(article)) return QString();
    exec();
    return result() == QDialog::Accepted ? savedCode_ : QString();
}

// Opens an existing article for viewing; the operator passes to editing with Modifica. The answer
// is true only when the card was confirmed, so leaving it after a mere look gives false.
bool ArticleCardForm::ModificaArticolo(const QString& code) {
    const std::optional<records::TFART2Record> article =
        ReadShownRow(QStringLiteral("Errore di riposizionamento 01"),
                     [&] { return GetArticolo(*DataModule::instance(), code.trimmed()); });
    if (!article) return false;
    row_ = *article;
    mode_ = ArticleCardMode::View;
    // The row is already in the table, so a later save updates it and does not insert.
    posted_ = true;
    showRow();
    refreshDescriptions();
    fillProcurementChoices(true);
    setEditable(false);
    // Needs row_ and mode_ as set above: the barcode is looked up by the article's code, and the
    // panel stays disabled in view mode.
    setUpBarcode();
    setModeButtons();
    firstFocus_ = cancelButton;
    return exec() == QDialog::Accepted;
}

// ---- row and widgets ----

void ArticleCardForm::showRow() {
    // Fills the fields from row_, but not the procurement combo, whose choices depend on the
    // article and mode, nor the barcode or the descriptions beside the codes. Those have methods
    // of their own.
    codeEdit->setText(row_.CODART.trimmed());
    descriptionEdit->setText(row_.DESCART.trimmed());
    typeEdit->setText(row_.PRODUZ_PROPRIA.trimmed());
    classEdit->setText(row_.CLASSEPROD.trimmed());
    subclassEdit->setText(row_.SOTTOCLASSE.trimmed());
    vatEdit->setText(row_.COD_IVA.trimmed());
    phantomCombo->setCurrentText(row_.CLAVORO.trimmed());
    purchaseUnitEdit->setText(row_.UMACQ.trimmed());
    technicalUnitEdit->setText(row_.UMTEC.trimmed());
    packageEdit->setText(numberText(row_.CONFEZIONE));
    minStockEdit->setText(numberText(row_.MINSCORTA));
    maxStockEdit->setText(numberText(row_.MAXSCORTA));
    standardCostEdit->setText(numberText(row_.PZ_STD));
    workCostEdit->setText(numberText(row_.COSTOLA));
    componentCostEdit->setText(numberText(row_.COSTOCP));
    totalCostEdit->setText(numberText(row_.COSTOIN));
    netPriceEdit->setText(numberText(row_.PZ_IMPONIBILE));
    markupEdit->setText(numberText(row_.P_RICARICA));
    listPriceEdit->setText(numberText(row_.PZ_LISTINO));
    extendedDescriptionEdit->setPlainText(row_.DESCR_ESTESA);
    const Decimal* discounts[] = {&row_.A1, &row_.B1, &row_.C1, &row_.D1};
    for (int i = 0; i < 4; ++i)
        discountEdits[i]->setText(numberText(*discounts[i]));
}

void ArticleCardForm::collect() {
    // The texts are always taken, the numbers only as a whole group. With one bad number row_
    // holds the new texts beside the old numbers, so a step that writes the row must check the
    // number fields first, as save and recalculate do.
    row_.CODART = codeEdit->text().trimmed().toUpper();
    row_.DESCART = descriptionEdit->text().trimmed();
    row_.PRODUZ_PROPRIA = typeEdit->text().trimmed();
    row_.CLASSEPROD = classEdit->text().trimmed();
    row_.SOTTOCLASSE = subclassEdit->text().trimmed();
    row_.MOVIMENTA = procurementCombo->currentText();
    row_.COD_IVA = vatEdit->text().trimmed();
    row_.CLAVORO = phantomCombo->currentText();
    row_.UMACQ = purchaseUnitEdit->text().trimmed();
    row_.UMTEC = technicalUnitEdit->text().trimmed();
    row_.DESCR_ESTESA = extendedDescriptionEdit->toPlainText();
    // The numbers only once they are all taken (a check comes first): none is read as 0.
    if (!NumberFieldsValid(this)) return;
    row_.CONFEZIONE = NumberFieldValue(packageEdit);
    row_.MINSCORTA = NumberFieldValue(minStockEdit);
    row_.MAXSCORTA = NumberFieldValue(maxStockEdit);
    row_.PZ_STD = NumberFieldValue(standardCostEdit);
    row_.COSTOLA = NumberFieldValue(workCostEdit);
    row_.COSTOCP = NumberFieldValue(componentCostEdit);
    row_.COSTOIN = NumberFieldValue(totalCostEdit);
    row_.PZ_IMPONIBILE = NumberFieldValue(netPriceEdit);
    row_.P_RICARICA = NumberFieldValue(markupEdit);
    row_.PZ_LISTINO = NumberFieldValue(listPriceEdit);
    Decimal* discounts[] = {&row_.A1, &row_.B1, &row_.C1, &row_.D1};
    for (int i = 0; i < 4; ++i)
        *discounts[i] = NumberFieldValue(discountEdits[i]);
}

void ArticleCardForm::refreshDescriptions() {
    // Borrows the descriptions and the VAT rate from the check and ignores whether it passed. A
    // half-filled card can therefore be refreshed without a message; save and recalculate report
    // the failures.
    const ArticleCheck c = ValidaArticolo(*DataModule::instance(), row_, false);
    typeDescription->setText(c.typeDescription);
    classDescription->setText(c.classDescription);
    subclassDescription->setText(c.subclassDescription);
    procurementText->setText(c.procurementText);
    vatDescription->setText(c.vatDescription);
    purchaseUnitDescription->setText(c.purchaseUnitDescription);
    technicalUnitDescription->setText(c.technicalUnitDescription);
    vatRateLabel->setText(numberText(c.vatRate));
    // Kept for recalculatePrices, which needs the rate of the VAT code now on the card.
    vatRate_ = c.vatRate;
    phantomText->setText(c.phantomText);
}

void ArticleCardForm::fillProcurementChoices(bool view) {
    QStringList choices{QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("G")};
    const QString current = row_.MOVIMENTA.trimmed();
    // A component of a bill keeps its kind: generic stays generic, the others cannot become it.
    if (view && IsBomComponent(*DataModule::instance(), row_.CODART.trimmed()))
        choices = current == QLatin1String("G") ? QStringList{QStringLiteral("G")}
                                                : QStringList{QStringLiteral("P"), QStringLiteral("A")};
    // Clearing and refilling the combo would send currentTextChanged for passing values. As the
    // handler is blocked, the text beside the combo is set by hand at the end.
    const QSignalBlocker block(procurementCombo);
    procurementCombo->clear();
    procurementCombo->addItems(choices);
    // A stored code outside the choices is added to them; otherwise the combo would stand on
    // another code and collect would put that one into the row.
    if (!choices.contains(current) && !current.isEmpty()) procurementCombo->addItem(current);
    procurementCombo->setCurrentText(current);
    QString text;
    ApprovvigionamentoText(current, text);
    procurementText->setText(text);
}

void ArticleCardForm::setEditable(bool on) {
    // The subclass, the total cost and the list price are left out because they never take typing,
    // even on an editable card.
    for (QLineEdit* e :
         {codeEdit, descriptionEdit, typeEdit, classEdit, vatEdit, purchaseUnitEdit, technicalUnitEdit,
          packageEdit, minStockEdit, maxStockEdit, standardCostEdit, workCostEdit, componentCostEdit,
          netPriceEdit, markupEdit, discountEdits[0], discountEdits[1], discountEdits[2], discountEdits[3]})
        e->setReadOnly(!on);
    // Must be set before the rule runs: showNetPriceRule reads it, and may lock the net price
    // again although the loop above has just opened it.
    editable_ = on;
    showNetPriceRule();
    procurementCombo->setEnabled(on);
    phantomCombo->setEnabled(on);
    extendedDescriptionEdit->setReadOnly(!on);
}

// With prices from the markup, the net price is computed from the costs; an article without any
// cost has nothing to mark up and keeps the net price typed, so the field takes input then.
void ArticleCardForm::showNetPriceRule() {
    // Costs of "0", "" and "0" leave the net price to the operator; "0", "" and "12,5" make it
    // derived.
    bool derived = false;
    if (Settings().CalcPrezzoDaRicarica) {
        for (const QLineEdit* e : {standardCostEdit, workCostEdit, componentCostEdit}) {
            if (e->text().trimmed().isEmpty()) continue;
            const auto v = ParseTypedNumber(e->text());
            // A text that cannot be read counts as a cost too, so the field does not open for
            // input while a cost is being typed.
            if (!v || !v->isZero()) derived = true;
        }
    }
    if (derived) {
        showAsDerived(netPriceEdit, QStringLiteral("dal Pz.Listino senza IVA"));
        return;
    }
    // Takes back what showAsDerived set: read-only state, focus, tooltip and colour. editable_
    // decides the first, so in view mode the field can take focus but no typing.
    netPriceEdit->setReadOnly(!editable_);
    netPriceEdit->setFocusPolicy(Qt::StrongFocus);
    netPriceEdit->setToolTip(Settings().CalcPrezzoDaRicarica
                                 ? QStringLiteral("Senza costi il Pz.Imponibile resta quello digitato")
                                 : QString());
    netPriceEdit->setPalette(QApplication::palette(netPriceEdit));
}

void ArticleCardForm::setModeButtons() {
    // Recalculation needs an article already in the table, since it writes the row and reads it
    // again. The enabled state also counts as a guard: confirm, recalculate and the function keys
    // test it before acting.
    const bool inserting = mode_ == ArticleCardMode::Insert || mode_ == ArticleCardMode::Duplicate;
    const bool view = mode_ == ArticleCardMode::View;
    confirmButton->setEnabled(!view);
    modifyButton->setEnabled(view);
    recalcButton->setEnabled(!inserting && Settings().CalcPrezzoDaRicarica);
}

void ArticleCardForm::setUpBarcode() {
    const bool on = Settings().BarcodeEnabled;
    barcodePanel->setVisible(on);
    if (!on) return;
    DataModule& dm = *DataModule::instance();
    const bool codeIsBarcode = Settings().SwBarcode == 1;
    const bool automatic = Settings().SwBarcode == 2;
    // An automatic barcode is handed out by the program, so the operator can see it but not type
    // another.
    barcodeEdit->setReadOnly(automatic);
    const bool inserting = mode_ == ArticleCardMode::Insert || mode_ == ArticleCardMode::Duplicate;
    if (inserting) {
        // A new or duplicated article has no barcode of its own yet: the field gets the next
        // automatic one or stays blank for typing.
        barcodeKnown_ = false;
        barcodeEdit->setText(automatic ? GetMAxBarcodeInt(dm) : QString());
        barcodePanel->setEnabled(true);
        return;
    }
    QString barcode;
    // The flag goes with the barcode to the writes, which need to know whether the article already
    // has one.
    barcodeKnown_ = GetInternalBarcode(dm, row_.CODART.trimmed(), barcode);
    // An article without a barcode gets a proposal: its own code when codes serve as barcodes,
    // otherwise a number from GetMAxBarcodeInt. Nothing is stored until a confirmation or the EAN
    // button.
    if (!barcodeKnown_) barcode = codeIsBarcode ? row_.CODART.trimmed() : GetMAxBarcodeInt(dm);
    barcodeEdit->setText(barcode);
    // Disabled when the article is opened for viewing; modify enables it later.
    barcodePanel->setEnabled(mode_ == ArticleCardMode::Modify);
}

void ArticleCardForm::focusField(ArticleField field) {
    QWidget* w = nullptr;
    switch (field) {
    case ArticleField::Code:
        w = codeEdit;
        break;
    case ArticleField::Description:
        w = descriptionEdit;
        break;
    case ArticleField::Type:
        w = typeEdit;
        break;
    case ArticleField::Class:
        w = classEdit;
        break;
    case ArticleField::Subclass:
        w = subclassEdit;
        break;
    case ArticleField::Procurement:
        w = procurementCombo;
        break;
    case ArticleField::VatCode:
        w = vatEdit;
        break;
    case ArticleField::Phantom:
        w = phantomCombo;
        break;
    case ArticleField::PurchaseUnit:
        w = purchaseUnitEdit;
        break;
    case ArticleField::TechnicalUnit:
        w = technicalUnitEdit;
        break;
    case ArticleField::Packaging:
    case ArticleField::None:
        w = descriptionEdit;
        break;
    }
    if (w) w->setFocus();
}

// ---- steps ----

void ArticleCardForm::recalculatePrices() {
    // The fields can also send editingFinished while the card is only viewed, and viewing must not
    // alter prices. While recalculate is running the prices belong to the roll-up.
    if (mode_ == ArticleCardMode::View || mode_ == ArticleCardMode::Recalculating) return;
    // A number that is not taken waits for the save, which names it.
    if (!NumberFieldsValid(this)) return;
    collect();
    // Refreshing sets vatRate_, so it has to come before the calculation, or a changed VAT code
    // would be priced at the old rate.
    refreshDescriptions();
    RicalcolaPrezzi(*DataModule::instance(), row_, vatRate_);
    // Only the four price fields are written back; the rest of the card stays as the operator left
    // it.
    totalCostEdit->setText(numberText(row_.COSTOIN));
    netPriceEdit->setText(numberText(row_.PZ_IMPONIBILE));
    listPriceEdit->setText(numberText(row_.PZ_LISTINO));
    markupEdit->setText(numberText(row_.P_RICARICA));
}

bool ArticleCardForm::save() {
    DataModule& dm = *DataModule::instance();
    // Names the first bad number to the operator. It has to precede collect, which would quietly
    // keep the old numbers.
    if (!CheckNumberFields(this)) return false;
    collect();
    const ArticleCheck check = ValidaArticolo(dm, row_, true);
    // Refreshed even when the check has failed, so the texts beside the codes match what was typed
    // when the message appears.
    refreshDescriptions();
    if (!check.ok()) {
        Messages::error(check.message);
        focusField(check.field);
        return false;
    }
    savedCode_ = row_.CODART.trimmed();
    // Uses the rate from the check just made. The prices are computed again here because a number
    // may have changed without its field's exit work, and showRow then displays what is about to
    // be written.
    RicalcolaPrezzi(dm, row_, check.vatRate);
    showRow();
    // A row posted by an earlier confirmation whose barcode or history failed is updated.
    const QString failure = posted_ ? UpdateArticleRow(dm, row_) : InsertArticleRow(dm, row_);
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("Errore in inserimento :") + failure);
        // Cleared so that a failed write leaves no code behind as if the article had been saved.
        savedCode_.clear();
        return false;
    }
    posted_ = true;
    return true;
}

void ArticleCardForm::confirm() {
    if (!confirmButton->isEnabled()) return;
    if (!save()) return;
    // The article row is posted by now; this adds the barcode and history. barcodeKnown_ may come
    // from setUpBarcode or from barcodeLinks, which stores the barcode before the confirmation.
    ArticleConfirmWrites writes;
    writes.barcodes = Settings().BarcodeEnabled;
    writes.barcode = barcodeEdit->text().trimmed();
    writes.codeIsBarcode = Settings().SwBarcode == 1;
    writes.barcodeKnown = barcodeKnown_;
    if (!WriteArticleConfirmation(*DataModule::instance(), row_, writes)) {
        // The row stays posted; Annulla leaves and the caller's rollback undoes it.
        cancelButton->setFocus();
        return;
    }
    if (writes.barcodes) barcodeKnown_ = true;
    accept();
}

void ArticleCardForm::cancel() {
    savedCode_.clear();
    reject();
}

void ArticleCardForm::modify() {
    if (mode_ != ArticleCardMode::View) return;
    // The article is read again because it may have changed since it was shown; the edit starts
    // from the current row.
    const auto article = GetArticolo(*DataModule::instance(), row_.CODART.trimmed());
    if (!article) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return;
    }
    row_ = *article;
    mode_ = ArticleCardMode::Modify;
    showRow();
    setEditable(true);
    // An article keeps its code.
    codeEdit->setReadOnly(true);
    codeEdit->setEnabled(false);
    // The choices stay those made when the card was opened, so a component of a bill keeps its
    // limits while it is edited.
    procurementCombo->setEnabled(true);
    if (Settings().BarcodeEnabled) barcodePanel->setEnabled(true);
    setModeButtons();
    descriptionEdit->setFocus();
}

void ArticleCardForm::recalculate() {
    // The recalculation works on the stored article, so the order is fixed: take over the typed
    // values, check them, write the row, roll up the cost, then read the article back. Without the
    // write the typed values would not take part, and the reread would replace them. In view mode
    // row_ is written as it was loaded.
    if (!recalcButton->isEnabled() || !Settings().CalcPrezzoDaRicarica) return;
    if (mode_ != ArticleCardMode::View && mode_ != ArticleCardMode::Modify) return;
    DataModule& dm = *DataModule::instance();
    if (mode_ == ArticleCardMode::Modify) {
        if (!CheckNumberFields(this)) return;
        collect();
    }
    const ArticleCheck check = ValidaArticolo(dm, row_, true);
    if (!check.ok()) {
        Messages::error(check.message);
        focusField(check.field);
        return;
    }
    const ArticleCardMode was = mode_;
    // In this mode recalculatePrices returns at once, so a field losing focus cannot change row_
    // in between. The earlier mode is put back on a failed write as well as at the end.
    mode_ = ArticleCardMode::Recalculating;
    const QString failure = UpdateArticleRow(dm, row_);
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("Errore in scrittura:") + failure);
        mode_ = was;
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    (void)RiCalcolaCosto(dm, row_.CODART.trimmed(), Clock::now());
    // If the article cannot be found any more, row_ keeps the values it had and the card still
    // shows them.
    if (const auto article = GetArticolo(dm, row_.CODART.trimmed())) row_ = *article;
    QApplication::restoreOverrideCursor();
    mode_ = was;
    showRow();
    refreshDescriptions();
}

bool ArticleCardForm::saveNewFirst() {
    // Limits and barcode links hang on a stored article. One opened from the table is already
    // there, so only a new or duplicated article has to be saved first.
    if (mode_ != ArticleCardMode::Insert && mode_ != ArticleCardMode::Duplicate) return true;
    if (Messages::ask(QStringLiteral("Attenzione!Per effettuare l'operazione richiesta e'\r\n"
                                     "necessario registrare l'articolo. Registrare ?")) !=
        Messages::Answer::Yes)
        return false;
    if (!save()) return false;
    // From here the card acts as an edit: the question is not asked twice, and the code is locked
    // because the row now exists under it. The barcode and history writes still wait for confirm.
    mode_ = ArticleCardMode::Modify;
    codeEdit->setEnabled(false);
    setModeButtons();
    return true;
}

void ArticleCardForm::stockLimits() {
    // The hook is tested first, so the operator is not asked to save for a window that cannot
    // open.
    if (!stockLimitsHook() || !saveNewFirst()) return;
    stockLimitsHook()(row_.CODART.trimmed(), row_.DESCART.trimmed(), this);
}

void ArticleCardForm::barcodeLinks() {
    if (!barcodeLinksHook()) return;
    DataModule& dm = *DataModule::instance();
    if (!saveNewFirst()) return;
    const QString code = row_.CODART.trimmed();
    QString barcode = barcodeEdit->text().trimmed();
    if (barcode.isEmpty() && Settings().SwBarcode == 1) barcode = code;
    // The internal barcode is stored before the links window opens, which receives it as an
    // argument. A blank field takes the article code first when codes serve as barcodes.
    const QString failure = WriteInternalBarcode(dm, code, barcode, barcodeKnown_);
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return;
    }
    // Tells the later confirmation that the barcode is already stored.
    barcodeKnown_ = true;
    barcodeLinksHook()(code, row_.DESCART.trimmed(), barcode, this);
    barcodeEdit->setText(barcode);
}

void ArticleCardForm::pickType() {
    // F2 reaches the filter even on a read-only field, so each pick method tests this itself.
    if (typeEdit->isReadOnly()) return;
    if (const auto choice =
            ZoomGenericTable(QStringLiteral("TPARTICOLI"), QStringLiteral("TIPOLOGIE ARTICOLI"), this)) {
        typeEdit->setText(choice->code.trimmed());
        // setText does not send editingFinished, so the exit work of the field is done by hand
        // here and in the other pick methods.
        collect();
        refreshDescriptions();
    }
}

void ArticleCardForm::pickClass() {
    if (classEdit->isReadOnly()) return;
    const QString before = classEdit->text().trimmed();
    const auto choice = SelectClasseSottoclasse(before, this);
    if (!choice) return;
    classEdit->setText(choice->classCode.trimmed());
    classDescription->setText(choice->classDescription.trimmed());
    // A subclass belongs to its class. Moving from class "10" to "20" clears the old subclass, and
    // the next line sets the new one if it was chosen; picking "10" again without a subclass keeps
    // the old one.
    if (choice->classCode.trimmed() != before) subclassEdit->clear();
    if (choice->subclassCode) subclassEdit->setText(choice->subclassCode->trimmed());
    collect();
    refreshDescriptions();
}

void ArticleCardForm::pickUnit(QLineEdit* edit) {
    if (edit->isReadOnly()) return;
    if (const auto choice = CodeTableEditor::SelectUnitaMisura(this)) {
        edit->setText(choice->code.trimmed());
        // The same rule as on leaving the purchase unit: a blank technical unit takes the chosen
        // one, a filled one is kept.
        if (edit == purchaseUnitEdit && technicalUnitEdit->text().trimmed().isEmpty())
            technicalUnitEdit->setText(choice->code.trimmed());
        collect();
        refreshDescriptions();
    }
}

void ArticleCardForm::pickVat() {
    if (vatEdit->isReadOnly()) return;
    if (const auto choice = ZoomFctciVatCode(Decimal(0), true, this)) {
        vatEdit->setText(choice->code.trimmed());
        collect();
        refreshDescriptions();
    }
}

bool ArticleCardForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        statusLabel->setText(ListHint);
    else if (event->type() == QEvent::FocusOut)
        statusLabel->clear();
    else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        RunGuarded([this, watched] {
            if (watched == typeEdit) pickType();
            if (watched == classEdit) pickClass();
            if (watched == vatEdit) pickVat();
            if (watched == purchaseUnitEdit || watched == technicalUnitEdit)
                pickUnit(static_cast<QLineEdit*>(watched));
        });
        // F2 ends here even when no choice was made. The focus events are only observed and go on
        // to the base class, or the fields would not get their focus handling.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ArticleCardForm::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_F9 || e->key() == Qt::Key_Insert)) {
        // The focus moves first, so the field being left runs its exit work.
        QPushButton* target = mode_ == ArticleCardMode::View ? modifyButton : confirmButton;
        if (target->isEnabled()) {
            target->setFocus();
            target->click();
        }
        // The keys are consumed even when the button is disabled, so they do nothing else in the
        // dialog.
        return;
    }
    // Escape goes from here to reject without passing through cancel. The entry methods still
    // answer with an empty code because they test result().
    QDialog::keyPressEvent(e);
}

void ArticleCardForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The entry method chose the field before exec; the focus is set only now that the dialog is
    // visible, after the base class has done its own work.
    if (firstFocus_) firstFocus_->setFocus();
}

// ---- entries on a card of their own ----

QString InsertArticolo(QWidget* parent) {
    // Each call gets a card of its own, so mode, barcode state and saved code never carry over
    // from an earlier article.
    ArticleCardForm card(parent);
    return card.InsertArticolo();
}

QString DuplicaArticolo(const QString& source, QWidget* parent) {
    ArticleCardForm card(parent);
    return card.DuplicaArticolo(source);
}

bool ModificaArticolo(const QString& code, QWidget* parent) {
    ArticleCardForm card(parent);
    return card.ModificaArticolo(code);
}

ArticleCardForm::~ArticleCardForm() {
    // The child widgets are destroyed later, by the base class. A field losing its focus then
    // could still send editingFinished to the handlers above, which would work on members already
    // gone.
    DisconnectFromChildren(this);
}

} // namespace quarvo
