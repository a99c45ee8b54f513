/*
 * Edits a loading document in two phases, head and lines, over a session that holds the data while
 * the widgets mirror it. OpenNew and OpenExisting start the session, and afterEntry then opens a
 * new document on its head and a stored one on its lines. HeadOk copies the boxes to the session
 * and moves to the lines, BackToHead returns, ConfirmDocument saves and reject cancels. Line
 * commands change the session first and redraw the grid and totals from it through refreshLines.
 * Several dialogs come from static hooks that may be empty, so the callers test them before use.
 */
#include "documents/forms/LoadingDocumentEditor.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/SupplierArticleLinks.h"
#include "documents/forms/OpenDocumentPicker.h"
#include "partners/PartnerLookups.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Must agree with the input mask of the date box and with the ten characters syncHead requires.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Grid columns: FDETT column and title.
const std::pair<const char*, const char*> kColumns[] = {{"DESCART", "Descrizione"},
                                                        {"UNMISURA", "UM"},
                                                        {"QTA", "Q.tà"},
                                                        {"CODART", "Cod.art."},
                                                        {"CODARTFOR", "Cod.art.forn."},
                                                        {"D_DOCUMENTO", "Data doc."},
                                                        {"N_DOCUMENTO", "N.doc."},
                                                        {"C_CLIFOR", "Cliente/fornitore"},
                                                        {"PROGRESSIVO", "Prg."},
                                                        {"LIST_NETTO", "Listino netto"},
                                                        {"SCONTO_P1", "%Sc.1"},
                                                        {"SCONTO_P2", "%Sc.2"},
                                                        {"SCONTO_P3", "%Sc.3"},
                                                        {"D_NOTA", "Data nota"},
                                                        {"N_NOTA", "N.nota"}};

// The order is part of the logic: the first four entries are the price and discounts that
// setInlineEdit opens and InlineConfirm passes on by index, while IMPORTO and QTA stay display
// only. buildBodyPage pairs its object names with the same positions.
const char* const kDetail[6][2] = {{"LIST_NETTO", "Listino Netto"}, {"SCONTO_P1", "%Sc.1"},
                                   {"SCONTO_P2", "%Sc.2"},          {"SCONTO_P3", "%Sc.3"},
                                   {"IMPORTO", "Importo Totale"},   {"QTA", "Quantità"}};

// The object name matters beyond styling: buildHeadPage finds several of these boxes again through
// it.
QLineEdit* edit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(S(caption), parent);
    b->setObjectName(S(name));
    return b;
}

// A marked number box read by the rule of typed numbers: nullopt when refused (the check before
// a step names the box), so a refused text never keeps an older value nor becomes 0.
std::optional<Decimal> typed(const QLineEdit* e) {
    const TypedNumber n = ReadNumberField(e);
    if (!n.ok()) return std::nullopt;
    return n.value;
}

} // namespace

// One set of hooks is shared by all editors and built on first use. setHooks replaces the whole
// set, so a hook left empty in the new one disappears for an editor already open too.
LoadingDocumentEditor::Hooks& LoadingDocumentEditor::hooks() {
    static Hooks h;
    return h;
}

void LoadingDocumentEditor::setHooks(Hooks h) {
    hooks() = std::move(h);
}

// The base is constructed before session_, so its constructor may keep the reference but must not
// use the session yet.
LoadingDocumentEditor::LoadingDocumentEditor(DataModule& dm, QWidget* parent)
    : DocumentEditorBase(session_, parent), dm_(dm), session_(dm) {
    buildOnePage(S("FDOCCOE"), S("Carico bolla componenti per produzione C/L"), QSize(1000, 640));
    // These boxes are created by buildHeadPage while buildOnePage runs, so the filter cannot be
    // installed any earlier.
    for (QLineEdit* e : {partyEdit_, exemptType_, taxedType_, exemptRate_, taxedRate_})
        e->installEventFilter(this);
}

LoadingDocumentEditor::~LoadingDocumentEditor() = default;

void LoadingDocumentEditor::buildHeadPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    // ---- head ----
    auto* head = new QGroupBox(page);
    head->setObjectName(S("PanTestata"));
    partyEdit_ = edit(head, loadbox::Party);
    partyEdit_->setMaxLength(15);
    partyButton_ = button(head, "btnClifor", "...");
    // Keeps the button out of the tab order, unlike the list buttons of the expenses, which can be
    // reached with Tab.
    partyButton_->setFocusPolicy(Qt::NoFocus);
    partyName_ = NewDisplayEdit(head, S("EDescC_Clifor"));
    dateEdit_ = edit(head, loadbox::Date);
    // With this mask an untouched box still returns its two slashes, so an empty text cannot be
    // used as the test for a missing date; syncHead goes by length and parsing instead.
    dateEdit_->setInputMask(S("99/99/9999;_"));
    auto* numberLabel = new QLabel(S("Num.Doc."), head);
    numberEdit_ = edit(head, loadbox::Number);
    numberEdit_->setMaxLength(32);
    headOk_ = button(head, "BTtestataok", "&Ok!");
    headCancel_ = button(head, "BBannulla1", "&Annulla");
    headButton_ = button(head, "BBTestata", "&Testata ( F9 )");
    HeadRows rows{head, new QGridLayout(head)};
    partyLabel_ = rows.put(S("Fornitore"), partyEdit_, partyButton_, partyName_);
    partyLabel_->setObjectName(S("lblParty"));
    rows.put(S("Data Doc."), {dateEdit_, numberLabel, numberEdit_, headOk_, headCancel_, headButton_});
    layout->addWidget(head);
    connect(partyButton_, &QPushButton::clicked, this, [this] { pickParty(); });
    connect(partyEdit_, &QLineEdit::editingFinished, this, [this] { partyLeft(); });
    connect(headOk_, &QPushButton::clicked, this, [this] { HeadOk(); });
    connect(headCancel_, &QPushButton::clicked, this, [this] { reject(); });
    connect(headButton_, &QPushButton::clicked, this, [this] { BackToHead(); });

    // ---- expenses: the common group in the receiving head's shape, its boxes plain ----
    HeadBoxMaker plain;
    // Only the name is used of what the builder passes; the number rules are attached further down
    // by SetNumberField.
    plain.edit = [this](const QString& name, const QString&, BoxKind, int) { return edit(this, name); };
    plain.lookup = [this](const QString& name, const QString&, int, std::function<void()> pick) -> QWidget* {
        // The type box and its list button, each in the tab order.
        auto* type = new QWidget(this);
        auto* row = new QHBoxLayout(type);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(edit(type, name));
        auto* list = new QPushButton(S("..."), type);
        // The same maker serves both expense groups and only the box name tells them apart. The
        // button names given here must match the ones looked up for exemptGroup_ and taxedGroup_.
        list->setObjectName(name == loadbox::ExemptType ? S("btnTipSpesaN") : S("btnTipSpesaI"));
        connect(list, &QPushButton::clicked, this, std::move(pick));
        row->addWidget(list);
        return type;
    };
    plain.display = [this](const QString& name) { return NewDisplayEdit(this, name); };
    const ExpenseBox expenses = BuildExpenseBox(
        page, plain,
        {.name = S("PanSpese"),
         .exemptAmount = loadbox::ExemptAmount,
         .exemptCaption = S("Spese esenti"),
         .exemptCaptions = {S("Tipo spesa"), S("Aliquota=0"), S("Cod./Descrizione esenzione")},
         .taxedCaptions = {S("Tipo spesa"), S("Aliquota"), S("Cod.IVA")},
         .codeTexts = false,
         .pickBesideCode = true,
         .exemptPick = S("btnCodIvaN"),
         .taxedPick = S("btnCodIvaI")},
        {[this] { pickExpense(true); }, [this] { pickExpense(false); }, [this] { pickExemptVatCode(); },
         [this] { pickTaxedVatCode(true); }});
    expenseBox_ = expenses.box;
    exemptRate_ = expenses.exemptRate;
    taxedRate_ = expenses.taxedRate;
    // Set once: showHead does not refresh this box and syncHead does not read it, because the
    // exempt side has rate 0 by definition.
    exemptRate_->setText(S("0"));
    // The boxes not taken from the builder's result are found by object name. A name that no
    // longer matches gives a null pointer, which the calls below and the event filters would then
    // dereference.
    const auto box = [this](const QString& name) { return findChild<QLineEdit*>(name); };
    const auto pick = [this](const char* name) { return findChild<QPushButton*>(S(name)); };
    exemptAmount_ = box(loadbox::ExemptAmount);
    exemptType_ = box(loadbox::ExemptType);
    exemptTypeText_ = box(headbox::ExemptTypeText);
    exemptCode_ = box(S("DBCOD_IVAN"));
    taxedAmount_ = box(loadbox::TaxedAmount);
    taxedType_ = box(loadbox::TaxedType);
    taxedTypeText_ = box(headbox::TaxedTypeText);
    taxedCode_ = box(S("DBCOD_IVAI"));
    // The exempt rate, only shown, comes after the exempt code in the tab order.
    setTabOrder(pick("btnCodIvaN"), exemptRate_);
    stampDuty_ = edit(expenseBox_, headbox::StampDuty);
    SetNumberField(exemptAmount_, S("Spese esenti"), NumberFormat::numeric(18, 4));
    SetNumberField(taxedAmount_, S("Spese soggette"), NumberFormat::numeric(18, 4));
    SetNumberField(taxedRate_, S("Aliquota"), NumberFormat::numeric(18, 4));
    SetNumberField(stampDuty_, S("Bolli"), NumberFormat::numeric(18, 4));
    expenses.grid->addWidget(new QLabel(S("Bolli "), expenseBox_), 2, 0);
    expenses.grid->addWidget(stampDuty_, 2, 1);
    layout->addWidget(expenseBox_);
    // These widgets only make sense with an amount, so showHead and expenseAmountLeft switch each
    // group on or off as a whole. The amount boxes are left out on purpose of the groups: disabled
    // at zero, they could never be given an amount again.
    exemptGroup_ = {exemptType_, pick("btnTipSpesaN"), exemptRate_, pick("btnCodIvaN")};
    taxedGroup_ = {taxedType_, pick("btnTipSpesaI"), taxedRate_, pick("btnCodIvaI")};
    // editingFinished comes from the operator leaving the box or pressing Enter, not from setText,
    // so showHead can fill the boxes without setting off these handlers.
    connect(exemptAmount_, &QLineEdit::editingFinished, this, [this] { expenseAmountLeft(true); });
    connect(taxedAmount_, &QLineEdit::editingFinished, this, [this] { expenseAmountLeft(false); });
    connect(exemptType_, &QLineEdit::editingFinished, this, [this] { expenseTypeLeft(true); });
    connect(taxedType_, &QLineEdit::editingFinished, this, [this] { expenseTypeLeft(false); });
    connect(taxedRate_, &QLineEdit::editingFinished, this, [this] { rateLeft(); });
    connect(stampDuty_, &QLineEdit::editingFinished, this, [this] {
        // A refused text leaves the previous BOLLI in the session; HeadOk names the box before the
        // head is accepted.
        if (const auto v = typed(stampDuty_)) session_.setField(S("BOLLI"), QVariant::fromValue(*v));
    });
}

void LoadingDocumentEditor::buildBodyPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    // ---- lines ----
    auto* body = new QHBoxLayout;
    QStringList titles;
    for (const auto& c : kColumns)
        titles << QString::fromUtf8(c.second);
    grid_ = AddLinesGrid(page, body, titles);
    grid_->setObjectName(S("DBGrid1"));
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->verticalHeader()->hide();
    auto* side = new QGroupBox(page);
    side->setObjectName(S("PanCtrDettaglio"));
    auto* sg = new QGridLayout(side);
    const char* names[6] = {"eListNetto", "eSc1", "eSc2", "eSc3", "eImporto", "eQta"};
    for (int i = 0; i < 6; ++i) {
        sg->addWidget(new QLabel(QString::fromUtf8(kDetail[i][1]), side), i, 0);
        detail_[i] = NewDisplayEdit(side, S(names[i]));
        // Only the four boxes that can be typed into get a number rule: numeric(18, 6) for the
        // list price at index 0 and numeric(18, 4) for the three discounts.
        if (i < 4)
            SetNumberField(detail_[i], QString::fromUtf8(kDetail[i][1]),
                           NumberFormat::numeric(18, i == 0 ? 6 : 4));
        sg->addWidget(detail_[i], i, 1);
    }
    inEdit_ = new QLabel(S("IN MODIFICA"), side);
    inEdit_->setObjectName(S("lblInModifica"));
    inlineOk_ = button(side, "bntC1", "Conferma");
    inlineCancel_ = button(side, "btnA1", "Annulla");
    sg->addWidget(inEdit_, 6, 0, 1, 2);
    sg->addWidget(inlineOk_, 7, 0);
    sg->addWidget(inlineCancel_, 7, 1);
    body->addWidget(side);
    layout->addLayout(body, 1);
    // This can also fire while the grid is being refilled and has no current row; showCurrentLine
    // then clears the detail boxes.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { showCurrentLine(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { ModifyLine(); });
    connect(inlineOk_, &QPushButton::clicked, this, [this] { InlineConfirm(); });
    connect(inlineCancel_, &QPushButton::clicked, this, [this] { InlineCancel(); });

    // ---- line commands ----
    auto* commands = new QHBoxLayout;
    saveButton_ = button(page, "BBConferma", "&Conferma");
    cancelDoc_ = button(page, "BBAnnulla2", "Annulla Doc.");
    deleteButton_ = button(page, "BitBtn3", "&Elimina Riga");
    modifyButton_ = button(page, "BitBtn2", "&Modifica Riga ");
    addDetail_ = new QToolButton(page);
    addDetail_->setObjectName(S("cxButton1"));
    addDetail_->setText(S("Aggiungi &Dettaglio"));
    // The button offers its ways of adding a line (a click, or Alt+D, opens them): the change
    // of a line has its own button.
    addDetail_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(addDetail_);
    fromOrders_ = menu->addAction(S("Ordini/Bolle "));
    fromOrders_->setObjectName(S("Ordini1"));
    addRow_ = menu->addAction(S("Aggiungi &Riga "));
    addRow_->setObjectName(S("AggiungiRiga1"));
    fromTerminal_ = menu->addAction(S("Carica da terminale"));
    fromTerminal_->setObjectName(S("CaricaDaTerminale1"));
    // Stays off until setLineCommands finds a type with supplier lines.
    fromTerminal_->setEnabled(false);
    addDetail_->setMenu(menu);
    for (QWidget* w :
         std::initializer_list<QWidget*>{saveButton_, cancelDoc_, deleteButton_, modifyButton_, addDetail_})
        commands->addWidget(w);
    commands->addStretch();
    layout->addLayout(commands);
    connect(saveButton_, &QPushButton::clicked, this, [this] { ConfirmDocument(); });
    connect(cancelDoc_, &QPushButton::clicked, this, [this] { reject(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { DeleteLine(); });
    connect(modifyButton_, &QPushButton::clicked, this, [this] { ModifyLine(); });
    connect(addRow_, &QAction::triggered, this, [this] { AddLine(); });
    connect(fromOrders_, &QAction::triggered, this, [this] { AddFromOrders(); });
    connect(fromTerminal_, &QAction::triggered, this, [this] { LoadFromTerminal(); });
}

void LoadingDocumentEditor::buildBottom(QBoxLayout* layout) {
    // ---- totals ----
    auto* totals = new QGroupBox(this);
    totals->setObjectName(S("PanTotali"));
    auto* tl = new QHBoxLayout(totals);
    taxableLabel_ = new QLabel(S("Totale imponibile "), totals);
    taxable_ = edit(totals, loadbox::Taxable);
    total_ = edit(totals, loadbox::Total);
    SetNumberField(taxable_, S("Totale imponibile"), NumberFormat::numeric(18, 4));
    SetNumberField(total_, S("Totale documento"), NumberFormat::numeric(18, 4));
    euroLabel_ = new QLabel(S("Euro"), totals);
    euroLabel_->setObjectName(S("lblEuro"));
    tl->addWidget(taxableLabel_);
    tl->addWidget(taxable_);
    tl->addWidget(new QLabel(S("Totale documento"), totals));
    tl->addWidget(total_);
    tl->addWidget(euroLabel_);
    tl->addStretch();
    layout->addWidget(totals);
    // A typed total reaches the session as soon as the box is left. A refused text changes nothing
    // here and is reported by the number check of HeadOk or ConfirmDocument.
    connect(taxable_, &QLineEdit::editingFinished, this, [this] {
        if (const auto v = typed(taxable_)) session_.setField(S("TOT_IMPONIBILE"), QVariant::fromValue(*v));
    });
    connect(total_, &QLineEdit::editingFinished, this, [this] {
        if (const auto v = typed(total_)) session_.setField(S("TOT_FATTURA"), QVariant::fromValue(*v));
    });
}

// ---- entries ----

bool LoadingDocumentEditor::OpenNew(const records::TFTIPDOCRecord& type, LoadingMode mode,
                                    const QString& party, const QString& partyName, const QDate& date) {
    // The title and the choice of visible boxes below read the started session, so nothing may be
    // moved ahead of this call.
    if (!session_.StartNew(type, mode, party, date)) return false;
    setWindowTitle(session_.typeCode() + S(" - ") + type.DESCRIZIONE.trimmed());
    // Only a new document from the menu shapes the expenses to the type.
    const bool invoice = session_.isInvoiceType();
    if (mode == LoadingMode::New) {
        expenseBox_->setVisible(invoice);
        taxableLabel_->setVisible(invoice);
        taxable_->setVisible(invoice);
    }
    // In this mode the party box is locked, so partyLeft never looks the name up; the caller's
    // name must be in the session before the head is shown.
    if (mode == LoadingMode::NewForParty) session_.setPartyName(partyName);
    return enterDocument(true, false);
}

bool LoadingDocumentEditor::OpenExisting(const LoadingKey& key) {
    // Unlike a new document, the type is not given by the caller: it is read from the session,
    // which knows it only after this call succeeds.
    if (!session_.StartExisting(key)) return false;
    setWindowTitle(S("Modifica ") + session_.typeCode() + S(" - ") + session_.type().DESCRIZIONE.trimmed());
    return enterDocument(true, true);
}

// A new document is entered in the caller's transaction when one is open: what is left open
// after it is the caller's, not a fault of the edit.
bool LoadingDocumentEditor::NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent) {
    return OpenAndRunEditor<LoadingDocumentEditor>(
        [&](LoadingDocumentEditor& e) { return e.OpenNew(type, LoadingMode::New); }, false, parent);
}

bool LoadingDocumentEditor::NewDocumentOfDate(const records::TFTIPDOCRecord& type, const QDate& date,
                                              QWidget* parent) {
    return OpenAndRunEditor<LoadingDocumentEditor>(
        [&](LoadingDocumentEditor& e) {
            return e.OpenNew(type, LoadingMode::NewOfDate, QString(), QString(), date);
        },
        false, parent);
}

bool LoadingDocumentEditor::NewPartyDocument(const QString& party, const QString& partyName,
                                             const QDate& date, const records::TFTIPDOCRecord& type,
                                             QWidget* parent) {
    return OpenAndRunEditor<LoadingDocumentEditor>(
        [&](LoadingDocumentEditor& e) {
            return e.OpenNew(type, LoadingMode::NewForParty, party, partyName, date);
        },
        false, parent);
}

bool LoadingDocumentEditor::EditDocument(const LoadingKey& key, QWidget* parent) {
    return OpenAndRunEditor<LoadingDocumentEditor>(
        [&](LoadingDocumentEditor& e) { return e.OpenExisting(key); }, true, parent);
}

bool NewLoadingDocument(const QString& code, QWidget* parent) {
    return NewDocumentOfType<LoadingDocumentEditor>(code, parent);
}

// ---- the form's state ----

void LoadingDocumentEditor::LockDocumentKey(bool lock) {
    // A party given by the caller stays fixed even when the rest of the key is unlocked, so each
    // return to the head keeps it.
    const bool partyFixed = session_.mode() == LoadingMode::NewForParty;
    partyEdit_->setEnabled(!lock && !partyFixed);
    partyButton_->setEnabled(!lock && !partyFixed);
    numberEdit_->setEnabled(!lock);
    dateEdit_->setEnabled(!lock);
}

// Puts a freshly started form into its first phase. The parts that depend only on the type, such
// as captions and read-only totals, are set first; the mode then decides whether the head or the
// lines are open.
void LoadingDocumentEditor::afterEntry() {
    partyLabel_->setText(session_.isSupplierType() ? S("Fornitore") : S("Cliente"));
    euroLabel_->setVisible(LiraRegime());
    euroLabel_->setText(S("0"));
    setAddCaptions();
    fromOrders_->setEnabled(false);
    fromTerminal_->setEnabled(false);
    const bool invoice = session_.isInvoiceType();
    taxable_->setReadOnly(!invoice);
    total_->setReadOnly(!invoice);
    setInlineEdit(false);
    showHead();
    // A stored document already has an accepted head, so it starts on the lines, and the Testata
    // button stays enabled for going back.
    if (session_.mode() == LoadingMode::Existing) {
        setHeadMode(false);
        setLineCommands(true);
        refreshLines();
    } else {
        // There are no lines to come back from until HeadOk has run. The F9 key tests this same
        // enabled state, so disabling the button also blocks the key.
        headButton_->setEnabled(false);
        setHeadMode(true);
        setLineCommands(false);
        total_->setText(S("0"));
        refreshLines();
        partyEdit_->setEnabled(session_.mode() != LoadingMode::NewForParty);
        (session_.mode() == LoadingMode::NewForParty ? numberEdit_ : partyEdit_)->setFocus();
    }
}

// Head boxes and line commands are opposites: one side is enabled when the other is not. The order
// and terminal actions are only switched off here, because switching them on depends on the
// document type and is left to setLineCommands.
void LoadingDocumentEditor::setHeadMode(bool headMode) {
    LockDocumentKey(!headMode);
    headOk_->setEnabled(headMode);
    headCancel_->setEnabled(headMode);
    expenseBox_->setEnabled(headMode);
    taxable_->setEnabled(headMode);
    total_->setEnabled(headMode);
    for (QWidget* w :
         std::initializer_list<QWidget*>{addDetail_, modifyButton_, deleteButton_, saveButton_, cancelDoc_})
        w->setEnabled(!headMode);
    addRow_->setEnabled(!headMode);
    if (headMode) fromOrders_->setEnabled(false);
    if (headMode) fromTerminal_->setEnabled(false);
}

void LoadingDocumentEditor::setAddCaptions() {
    // The caption with "(Ins)" names the command the INS key runs.
    const bool insAddsRow = Settings().SwInsArticoli;
    // The text ends in a blank so that "(Ins)" can be appended: "Ordini " becomes "Ordini (Ins)".
    const QString orders = session_.hasDocumenta() ? S("Ordini ") : S("Ordini/Bolle ");
    fromOrders_->setText(insAddsRow ? orders : orders + S("(Ins)"));
    addRow_->setText(insAddsRow ? S("Aggiungi &Riga (Ins)") : S("Aggiungi &Riga "));
}

// Enables only what the type can do: loading from orders needs hasDocumenta, the terminal needs
// supplier lines. It runs after setHeadMode, which knows nothing of these two conditions.
void LoadingDocumentEditor::setLineCommands(bool on) {
    setAddCaptions();
    fromOrders_->setEnabled(on && session_.hasDocumenta());
    saveButton_->setEnabled(on);
    modifyButton_->setEnabled(on);
    deleteButton_->setEnabled(on);
    addRow_->setEnabled(on);
    fromTerminal_->setEnabled(on && session_.supplierLines());
    if (on) {
        grid_->setFocus();
        // Rows without a current cell would leave the change and the deletion with no line to work
        // on.
        if (grid_->rowCount() > 0 && grid_->currentRow() < 0) grid_->setCurrentCell(0, 0);
    }
}

// While the inline edit is on the grid is disabled, so the current row cannot move: InlineConfirm
// finds its line through the current row and would otherwise write the price to another line. The
// inline_ flag also makes the save, the deletion and the closing refuse to run.
void LoadingDocumentEditor::setInlineEdit(bool on) {
    inline_ = on;
    grid_->setEnabled(!on);
    for (int i = 0; i < 4; ++i) {
        detail_[i]->setReadOnly(!on);
        detail_[i]->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    }
    inEdit_->setVisible(on);
    inlineOk_->setVisible(on);
    inlineCancel_->setVisible(on);
    if (on) {
        detail_[0]->setFocus();
        detail_[0]->selectAll();
    }
}

// Redraws the head from the session and overwrites what stands in the boxes. Text not yet copied
// to the session is lost, which is why HeadOk calls syncHead before it gets here.
void LoadingDocumentEditor::showHead() {
    partyEdit_->setText(session_.field(S("C_CLIFOR")));
    partyName_->setText(session_.partyName());
    // A head that is not open and a null date both end as an invalid date, shown as an empty box.
    const QDate d = session_.head().isOpen() && !session_.head().isNull(S("D_DOCUMENTO"))
                        ? session_.head().date(S("D_DOCUMENTO"))
                        : QDate();
    dateEdit_->setText(d.isValid() ? d.toString(kDateFormat) : QString());
    numberEdit_->setText(session_.field(S("N_DOCUMENTO")));
    const auto amountText = [this](const char* column) { return session_.amount(S(column)).toString(); };
    exemptAmount_->setText(amountText("SPESE_NOIVA"));
    taxedAmount_->setText(amountText("SPESE_IVA"));
    stampDuty_->setText(amountText("BOLLI"));
    exemptType_->setText(session_.field(S("TIP_SPESAN")));
    taxedType_->setText(session_.field(S("TIP_SPESAI")));
    exemptCode_->setText(session_.field(S("COD_IVAN")));
    taxedCode_->setText(session_.field(S("COD_IVAI")));
    // The rate is kept as text in the session rather than as a number, so an empty rate stays
    // distinct from a typed 0; rateLeft treats the two differently.
    taxedRate_->setText(session_.taxedRateText);
    for (QWidget* w : exemptGroup_)
        w->setEnabled(!session_.amount(S("SPESE_NOIVA")).isZero());
    for (QWidget* w : taxedGroup_)
        w->setEnabled(!session_.amount(S("SPESE_IVA")).isZero());
    showTotals();
}

void LoadingDocumentEditor::showTotals() {
    taxable_->setText(session_.amount(S("TOT_IMPONIBILE")).toString());
    // A zero total on the lines is shown as the sum of the lines without changing the session.
    // With TOT_FATTURA at 0 and lines of 100 and 22.50 the box shows 122.50. ConfirmDocument reads
    // the box, so this shown value is what gets stored if the operator leaves it.
    const Decimal total = session_.amount(S("TOT_FATTURA"));
    total_->setText(total.isZero() && session_.inLines()
                        ? DecimalText(session_.linesTotal(), ShownAmountDecimals(), false)
                        : total.toString());
    if (LiraRegime()) {
        // Lire to euro at the fixed 1936.27.
        const Decimal euro =
            MultiplyRounded(2, S("E"), session_.linesTotal(),
                            Decimal::divide(Decimal(1), Decimal::fromString(S("1936.27")), 15));
        // A lines total of 1936270 lire gives 1000.00 here. The conversion starts from the lines,
        // so a total typed by hand does not change it.
        euroLabel_->setText(AmountText(euro, 2));
    }
}

// The boxes the operator typed into, to the head.
void LoadingDocumentEditor::syncHead() {
    // With a party given by the caller the box is locked and the session already holds the code.
    if (session_.mode() != LoadingMode::NewForParty)
        session_.setField(S("C_CLIFOR"), partyEdit_->text().trimmed());
    const QString dateText = dateEdit_->text().trimmed();
    const QDate d = QDate::fromString(dateText, kDateFormat);
    // An incomplete or impossible date is written as null, so the head never keeps an older date
    // than the box shows. The mask's blanks are dropped from the text: 05/03/24 has 8 characters
    // and fails on length, while 31/02/2024 has 10 but does not parse.
    session_.setField(S("D_DOCUMENTO"), dateText.size() < 10 || !d.isValid() ? QVariant() : QVariant(d));
    session_.setField(S("N_DOCUMENTO"), numberEdit_->text().trimmed());
    for (const auto& [box, column] :
         {std::pair{exemptAmount_, "SPESE_NOIVA"}, std::pair{taxedAmount_, "SPESE_IVA"},
          std::pair{stampDuty_, "BOLLI"}, std::pair{taxable_, "TOT_IMPONIBILE"},
          std::pair{total_, "TOT_FATTURA"}}) {
        // A text that cannot be read is skipped and the session keeps its amount. HeadOk has
        // already run the number check on these same five boxes, so this is not expected on that
        // path.
        if (const auto v = typed(box)) session_.setField(S(column), QVariant::fromValue(*v));
    }
    // The VAT codes are not copied here because the pickers and rateLeft write the box and the
    // session field together.
    session_.setField(S("TIP_SPESAN"), exemptType_->text().trimmed());
    session_.setField(S("TIP_SPESAI"), taxedType_->text().trimmed());
    session_.taxedRateText = taxedRate_->text().trimmed();
}

void LoadingDocumentEditor::refreshLines() {
    // The current row stays where it is while the lines reach it, else the first is current.
    const int row = grid_->currentRow();
    fillLinesGrid(row >= 0 && row < static_cast<int>(session_.lines().size()) ? row : 0);
    // Called directly because currentCellChanged stays silent when the current cell remains the
    // same, even though the data of its line may have changed.
    showCurrentLine();
    showTotals();
}

QStringList LoadingDocumentEditor::lineColumns() const {
    QStringList columns;
    for (const auto& c : kColumns)
        columns << S(c.first);
    return columns;
}

QString LoadingDocumentEditor::lineCell(const db::Row& row, const QString& column) const {
    if (row.isNull(column)) return QString();
    return ShownColumnValue(row, column).trimmed();
}

// Turns the grid row into the line number the session works with. A negative answer, as for a
// missing row, becomes 0, which DeleteLine takes as no line.
int LoadingDocumentEditor::currentNumber() const {
    return std::max(0, session_.storedLineNumber(grid_->currentRow()));
}

// Rewrites all six boxes from the session, or clears them when there is no line. InlineCancel
// relies on this to drop the typed prices.
void LoadingDocumentEditor::showCurrentLine() {
    const db::Row* row = session_.lineRow(currentNumber());
    for (int i = 0; i < 6; ++i)
        detail_[i]->setText(row ? row->decimal(S(kDetail[i][0])).normalized().toString() : QString());
}

// ---- head ----

void LoadingDocumentEditor::pickParty() {
    // The F2 key comes here as well as the button, so the locked party is tested again instead of
    // relying on the button being disabled.
    if (!hooks().pickParty || !partyEdit_->isEnabled()) return;
    if (const auto c = hooks().pickParty(session_.isSupplierType(), this)) {
        partyEdit_->setText(c->first.trimmed());
        partyName_->setText(c->second.trimmed());
        // Setting the text in code does not run the box's own handler, so the choice is written to
        // the session here, together with its name.
        session_.setField(S("C_CLIFOR"), c->first.trimmed());
        session_.setPartyName(c->second.trimmed());
        dateEdit_->setFocus();
    }
}

// Only the name beside the box is refreshed; the typed code reaches the session later, through
// syncHead. An empty or unknown code leaves the name blank.
void LoadingDocumentEditor::partyLeft() {
    statusBar_->clear();
    const QString code = partyEdit_->text().trimmed();
    std::optional<QString> name;
    try {
        name = session_.readPartyName(code);
    } catch (const db::DbError& e) {
        // Shown on leaving the box; the head's check reads the party again.
        statusBar_->setText(e.message());
    }
    partyName_->setText(name && !code.isEmpty() ? name->trimmed() : QString());
}

void LoadingDocumentEditor::HeadOk() {
    // The rate is the session's to read: it counts only with taxed expenses.
    if (!CheckNumberFields({exemptAmount_, taxedAmount_, stampDuty_, taxable_, total_})) return;
    headButton_->setEnabled(true);
    // ConfirmHead checks the values held by the session, so the boxes must be copied there first.
    syncHead();
    const HeadCheck v = session_.ConfirmHead();
    if (!showStepResult(v)) {
        // The stored document could not be taken over: the edit ends.
        if (v.focus.isEmpty()) reject();
        return;
    }
    // Confirming can change what the session holds, so the head is redrawn from it before the
    // boxes are locked and the lines open.
    partyName_->setText(session_.partyName());
    showHead();
    setHeadMode(false);
    setLineCommands(true);
    refreshLines();
}

void LoadingDocumentEditor::BackToHead() {
    // When the session refuses, the form stays on the lines exactly as it was.
    const QString err = session_.ReturnToHead();
    if (!err.isEmpty()) {
        Messages::error(err);
        return;
    }
    // showHead writes the session's own party name into the box. The name on screen is therefore
    // saved around that call and put back in both places, so it survives even if the session no
    // longer has it.
    const QString name = partyName_->text();
    showHead();
    partyName_->setText(name);
    session_.setPartyName(name);
    setHeadMode(true);
    setLineCommands(false);
    refreshLines();
    partyEdit_->setFocus();
}

// ---- expenses ----

void LoadingDocumentEditor::expenseAmountLeft(bool exempt) {
    QLineEdit* amount = exempt ? exemptAmount_ : taxedAmount_;
    const auto v = typed(amount);
    // A refused or negative amount stays in the box, but neither the session nor the enabled state
    // of the group follows it here.
    if (!v || *v < Decimal()) return;
    session_.setField(exempt ? S("SPESE_NOIVA") : S("SPESE_IVA"), QVariant::fromValue(*v));
    for (QWidget* w : exempt ? exemptGroup_ : taxedGroup_)
        w->setEnabled(!v->isZero());
    QLineEdit* type = exempt ? exemptType_ : taxedType_;
    if (v->isZero()) {
        // No expense, no type nor VAT code.
        for (const QString& column : exempt ? QStringList{S("TIP_SPESAN"), S("COD_IVAN")}
                                            : QStringList{S("TIP_SPESAI"), S("COD_IVAI")})
            session_.setField(column, QString());
        type->clear();
        (exempt ? exemptTypeText_ : taxedTypeText_)->clear();
        (exempt ? exemptCode_ : taxedCode_)->clear();
    } else {
        // This works only after the loop above has enabled the group, since a disabled box does
        // not take the focus.
        type->setFocus();
    }
}

// The code is stored even when the table has no description for it; the empty text beside the box
// is the only sign given here.
void LoadingDocumentEditor::expenseTypeLeft(bool exempt) {
    statusBar_->clear();
    QLineEdit* type = exempt ? exemptType_ : taxedType_;
    const QString code = type->text().trimmed();
    session_.setField(exempt ? S("TIP_SPESAN") : S("TIP_SPESAI"), code);
    QString description;
    if (!code.isEmpty())
        GetGenericTableDescriptionByChar2(dm_, S("FABOLSPES"), code, session_.field(S("NAZIONALITA")),
                                          description);
    (exempt ? exemptTypeText_ : taxedTypeText_)->setText(description.trimmed());
}

void LoadingDocumentEditor::pickExpense(bool exempt) {
    const auto c = ZoomGenericTableByChar2(S("FABOLSPES"),
                                           exempt ? S("TIPOLOGIE SPESE NO IVA") : S("TIPOLOGIE SPESE IVA"),
                                           session_.field(S("NAZIONALITA")), this);
    // A cancelled list leaves both the box and the session as they were.
    if (!c) return;
    (exempt ? exemptType_ : taxedType_)->setText(c->code.trimmed());
    (exempt ? exemptTypeText_ : taxedTypeText_)->setText(c->description.trimmed());
    session_.setField(exempt ? S("TIP_SPESAN") : S("TIP_SPESAI"), c->code.trimmed());
}

void LoadingDocumentEditor::pickExemptVatCode() {
    // Asks for rate 0 with the flag for all codes off, since the exempt side has no other rate.
    if (const auto c = ZoomFctciVatCode(Decimal(), false, this)) {
        exemptCode_->setText(c->code.trimmed());
        session_.setField(S("COD_IVAN"), c->code.trimmed());
    }
}

// The list is limited to the typed rate only when byRate is set and the box holds a readable rate.
// With 22 typed the box keeps 22 and only the code changes; with an empty or unreadable box all
// codes are offered and the rate is taken from the chosen one.
void LoadingDocumentEditor::pickTaxedVatCode(bool byRate) {
    const auto rate = typed(taxedRate_);
    const bool all = !byRate || taxedRate_->text().trimmed().isEmpty() || !rate;
    if (const auto c = ZoomFctciVatCode(rate.value_or(Decimal()), all, this)) {
        taxedCode_->setText(c->code.trimmed());
        session_.setField(S("COD_IVAI"), c->code.trimmed());
        if (all) taxedRate_->setText(c->rate.toString());
        // Stored in both cases, because a rate filled in from the list does not pass through
        // rateLeft.
        session_.taxedRateText = taxedRate_->text().trimmed();
    }
}

// Settles the VAT code that belongs to the typed rate. An empty rate opens the full list, a rate
// with a code already present is only checked against that code, and a rate without a code is
// looked up. Each case writes the session itself.
void LoadingDocumentEditor::rateLeft() {
    statusBar_->clear();
    session_.taxedRateText = taxedRate_->text().trimmed();
    if (taxedRate_->text().trimmed().isEmpty()) {
        pickTaxedVatCode(false);
        return;
    }
    const auto rate = typed(taxedRate_);
    if (!rate) return; // the head check tells
    const QString code = taxedCode_->text().trimmed();
    // Rate 0 is accepted without any lookup. For a non-zero rate the existing code is kept and
    // only compared: a code that does not match brings the message and returns the focus to the
    // rate, but is not replaced.
    if (rate->isZero() || !code.isEmpty()) {
        QString description;
        if (!rate->isZero() && !FindVatCodeDescription(dm_, S("AL"), code, *rate, description)) {
            Messages::error(S("Errore in decodifica aliquota Iva "));
            taxedRate_->setFocus();
        }
        return;
    }
    int count = 0;
    QString found;
    QString description;
    // A failed lookup is not the same as finding no code: it ends here without touching the code
    // or telling the operator that the rate does not exist.
    if (!FindVatCodeForRate(dm_, *rate, count, found, description)) return;
    if (count == 0) {
        Messages::error(S("Aliquota non esistente "));
        taxedCode_->clear();
        // No match clears the code, a single match is taken without asking, and with two or more
        // the operator chooses from the list for that rate.
        session_.setField(S("COD_IVAI"), QString());
    } else if (count == 1) {
        taxedCode_->setText(found.trimmed());
        session_.setField(S("COD_IVAI"), found.trimmed());
    } else {
        pickTaxedVatCode(true);
    }
}

// ---- lines ----

void LoadingDocumentEditor::AddLine() {
    if (!session_.inLines()) return;
    // Types loaded only from orders have no free lines; AddFromOrders is their way to add.
    if (session_.onlyFromOrders()) {
        Messages::error(S("Carico solo da Ordini !"));
        return;
    }
    // Supplier lines start from a link between supplier and article: the pair holds the supplier's
    // article code first and the article code second. One line is added for each command with a
    // starting quantity of zero, while the other types keep asking for lines.
    if (session_.supplierLines()) {
        if (!hooks().pickLink) return;
        const QString supplier = session_.field(S("C_CLIFOR"));
        const auto link = hooks().pickLink(supplier, this);
        if (!link) return;
        const auto line = editNewReceiptLine(supplier, link->first, link->second, Decimal());
        if (line) (void)lineAdded(session_.AddReceiptLine(*line));
    } else if (hooks().newLine) {
        // Line after line until the operator cancels.
        (void)enterNewLines(
            [this] { return hooks().newLine(session_.lineHead(), BlankArticleLine(S(" ")), this); },
            [this](const DocumentLine& line) { return lineAdded(session_.AddLine(line)); }, true);
    }
    showLastLine();
}

// An empty error text means the session took the line. The result also drives the callers: false
// makes the terminal load stop at the first line that could not be added.
bool LoadingDocumentEditor::lineAdded(const QString& error) {
    if (!error.isEmpty()) {
        Messages::error(S("Errore in aggiunta dettaglio:") + error);
        return false;
    }
    refreshLines();
    return true;
}

void LoadingDocumentEditor::showLastLine() {
    // The refresh keeps the row the operator was on, so the move to the last row has to follow it.
    refreshLines();
    if (grid_->rowCount() > 0) grid_->setCurrentCell(grid_->rowCount() - 1, 0);
    grid_->setFocus();
}

std::optional<ReceiptLine> LoadingDocumentEditor::editNewReceiptLine(const QString& supplier,
                                                                     const QString& supplierArticle,
                                                                     const QString& article,
                                                                     const Decimal& quantity) {
    // A hook replaces the standard receipt editor when it is set; unlike most other hooks, a
    // missing one does not disable the command.
    const auto edit = hooks().receiptLine ? hooks().receiptLine : EditReceiptLine;
    ReceiptLineRequest request{supplier,        supplierArticle, article, session_.counterAccountWanted(),
                               session_.type(), quantity};
    request.documentDate = session_.lineHead().date;
    return edit(request, this);
}

void LoadingDocumentEditor::LoadFromTerminal() {
    if (!session_.inLines() || inline_ || !session_.supplierLines()) return;
    if (!hooks().readTerminal) {
        Messages::error(S("Errore creazione modulo lettura da terminale:") + S("modulo non disponibile"));
        return;
    }
    const auto rows = hooks().readTerminal(this);
    if (!rows) return;
    const QString supplier = session_.field(S("C_CLIFOR"));
    // Lines go in one by one in the order read. An article without a link is reported and skipped,
    // but a cancelled editor or a failed addition ends the whole load; the lines added before that
    // stay in the document.
    for (const TerminalRow& row : *rows) {
        const QString article = row.article.trimmed();
        records::TFART1Record link;
        if (!GetLegame(dm_, supplier, article, link)) {
            // No link yet: the operator may make it now.
            if (!hooks().insertLink) {
                Messages::error(S("L'articolo:") + article + S(": non ha legame con il fornitore:") +
                                supplier + S(":"));
                continue;
            }
            // The result of the insertion is not looked at: reading the link again decides whether
            // it was really made, and also fills the record used below.
            hooks().insertLink(article, supplier, this);
            if (!GetLegame(dm_, supplier, article, link)) {
                Messages::error(S("ERRORE:L'articolo:") + article + S(": non ha legame con il fornitore:") +
                                supplier + S(":"));
                continue;
            }
        }
        const auto line = editNewReceiptLine(supplier, link.CODARTFOR.trimmed(), article, row.quantity);
        if (!line || !lineAdded(session_.AddReceiptLine(*line))) break;
    }
    showLastLine();
}

void LoadingDocumentEditor::ModifyLine() {
    if (!session_.inLines() || inline_) return;
    const int number = currentNumber();
    const db::Row* found = session_.lineRow(number);
    if (!found) return;
    // A copy is taken because the pointer leads into the session's lines, which may change before
    // the row has been fully used.
    const db::Row row = *found;
    // A line posted before this edit takes only a new price and discounts, typed in the side
    // boxes. A line added during this edit can be reopened in its full editor.
    if (!session_.isNewLine(number)) {
        setInlineEdit(true);
        return;
    }
    QString err;
    // The full editor also takes the supplier lines of types with open documents; a line with no
    // supplier article code has no link to open and stays with the document-line editor.
    const bool full = Settings().SwCaricoEsteso;
    // For example, a line of a supplier type with a blank CODARTFOR goes to the document-line
    // editor when SwCaricoEsteso is on. With the setting off the line's code is not looked at and
    // the type alone decides.
    const bool receipt = full ? session_.isSupplierType() && !row.text(S("CODARTFOR")).trimmed().isEmpty()
                              : !session_.hasDocumenta() && session_.supplierLines();
    if (receipt) {
        const auto edit = hooks().receiptLine ? hooks().receiptLine : EditReceiptLine;
        ReceiptLineRequest request{session_.field(S("C_CLIFOR")),
                                   row.text(S("CODARTFOR")).trimmed(),
                                   row.text(S("CODART")).trimmed(),
                                   session_.counterAccountWanted(),
                                   session_.type(),
                                   row.decimal(S("QTA"))};
        request.documentDate = session_.lineHead().date;
        // The editor is told that the line exists and starts from its present quantity, labels and
        // counter account; leaving these out would offer the operator blank values in their place.
        request.newLine = false;
        request.labels = static_cast<int>(row.integer(S("N_ETICHETTE")));
        request.counterAccount = row.integer(S("CONTROPARTITA"));
        const auto line = edit(request, this);
        if (line) {
            err = session_.UpdateReceiptLine(number, *line);
            if (!err.isEmpty()) Messages::error(S("Errore in modifica :") + err);
        }
    } else if (hooks().editLine) {
        const auto line = hooks().editLine(session_.lineHead(), session_.LineFor(row), this);
        if (line) {
            err = session_.UpdateLine(number, *line);
            if (!err.isEmpty()) Messages::error(S("Errore in aggiornamento :") + err);
        }
    }
    // Runs after a cancelled or failed change too, so the grid always ends up showing what the
    // session holds.
    refreshLines();
}

void LoadingDocumentEditor::DeleteLine() {
    if (!session_.inLines()) return;
    // The side boxes still belong to the current line, so it must not vanish under an open inline
    // edit.
    if (inline_) {
        Messages::error(S("Annulla l'operazione in corso ! [X]"));
        return;
    }
    const int number = currentNumber();
    if (number == 0) {
        refreshLines();
        return;
    }
    // Lines added in this edit and lines posted earlier are removed by different session steps,
    // because only the latter were already part of the stored document.
    if (session_.isNewLine(number)) {
        const db::Row* row = session_.lineRow(number);
        // The order is asked for before the confirmation, so the question can name the order and
        // make clear that more than the current line goes.
        if (row && session_.orderOfLine(number)) {
            // A line from an order goes with every line of that order.
            if (Messages::confirm(S("Conferma eliminazione righe dell'ordine:\r\n") +
                                  row->text(S("NU_DOCUMENTO")).trimmed() + S(" del ") +
                                  row->date(S("DA_DOCUMENTO")).toString(kDateFormat) + S(" ?")))
                showStepResult(session_.DeleteOrderLines(number));
        } else if (Messages::confirm(S("Conferma eliminazione riga ?"))) {
            showStepResult(session_.DeleteNewLine(number));
        }
    } else if (Messages::confirm(S("Conferma cancellazione Riga ?"))) {
        QString notice;
        // The notice is separate from the outcome: it is shown whenever there is one, even if the
        // deletion succeeded, and before the result of the step.
        const docsteps::StepResult step = session_.DeletePostedLine(number, &notice);
        if (!notice.isEmpty()) Messages::error(notice);
        showStepResult(step);
    }
    refreshLines();
}

void LoadingDocumentEditor::InlineConfirm() {
    if (!inline_) return;
    if (!CheckNumberFields({detail_[0], detail_[1], detail_[2], detail_[3]})) return;
    // The values go by position: list price first, then the three discounts. On an error the boxes
    // stay open with the typed values, so the operator can correct them or cancel.
    const QString err =
        session_.UpdateLinePrice(currentNumber(), NumberFieldValue(detail_[0]), NumberFieldValue(detail_[1]),
                                 NumberFieldValue(detail_[2]), NumberFieldValue(detail_[3]));
    if (!err.isEmpty()) {
        Messages::error(S("Errore in aggiornamento :") + err);
        return;
    }
    // The grid must be enabled again before it can take the focus at the end.
    setInlineEdit(false);
    refreshLines();
    grid_->setFocus();
}

// Nothing has to be undone in the session, because typed prices get there only through
// InlineConfirm; redrawing the boxes is enough.
void LoadingDocumentEditor::InlineCancel() {
    setInlineEdit(false);
    showCurrentLine();
    grid_->setFocus();
}

void LoadingDocumentEditor::AddFromOrders() {
    if (!session_.inLines() || inline_) return;
    std::optional<QString> name;
    const QString party = session_.field(S("C_CLIFOR"));
    try {
        name = session_.readPartyName(party);
    } catch (const db::DbError& e) {
        // A party that could not be read is not taken for a wrong one.
        Messages::error(e.message());
        return;
    }
    if (!name || party.isEmpty()) {
        Messages::error(session_.isSupplierType() ? S("Fornitore errato !") : S("Cliente errato !"));
        return;
    }
    if (!session_.hasDocumenta()) return;
    // The open order rows are staged on the first use and reused on later calls while the session
    // still reports them as staged. A failed staging ends the command before any order is offered.
    if (!session_.staged() && !showStepResult(session_.StageOpenOrderRows())) return;
    // Order after order is offered until the operator cancels the list. A failed addition leaves
    // the whole command at once, so the total below is not set in that case.
    for (;;) {
        const QString partyName = name->trimmed();
        const auto order = hooks().selectOpenDocument
                               ? hooks().selectOpenDocument(session_.transNum(), S("ordini"), partyName, this)
                               : SelectOpenDocument(session_.transNum(), S("ordini"), partyName, this);
        if (!order) break;
        const QString err = session_.AddStagedRows(*order);
        refreshLines();
        if (!err.isEmpty()) {
            Messages::error(S("Errore in acquisizione dettaglio !"));
            return;
        }
    }
    // Only an empty total is filled with the sum of the lines. With lines of 300 and a total of 0
    // it becomes 300, while a total of 290 already entered is kept.
    if (session_.amount(S("TOT_FATTURA")).isZero())
        session_.setField(S("TOT_FATTURA"), QVariant::fromValue(session_.linesTotal()));
    refreshLines();
    grid_->setFocus();
}

void LoadingDocumentEditor::ConfirmDocument() {
    if (!session_.inLines()) return;
    // Prices still being typed are not in the session yet, so a save now would leave them out.
    if (inline_) {
        Messages::error(S("Variazione in corso, terminarla e poi riprovare !"));
        return;
    }
    // The totals may be typed while on the lines: taken as typed or refused before the write.
    if (!CheckNumberFields(QList<QLineEdit*>{taxable_, total_})) return;
    // The values are read from the boxes, not from the session, so a lines total that showTotals
    // only displayed is now written to the head as well.
    session_.setField(S("TOT_IMPONIBILE"), QVariant::fromValue(NumberFieldValue(taxable_)));
    session_.setField(S("TOT_FATTURA"), QVariant::fromValue(NumberFieldValue(total_)));
    SetWaitCursor(true);
    // Questions that come up during the save are asked through this callback, and the session
    // continues or stops on the answer.
    const HeadCheck v =
        session_.ConfirmSteps([](const QString& question) { return Messages::confirm(question); });
    SetWaitCursor(false);
    if (v.ok) {
        accept();
        return;
    }
    // The edit goes on: the totals may have changed, the box at fault takes the focus.
    showHead();
    refreshLines();
    showStepResult(v);
}

// ---- closing and keys ----

void LoadingDocumentEditor::reject() {
    // Closing a QDialog can lead back into reject(). The flag, set just before the final close,
    // keeps the cancellation and its questions from running twice.
    if (closing_) return;
    // A confirmed document has nothing left to cancel, so the dialog just closes.
    if (session_.confirmed()) {
        QDialog::reject();
        return;
    }
    if (inline_) {
        Messages::error(S("Variazione in corso, terminarla "));
        return;
    }
    const LoadingMode mode = session_.mode();
    if (mode == LoadingMode::New || mode == LoadingMode::NewForParty) {
        if (!Messages::confirm(S("Annullare il documento ?"))) return;
    } else if (mode == LoadingMode::Existing) {
        // A stored document without added lines is closed with no question and no cancellation.
        // With 3 lines added the question names 3, and only a yes goes on to cancel them.
        const int added = session_.addedLines();
        if (added <= 0) {
            session_.Close();
            QDialog::reject();
            return;
        }
        if (!Messages::confirm(S("Attenzione ! le ultime ") + QString::number(added) +
                               S(" righe inserite verranno annullate \r\nConferma  ?")))
            return;
    }
    // The second question appears only if the cancellation failed. Answering no keeps the editor
    // open with its session, answering yes closes it despite the failure.
    if (!session_.CancelDocument() && !Messages::confirm(S("Errore in annullamento.  Uscire comunque ?")))
        return;
    session_.Close();
    closing_ = true;
    QDialog::reject();
}

bool LoadingDocumentEditor::eventFilter(QObject* watched, QEvent* event) {
    // The boxes with a list tell how to open it (the base), until they are left.
    if (event->type() == QEvent::FocusOut) statusBar_->clear();
    return DocumentEditorBase::eventFilter(watched, event);
}

void LoadingDocumentEditor::keyPressEvent(QKeyEvent* event) {
    // INS, F9 and F2 count only without modifiers; combined with Shift or Ctrl they go on to the
    // dialog. Escape is taken with any modifier.
    const bool plain = event->modifiers() == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Insert) {
        // Types that take open orders load them with INS, unless the firm wants INS for lines.
        if (Settings().SwInsArticoli && addRow_->isEnabled())
            AddLine();
        else if (fromOrders_->isEnabled())
            AddFromOrders();
        else if (addRow_->isEnabled())
            AddLine();
        return;
    }
    if (plain && event->key() == Qt::Key_F9) {
        if (headButton_->isEnabled()) BackToHead();
        return;
    }
    // The box with the focus tells which list to open. The key is consumed even when none of these
    // boxes has it.
    if (plain && event->key() == Qt::Key_F2) {
        if (partyEdit_->hasFocus())
            pickParty();
        else if (exemptType_->hasFocus())
            pickExpense(true);
        else if (taxedType_->hasFocus())
            pickExpense(false);
        else if (taxedRate_->hasFocus())
            pickTaxedVatCode(true);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Goes straight to QDialog, so any key handling in DocumentEditorBase is not reached from
    // here.
    QDialog::keyPressEvent(event);
}

} // namespace quarvo
