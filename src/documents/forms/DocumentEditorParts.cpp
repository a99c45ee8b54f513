/*
 * Builds the pieces a document editor is assembled from and the small behaviours that tie them
 * together: head and body tabs with their guard, display boxes, lines grid with its detail strip,
 * payment and expense groups, and the mapping of keys to buttons. The group builders make their
 * bound boxes through the caller's HeadBoxMaker, so the binding to head columns stays with the
 * editor, and hand back the widgets it needs later. Object names, tab indexes and grid rows act as
 * contracts between functions here: what one lays out, another finds again by name or position.
 * The last functions run the editor modally, fetch a document type and switch the wait cursor.
 */
#include "documents/forms/DocumentEditorParts.h"

#include "app/data/DataSet.h"
#include "app/data/DocumentTypes.h"
#include "app/data/SqlServices.h"
#include "app/db/DbError.h"
#include "app/db/Decimal.h"
#include "app/framework/forms/CodeChoices.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "app/util/Settings.h"
#include "articles/forms/CodeTableEditor.h"
#include "documents/DocumentHeadRules.h"
#include "documents/DocumentSession.h"
#include "partners/forms/BanksEditor.h"
#include "partners/forms/BranchList.h"
#include "partners/forms/DestinationList.h"
#include "partners/forms/PartnerList.h"
#include "partners/forms/PaymentTermList.h"
#include "partners/forms/SupplierLookup.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace quarvo {

// `a` must be given, while `b` and `c` may be null. Null boxes are dropped before the row is laid
// out, so with `b` null `c` moves up into the second box's place.
QLabel* HeadRows::put(const QString& caption, QWidget* a, QWidget* b, QWidget* c) {
    QList<QWidget*> boxes{a};
    for (QWidget* w : {b, c})
        if (w) boxes << w;
    return put(caption, boxes);
}

// Fills one grid row, the caption in column 0 and the boxes from column 1, then advances `row` so
// that successive calls stack downwards. The label is returned for callers that change the caption
// later.
QLabel* HeadRows::put(const QString& caption, const QList<QWidget*>& boxes) {
    auto* label = new QLabel(caption, owner);
    grid->addWidget(label, row, 0);
    int column = 1;
    for (QWidget* w : boxes)
        grid->addWidget(w, row, column++);
    ++row;
    return label;
}

EditorPages AddEditorPages(QWidget* owner, QBoxLayout* layout) {
    EditorPages p;
    p.pages = new QTabWidget(owner);
    p.pages->setObjectName(S("pages"));
    p.head = new QWidget(p.pages);
    p.head->setObjectName(S("TbTesta"));
    p.body = new QWidget(p.pages);
    p.body->setObjectName(S("TbCorpo"));
    // The order of these two calls fixes the head at index 0 and the body at index 1, which
    // GuardHeadPage and SetEditorPageCaptions rely on. The tabs start without text until
    // SetEditorPageCaptions runs.
    p.pages->addTab(p.head, QString());
    p.pages->addTab(p.body, QString());
    // The pages scroll inside the window; the bars below them stay in sight on a small screen.
    AddScrollingFields(owner, layout, p.pages);
    return p;
}

QLineEdit* AddEditorStatusBar(QWidget* owner, QBoxLayout* layout) {
    auto* bar = NewDisplayEdit(owner, S("statusBar"));
    layout->addWidget(bar);
    return bar;
}

// currentChanged arrives after the tab has already turned, so the move cannot be refused in
// advance: the handler turns back to the head, validates, and then turns forward again.
// `switching` is kept by address and must live as long as the connection, which ends with `owner`
// or `pages`.
void GuardHeadPage(QWidget* owner, QTabWidget* pages, bool& switching, std::function<bool()> canLeaveHead,
                   std::function<void()> enteredBody, std::function<void()> captions) {
    bool* flag = &switching;
    QObject::connect(pages, &QTabWidget::currentChanged, owner,
                     [pages, flag, canLeaveHead = std::move(canLeaveHead),
                      enteredBody = std::move(enteredBody), captions = std::move(captions)](int index) {
                         // setCurrentIndex emits currentChanged again before it returns. The flag
                         // makes the handler ignore the turns it makes itself; without it, the
                         // turn to index 1 below would start the validation over.
                         if (*flag) return;
                         // Leaving the head for the lines needs a valid head.
                         if (index == 1) {
                             *flag = true;
                             // The head is the current page while it is validated, so a box
                             // focused by the check is on a visible page.
                             pages->setCurrentIndex(0);
                             *flag = false;
                             // On refusal the editor simply stays on the head, and the captions
                             // set for that page still hold.
                             if (!canLeaveHead()) return;
                             *flag = true;
                             pages->setCurrentIndex(1);
                             *flag = false;
                             if (enteredBody) enteredBody();
                         }
                         // A turn back to the head (index 0) comes straight here, with no
                         // validation.
                         captions();
                     });
}

// The F6 hint goes on the tab that is not current, the one the key would turn to.
void SetEditorPageCaptions(QTabWidget* pages) {
    const bool body = pages->currentIndex() == 1;
    pages->setTabText(0, body ? S(" Testa del documento (F6) ") : S(" Testa del documento "));
    pages->setTabText(1, body ? S(" Corpo del documento ") : S(" Corpo del documento (F6) "));
}

QLineEdit* NewDisplayEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // Without a focus policy the box is skipped by Tab and by clicks, so the focus moves among the
    // boxes that take input.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QTableWidget* AddLinesGrid(QWidget* page, QBoxLayout* layout, const QStringList& headers) {
    auto* grid = new QTableWidget(page);
    grid->setObjectName(S("linesGrid"));
    // The column count has to be set before the labels, because labels are applied to existing
    // columns only.
    grid->setColumnCount(static_cast<int>(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1);
    return grid;
}

// The list is built on the first call and shared afterwards, so the reference stays valid. Its
// order is the order of the boxes in the strip.
const LineDetailColumns& LineDetailCaptions() {
    static const LineDetailColumns columns = {{S("LIST_NETTO"), S("Netto")}, {S("SCONTO_P1"), S("Sc.%1")},
                                              {S("SCONTO_P2"), S("Sc.%2")},  {S("SCONTO_P3"), S("Sc.%3")},
                                              {S("IMPORTO"), S("Importo")},  {S("IVA"), S("IVA")},
                                              {S("COD_IVA"), S("Cod.IVA")}};
    return columns;
}

// Returned by value because the date's caption differs from caller to caller.
LineDetailColumns DatedLineDetailCaptions(const QString& dateCaption) {
    return {{S("LIST_NETTO"), S("Netto")},    {S("SCONTO_P1"), S("Sc.%1")}, {S("SCONTO_P2"), S("Sc.%2")},
            {S("SCONTO_P3"), S("Sc.%3")},     {S("IMPORTO"), S("Imp.")},    {S("IVA"), S("IVA")},
            {S("DATACONSEGNA"), dateCaption}, {S("COD_IVA"), S("Cod.IVA")}};
}

// Each box is named "Det_" plus its column, for example Det_IMPORTO. ShowLineDetail finds the
// boxes by that name, so a column should appear once per page.
void AddLineDetail(QWidget* page, QBoxLayout* layout, const LineDetailColumns& columns) {
    auto* detail = new QHBoxLayout;
    for (const auto& [column, caption] : columns) {
        detail->addWidget(new QLabel(caption, page));
        detail->addWidget(NewDisplayEdit(page, S("Det_") + column));
    }
    layout->addLayout(detail);
}

// `row` is read only when `has` is true and must then be a valid index; with `has` false the boxes
// are emptied, so a row of -1 does no harm. A column without a box on the page is skipped.
void ShowLineDetail(QWidget* page, const DataSet& lines, int row, bool has,
                    const LineDetailColumns& columns) {
    for (const auto& column : columns) {
        auto* e = page->findChild<QLineEdit*>(S("Det_") + column.first);
        if (!e) continue;
        ShowWhole(e, has ? ShownColumnValue(lines.rows().at(static_cast<size_t>(row)), column.first).trimmed()
                         : QString());
    }
}

void ShowWhole(QLineEdit* box, const QString& text) {
    box->setText(text);
    // From its first digit, and wide enough for all of them with the field's decimals: a box
    // narrower than its value would show the tail of an amount as if it were the amount.
    box->setCursorPosition(0);
    // The style adds the frame and margins to the measured text, so the width needed follows the
    // look in use. The extra space character leaves a little slack.
    QStyleOptionFrame option;
    option.initFrom(box);
    const int textWidth = box->fontMetrics().horizontalAdvance(text + QLatin1Char(' '));
    const QSize need =
        box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(textWidth, box->height()), box);
    // The minimum width grows but does not shrink: a box at 80 that needs 95 goes to 95, and stays
    // there when the next value needs 60.
    if (need.width() > box->minimumWidth()) box->setMinimumWidth(need.width());
}

// Modifiers outside the three masked ones are ignored, so a key from the numeric keypad still
// counts as plain.
bool IsPlainKey(const QKeyEvent* event, int key) {
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    return event->key() == key && mods == Qt::NoModifier;
}

// Gives the button for a key, or null when the key has none or the editor left that button unset;
// PressEnabled accepts null. Modifiers must match exactly, so Shift+F5 does not save.
QPushButton* KeyButton(const QKeyEvent* event, const EditorKeyButtons& buttons) {
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F5:
            return buttons.save;
        case Qt::Key_F7:
            return buttons.print;
        case Qt::Key_Insert:
            return buttons.insert;
        case Qt::Key_F9:
            return buttons.modify;
        case Qt::Key_F8:
            return buttons.article;
        default:
            return nullptr;
        }
    }
    // Removal needs Ctrl alone with Delete. Plain Delete ends in the switch's default above and
    // stays available for editing text.
    if (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier) return buttons.remove;
    return nullptr;
}

bool PressEnabled(QPushButton* button) {
    if (!button || !button->isEnabled()) return false;
    // A key press does not move the focus by itself. Taking it here makes the box being edited
    // lose it first, so its leave handling comes before the button's action.
    button->setFocus();
    button->click();
    return true;
}

// Row 0 holds the payment and the rows from 1 down hold the bank data, a split
// SetBankFieldsEnabled depends on. The grid is returned so that a caller can add rows below row 4.
PaymentBox BuildPaymentBox(QWidget* parent, const HeadBoxMaker& make, const QString& cinName,
                           const PaymentPicks& picks) {
    PaymentBox p;
    p.box = new QGroupBox(S("Pagamento e banca"), parent);
    p.box->setObjectName(S("PanPaga"));
    auto* pay = new QGridLayout(p.box);
    p.grid = pay;
    pay->addWidget(new QLabel(S("Pagamento"), p.box), 0, 0);
    pay->addWidget(make.lookup(headbox::Payment, S("CO_PAGAMENTO"), 5, picks.payment), 0, 1);
    pay->addWidget(make.display(headbox::PaymentText), 0, 2);
    p.bankReference = new QComboBox(p.box);
    p.bankReference->setObjectName(headbox::BankReference);
    p.bankReference->addItems({S("V"), S("N")});
    // The items are the bare codes; this function supplies the wording for each, empty for a code
    // it does not know.
    ShowCodeMeanings(p.bankReference, [](const QString& code) {
        return code == QLatin1String("V")   ? S("VS.BANCA")
               : code == QLatin1String("N") ? S("NS.BANCA")
                                            : QString();
    });
    // `activated` fires when the user chooses an item, not when the program sets one, so filling
    // the box from the head does not run the callback.
    QObject::connect(p.bankReference, &QComboBox::activated, p.box,
                     [chosen = picks.referenceChosen] { chosen(); });
    pay->addWidget(new QLabel(S("Riferimento banca"), p.box), 1, 0);
    pay->addWidget(p.bankReference, 1, 1);
    pay->addWidget(make.display(headbox::ReferenceText), 1, 2);
    pay->addWidget(new QLabel(S("Banca Appoggio"), p.box), 2, 0);
    pay->addWidget(make.lookup(headbox::Bank, S("BANCA_APPOGGIO"), 5, picks.bank), 2, 1);
    pay->addWidget(make.display(headbox::BankName), 2, 2);
    pay->addWidget(new QLabel(S("Agenzia"), p.box), 3, 0);
    // The branch has no description box, so its lookup spans columns 1 and 2.
    pay->addWidget(make.lookup(headbox::BankBranch, S("BANCA_AGENZIA"), 35, picks.branch), 3, 1, 1, 2);
    pay->addWidget(new QLabel(S("Abi+Cab / CIN"), p.box), 4, 0);
    pay->addWidget(make.edit(headbox::AbiCab, S("BANCA_ABI_CAB"), BoxKind::Text, 10), 4, 1);
    pay->addWidget(make.edit(cinName, S("BANCA_CIN"), BoxKind::Text, 1), 4, 2);
    return p;
}

// Works by grid position: everything starting below row 0, captions included, is switched, and the
// payment row keeps its state. Rows added later to the same grid are covered too.
void SetBankFieldsEnabled(QWidget* paymentBox, bool enabled) {
    auto* grid = qobject_cast<QGridLayout*>(paymentBox->layout());
    if (!grid) return;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        if (QWidget* w = grid->itemAt(i)->widget(); w && row > 0) w->setEnabled(enabled);
    }
}

ExpenseBox BuildExpenseBox(QWidget* parent, const HeadBoxMaker& make, const ExpenseBoxShape& shape,
                           const ExpensePicks& picks) {
    ExpenseBox x;
    auto* exp = new QGroupBox(S("Spese"), parent);
    x.box = exp;
    exp->setObjectName(shape.name);
    auto* eg = new QGridLayout(exp);
    x.grid = eg;
    // Both expense rows come from this table and go through the same loop. The reference members
    // point into the arguments and are meant for use during this call only.
    const struct {
        QString caption, amount, amountColumn, type, typeColumn, typeText, rate, pick, code, codeColumn,
            codeText;
        const QStringList& captions;
        const std::function<void()>& typePick;
        const std::function<void()>& codePick;
        QLineEdit** rateBox;
    } rows[] = {
        {shape.exemptCaption, shape.exemptAmount, S("SPESE_NOIVA"), headbox::ExemptType, S("TIP_SPESAN"),
         headbox::ExemptTypeText, headbox::ExemptRate, shape.exemptPick, S("DBCOD_IVAN"), S("COD_IVAN"),
         headbox::ExemptCodeText, shape.exemptCaptions, picks.exemptType, picks.exemptCode, &x.exemptRate},
        {S("Spese soggette"), S("EditSpese_Iva"), S("SPESE_IVA"), headbox::TaxedType, S("TIP_SPESAI"),
         headbox::TaxedTypeText, headbox::TaxedRate, shape.taxedPick, S("DBCOD_IVAI"), S("COD_IVAI"),
         headbox::TaxedCodeText, shape.taxedCaptions, picks.taxedType, picks.taxedCode, &x.taxedRate}};
    int r = 0;
    for (const auto& row : rows) {
        int column = 0;
        // The column advances with each widget put, so a part left out shifts the following ones
        // left. With three captions the rate lands in column 6, with none in column 4; the two
        // rows line up only when their caption lists are equally long.
        const auto put = [&](QWidget* w) { eg->addWidget(w, r, column++); };
        const auto caption = [&](int i) {
            if (i < row.captions.size()) put(new QLabel(row.captions.at(i), exp));
        };
        const auto pick = [&] {
            auto* button = new QPushButton(S("..."), exp);
            button->setObjectName(row.pick);
            // The pick is copied into the connection, because the button outlives the table and
            // possibly the caller's `picks`.
            QObject::connect(button, &QPushButton::clicked, exp, [pick = row.codePick] { pick(); });
            put(button);
        };
        put(new QLabel(row.caption, exp));
        put(make.edit(row.amount, row.amountColumn, BoxKind::Number, 0));
        caption(0);
        put(make.lookup(row.type, row.typeColumn, 12, row.typePick));
        put(make.display(row.typeText));
        caption(1);
        // The rate box is not made through `make`, so it has no head column here. Its pointer goes
        // out through rateBox for the editor to fill and check.
        auto* rate = new QLineEdit(exp);
        rate->setObjectName(row.rate);
        // The exempt rate is 0.
        rate->setReadOnly(row.rateBox == &x.exemptRate);
        *row.rateBox = rate;
        put(rate);
        if (!shape.pickBesideCode) pick();
        caption(2);
        auto* code = make.edit(row.code, row.codeColumn, BoxKind::Text, 0);
        // The code cannot be typed; the "..." button beside it runs the pick.
        code->setReadOnly(true);
        put(code);
        if (shape.pickBesideCode) pick();
        if (shape.codeTexts) put(make.display(row.codeText));
        ++r;
    }
    return x;
}

// Returns true when the editor closed with OK. On any other ending `closeSession` runs first, so
// the caller does not have to close the session after a false.
bool RunDocumentEditor(QDialog& editor, bool ownTransaction, DataModule& dm,
                       const std::function<void()>& closeSession) {
    const bool ok = editor.exec() == QDialog::Accepted;
    if (ok) {
        // After OK, a transaction the editor started itself should have ended, and one still open
        // is reported without changing the result. A transaction belonging to someone else may
        // rightly still be open.
        if (ownTransaction && dm.InTransaction()) Messages::error(S("Errore in transaction 0001"));
        return true;
    }
    closeSession();
    return false;
}

// Both a database failure and an unknown code are shown to the user here, so a caller that gets an
// empty result can just stop.
std::optional<records::TFTIPDOCRecord> DocumentTypeForNew(const QString& code) {
    std::optional<records::TFTIPDOCRecord> type;
    try {
        type = GetTipoDoc(DM1(), code);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return std::nullopt;
    }
    if (!type) Messages::error(S("Tipo documento non trovato:") + code);
    return type;
}

// Qt stacks override cursors, so every call with true needs its own call with false: after two
// with true, a single false still leaves the wait cursor showing.
void SetWaitCursor(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace quarvo
