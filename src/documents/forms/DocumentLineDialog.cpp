/*
 * Edits one document line in a modal dialog and hands back the edited copy, or nothing when the
 * user cancels or the line cannot be opened. The widgets hold no rules: a DocumentLineEditor keeps
 * the line, the typed texts and the field to focus next. A user action generally runs as pull
 * (boxes to editor), one editor step, then push (editor back to boxes), while syncing_ keeps the
 * signals caused by that refresh from starting another step. run prepares the editor and the
 * panels before it opens the dialog, and the free functions at the end build a fresh dialog for
 * each line.
 */
#include "documents/forms/DocumentLineDialog.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/CodeTables.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Stands in the delivery box for a line whose date is invalid; see push.
const QDate NoDate = BlankDate();

// The agent rows pass an empty name and set the real one afterwards, because it carries the row
// number.
QLineEdit* numberEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(100);
    return e;
}

// Without a focus policy the click leaves the focus in the box beside the button, so that box does
// not emit editingFinished, and its handler does not run on a half-typed code, before the list
// opens. It also keeps the button out of the Tab order.
QPushButton* pickButton(QWidget* parent, const char* name, const QString& caption = QStringLiteral("...")) {
    QPushButton* b = NewBarButton(parent, QString::fromLatin1(name), caption);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMaximumWidth(32);
    return b;
}

} // namespace

// One set of pickers serves all the dialogs, created on first use. Just the article picker has a
// default, which ignores the party it is given; the others start empty until setPickers fills
// them, and run disables or hides the buttons of the empty ones.
DocumentLineDialog::Pickers& DocumentLineDialog::pickers() {
    static Pickers p{[](const QString&, QWidget* parent) {
                         return ZoomFart2Article(QString(), QStringLiteral("ARTICOLI"), parent);
                     },
                     {},
                     {},
                     {},
                     {},
                     {}};
    return p;
}

// Replaces the whole set, so a picker left empty here is switched off even if it was set before.
// The article picker is the exception: when empty, the current one stays. Button states are worked
// out in run, so they follow a change at the next run.
void DocumentLineDialog::setPickers(Pickers p) {
    if (!p.article) p.article = pickers().article;
    pickers() = std::move(p);
}

DocumentLineDialog::DocumentLineDialog(DataModule& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), editor_(dm) {
    setObjectName(QStringLiteral("TFRIGBOL"));
    setWindowTitle(QStringLiteral("Riga documento"));
    build();
    setMinimumWidth(680);
}

// Creates the widgets and connections once, from the constructor. What depends on the line or the
// document type, such as visible panels and enabled buttons, is left to run, push and applyMode.
void DocumentLineDialog::build() {
    // The panels scroll inside the window; the foot with its buttons stays in sight.
    auto* outer = new QVBoxLayout(this);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("fieldsPanel"));
    auto* root = new QVBoxLayout(content);
    root->setContentsMargins(0, 0, 0, 0);

    // Mode.
    auto* modeBox = new QGroupBox(this);
    auto* modeRow = new QHBoxLayout(modeBox);
    articleRadio_ = new QRadioButton(QStringLiteral("Articolo"), modeBox);
    articleRadio_->setObjectName(QStringLiteral("rbArticolo"));
    descriptionRadio_ = new QRadioButton(QStringLiteral("Descrizione"), modeBox);
    descriptionRadio_->setObjectName(QStringLiteral("rbDescrizione"));
    auto* group = new QButtonGroup(modeBox);
    group->addButton(articleRadio_);
    group->addButton(descriptionRadio_);
    QPushButton* change = NewBarButton(modeBox, QStringLiteral("btnCambia"), QStringLiteral("Cambia"));
    modeRow->addWidget(articleRadio_);
    modeRow->addWidget(descriptionRadio_);
    modeRow->addWidget(change);
    modeRow->addStretch();
    root->addWidget(modeBox);

    // Article panel.
    articlePanel_ = new QWidget(this);
    articlePanel_->setObjectName(QStringLiteral("PanArticolo"));
    auto* g = new QGridLayout(articlePanel_);
    int r = 0;
    // Puts a caption in the article grid, which is eight columns wide (0 to 7); r is the row being
    // filled and is advanced by hand after each row.
    auto label = [&](const QString& text, int row, int col) {
        g->addWidget(new QLabel(text, articlePanel_), row, col);
    };

    label(QStringLiteral("Articolo"), r, 0);
    codeEdit_ = new QLineEdit(articlePanel_);
    codeEdit_->setObjectName(QStringLiteral("cxCodArt"));
    codeEdit_->setMaxLength(26);
    articleButton_ = pickButton(articlePanel_, "btnArticolo");
    supplierButton_ = pickButton(articlePanel_, "btnF", QStringLiteral("F"));
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(codeEdit_);
    codeRow->addWidget(articleButton_);
    codeRow->addWidget(supplierButton_);
    g->addLayout(codeRow, r, 1, 1, 3);
    ++r;
    label(QStringLiteral("Descrizione"), r, 0);
    descriptionEdit_ = new QLineEdit(articlePanel_);
    descriptionEdit_->setObjectName(QStringLiteral("cxDescArt"));
    descriptionEdit_->setMaxLength(80);
    g->addWidget(descriptionEdit_, r, 1, 1, 7);
    ++r;
    articleMemo_ = new QPlainTextEdit(articlePanel_);
    articleMemo_->setObjectName(QStringLiteral("memoArticolo"));
    // Tab moves on to the next box instead of typing a tab character into the text.
    articleMemo_->setTabChangesFocus(true);
    articleMemo_->setMaximumHeight(60);
    g->addWidget(articleMemo_, r, 1, 1, 7);
    ++r;
    label(QStringLiteral("U.M."), r, 0);
    unitEdit_ = new QLineEdit(articlePanel_);
    unitEdit_->setObjectName(QStringLiteral("cxUnMisura"));
    unitEdit_->setMaxLength(5);
    unitButton_ = pickButton(articlePanel_, "btnUnMisura");
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(unitEdit_);
    unitRow->addWidget(unitButton_);
    g->addLayout(unitRow, r, 1);
    label(QStringLiteral("Quantita'"), r, 2);
    qtyEdit_ = numberEdit(articlePanel_, "cxQta");
    g->addWidget(qtyEdit_, r, 3);
    deliveryLabel_ = new QLabel(QStringLiteral("Data consegna"), articlePanel_);
    g->addWidget(deliveryLabel_, r, 4);
    deliveryEdit_ = new DateEdit(articlePanel_);
    deliveryEdit_->setObjectName(QStringLiteral("cxDataConsegna"));
    deliveryEdit_->setFieldName(QStringLiteral("Data consegna"));
    g->addWidget(deliveryEdit_, r, 5);
    ++r;
    label(QStringLiteral("Listino netto"), r, 0);
    priceEdit_ = numberEdit(articlePanel_, "cxListNetto");
    g->addWidget(priceEdit_, r, 1);
    label(QStringLiteral("Listino Iva compresa"), r, 2);
    vatInclusiveEdit_ = numberEdit(articlePanel_, "cxListino");
    g->addWidget(vatInclusiveEdit_, r, 3);
    ++r;
    // Caption and box take columns 2k and 2k+1, so the third discount (k = 2) has its caption in
    // column 4 and its box in column 5.
    for (int k = 0; k < 3; ++k) {
        label(QStringLiteral("Sconto %1").arg(k + 1), r, 2 * k);
        discountEdits_[k] =
            numberEdit(articlePanel_, k == 0 ? "cxSconto1" : (k == 1 ? "cxSconto2" : "cxSconto3"));
        g->addWidget(discountEdits_[k], r, 2 * k + 1);
    }
    ++r;
    label(QStringLiteral("Importo"), r, 0);
    amountEdit_ = numberEdit(articlePanel_, "cxImporto");
    g->addWidget(amountEdit_, r, 1);
    label(QStringLiteral("Iva %"), r, 2);
    vatRateEdit_ = numberEdit(articlePanel_, "cxIva");
    g->addWidget(vatRateEdit_, r, 3);
    label(QStringLiteral("Cod. Iva"), r, 4);
    vatCodeEdit_ = new QLineEdit(articlePanel_);
    vatCodeEdit_->setObjectName(QStringLiteral("cxCodIva"));
    vatCodeEdit_->setMaxLength(4);
    vatButton_ = pickButton(articlePanel_, "btnIva");
    auto* vatRow = new QHBoxLayout;
    vatRow->addWidget(vatCodeEdit_);
    vatRow->addWidget(vatButton_);
    g->addLayout(vatRow, r, 5);
    vatDescription_ = new QLabel(articlePanel_);
    vatDescription_->setObjectName(QStringLiteral("lbDescIva"));
    // The row advances before the label is added, so the description sits under the VAT boxes and
    // not beside them.
    ++r;
    g->addWidget(vatDescription_, r, 3, 1, 5);
    ++r;

    // The defect, counter account and cost rows are widgets of their own so that each can be shown
    // or hidden whole. As children of the article panel they are also disabled with it in
    // description mode.
    defectPanel_ = new QWidget(articlePanel_);
    auto* defectRow = new QHBoxLayout(defectPanel_);
    defectRow->setContentsMargins(0, 0, 0, 0);
    defectRow->addWidget(new QLabel(QStringLiteral("Difetto"), defectPanel_));
    defectEdit_ = new QLineEdit(defectPanel_);
    defectEdit_->setObjectName(QStringLiteral("cxCodDifetto"));
    defectButton_ = pickButton(defectPanel_, "btnDifetto");
    defectDescription_ = new QLabel(defectPanel_);
    defectDescription_->setObjectName(QStringLiteral("lbDescDifetto"));
    defectRow->addWidget(defectEdit_);
    defectRow->addWidget(defectButton_);
    defectRow->addWidget(defectDescription_, 1);
    g->addWidget(defectPanel_, r, 0, 1, 8);
    ++r;

    counterPanel_ = new QWidget(articlePanel_);
    counterPanel_->setObjectName(QStringLiteral("PanContropartita"));
    auto* counterRow = new QHBoxLayout(counterPanel_);
    counterRow->setContentsMargins(0, 0, 0, 0);
    counterRow->addWidget(new QLabel(QStringLiteral("Contropartita"), counterPanel_));
    counterEdit_ = numberEdit(counterPanel_, "cxContropartita");
    counterButton_ = pickButton(counterPanel_, "btnContropartita");
    counterDescription_ = new QLabel(counterPanel_);
    counterDescription_->setObjectName(QStringLiteral("lbDescContropartita"));
    counterRow->addWidget(counterEdit_);
    counterRow->addWidget(counterButton_);
    counterRow->addWidget(counterDescription_, 1);
    g->addWidget(counterPanel_, r, 0, 1, 8);
    ++r;

    supplierOrderPanel_ = new QWidget(articlePanel_);
    supplierOrderPanel_->setObjectName(QStringLiteral("pnlPzOrdFor"));
    auto* costRow = new QHBoxLayout(supplierOrderPanel_);
    costRow->setContentsMargins(0, 0, 0, 0);
    costRow->addWidget(new QLabel(QStringLiteral("Costo articolo in \r\nanagrafica"), supplierOrderPanel_));
    referenceCostLabel_ = new QLabel(supplierOrderPanel_);
    referenceCostLabel_->setObjectName(QStringLiteral("lbCostoAnagrafica"));
    costRow->addWidget(referenceCostLabel_);
    QPushButton* useCost =
        NewBarButton(supplierOrderPanel_, QStringLiteral("btnSelCosto"), QStringLiteral("Sel."));
    costRow->addWidget(useCost);
    costRow->addWidget(new QLabel(QStringLiteral("Costo articolo\r\nfornitore"), supplierOrderPanel_));
    supplierPriceLabel_ = new QLabel(supplierOrderPanel_);
    supplierPriceLabel_->setObjectName(QStringLiteral("lbCostoFornitore"));
    costRow->addWidget(supplierPriceLabel_);
    QPushButton* useSupplier =
        NewBarButton(supplierOrderPanel_, QStringLiteral("btnSelFornitore"), QStringLiteral("Sel."));
    costRow->addWidget(useSupplier);
    g->addWidget(supplierOrderPanel_, r, 0, 1, 8);
    root->addWidget(articlePanel_);

    // Description panel.
    descriptionPanel_ = new QWidget(this);
    auto* dl = new QVBoxLayout(descriptionPanel_);
    descriptionCaption_ = new QLabel(descriptionPanel_);
    descriptionCaption_->setObjectName(QStringLiteral("lbRigheDescrittive"));
    descriptionMemo_ = new QPlainTextEdit(descriptionPanel_);
    descriptionMemo_->setObjectName(QStringLiteral("memodescri"));
    descriptionMemo_->setTabChangesFocus(true);
    descriptionMemo_->setMaximumHeight(90);
    dl->addWidget(descriptionCaption_);
    dl->addWidget(descriptionMemo_);
    root->addWidget(descriptionPanel_);

    // Agents.
    agentsPanel_ = new QGroupBox(this);
    agentsPanel_->setObjectName(QStringLiteral("Panagenti"));
    auto* ag = new QGridLayout(agentsPanel_);
    ag->addWidget(new QLabel(QStringLiteral("% Provv."), agentsPanel_), 0, 4);
    ag->addWidget(new QLabel(QStringLiteral("Impo. Provv."), agentsPanel_), 0, 5);
    ag->addWidget(new QLabel(QStringLiteral("Importo Dett."), agentsPanel_), 0, 6);
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        ag->addWidget(new QLabel(QStringLiteral("Agente ") + n, agentsPanel_), k + 1, 0);
        agentEdits_[k] = numberEdit(agentsPanel_, "");
        agentEdits_[k]->setObjectName(QStringLiteral("cxAgente") + n);
        // The number changes through the list or the clear button, not by typing. The box can
        // still take the focus, which F2 needs in order to know which agent to pick.
        agentEdits_[k]->setReadOnly(true);
        agentButtons_[k] = pickButton(agentsPanel_, "");
        agentButtons_[k]->setObjectName(QStringLiteral("btnAgente") + n);
        agentNames_[k] = new QLabel(agentsPanel_);
        agentNames_[k]->setObjectName(QStringLiteral("cxAgente") + n + QStringLiteral("descri"));
        QPushButton* clear =
            NewBarButton(agentsPanel_, QStringLiteral("btnAzzera") + n, QStringLiteral("Azzera"));
        agentPercentEdits_[k] = numberEdit(agentsPanel_, "");
        agentPercentEdits_[k]->setObjectName(QStringLiteral("cxPercProvv") + n);
        agentAmountEdits_[k] = numberEdit(agentsPanel_, "");
        agentAmountEdits_[k]->setObjectName(QStringLiteral("cxImpoProvv") + n);
        agentValueEdits_[k] = numberEdit(agentsPanel_, "");
        agentValueEdits_[k]->setObjectName(QStringLiteral("cxImpo") + n + QStringLiteral("Riga"));
        agentValueEdits_[k]->setReadOnly(true);
        // A computed value, written by updateAgents; it is left out of the Tab order.
        agentValueEdits_[k]->setFocusPolicy(Qt::NoFocus);
        ag->addWidget(agentEdits_[k], k + 1, 1);
        ag->addWidget(agentButtons_[k], k + 1, 2);
        ag->addWidget(agentNames_[k], k + 1, 3);
        ag->addWidget(agentPercentEdits_[k], k + 1, 4);
        ag->addWidget(agentAmountEdits_[k], k + 1, 5);
        ag->addWidget(agentValueEdits_[k], k + 1, 6);
        ag->addWidget(clear, k + 1, 7);
        // The pull comes first because push rewrites the boxes from the editor: without it, text
        // typed elsewhere and not yet read would be lost.
        connect(clear, &QPushButton::clicked, this, [this, k] {
            pull();
            editor_.ClearAgent(k);
            push();
        });
        // The box is passed, not the button, since pickFor recognises the agent by its number box;
        // F2 in that box then takes the same path.
        connect(agentButtons_[k], &QPushButton::clicked, this, [this, k] { pickFor(agentEdits_[k]); });
        // Agent number 0 means the row has no agent, so there is nothing to compute. When the
        // editor refuses the text, push is skipped: the typed text stays in the box and the focus
        // goes to the field the editor names.
        connect(agentPercentEdits_[k], &QLineEdit::editingFinished, this, [this, k] {
            if (syncing_ || editor_.line.Agenti[k].number == 0) return;
            pull();
            if (!editor_.AgentPercentLeft(k, agentPercentEdits_[k]->text())) {
                focusField(editor_.focus);
                return;
            }
            push();
        });
        // Same course as the percentage above, for the commission amount.
        connect(agentAmountEdits_[k], &QLineEdit::editingFinished, this, [this, k] {
            if (syncing_ || editor_.line.Agenti[k].number == 0) return;
            pull();
            if (!editor_.AgentAmountLeft(k, agentAmountEdits_[k]->text())) {
                focusField(editor_.focus);
                return;
            }
            push();
        });
    }
    root->addWidget(agentsPanel_);
    QScrollArea* area = AddScrollingFields(this, outer, content);

    // Foot.
    auto* foot = new QHBoxLayout;
    statusLabel_ = new QLabel(QStringLiteral("  F2=LISTA "), this);
    statusLabel_->setObjectName(QStringLiteral("StatusBar"));
    foot->addWidget(statusLabel_);
    foot->addStretch();
    QPushButton* confirm =
        AddBarButton(this, foot, QStringLiteral("confirmButton"), QStringLiteral("&Conferma  (INS)"));
    QPushButton* cancel =
        AddBarButton(this, foot, QStringLiteral("cancelButton"), QStringLiteral("&Annulla  (ALT-F4)"));
    outer->addLayout(foot);
    FitToScreen(this, area);

    connect(confirm, &QPushButton::clicked, this, &DocumentLineDialog::confirmLine);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The mode buttons listen to clicked, not toggled, because applyMode calls setChecked: that
    // does not emit clicked, so setting the radios from code does not start another mode change.
    connect(articleRadio_, &QRadioButton::clicked, this, [this] {
        pull();
        editor_.ChooseArticleMode();
        applyMode();
    });
    connect(descriptionRadio_, &QRadioButton::clicked, this, [this] {
        pull();
        editor_.ChooseDescriptionMode();
        applyMode();
    });
    // Switches to the other mode; the radios follow in applyMode.
    connect(change, &QPushButton::clicked, this, [this] {
        pull();
        if (editor_.articleMode)
            editor_.ChooseDescriptionMode();
        else
            editor_.ChooseArticleMode();
        applyMode();
    });
    // Takes the cost shown in the panel through the editor, then goes to the quantity as the next
    // thing to type. The supplier button below works the same way.
    connect(useCost, &QPushButton::clicked, this, [this] {
        pull();
        editor_.UseReferenceCost();
        push();
        focusField(LineField::Quantity);
    });
    connect(useSupplier, &QPushButton::clicked, this, [this] {
        pull();
        editor_.UseSupplierPrice();
        push();
        focusField(LineField::Quantity);
    });
    connect(codeEdit_, &QLineEdit::editingFinished, this, &DocumentLineDialog::articleCodeLeft);
    // Quantity and discounts need just a recompute. The boolean from Recompute is not looked at
    // here; the INS key is where a failed one stops the line. The amount box has no handler of its
    // own, so what is typed there reaches the editor with the next pull.
    for (QLineEdit* e : {qtyEdit_, discountEdits_[0], discountEdits_[1], discountEdits_[2]})
        connect(e, &QLineEdit::editingFinished, this,
                [this] { amountsChanged([this] { editor_.Recompute(); }); });
    // PriceLeft runs before Recompute inside a single step, so both work on the same pulled texts
    // and the boxes are refreshed once, after the two.
    connect(priceEdit_, &QLineEdit::editingFinished, this, [this] {
        amountsChanged([this] {
            editor_.PriceLeft();
            editor_.Recompute();
        });
    });
    connect(vatInclusiveEdit_, &QLineEdit::editingFinished, this,
            [this] { amountsChanged([this] { editor_.VatInclusivePriceLeft(); }); });
    connect(vatRateEdit_, &QLineEdit::editingFinished, this,
            [this] { amountsChanged([this] { editor_.VatRateLeft(); }); });
    // Writes the description straight into its label and leaves the editor alone; the next pull
    // carries code and description into the line together. An empty code is accepted without a
    // lookup, and a failed lookup brings the focus back.
    connect(defectEdit_, &QLineEdit::editingFinished, this, [this] {
        if (syncing_) return;
        QString description;
        const QString code = defectEdit_->text().trimmed();
        if (code.isEmpty()) return;
        if (!codetables::GetDescrDifetto(dm_, code, description)) {
            focusField(LineField::DefectCode);
            return;
        }
        defectDescription_->setText(description);
    });
    connect(counterEdit_, &QLineEdit::editingFinished, this, [this] {
        if (syncing_) return;
        pull();
        editor_.RefreshCounterAccountDescription();
        push();
    });
    connect(articleButton_, &QPushButton::clicked, this, [this] { pickFor(codeEdit_); });
    // There is no separate box for the supplier's article list, so the button itself is the key
    // that pickFor tests.
    connect(supplierButton_, &QPushButton::clicked, this, [this] { pickFor(supplierButton_); });
    connect(unitButton_, &QPushButton::clicked, this, [this] { pickFor(unitEdit_); });
    connect(vatButton_, &QPushButton::clicked, this, [this] { pickFor(vatCodeEdit_); });
    connect(defectButton_, &QPushButton::clicked, this, [this] { pickFor(defectEdit_); });
    connect(counterButton_, &QPushButton::clicked, this, [this] { pickFor(counterEdit_); });

    codeEdit_->installEventFilter(this);
    // These are the boxes where F2 has a list to open. The filter lets the status bar change while
    // one of them has the focus.
    for (QWidget* w :
         std::initializer_list<QWidget*>{codeEdit_, unitEdit_, vatRateEdit_, vatCodeEdit_, defectEdit_,
                                         counterEdit_, agentEdits_[0], agentEdits_[1], agentEdits_[2]})
        w->installEventFilter(this);
}

// ---- state and fields ----

void DocumentLineDialog::pull() {
    // Copies the boxes into the editor. It must run before an editor step, since the step works on
    // the editor's copy and the push after it overwrites the boxes. Numbers travel as plain text
    // and are not checked here; codes and the unit are trimmed, descriptions are kept as typed.
    DocumentLineEditor& e = editor_;
    LineTexts& t = e.texts;
    e.line.CodArt = codeEdit_->text().trimmed();
    e.line.DescArt = descriptionEdit_->text();
    e.line.DescrEstesa = articleMemo_->toPlainText();
    e.line.UnMisura = unitEdit_->text().trimmed();
    t.qty = qtyEdit_->text();
    t.price = priceEdit_->text();
    t.vatInclusive = vatInclusiveEdit_->text();
    t.d1 = discountEdits_[0]->text();
    t.d2 = discountEdits_[1]->text();
    t.d3 = discountEdits_[2]->text();
    t.amount = amountEdit_->text();
    t.vatRate = vatRateEdit_->text();
    e.line.CodIva = vatCodeEdit_->text().trimmed();
    // Without a delivery date on the line the box may hold just the blank date, and reading it
    // would overwrite what the line carries.
    if (e.line.ConDataConsegna) e.line.DataConsegna = deliveryEdit_->date();
    // When defects are not in use, the line keeps the values it came with. The counter account
    // below follows the same rule.
    if (e.defectsActive()) {
        e.line.CodDifetto = defectEdit_->text().trimmed();
        e.line.DescDifetto = defectDescription_->text();
    }
    if (e.counterAccountActive()) t.counterAccount = counterEdit_->text();
    for (int k = 0; k < 3; ++k) {
        t.agentPercent[k] = agentPercentEdits_[k]->text();
        t.agentAmount[k] = agentAmountEdits_[k]->text();
    }
    e.descriptionMemo = descriptionMemo_->toPlainText();
}

// Writes the editor's state into the boxes. syncing_ is needed although setText does not emit
// editingFinished: disabling or hiding the box that has the focus makes it lose it, and that does
// emit the signal, which would start a pull from half-refreshed boxes. The flag ends as false
// whatever it was before, so do not call this from code that still relies on it being set.
void DocumentLineDialog::push() {
    syncing_ = true;
    const DocumentLineEditor& e = editor_;
    const LineTexts& t = e.texts;
    codeEdit_->setText(e.line.CodArt);
    descriptionEdit_->setText(e.line.DescArt);
    // Setting a memo's text resets its cursor and undo history, so it is done only when the text
    // differs. The description memo below is treated alike.
    if (articleMemo_->toPlainText() != e.line.DescrEstesa) articleMemo_->setPlainText(e.line.DescrEstesa);
    unitEdit_->setText(e.line.UnMisura);
    qtyEdit_->setText(t.qty);
    priceEdit_->setText(t.price);
    vatInclusiveEdit_->setText(t.vatInclusive);
    discountEdits_[0]->setText(t.d1);
    discountEdits_[1]->setText(t.d2);
    discountEdits_[2]->setText(t.d3);
    amountEdit_->setText(t.amount);
    vatRateEdit_->setText(t.vatRate);
    vatCodeEdit_->setText(e.line.CodIva);
    vatDescription_->setText(e.vatDescription);
    // An invalid date cannot be shown, so the blank date takes its place; pull reads it back only
    // on lines with a delivery date.
    deliveryEdit_->setDate(e.line.DataConsegna.isValid() ? e.line.DataConsegna : NoDate);
    defectEdit_->setText(e.line.CodDifetto);
    defectDescription_->setText(e.line.DescDifetto);
    counterEdit_->setText(t.counterAccount);
    counterEdit_->setEnabled(e.counterAccountEditable());
    counterDescription_->setText(e.counterAccountDescription);
    if (descriptionMemo_->toPlainText() != e.descriptionMemo)
        descriptionMemo_->setPlainText(e.descriptionMemo);
    supplierOrderPanel_->setVisible(e.supplierOrderPanel);
    referenceCostLabel_->setText(e.format(e.referenceCost));
    // The price is followed by its three discounts: with 12.5, 5 and 3 the text ends in "-12.5%
    // -5% -3%".
    supplierPriceLabel_->setText(e.format(e.supplierPrice) + QStringLiteral("-") +
                                 e.supplierD1.normalized().toString() + QStringLiteral("% -") +
                                 e.supplierD2.normalized().toString() + QStringLiteral("% -") +
                                 e.supplierD3.normalized().toString() + QStringLiteral("%"));
    updateAgents();
    syncing_ = false;
}

// Runs as the last part of push, with syncing_ set, because it can disable the box being left. A
// row without an agent (number 0) shows 0 and has both commission boxes disabled; with an agent,
// the editor decides which of the two may be typed. The row's value is computed anew each time and
// is not stored here.
void DocumentLineDialog::updateAgents() {
    for (int k = 0; k < 3; ++k) {
        const LineAgent& a = editor_.line.Agenti[k];
        agentEdits_[k]->setText(QString::number(a.number));
        agentNames_[k]->setText(editor_.agentNames[k]);
        agentPercentEdits_[k]->setText(editor_.texts.agentPercent[k]);
        agentAmountEdits_[k]->setText(editor_.texts.agentAmount[k]);
        agentPercentEdits_[k]->setEnabled(a.number != 0 && editor_.agentPercentEnabled(k));
        agentAmountEdits_[k]->setEnabled(a.number != 0 && editor_.agentAmountEnabled(k));
        agentValueEdits_[k]->setText(editor_.format(editor_.Commission(k)));
    }
}

// Enables the panel of the current mode, disables the other and then moves the focus. The panels
// come first: a box inside a disabled panel cannot take the focus. It does not refresh the texts,
// so callers that changed them push before it.
void DocumentLineDialog::applyMode() {
    const bool article = editor_.articleMode;
    articleRadio_->setChecked(article);
    descriptionRadio_->setChecked(!article);
    articlePanel_->setEnabled(article);
    descriptionPanel_->setEnabled(!article);
    if (editor_.focus != LineField::None) focusField(editor_.focus);
}

// Returns null for None, which focusField takes as nothing to do. The switch has no default label,
// so a compiler that warns about unhandled enum values will point at a LineField added without its
// box.
QWidget* DocumentLineDialog::fieldWidget(LineField f) const {
    switch (f) {
    case LineField::ArticleCode:
        return codeEdit_;
    case LineField::Description:
        return descriptionEdit_;
    case LineField::Unit:
        return unitEdit_;
    case LineField::Quantity:
        return qtyEdit_;
    case LineField::Price:
        return priceEdit_;
    case LineField::VatInclusivePrice:
        return vatInclusiveEdit_;
    case LineField::Discount1:
        return discountEdits_[0];
    case LineField::Discount2:
        return discountEdits_[1];
    case LineField::Discount3:
        return discountEdits_[2];
    case LineField::Amount:
        return amountEdit_;
    case LineField::VatRate:
        return vatRateEdit_;
    case LineField::VatCode:
        return vatCodeEdit_;
    case LineField::DeliveryDate:
        return deliveryEdit_;
    case LineField::DefectCode:
        return defectEdit_;
    case LineField::CounterAccount:
        return counterEdit_;
    case LineField::Memo:
        return descriptionMemo_;
    case LineField::AgentAmount1:
        return agentAmountEdits_[0];
    case LineField::AgentAmount2:
        return agentAmountEdits_[1];
    case LineField::AgentAmount3:
        return agentAmountEdits_[2];
    case LineField::AgentPercent1:
        return agentPercentEdits_[0];
    case LineField::AgentPercent2:
        return agentPercentEdits_[1];
    case LineField::AgentPercent3:
        return agentPercentEdits_[2];
    case LineField::None:
        break;
    }
    return nullptr;
}

// Moving the focus makes the box being left emit editingFinished, and syncing_ keeps its handler
// from running in the middle of another step. The former flag is restored rather than cleared, so
// this can be called while syncing.
void DocumentLineDialog::focusField(LineField field) {
    QWidget* w = fieldWidget(field);
    if (!w) return;
    const bool was = syncing_;
    syncing_ = true;
    // A disabled box would refuse the focus. The box stays enabled until a later push or applyMode
    // sets its state again.
    w->setEnabled(true);
    w->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
    syncing_ = was;
}

// ---- steps ----

void DocumentLineDialog::amountsChanged(const std::function<void()>& step) {
    // A box also loses the focus while the dialog is being set up or closed; no step should run
    // then.
    if (syncing_ || !isVisible()) return;
    pull();
    step();
    push();
}

// Loads the article typed in the code box. A code equal to loadedCode_ is skipped, so passing
// through the box does not load the article again over values the user has changed since.
void DocumentLineDialog::articleCodeLeft() {
    if (syncing_ || !isVisible()) return;
    const QString code = codeEdit_->text().trimmed();
    if (code.isEmpty() || code == loadedCode_) return;
    pull();
    // A refused code leaves loadedCode_ as it was, so leaving the box again with the same wrong
    // code repeats the lookup and the warning.
    if (!editor_.LoadArticle(code)) {
        Messages::warning(QStringLiteral("Codice articolo inesistente !"));
        focusField(LineField::ArticleCode);
        return;
    }
    // Taken from the line and not from the typed text, because push puts the line's code in the
    // box and the next comparison is made against that.
    loadedCode_ = editor_.line.CodArt;
    push();
    applyMode();
}

// Opens the list that belongs to a field and stores the choice in the editor. F2 passes whatever
// has the focus, even null, and a field without a list or with an empty picker falls through to
// the last branch and matches nothing. The pull at the start keeps the typed texts from being lost
// in the later push.
void DocumentLineDialog::pickFor(QObject* field) {
    Pickers& p = pickers();
    pull();
    if (field == codeEdit_ || field == supplierButton_) {
        std::optional<QString> code;
        if (field == codeEdit_ && p.article) {
            if (auto c = p.article(editor_.head().party, this)) code = c->code.trimmed();
        } else if (field == supplierButton_ && p.supplierArticle) {
            code = p.supplierArticle(editor_.head().party, this);
        }
        // Nothing chosen: the user goes on to type a description by hand.
        if (!code || code->isEmpty()) {
            focusField(LineField::Description);
            return;
        }
        // Recording the loaded code keeps articleCodeLeft from loading the same article a second
        // time when the box is left.
        if (editor_.LoadArticle(*code)) {
            loadedCode_ = editor_.line.CodArt;
            push();
            applyMode();
        }
    } else if (field == unitEdit_ && p.unit) {
        if (auto c = p.unit(this)) editor_.line.UnMisura = c->code.trimmed();
        push();
    } else if (field == vatRateEdit_ || field == vatCodeEdit_) {
        // An unreadable rate counts as 0, and the second argument tells a blank box from a real
        // zero: "22" gives 22 and false, "0" gives 0 and false, an empty box gives 0 and true.
        // This list is called directly, not through the pickers, so its button needs no enabling
        // in run.
        const QString rateText = vatRateEdit_->text().trimmed();
        const Decimal rate = Decimal::parse(rateText).value_or(Decimal(0));
        if (auto c = ZoomFctciVatCode(rate, rateText.isEmpty(), this))
            editor_.SetVatCode(c->code, c->rate, c->description);
        push();
    } else if (field == defectEdit_ && p.defect) {
        // Closing the defect list without a choice clears the defect, while the unit, VAT, counter
        // account and agent lists leave the old value in that case.
        if (auto c = p.defect(this)) {
            editor_.line.CodDifetto = c->code.trimmed();
            editor_.line.DescDifetto = c->description.trimmed();
        } else {
            editor_.line.CodDifetto.clear();
            editor_.line.DescDifetto.clear();
        }
        push();
    } else if (field == counterEdit_ && p.counterAccount) {
        if (auto c = p.counterAccount(this)) {
            editor_.texts.counterAccount = QString::number(c->number);
            editor_.counterAccountDescription = c->description.trimmed();
        }
        push();
    } else {
        for (int k = 0; k < 3; ++k) {
            // The agent is found by comparing the field with the three number boxes, so at most
            // one turn of the loop opens a list.
            if (field != agentEdits_[k] || !p.agent) continue;
            static const char* const titles[] = {"SELEZIONA AGENTE 1 ", "SELEZIONA AGENTE 2",
                                                 "SELEZIONA AGENTE 3"};
            if (auto c = p.agent(QString::fromLatin1(titles[k]), this))
                editor_.SetAgent(k, static_cast<int>(c->number), c->description.trimmed());
            push();
        }
    }
}

void DocumentLineDialog::confirmLine() {
    // A date being typed is taken as leaving its box would take it; one refused keeps the line.
    if (!deliveryEdit_->takeTypedDate()) return;
    // The date has to be settled before this point, because pull reads it from the box.
    pull();
    const bool ok = editor_.Confirm();
    // The boxes are refreshed even when Confirm refuses, so the user sees the state that was
    // refused before the focus moves to the field at fault. A confirmed line closes the dialog,
    // and run then returns it.
    push();
    if (ok) {
        accept();
        return;
    }
    focusField(editor_.focus);
}

void DocumentLineDialog::keyPressEvent(QKeyEvent* event) {
    // INS leaves the focus where it is, so the box being typed in has not emitted editingFinished
    // and its figures are not worked out yet. They are recomputed here first, and the line is
    // confirmed only if that succeeds.
    if (event->key() == Qt::Key_Insert) {
        pull();
        const bool ok = editor_.Recompute();
        push();
        if (ok) confirmLine();
        return;
    }
    if (event->key() == Qt::Key_F2) {
        pickFor(focusWidget());
        return;
    }
    // Enter moves to the next field. It must not reach QDialog, which would click the default
    // button with it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Sees the events of the boxes listed in build before the boxes do: it marks the status bar on
// focus changes and takes over Enter in the code box when a barcode reader may have typed the
// code.
bool DocumentLineDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        statusLabel_->setText(QStringLiteral(">>>>>F2=LISTA"));
    else if (event->type() == QEvent::FocusOut)
        statusLabel_->setText(QStringLiteral("  F2=LISTA "));
    if (watched == codeEdit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Applies only with barcodes enabled in the settings and on a customer document; otherwise
        // Enter goes its usual way through the box to keyPressEvent.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && Settings().BarcodeEnabled &&
            editor_.customerType()) {
            pull();
            const bool ok = editor_.ReadBarcode(codeEdit_->text());
            if (ok) loadedCode_ = editor_.line.CodArt;
            push();
            applyMode();
            // Comes after applyMode, which moves the focus to the editor's own choice; a failed
            // reading has to end in the code box, ready for another one.
            if (!ok) focusField(LineField::ArticleCode);
            // Stops the key here. Passed on, it would make the box emit editingFinished and then
            // move the focus once more.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DocumentLineDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The confirmation waits for the event loop, so that showing has finished and exec is running
    // when accept ends it. If the line is refused, the dialog simply stays open for the user to
    // correct it.
    if (autoConfirm_) QTimer::singleShot(0, this, &DocumentLineDialog::confirmLine);
}

// Prepares the dialog for one line, shows it and returns the edited line. An empty result means
// either that Begin refused the line, in which case no window appears, or that the user cancelled.
// The caller's line is not changed.
std::optional<DocumentLine> DocumentLineDialog::run(Entry entry, const LineHead& head,
                                                    const DocumentLine& line, bool autoConfirm) {
    autoConfirm_ = false;
    loadedCode_.clear();
    if (!editor_.Begin(entry, head, line)) return std::nullopt;
    DocumentLineEditor& e = editor_;
    // An existing line starts with its own code marked as loaded, so leaving the code box
    // untouched does not reload the article over the stored values.
    loadedCode_ = e.line.CodArt;

    // On invoices and notes the caption warns that descriptive rows stay out of the electronic
    // invoice. The other branch clears the style sheet too, since a former run may have set it.
    const bool invoice =
        head.type.FATTURA.trimmed() == QLatin1String("S") || head.type.NOTA.trimmed() == QLatin1String("S");
    if (invoice) {
        descriptionCaption_->setText(
            QStringLiteral("[>> Righe descrittive presenti solo nella copia di cortesia della "
                           "fattura (righe escluse nella fattura elettronica) <<]"));
        descriptionCaption_->setStyleSheet(
            QStringLiteral("font-weight: bold; background-color: palette(tooltip-base);"));
    } else {
        descriptionCaption_->setText(e.isNewLine() ? QStringLiteral("[ Righe descrittive: ]")
                                                   : QStringLiteral("[ Righe descrittive ]"));
        descriptionCaption_->setStyleSheet(QString());
    }
    // The article mode entry keeps the delivery label and box in view even for a line without a
    // delivery date; the box is then disabled, and pull does not read it.
    if (entry != Entry::NewLineArticleMode) deliveryLabel_->setVisible(line.ConDataConsegna);
    deliveryEdit_->setVisible(line.ConDataConsegna || entry == Entry::NewLineArticleMode);
    deliveryEdit_->setEnabled(line.ConDataConsegna);
    agentsPanel_->setVisible(e.agentsActive());
    counterPanel_->setVisible(e.counterAccountActive());
    // Decided once, from the mode the line opens in; a later change of mode disables the row with
    // its panel but does not show or hide it.
    defectPanel_->setVisible(e.articleMode && e.defectsActive());
    // This button disappears when it has no use, while the other pick buttons stay in sight and
    // are just disabled without their picker.
    supplierButton_->setVisible(e.supplierType() && static_cast<bool>(pickers().supplierArticle));
    articleButton_->setEnabled(static_cast<bool>(pickers().article));
    unitButton_->setEnabled(static_cast<bool>(pickers().unit));
    defectButton_->setEnabled(static_cast<bool>(pickers().defect));
    counterButton_->setEnabled(static_cast<bool>(pickers().counterAccount));
    for (QPushButton* b : agentButtons_)
        b->setEnabled(static_cast<bool>(pickers().agent));
    // A descriptive line opened for editing has no article code to change.
    codeEdit_->setEnabled(entry != Entry::EditLine || line.IsArticolo);

    autoConfirm_ = autoConfirm;
    if (!autoConfirm) e.Show();
    // The push goes before applyMode because it sets some boxes' enabled state, which could undo
    // what focusField has just enabled.
    push();
    // A new article line starts at the code, an existing one at the quantity, a descriptive one at
    // its memo. Focus set before exec is kept by Qt until the window appears.
    e.focus =
        e.articleMode ? (e.isNewLine() ? LineField::ArticleCode : LineField::Quantity) : LineField::Memo;
    applyMode();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return e.line;
}

// ---- entries ----

namespace {
// Common path of the four entries. The data module must already exist, as its pointer is used
// unchecked. The dialog lives for one call, so nothing but the shared pickers passes from one line
// to the next.
std::optional<DocumentLine> runEntry(DocumentLineDialog::Entry entry, const LineHead& head,
                                     const DocumentLine& line, bool autoConfirm, QWidget* parent) {
    DocumentLineDialog dialog(*DataModule::instance(), parent);
    return dialog.run(entry, head, line, autoConfirm);
}
} // namespace

// As in the entries below, the result is empty when the line was not confirmed, and the caller
// decides what to do with a returned line: nothing is stored here.
std::optional<DocumentLine> NewLine(const LineHead& head, const DocumentLine& line, QWidget* parent) {
    return runEntry(DocumentLineDialog::Entry::NewLine, head, line, false, parent);
}
std::optional<DocumentLine> NewLineArticleMode(const LineHead& head, const DocumentLine& line,
                                               QWidget* parent) {
    return runEntry(DocumentLineDialog::Entry::NewLineArticleMode, head, line, false, parent);
}
std::optional<DocumentLine> EditLine(const LineHead& head, const DocumentLine& line, QWidget* parent) {
    return runEntry(DocumentLineDialog::Entry::EditLine, head, line, false, parent);
}
// The one entry that can confirm by itself: with autoConfirm the dialog opens and confirms at
// once, and waits for the user only if the line is refused.
std::optional<DocumentLine> EditLineFromArticleCode(const LineHead& head, const DocumentLine& line,
                                                    bool autoConfirm, QWidget* parent) {
    return runEntry(DocumentLineDialog::Entry::EditLineFromArticleCode, head, line, autoConfirm, parent);
}

// The child widgets are deleted by the base class destructor, after editor_ and the other members
// are gone. A box losing the focus at that point could still emit editingFinished into a handler
// that uses them, so the connections are cut first.
DocumentLineDialog::~DocumentLineDialog() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
