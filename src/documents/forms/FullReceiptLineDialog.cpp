/*
 * Edits one line of a supplier receipt, with its quantity, price and discounts, along with the
 * article's prices and supplier barcodes, and gives it back as a ReceiptLine. Open must succeed
 * before the dialog is run: it opens link_, loads article_ and fills the boxes, and Recalculate
 * derives the figures again as boxes are left. accept checks everything, then writes through
 * link_, queues labels, updates the supplier's list and ends with link_.Keep; cancelling or a
 * failed write goes through closeCancelled and link_.Cancel. While modifying_ is set the article
 * panel is being edited and the line can be neither confirmed nor left.
 */
#include "documents/forms/FullReceiptLineDialog.h"

#include "app/data/BarcodeServices.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "documents/forms/ReceiptLineFields.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// For literals with accented letters, such as the "è" and "à" in the messages below, which must be
// read as UTF-8.
QString U(const char* text) {
    return QString::fromUtf8(text);
}

// One opener shared by all the dialogs, built at first use and empty until setLabelQueueOpener is
// called.
FullReceiptLineDialog::LabelQueueOpener& labelOpener() {
    static FullReceiptLineDialog::LabelQueueOpener opener;
    return opener;
}

using receiptfields::box;
using receiptfields::number;

QString shown(const Decimal& d) {
    return d.normalized().toString();
}

QString notANumber(const QString& text) {
    return U("'%1' non è un valore numerico valido").arg(text);
}

} // namespace

void FullReceiptLineDialog::setLabelQueueOpener(LabelQueueOpener opener) {
    labelOpener() = std::move(opener);
}

// Only builds the widgets and connections; the values come from Open, which also resets the state.
// dm is kept by reference, by this class and for link_, so it must outlive the dialog.
FullReceiptLineDialog::FullReceiptLineDialog(DataModule& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), link_(dm) {
    setObjectName(S("FCARFO1"));
    setWindowTitle(S("Inserimento/Modifica carico da fornitore"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);

    // ---- the line ----
    auto* grid = new QGridLayout;
    top->addLayout(grid, 3);
    int r = 0;
    // Puts the caption in column 0 and the widgets from column 1 on, then moves to the next row. r
    // is captured by reference, so the counter-account panel added later lands below the last row.
    const auto row = [&](QWidget* caption, std::initializer_list<QWidget*> widgets) {
        grid->addWidget(caption, r, 0);
        int c = 1;
        for (QWidget* w : widgets)
            grid->addWidget(w, r, c++);
        ++r;
    };
    const auto label = [this](const char* caption) { return new QLabel(U(caption), this); };
    supplierArticleEdit_ = box(this, "CODARTFOR", true);
    articleEdit_ = box(this, "CODART", true);
    descriptionEdit_ = box(this, "DESCART", true);
    qtyEdit_ = box(this, "EQta", false);
    listEdit_ = box(this, "DBEdit4", false);
    euroCaption_ = label("Prezzo in EURO");
    euroEdit_ = box(this, "Edit1", false);
    discountEdits_[0] = box(this, "Dbedit5", false);
    discountEdits_[1] = box(this, "Dbedit6", false);
    discountEdits_[2] = box(this, "Dbedit7", false);
    vatCodeEdit_ = box(this, "DbEdit1", true);
    vatTextEdit_ = box(this, "EvalIva", true);
    amountEdit_ = box(this, "EImporto", true);
    euroAmountCaption_ = label("Importo in EURO");
    euroAmountEdit_ = box(this, "Edit2", true);
    unitPriceEdit_ = box(this, "EImpUni", true);
    theoreticalEdit_ = box(this, "EListTeorico", true);
    labelsEdit_ = box(this, "ENumEti", false);
    receiptfields::markLineNumbers(qtyEdit_, S("Qta"), listEdit_, discountEdits_, S("%Sc.%1"));
    SetNumberField(euroEdit_, S("Prezzo in EURO"), NumberFormat::numeric(18, 5));
    // Whole and not negative, because accept turns the value into an int that is passed to the
    // label queue.
    SetNumberField(labelsEdit_, S("Num.etichette"), NumberFormat::integer().nonNegative());
    row(label("Codice articolo fornitore"), {supplierArticleEdit_});
    row(label("Codice articolo"), {articleEdit_, descriptionEdit_});
    row(label("Qta"), {qtyEdit_});
    row(label("Listino netto"), {listEdit_});
    row(euroCaption_, {euroEdit_});
    row(label("%Sc.1"), {discountEdits_[0]});
    row(label("%Sc.2"), {discountEdits_[1]});
    row(label("%Sc.3"), {discountEdits_[2]});
    row(label("Codice Iva"), {vatCodeEdit_, vatTextEdit_});
    row(label("Importo unitario"), {unitPriceEdit_});
    row(label("Importo"), {amountEdit_});
    row(euroAmountCaption_, {euroAmountEdit_});
    row(label("Listino teorico"), {theoreticalEdit_});
    row(label("Num.etichette"), {labelsEdit_});
    updateList_ = new QRadioButton(S("Aggiorna Listino Fornitore"), this);
    updateList_->setObjectName(S("RbAggiorna"));
    keepList_ = new QRadioButton(S("Non Aggiorna "), this);
    keepList_->setObjectName(S("RbNonAgg"));
    updateList_->setChecked(true);
    row(updateList_, {keepList_});

    const receiptfields::CounterAccountPanel counter = receiptfields::addCounterAccountPanel(
        this, [this] { pickCounterAccount(); }, [this] { refreshCounterAccountText(); });
    counterPanel_ = counter.panel;
    counterEdit_ = counter.account;
    counterTextEdit_ = counter.description;
    grid->addWidget(counterPanel_, r++, 0, 1, 3);

    // ---- the article's prices ----
    auto* side = new QVBoxLayout;
    top->addLayout(side, 2);
    articlePanel_ = new QGroupBox(S("Informazioni listino attuale"), this);
    articlePanel_->setObjectName(S("PanArticolo"));
    auto* ag = new QGridLayout(articlePanel_);
    costEdit_ = box(articlePanel_, "PZ_STD", false);
    markupEdit_ = box(articlePanel_, "P_RICARICA", false);
    markedUpEdit_ = box(articlePanel_, "PZ_RICARICATO", true);
    listPriceEdit_ = box(articlePanel_, "PZ_LISTINO", true);
    netPriceEdit_ = box(articlePanel_, "PZ_IMPONIBILE", true);
    SetNumberField(costEdit_, S("Cst.Netto"), NumberFormat::numeric(18, 6).nonNegative());
    SetNumberField(markupEdit_, S("% Ricar."), NumberFormat::numeric(18, 4));
    int ar = 0;
    for (const auto& [caption, edit] :
         {std::pair{"Cst.Netto", costEdit_}, std::pair{"% Ricar.", markupEdit_},
          std::pair{"Pz.Ricaricato", markedUpEdit_}, std::pair{"Pz.Listino", listPriceEdit_},
          std::pair{"Pz.Imponibile", netPriceEdit_}}) {
        ag->addWidget(new QLabel(S(caption), articlePanel_), ar, 0);
        ag->addWidget(edit, ar++, 1);
    }
    classPanel_ = new QGroupBox(S("Sconti per classe"), articlePanel_);
    classPanel_->setObjectName(S("PanSconti"));
    auto* cg = new QHBoxLayout(classPanel_);
    const char* classNames[4] = {"A1", "B1", "C1", "D1"};
    const char* classCaptions[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        classEdits_[i] = box(classPanel_, classNames[i], false);
        SetNumberField(classEdits_[i], S("Sconto classe ") + S(classCaptions[i]),
                       NumberFormat::numeric(18, 4));
        cg->addWidget(new QLabel(S(classCaptions[i]), classPanel_));
        cg->addWidget(classEdits_[i]);
    }
    ag->addWidget(classPanel_, ar++, 0, 1, 2);
    auto* articleButtons = new QHBoxLayout;
    articleButton_ = new QPushButton(S("&Modifica "), articlePanel_);
    articleButton_->setObjectName(S("BtnModifica"));
    articleCancel_ = new QPushButton(S("A&Nnulla"), articlePanel_);
    articleCancel_->setObjectName(S("BtnAnnullaArt"));
    articleButtons->addWidget(articleButton_);
    articleButtons->addWidget(articleCancel_);
    ag->addLayout(articleButtons, ar++, 0, 1, 2);
    side->addWidget(articlePanel_);
    connect(articleButton_, &QPushButton::clicked, this, [this] { ArticleButton(); });
    connect(articleCancel_, &QPushButton::clicked, this, [this] { CancelArticle(); });
    // Outside the edit mode the boxes only mirror article_, so leaving one must not recalculate
    // anything.
    connect(costEdit_, &QLineEdit::editingFinished, this, [this] {
        if (modifying_) recalcArticle();
    });
    // The markup also enters the line's figures (in.markup), so the line is recalculated after the
    // article. The order matters: recalcArticle first puts the typed markup into article_, where
    // Recalculate reads it.
    connect(markupEdit_, &QLineEdit::editingFinished, this, [this] {
        if (!modifying_) return;
        recalcArticle();
        Recalculate();
    });

    // ---- the supplier barcodes ----
    barcodePanel_ = new QGroupBox(S("Legami  Barcode/Fornitore per Articolo "), this);
    barcodePanel_->setObjectName(S("PanBarcode"));
    auto* bl = new QVBoxLayout(barcodePanel_);
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(S("Barcode ___________________________________________"), barcodePanel_));
    barcodeEdit_ = box(barcodePanel_, "EBarcode", false);
    entry->addWidget(barcodeEdit_, 1);
    barcodeButton_ = new QToolButton(barcodePanel_);
    barcodeButton_->setObjectName(S("BtnBarcode"));
    barcodeButton_->setText(S("Assegna/&Cancella"));
    // A click on the button itself assigns the barcode; only its arrow opens the menu with both
    // actions.
    barcodeButton_->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(barcodeButton_);
    QAction* assign = menu->addAction(S("Assegna Barcode   F4"));
    QAction* remove = menu->addAction(S("Cancella Barcode F5"));
    assign->setShortcut(QKeySequence(Qt::Key_F4));
    remove->setShortcut(QKeySequence(Qt::Key_F5));
    assign->setShortcutContext(Qt::WindowShortcut);
    remove->setShortcutContext(Qt::WindowShortcut);
    // Adding the actions to the dialog makes F4 and F5 work wherever the focus is in the window.
    // They also fire while the barcode panel is hidden, which is why AssignBarcode and
    // DeleteBarcode test its visibility first.
    addAction(assign);
    addAction(remove);
    barcodeButton_->setMenu(menu);
    entry->addWidget(barcodeButton_);
    bl->addLayout(entry);
    barcodeGrid_ = new QTableWidget(0, 2, barcodePanel_);
    barcodeGrid_->setObjectName(S("GridBarcode"));
    barcodeGrid_->setHorizontalHeaderLabels({S("Barcode EAN"), S("Fornitore")});
    barcodeGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    barcodeGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    barcodeGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    barcodeGrid_->horizontalHeader()->setStretchLastSection(true);
    barcodeGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* gridDelete = new QAction(S("&Cancella"), barcodeGrid_);
    barcodeGrid_->addAction(gridDelete);
    bl->addWidget(barcodeGrid_);
    side->addWidget(barcodePanel_);
    connect(assign, &QAction::triggered, this, [this] { AssignBarcode(); });
    connect(barcodeButton_, &QToolButton::clicked, this, [this] { AssignBarcode(); });
    connect(remove, &QAction::triggered, this, [this] { DeleteBarcode(); });
    connect(gridDelete, &QAction::triggered, this, [this] { DeleteBarcode(); });
    // Text already in capitals is left alone, so the cursor and the undo history survive normal
    // typing. Otherwise setText would send the cursor to the end, so its position is put back.
    connect(barcodeEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text == text.toUpper()) return;
        const int at = barcodeEdit_->cursorPosition();
        barcodeEdit_->setText(text.toUpper());
        barcodeEdit_->setCursorPosition(at);
    });
    // The box, not the selected row, is what DeleteBarcode works on, so selecting a row copies its
    // barcode there. The row is -1 when the grid has no current cell.
    connect(barcodeGrid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && barcodeGrid_->item(row, 0)) barcodeEdit_->setText(barcodeGrid_->item(row, 0)->text());
    });

    // ---- buttons and status ----
    auto* buttons = new QHBoxLayout;
    statusBar_ = new QLabel(this);
    statusBar_->setObjectName(S("StatusBar"));
    buttons->addWidget(statusBar_, 1);
    const receiptfields::DialogButtons pair =
        receiptfields::addDialogButtons(this, buttons, S("&Conferma (INS)"), [this] {
            // During an article edit the same action confirms the article and leaves the line
            // open.
            if (modifying_) {
                ArticleButton();
                return;
            }
            // Moving the focus makes the box still being typed in report its end of editing, so
            // its value is converted and recalculated before accept reads the boxes. Activation by
            // key would not move the focus by itself.
            confirmButton_->setFocus();
            accept();
        });
    confirmButton_ = pair.confirm;
    cancelButton_ = pair.cancel;
    layout->addLayout(buttons);

    // ---- what a change of a box starts ----
    connect(qtyEdit_, &QLineEdit::textEdited, this, [this] { qtyChanged_ = true; });
    // These flags mean "typed but not yet left". textEdited ignores setText, so filling or
    // converting a box in code does not raise them; for the list and euro prices they also decide
    // whether leaving the box does anything.
    connect(listEdit_, &QLineEdit::textEdited, this, [this] { listChanged_ = true; });
    connect(euroEdit_, &QLineEdit::textEdited, this, [this] { euroChanged_ = true; });
    for (QLineEdit* e : discountEdits_)
        connect(e, &QLineEdit::textEdited, this, [this] { discountChanged_ = true; });
    // The flag is lowered before the recalculation, so a later accept does not treat the quantity
    // as still pending.
    connect(qtyEdit_, &QLineEdit::editingFinished, this, [this] {
        qtyChanged_ = false;
        Recalculate();
    });
    for (QLineEdit* e : discountEdits_)
        connect(e, &QLineEdit::editingFinished, this, [this] {
            discountChanged_ = false;
            Recalculate();
        });
    connect(listEdit_, &QLineEdit::editingFinished, this, [this] { listLeft(); });
    connect(euroEdit_, &QLineEdit::editingFinished, this, [this] { euroLeft(); });
    // The labels box needs F2 and a hint in the status line only while it has the focus;
    // eventFilter handles both.
    labelsEdit_->installEventFilter(this);
}

// Its fields report their end of editing while the dialog is destroyed.
FullReceiptLineDialog::~FullReceiptLineDialog() {
    DisconnectFromChildren(this);
}

bool FullReceiptLineDialog::lira() const {
    return LiraRegime();
}

// Prepares the dialog for one line and resets what an earlier line may have left. On false the
// operator has already been told and the dialog must not be run, since link_ holds no record.
bool FullReceiptLineDialog::Open(const ReceiptLineRequest& request) {
    request_ = request;
    result_ = ReceiptLine();
    extended_.clear();
    savedArticle_.reset();
    article_ = records::TFART2Record();
    modifying_ = false;
    const QDate day = request.documentDate.isValid() ? request.documentDate : Clock::today();
    // A new line is dated with the document, at midnight, or with today when the document has no
    // valid date. Changing an existing line takes the present moment instead.
    const QDateTime lastPurchase = request.newLine ? QDateTime(day, QTime(0, 0)) : Clock::now();
    if (!link_.Open(request.supplier, request.supplierArticle, request.article, lastPurchase)) {
        Messages::error(S("Riga non disponibile !"));
        return false;
    }
    const records::TFART1Record& l = link_.link();
    supplierArticleEdit_->setText(l.CODARTFOR.trimmed());
    articleEdit_->setText(l.CODART.trimmed());
    qtyEdit_->setText(shown(request.quantity));
    labelsEdit_->setText(QString::number(request.labels));
    listEdit_->setText(shown(l.ULTIMO_LIST_NETTO));
    discountEdits_[0]->setText(shown(l.ULTIMO_SCONTO_P1));
    discountEdits_[1]->setText(shown(l.ULTIMO_SCONTO_P2));
    discountEdits_[2]->setText(shown(l.ULTIMO_SCONTO_P3));
    // The euro price starts at zero on purpose of the conversions: listLeft fills it from the list
    // price only while it is zero.
    euroEdit_->setText(S("0.0"));
    euroAmountEdit_->setText(S("0.0"));
    // The euro boxes are a second way of entering the price and are offered only in the lira
    // regime; otherwise they are hidden and disabled.
    const bool euro = lira();
    euroCaption_->setText(euro ? S("Prezzo in EURO") : QString());
    euroAmountCaption_->setText(euro ? S("Importo in EURO") : QString());
    for (QWidget* w : {static_cast<QWidget*>(euroCaption_), static_cast<QWidget*>(euroEdit_),
                       static_cast<QWidget*>(euroAmountCaption_), static_cast<QWidget*>(euroAmountEdit_)}) {
        w->setVisible(euro);
        w->setEnabled(euro);
    }

    // The show steps.
    barcodeEdit_->clear();
    barcodePanel_->setVisible(Settings().BarcodeEnabled);
    barcodesChanged_ = false;
    counterShown_ = request.newLine && request.counterAccountWanted;
    counterPanel_->setVisible(counterShown_);
    classPanel_->setVisible(true);
    qtyChanged_ = listChanged_ = euroChanged_ = discountChanged_ = false;
    labelsEdit_->setEnabled(true);
    updateList_->setChecked(true);
    // The article must be loaded before the next two steps: the proposed counter account depends
    // on article_, and Recalculate takes the VAT code, markup, extra cost, rounding step and list
    // price from it.
    loadArticle();
    if (counterShown_) proposeCounterAccount();
    Recalculate();
    if (Settings().BarcodeEnabled) loadBarcodes();
    setArticleState(false);
    // Comes last because loadBarcodes moves the focus to the barcode box. The selected text lets
    // the operator type the quantity straight over the old one.
    qtyEdit_->setFocus();
    qtyEdit_->selectAll();
    return true;
}

// Reads the article again by the code in link_. article_ and the boxes are replaced only after a
// successful read; on failure they stay as they were, and ArticleButton uses the answer to stay
// out of the edit mode.
bool FullReceiptLineDialog::loadArticle() {
    std::optional<records::TFART2Record> found;
    try {
        found = GetArticolo(dm_, link_.link().CODART);
    } catch (const db::DbError& e) {
        // A failed read is told as it is, not as an article gone.
        Messages::error(S("Errore di riposizionamento 01") + S("\r\n") + e.message());
        return false;
    }
    if (!found) {
        Messages::error(S("Errore di riposizionamento 01"));
        return false;
    }
    article_ = *found;
    showArticle();
    return true;
}

// Overwrites the boxes from article_. Whatever was typed must have been taken over by
// readArticleBoxes before this runs, or it is lost.
void FullReceiptLineDialog::showArticle() {
    descriptionEdit_->setText(article_.DESCART.trimmed());
    vatCodeEdit_->setText(article_.COD_IVA.trimmed());
    costEdit_->setText(shown(article_.PZ_STD));
    markupEdit_->setText(shown(article_.P_RICARICA));
    markedUpEdit_->setText(shown(article_.PZ_RICARICATO));
    listPriceEdit_->setText(shown(article_.PZ_LISTINO));
    netPriceEdit_->setText(shown(article_.PZ_IMPONIBILE));
    const Decimal* classes[4] = {&article_.A1, &article_.B1, &article_.C1, &article_.D1};
    for (int i = 0; i < 4; ++i)
        classEdits_[i]->setText(shown(*classes[i]));
}

// The boxes the operator can edit in the article panel. One list serves for enabling, for checking
// and for reading them; the panel's other prices are results of the calculation.
QList<QLineEdit*> FullReceiptLineDialog::articleBoxes() const {
    return {costEdit_, markupEdit_, classEdits_[0], classEdits_[1], classEdits_[2], classEdits_[3]};
}

// Checks all the boxes before storing the first, so one that does not read leaves article_
// entirely unchanged and not half updated. Outside the edit mode there is nothing to take over and
// it answers true.
bool FullReceiptLineDialog::readArticleBoxes() {
    if (!modifying_) return true;
    for (QLineEdit* e : articleBoxes())
        if (!number(e)) return false;
    article_.PZ_STD = *number(costEdit_);
    article_.P_RICARICA = *number(markupEdit_);
    Decimal* classes[4] = {&article_.A1, &article_.B1, &article_.C1, &article_.D1};
    for (int i = 0; i < 4; ++i)
        *classes[i] = *number(classEdits_[i]);
    return true;
}

void FullReceiptLineDialog::setArticleState(bool modify) {
    // Set before the boxes are disabled: a box that loses the focus by being disabled can report
    // its end of editing, and the handler must then find the new mode.
    modifying_ = modify;
    articleButton_->setText(modify ? S("Confe&Rma (INS) ") : S("&Modifica "));
    articleCancel_->setEnabled(modify);
    // The line's own buttons are locked during an article edit, so the line cannot be confirmed
    // with prices that are not saved yet.
    cancelButton_->setEnabled(!modify);
    confirmButton_->setEnabled(!modify);
    for (QLineEdit* e : articleBoxes())
        e->setEnabled(modify);
}

void FullReceiptLineDialog::recalcArticle() {
    // A box that does not read stays as typed: the article's confirmation names it.
    if (!readArticleBoxes()) return;
    const bool changed = RecalcArticlePrices(dm_, article_);
    showArticle();
    // The recalculation runs each time a box is left, so the notice is given once per edit;
    // ArticleButton lowers listWarned_ when the next edit begins.
    if (changed && !listWarned_) {
        listWarned_ = true;
        Messages::info(S("Listino modificato !"));
    }
}

// One button with two roles. The first press reloads the article and unlocks its boxes, so the
// edit starts from the stored values; the second checks, recalculates, saves and reloads. If the
// save fails the edit mode stays on, with the typed values still there to correct.
void FullReceiptLineDialog::ArticleButton() {
    if (!modifying_) {
        if (!loadArticle()) return;
        listWarned_ = false;
        setArticleState(true);
        costEdit_->setFocus();
        return;
    }
    // recalcArticle returns silently when a box does not read, and the save would then store the
    // earlier values. This check names the box and stops before that.
    if (!CheckNumberFields(articleBoxes())) return;
    recalcArticle();
    const QString err = SaveArticlePrices(dm_, article_);
    if (!err.isEmpty()) {
        Messages::error(S("Errore in Aggiornamento Dati Articolo :") + err);
        return;
    }
    // Copied for closeCancelled, which saves these prices once more after giving up the line. It
    // must be taken before loadArticle replaces article_.
    savedArticle_ = article_;
    setArticleState(false);
    loadArticle();
    articleButton_->setFocus();
    // The saved markup and list price are inputs of the line's figures, so those are brought up to
    // date as well.
    Recalculate();
}

// Drops the typed prices by reading the stored article again. The edit mode ends first, so a box
// left on the way does not start a recalculation.
void FullReceiptLineDialog::CancelArticle() {
    if (!modifying_) return;
    setArticleState(false);
    loadArticle();
}

// Takes the typed boxes and article_, has ComputeFullReceiptFigures work out the figures and shows
// them. If one box does not read, it stops without a message and the previous figures stay; accept
// names the faulty box later.
void FullReceiptLineDialog::Recalculate() {
    if (!link_.isOpen()) return;
    // An emptied quantity counts as 0, a value accept lets through only after a confirmation.
    if (qtyEdit_->text().trimmed().isEmpty()) qtyEdit_->setText(S("0"));
    const auto qty = number(qtyEdit_);
    const auto list = number(listEdit_);
    const auto euro = number(euroEdit_);
    const auto d1 = number(discountEdits_[0]);
    const auto d2 = number(discountEdits_[1]);
    const auto d3 = number(discountEdits_[2]);
    // readArticleBoxes stands last because it writes into article_: it runs only when all the
    // line's own boxes read.
    if (!qty || !list || !euro || !d1 || !d2 || !d3 || !readArticleBoxes()) return;
    FullReceiptInput in;
    in.quantity = *qty;
    in.listPrice = *list;
    in.discount1 = *d1;
    in.discount2 = *d2;
    in.discount3 = *d3;
    in.euroPrice = *euro;
    in.vatCode = article_.COD_IVA;
    in.markup = article_.P_RICARICA;
    in.extraCost = article_.COSTOLA;
    in.step = article_.ARROTONDAMENTO;
    in.currentListPrice = article_.PZ_LISTINO;
    const FullReceiptFigures f = ComputeFullReceiptFigures(dm_, in);
    vatTextEdit_->setText(f.vatDescription.trimmed());
    // The values are kept beside their display text, because accept stores these and does not read
    // the formatted boxes back. The refusal is kept too: it is shown only on confirming, not at
    // each box left.
    unitValue_ = f.unit;
    amountValue_ = f.amount;
    figuresRefusal_ = f.refusal;
    unitPriceEdit_->setText(ReceiptFigureText(dm_, f.unit));
    theoreticalEdit_->setText(ReceiptFigureText(dm_, f.theoretical));
    amountEdit_->setText(ReceiptFigureText(dm_, f.amount));
    if (lira()) {
        // Written back only when the calculation changed the price, so a value the operator typed
        // keeps its form.
        if (f.euroPrice != in.euroPrice) euroEdit_->setText(shown(f.euroPrice));
        euroAmountEdit_->setText(f.euroAmount.toString(5));
    }
}

// A typed list price fills the euro price only while that is zero. In the lira regime, at the
// fixed rate of 1936.27, a list price of 193627 with euro 0 proposes 100, while a euro price of 50
// already there is not replaced by this conversion.
void FullReceiptLineDialog::listLeft() {
    if (!listChanged_) return;
    listChanged_ = false;
    const auto list = number(listEdit_);
    const auto euro = number(euroEdit_);
    if (lira() && list && !list->isZero() && euro && euro->isZero())
        euroEdit_->setText(shown(EuroFromLire(*list)));
    Recalculate();
}

// The counterpart of listLeft, with one difference: a euro price of zero also sets the list price
// to 0. Typing 100 with list price 0 gives 193627 lire; with list price 200000 that stays.
void FullReceiptLineDialog::euroLeft() {
    if (!euroChanged_ || !lira()) return;
    euroChanged_ = false;
    const auto euro = number(euroEdit_);
    if (!euro) {
        // Text that does not read is reset and the focus returned, without recalculating, so the
        // figures shown remain those of the last valid price.
        euroEdit_->setText(S("0.0"));
        euroEdit_->setFocus();
        return;
    }
    const auto list = number(listEdit_);
    if (euro->isZero())
        listEdit_->setText(S("0"));
    else if (list && list->isZero())
        listEdit_->setText(shown(LireFromEuro(*euro)));
    Recalculate();
}

void FullReceiptLineDialog::proposeCounterAccount() {
    receiptfields::proposeCounterAccount(dm_, request_.type, request_.supplier, article_, counterEdit_,
                                         counterTextEdit_);
}

void FullReceiptLineDialog::refreshCounterAccountText() {
    receiptfields::refreshCounterAccountText(dm_, counterEdit_, counterTextEdit_);
}

void FullReceiptLineDialog::pickCounterAccount() {
    // The account picker is the one installed for ReceiptLineDialog, so both dialogs open the same
    // list.
    const auto& picker = ReceiptLineDialog::accountPicker();
    // Does nothing when no picker is installed or the account may not be changed.
    if (counterEdit_->isReadOnly() || !picker) return;
    if (const auto c = picker(this)) {
        counterEdit_->setText(QString::number(c->first));
        counterTextEdit_->setText(c->second.trimmed());
    }
}

// ---- supplier barcodes ----

void FullReceiptLineDialog::loadBarcodes() {
    std::vector<SupplierBarcodeRow> rows;
    // After a failed read rows is empty, so the error is told and the grid is emptied instead of
    // keeping barcodes that may no longer be right.
    try {
        rows = SupplierBarcodesOf(dm_, article_.CODART);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    // Filling the grid and setting its current cell would emit currentCellChanged, whose handler
    // copies the row's barcode into the box. Blocked until the method ends, so a reload does not
    // replace what the box holds.
    const QSignalBlocker quiet(barcodeGrid_);
    barcodeGrid_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        barcodeGrid_->setItem(i, 0, new QTableWidgetItem(rows[i].barcode));
        barcodeGrid_->setItem(i, 1, new QTableWidgetItem(rows[i].supplierName));
    }
    if (!rows.empty()) barcodeGrid_->setCurrentCell(0, 0);
    barcodeEdit_->setFocus();
}

void FullReceiptLineDialog::AssignBarcode() {
    // isVisibleTo asks whether the panel itself was hidden in the dialog. It is hidden when
    // barcodes are switched off, and F4 still arrives here then.
    if (!barcodePanel_->isVisibleTo(this)) return;
    const QString code = barcodeEdit_->text().trimmed();
    if (code.isEmpty()) {
        Messages::error(S("Barcode da valorizzare "));
        barcodeEdit_->setFocus();
        return;
    }
    // The flag makes reject warn that closing without confirming loses the change. The grid is
    // read again in either case, so it shows what is stored.
    if (InsertSupplierBarcode(dm_, article_.CODART.trimmed(), request_.supplier, code))
        barcodesChanged_ = true;
    loadBarcodes();
}

// Removes the link between this article, this supplier and the barcode in the box. After a failure
// the box keeps its text for another try; after a success it is cleared and the change is flagged
// for reject.
void FullReceiptLineDialog::DeleteBarcode() {
    if (!barcodePanel_->isVisibleTo(this)) return;
    if (!Messages::confirm(S("Conferma cancellazione legame Barcode/Articol/Fornitore ?"))) return;
    const QString err =
        DeleteSupplierBarcode(dm_, article_.CODART, request_.supplier, barcodeEdit_->text().trimmed());
    if (!err.isEmpty()) {
        Messages::error(S("Errore in cancellazione legame :") + err);
    } else {
        barcodesChanged_ = true;
        barcodeEdit_->clear();
    }
    const QString kept = barcodeEdit_->text();
    loadBarcodes();
    barcodeEdit_->setText(kept);
}

// ---- labels ----

void FullReceiptLineDialog::OpenLabelQueue() {
    // The label list belongs to another part of the program; until its opener is installed F2 has
    // no effect.
    if (!labelOpener()) return;
    bool ok = false;
    int count = labelsEdit_->text().trimmed().toInt(&ok);
    // Just opening the list tolerates a count that does not read and passes 0. accept is stricter
    // and refuses such a text, because there the count is given back to the caller.
    if (!ok) count = 0;
    labelOpener()(article_.CODART.trimmed(), article_.DESCART.trimmed(), count, this);
}

// The focus events are only watched and go on to the box, which needs them for its cursor and its
// end of editing. F2 is consumed by answering true, so it is not handled a second time further up.
bool FullReceiptLineDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == labelsEdit_) {
        if (event->type() == QEvent::FocusIn) statusBar_->setText(S(">>>>>F2=LISTA"));
        if (event->type() == QEvent::FocusOut) statusBar_->clear();
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            OpenLabelQueue();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- closing ----

void FullReceiptLineDialog::accept() {
    // Enter and direct calls can arrive here in states where the buttons are disabled, so the edit
    // mode and the open link are tested again.
    if (modifying_ || !link_.isOpen()) return;
    extended_ = article_.DESCR_ESTESA;
    // A flag still up means the box was typed in but not left. One branch is enough: leaving a box
    // lowers its flag, so normally only the last one typed in is pending, and each branch
    // recalculates from all the boxes.
    if (listChanged_) {
        listLeft();
    } else if (euroChanged_) {
        euroLeft();
    } else if (qtyChanged_ || discountChanged_) {
        qtyChanged_ = discountChanged_ = false;
        Recalculate();
    }
    const QString qtyText = qtyEdit_->text().trimmed();
    const TypedNumber typedQty = ReadNumberField(qtyEdit_);
    const std::optional<Decimal> qty = typedQty.ok() ? std::optional(typedQty.value) : std::nullopt;
    // The cases are told apart from the roughest to the finest: empty, not a number at all
    // ("abc"), a number the field's format refuses, and a negative one. The first that applies
    // gives the message.
    QString qtyError;
    if (qtyText.isEmpty())
        qtyError = U("Quantita' richiesta !");
    else if (!ParseTypedNumber(qtyText))
        qtyError = U("Quantità errata :") + notANumber(qtyText);
    else if (!qty)
        qtyError = U("Quantità errata :") + typedQty.error;
    else if (*qty < Decimal())
        qtyError = U("Quantità errata !!");
    if (!qtyError.isEmpty()) {
        Messages::error(qtyError);
        qtyEdit_->setFocus();
        return;
    }
    // Zero is allowed but has to be confirmed; the answer travels to the caller in
    // zeroQuantityConfirmed.
    if (qty->isZero() &&
        !Messages::confirm(U("ATTENZIONE ! Quantità a 0.0 .\nContinuare? "), QString(), false)) {
        qtyEdit_->setFocus();
        return;
    }
    // The count goes back to the caller in either mode: a count that does not read is never 0.
    const QString labelsText = labelsEdit_->text().trimmed();
    const TypedNumber typedLabels = ReadNumberField(labelsEdit_);
    if (!typedLabels.ok()) {
        Messages::error(S("Numero etichette errata :") +
                        (ParseTypedNumber(labelsText) ? typedLabels.error : notANumber(labelsText)));
        labelsEdit_->setFocus();
        return;
    }
    const int labels = static_cast<int>(typedLabels.value.toInt64());
    // Without the panel the account of the request goes back untouched. With it, "12a" is refused
    // as a conversion error and "0" as an account not set.
    qint64 account = request_.counterAccount;
    if (counterShown_) {
        bool ok = false;
        account = counterEdit_->text().trimmed().toLongLong(&ok);
        if (!ok || account == 0) {
            Messages::error(ok ? S("Contropartita non settata") : S("Errore in conversione Contropartita"));
            counterEdit_->setFocus();
            return;
        }
    }
    // Names the box that does not read and stops. The prices and discounts taken below are
    // dereferenced without a test because of this.
    if (!CheckNumberFields({listEdit_, euroEdit_, discountEdits_[0], discountEdits_[1], discountEdits_[2]}))
        return;
    const auto list = number(listEdit_);
    const auto d1 = number(discountEdits_[0]);
    const auto d2 = number(discountEdits_[1]);
    const auto d3 = number(discountEdits_[2]);
    // All the boxes are known to read by now, so this run cannot stop halfway, and unitValue_,
    // amountValue_ and figuresRefusal_ belong to exactly the values about to be stored.
    Recalculate();
    if (!figuresRefusal_.isEmpty()) {
        Messages::error(figuresRefusal_);
        qtyEdit_->setFocus();
        return;
    }

    CurrencyService currency(dm_);
    // In the lira regime the figures go back as they are; otherwise they are rounded by rule "U"
    // of the company's currency. Only result_ gets the rounded values: link_.Write and the price
    // list below take the list price as typed.
    const auto unitRound = [&](const Decimal& v) {
        return lira() ? v : currency.RoundCurrency(ValutaDitta(), S("U"), v);
    };
    result_ = ReceiptLine();
    result_.codArtFor = link_.link().CODARTFOR.trimmed();
    result_.codArt = link_.link().CODART.trimmed();
    result_.descArt = article_.DESCART.trimmed();
    result_.descrEstesa = extended_;
    result_.qta = *qty;
    result_.labels = labels;
    result_.listNetto = unitRound(*list);
    result_.sconto1 = *d1;
    result_.sconto2 = *d2;
    result_.sconto3 = *d3;
    result_.importo = unitRound(amountValue_);
    QString vatText;
    FindVatCode(dm_, article_.COD_IVA, vatText, result_.iva);
    result_.contropartita = account;
    // The unit of measure is given only for a new line; for a changed one the field stays as
    // ReceiptLine() made it.
    if (request_.newLine) result_.unMisura = article_.UMACQ.trimmed();
    // A quantity of 0 was confirmed above.
    result_.zeroQuantityConfirmed = qty->isZero();
    // The last check before the line is written. A refusal here leaves the dialog open for
    // correction, while the failures of the writes below close it.
    if (receiptfields::refuseLine(result_, qtyEdit_, descriptionEdit_, listEdit_, discountEdits_)) return;

    // The link is written first. From here on a failure of the link or of the labels ends in
    // closeCancelled, so the work already done is not kept half finished.
    QString err = link_.Write(*list, *d1, *d2, *d3, unitValue_);
    if (!err.isEmpty()) {
        Messages::error(S("Errore in aggiornamento :") + err);
        closeCancelled();
        return;
    }
    // Labels are queued once, when the line is created. For a changed line the count only goes
    // back to the caller.
    if (request_.newLine && labels != 0) {
        err = QueueReceiptLabels(dm_, article_, labels);
        if (!err.isEmpty()) {
            Messages::error(S("errore in inserimento etichette:") + err);
            closeCancelled();
            return;
        }
    }
    if (updateList_->isChecked()) {
        const QDate day = request_.documentDate.isValid() ? request_.documentDate : Clock::today();
        err = UpdateSupplierPriceList(dm_, request_.supplier, result_.codArtFor, result_.codArt, *list, *d1,
                                      *d2, *d3, unitValue_, day);
        // Only a warning: a supplier list that could not be updated does not stop the line, which
        // is still kept below.
        if (!err.isEmpty()) Messages::warning(S("errore in Aggiornamento Listino Fornitore:") + err);
    }
    // Keep stands after all the other writes, because until it succeeds each failure can still
    // turn to Cancel.
    err = link_.Keep();
    if (!err.isEmpty()) {
        Messages::error(S("Errore in aggiornamento :") + err);
        closeCancelled();
        return;
    }
    barcodesChanged_ = false;
    QDialog::accept();
}

// Esc, the close box and the cancel button end here. An article edit has to be finished or
// cancelled first, since Esc reaches this method even with the button disabled.
void FullReceiptLineDialog::reject() {
    if (modifying_) {
        Messages::error(S("Annullare le Operazioni di Modifica prima di uscire "));
        return;
    }
    // Barcode changes are kept only when the line is confirmed, so the operator is asked before
    // losing them; answering no leaves the dialog open.
    if (barcodesChanged_ &&
        !Messages::confirm(
            S("Attenzione,  non confermando\nle modifiche ai BARCODES non\nverranno registrate !\n"
              "CONFERMA CHIUSURA ?"),
            QString(), false))
        return;
    closeCancelled();
}

// The common way out without a line, also after a failed write in accept. Cancel comes first and
// the article prices are saved after it, so that they are not given up together with the line.
void FullReceiptLineDialog::closeCancelled() {
    link_.Cancel();
    barcodesChanged_ = false;
    // The article prices saved meanwhile stay, as the operator saved them.
    if (savedArticle_) {
        const QString err = SaveArticlePrices(dm_, *savedArticle_);
        if (!err.isEmpty()) Messages::error(S("Errore in Aggiornamento Dati Articolo :") + err);
        savedArticle_.reset();
    }
    // The qualified call is needed: the virtual reject of this class would come back to
    // closeCancelled and never end.
    QDialog::reject();
}

// Runs the dialog for one line on the program's main data module. A line that cannot be opened and
// a cancelled dialog both answer nullopt, so the caller cannot tell them apart; the operator has
// already seen the message in the first case.
std::optional<ReceiptLine> EditFullReceiptLine(const ReceiptLineRequest& request, QWidget* parent) {
    FullReceiptLineDialog dialog(DM1(), parent);
    if (!dialog.Open(request)) return std::nullopt;
    // result_ may already be filled when a write in accept fails, so the exit code decides whether
    // it counts.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.result();
}

} // namespace quarvo
