/*
 * Edits one goods-receipt line and hands it back as a ReceiptLine. Open() must succeed before
 * exec(): it opens the supplier-article link and fills the fields from it, from the article and
 * from the request. Field edits lead to Recalculate(), which refreshes only what is displayed;
 * accept() parses the fields again, checks them, builds result_ and saves prices and discounts
 * through the link. EditReceiptLine() runs this sequence, or passes the request to the full dialog
 * when the settings say so.
 */
#include "documents/forms/ReceiptLineDialog.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "documents/forms/FullReceiptLineDialog.h"
#include "documents/forms/ReceiptLineFields.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// One picker shared by all instances. Being a function-local static, it exists from the first
// call, so it can be set before any dialog is created.
ReceiptLineDialog::AccountPicker& pickerSlot() {
    static ReceiptLineDialog::AccountPicker picker;
    return picker;
}

using receiptfields::box;
using receiptfields::number;

} // namespace

void ReceiptLineDialog::setAccountPicker(AccountPicker picker) {
    pickerSlot() = std::move(picker);
}

const ReceiptLineDialog::AccountPicker& ReceiptLineDialog::accountPicker() {
    return pickerSlot();
}

ReceiptLineDialog::ReceiptLineDialog(DataModule& dm, QWidget* parent) : QDialog(parent), dm_(dm), link_(dm) {
    setObjectName(S("FCARFO"));
    setWindowTitle(S("Inserimento/Modifica carico da fornitore"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int r = 0;
    // Adds one grid row: the caption in column 0, the widgets from column 1 on. "Qta Acq" with
    // three widgets fills columns 1 to 3, which is why the extended description below spans three
    // columns.
    const auto row = [&](const char* caption, std::initializer_list<QWidget*> widgets) {
        grid->addWidget(new QLabel(S(caption), this), r, 0);
        int c = 1;
        for (QWidget* w : widgets)
            grid->addWidget(w, r, c++);
        ++r;
    };
    supplierArticleEdit_ = box(this, "Dbedit2", true);
    articleEdit_ = box(this, "DBEdit3", true);
    descriptionEdit_ = box(this, "EDescart", true);
    extendedEdit_ = new QPlainTextEdit(this);
    extendedEdit_->setObjectName(S("MDescEstesa"));
    extendedEdit_->setReadOnly(true);
    extendedEdit_->setFocusPolicy(Qt::NoFocus);
    extendedEdit_->setMaximumHeight(60);
    qtyEdit_ = box(this, "EQta", false);
    unitEdit_ = box(this, "EumAcq", true);
    techQtyEdit_ = box(this, "EdQtaTec", true);
    techUnitEdit_ = box(this, "EumTec", true);
    listEdit_ = box(this, "DBedit4", false);
    discountEdits_[0] = box(this, "DBEdit5", false);
    discountEdits_[1] = box(this, "DBedit6", false);
    discountEdits_[2] = box(this, "Dbedit7", false);
    vatCodeEdit_ = box(this, "EditIva", false);
    vatTextEdit_ = box(this, "EValIva", true);
    vatRateEdit_ = box(this, "cxAliquota", true);
    unitPriceEdit_ = box(this, "EImpUni", true);
    amountEdit_ = box(this, "EImporto", true);
    receiptfields::markLineNumbers(qtyEdit_, S("Qta Acq"), listEdit_, discountEdits_, S("Sconto %1"));
    row("Codice articolo fornitore", {supplierArticleEdit_});
    row("Codice articolo", {articleEdit_});
    row("Descrizione sintetica", {descriptionEdit_});
    grid->addWidget(new QLabel(S("Descrzione Estesa"), this), r, 0);
    grid->addWidget(extendedEdit_, r++, 1, 1, 3);
    row("Qta Acq", {qtyEdit_, new QLabel(S("Um.Acq"), this), unitEdit_});
    row("Qta Tec", {techQtyEdit_, new QLabel(S("Um.Tec"), this), techUnitEdit_});
    row("Listino netto", {listEdit_});
    row("Sconto 1", {discountEdits_[0]});
    row("Sconto 2", {discountEdits_[1]});
    row("Sconto 3", {discountEdits_[2]});
    row("Cod.Iva", {vatCodeEdit_, vatTextEdit_});
    row("Aliq.", {vatRateEdit_});
    row("Importo uni.", {unitPriceEdit_});
    row("Importo", {amountEdit_});

    // The panel's two callbacks come back to this object: one to choose an account, the other to
    // refresh the description of the account entered.
    const receiptfields::CounterAccountPanel counter = receiptfields::addCounterAccountPanel(
        this, [this] { pickCounterAccount(); }, [this] { refreshCounterAccountText(); });
    counterPanel_ = counter.panel;
    counterEdit_ = counter.account;
    counterTextEdit_ = counter.description;
    layout->addWidget(counterPanel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The handler reads confirmButton_ only when clicked, so assigning it after this call is fine.
    // Moving the focus to the button first makes a price or discount field being edited emit
    // editingFinished before accept() runs.
    const receiptfields::DialogButtons pair =
        receiptfields::addDialogButtons(this, buttons, S("&Conferma"), [this] {
            confirmButton_->setFocus();
            accept();
        });
    confirmButton_ = pair.confirm;
    cancelButton_ = pair.cancel;
    confirmButton_->setDefault(true);
    layout->addLayout(buttons);

    // Quantity and VAT code recalculate on every text change, setText() included. List price and
    // discounts do so only when editing ends, which setText() does not trigger.
    for (QLineEdit* e : {qtyEdit_, vatCodeEdit_})
        connect(e, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    for (QLineEdit* e : {listEdit_, discountEdits_[0], discountEdits_[1], discountEdits_[2]})
        connect(e, &QLineEdit::editingFinished, this, [this] { Recalculate(); });
}

// Prepares the dialog for one request and returns false, after a message, if the link cannot be
// opened. The request is kept because accept() later needs its labels and its counter account.
bool ReceiptLineDialog::Open(const ReceiptLineRequest& request) {
    request_ = request;
    result_ = ReceiptLine();
    extended_.clear();
    extendedEdit_->clear();
    if (!link_.Open(request.supplier, request.supplierArticle, request.article, Clock::now())) {
        Messages::error(S("Riga non disponibile !"));
        return false;
    }
    const records::TFART1Record& l = link_.link();
    supplierArticleEdit_->setText(l.CODARTFOR.trimmed());
    articleEdit_->setText(l.CODART.trimmed());
    listEdit_->setText(l.ULTIMO_LIST_NETTO.toString());
    discountEdits_[0]->setText(l.ULTIMO_SCONTO_P1.toString());
    discountEdits_[1]->setText(l.ULTIMO_SCONTO_P2.toString());
    discountEdits_[2]->setText(l.ULTIMO_SCONTO_P3.toString());
    std::optional<records::TFART2Record> article;
    // A database error here is reported but does not stop the dialog: like an article that is not
    // found, it continues with an empty article record.
    try {
        article = GetArticolo(dm_, l.CODART);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    const records::TFART2Record a = article.value_or(records::TFART2Record());
    descriptionEdit_->setText(a.DESCART.trimmed());
    extended_ = a.DESCR_ESTESA;
    extendedEdit_->setPlainText(a.DESCR_ESTESA);
    unit_ = a.UMACQ.trimmed();
    unitEdit_->setText(unit_);
    techUnitEdit_->setText(a.UMTEC.trimmed());
    // Set before the VAT code below, whose textChanged can already run Recalculate(), which uses
    // this factor.
    factor_ = a.CNVACQTEC;
    vatCodeEdit_->setText(a.COD_IVA.trimmed());
    counterShown_ = request.counterAccountWanted;
    counterPanel_->setVisible(counterShown_);
    if (counterShown_) proposeCounterAccount(a);
    qtyEdit_->setText(request.quantity.toString());
    // Called explicitly because filling the list price and discounts emits no editingFinished, and
    // an unchanged quantity text emits no textChanged.
    Recalculate();
    qtyEdit_->setFocus();
    qtyEdit_->selectAll();
    return true;
}

// Refreshes the derived fields in stages: VAT, technical quantity, then prices. A stage that
// cannot be computed ends the run or is skipped, and the later fields keep their previous text. An
// unknown VAT code, for instance, leaves the last rate and description on display.
void ReceiptLineDialog::Recalculate() {
    Decimal rate;
    QString description;
    if (GetVatRate(dm_, vatCodeEdit_->text().trimmed(), rate, description)) {
        vatRateEdit_->setText(rate.toString());
        vatTextEdit_->setText(description.trimmed());
    }
    const auto qty = number(qtyEdit_);
    if (!qty) {
        Messages::error(S("Errore Conversione Qta Acquisto"));
        techQtyEdit_->setText(S("0.0"));
        return;
    }
    techQtyEdit_->setText(TechnicalQuantity(*qty, factor_).toString());
    const auto list = number(listEdit_);
    const auto d1 = number(discountEdits_[0]);
    const auto d2 = number(discountEdits_[1]);
    const auto d3 = number(discountEdits_[2]);
    // A price or discount that does not parse is passed over silently here; accept() checks these
    // four fields with CheckNumberFields().
    if (!list || !d1 || !d2 || !d3) return;
    const ReceiptFigures f = ComputeReceiptFigures(dm_, *qty, *list, *d1, *d2, *d3);
    const int decimals = CurrencyService(dm_).GetDecimals(ValutaDitta(), S("U"));
    unitPriceEdit_->setText(f.unit.toString(decimals));
    amountEdit_->setText(f.amount.toString(decimals));
}

void ReceiptLineDialog::proposeCounterAccount(const records::TFART2Record& article) {
    receiptfields::proposeCounterAccount(dm_, request_.type, request_.supplier, article, counterEdit_,
                                         counterTextEdit_);
}

void ReceiptLineDialog::refreshCounterAccountText() {
    receiptfields::refreshCounterAccountText(dm_, counterEdit_, counterTextEdit_);
}

// Does nothing when the account is read-only or no picker has been set; an empty answer from the
// picker leaves both fields as they were.
void ReceiptLineDialog::pickCounterAccount() {
    if (counterEdit_->isReadOnly() || !accountPicker()) return;
    if (const auto c = accountPicker()(this)) {
        counterEdit_->setText(QString::number(c->first));
        counterTextEdit_->setText(c->second.trimmed());
    }
}

// Confirms the line in a fixed order: counter account, quantity, prices, computed figures, whole
// line, then the save. Each refusal before the save returns with the dialog still open, so the
// user can correct the entry.
void ReceiptLineDialog::accept() {
    qint64 account = 0;
    if (counterShown_) {
        bool ok = false;
        // Empty text or "abc" fails the conversion and gets the first message; "0" converts and is
        // refused by the second check.
        account = counterEdit_->text().trimmed().toLongLong(&ok);
        if (!ok) {
            Messages::error(S("Errore in conversione Contropartita"));
            counterEdit_->setFocus();
            return;
        }
        if (account == 0) {
            Messages::error(S("Contropartita non settata"));
            counterEdit_->setFocus();
            return;
        }
    }
    Recalculate();
    const auto qty = number(qtyEdit_);
    if (qtyEdit_->text().trimmed().isEmpty() || !qty || *qty <= Decimal()) {
        Messages::error(S("Quantita' errata !"));
        qtyEdit_->setFocus();
        return;
    }
    // Must stay ahead of the dereferences of list, d1, d2 and d3 below, which have no check of
    // their own.
    if (!CheckNumberFields({listEdit_, discountEdits_[0], discountEdits_[1], discountEdits_[2]})) return;
    const auto list = number(listEdit_);
    const auto d1 = number(discountEdits_[0]);
    const auto d2 = number(discountEdits_[1]);
    const auto d3 = number(discountEdits_[2]);
    CurrencyService currency(dm_);
    const ReceiptFigures f = ComputeReceiptFigures(dm_, *qty, *list, *d1, *d2, *d3);
    // The calculation can refuse the figures itself; its text is shown as it stands.
    if (!f.refusal.isEmpty()) {
        Messages::error(f.refusal);
        qtyEdit_->setFocus();
        return;
    }
    result_ = ReceiptLine();
    result_.codArtFor = link_.link().CODARTFOR.trimmed();
    result_.codArt = link_.link().CODART.trimmed();
    result_.descArt = descriptionEdit_->text();
    result_.descrEstesa = extended_;
    result_.unMisura = unit_;
    result_.codIva = vatCodeEdit_->text().trimmed();
    result_.qta = *qty;
    // The line carries the list price and the amount rounded for the company currency, while
    // link_.Save() below receives the list price as typed and the unit price as computed.
    result_.listNetto = currency.RoundCurrency(ValutaDitta(), S("U"), *list);
    result_.sconto1 = *d1;
    result_.sconto2 = *d2;
    result_.sconto3 = *d3;
    result_.importo = currency.RoundCurrency(ValutaDitta(), S("U"), f.amount);
    Decimal rate;
    QString description;
    // If the code is not found, iva keeps the default of a new ReceiptLine.
    if (GetVatRate(dm_, result_.codIva, rate, description)) result_.iva = rate;
    // With the panel hidden the user entered no account, so the caller's own is passed through.
    result_.contropartita = counterShown_ ? account : request_.counterAccount;
    result_.labels = request_.labels;
    // Runs on the completed line and before the save, so a refused line leaves the link unsaved.
    if (receiptfields::refuseLine(result_, qtyEdit_, descriptionEdit_, listEdit_, discountEdits_)) return;
    const QString err = link_.Save(*list, *d1, *d2, *d3, f.unit);
    if (!err.isEmpty()) {
        Messages::error(S("Errore in aggiornamento !"));
        // Calls the base class directly, so link_.Cancel() is not run; the caller sees the same
        // outcome as a cancelled dialog.
        QDialog::reject();
        return;
    }
    QDialog::accept();
}

// Qt also routes Esc and the window's close button here, so the link is cancelled on those paths
// too.
void ReceiptLineDialog::reject() {
    link_.Cancel();
    QDialog::reject();
}

// Returns nothing both when the line cannot be opened and when the user cancels. The result is
// copied out before the local dialog is destroyed.
std::optional<ReceiptLine> EditReceiptLine(const ReceiptLineRequest& request, QWidget* parent) {
    if (Settings().SwCaricoEsteso) return EditFullReceiptLine(request, parent);
    ReceiptLineDialog dialog(DM1(), parent);
    if (!dialog.Open(request)) return std::nullopt;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.result();
}

// Child widgets are destroyed later, by the QWidget base, when dm_ and link_ are already gone.
// Signals must be cut here, or a field could still call Recalculate() on a partly destroyed
// dialog.
ReceiptLineDialog::~ReceiptLineDialog() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
