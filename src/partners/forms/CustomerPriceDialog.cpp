/*
 * Shows one customer price row for editing or reading. Both entry points read the row into row_,
 * then call prepare for the article's figures and the VAT rate, then showRow for the fields, and
 * run the dialog; that order matters because each step uses what the one before has set. While the
 * operator types, recalc works out the net price and the price with VAT from the fields.
 * Confirming goes through accept, which closes the dialog only after confirmed has checked and
 * written the row.
 */
#include "partners/forms/CustomerPriceDialog.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/ShownRead.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "partners/PartnerLookups.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

// NoFocus leaves the Tab key to the fields that can be typed in. These boxes have no link to
// recalc, so recalc can write its results in them without starting itself again.
QLineEdit* readOnlyBox(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// An invalid date shows as today. typedRow reads the field back, so confirming a row that had no
// valid date passes today's date to the write.
void setDate(QDateEdit* e, const QDate& d) {
    e->setDate(d.isValid() ? d : Clock::today());
}

} // namespace

CustomerPriceDialog::CustomerPriceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("listino cliente"));
    auto* grid = new QGridLayout;
    int line = 0;
    const auto add = [&](const QString& caption, QWidget* w, QWidget* second = nullptr) {
        grid->addWidget(new QLabel(caption, this), line, 0);
        grid->addWidget(w, line, 1);
        if (second) grid->addWidget(second, line, 2);
        ++line;
    };
    articleCodeEdit = readOnlyBox(this, QStringLiteral("articleCodeEdit"));
    articleDescriptionEdit = readOnlyBox(this, QStringLiteral("articleDescriptionEdit"));
    currencyEdit = readOnlyBox(this, QStringLiteral("currencyEdit"));
    costBox = readOnlyBox(this, QStringLiteral("costBox"));
    markupBox = readOnlyBox(this, QStringLiteral("markupBox"));
    markedUpPriceBox = readOnlyBox(this, QStringLiteral("markedUpPriceBox"));
    listPriceBox = readOnlyBox(this, QStringLiteral("listPriceBox"));
    add(QStringLiteral("Articolo"), articleCodeEdit, articleDescriptionEdit);
    add(QStringLiteral("Valuta"), currencyEdit);
    add(QStringLiteral("Cst.In."), costBox);
    add(QStringLiteral("% Ricarica"), markupBox);
    add(QStringLiteral("Pz.Imponibile"), markedUpPriceBox);
    add(QStringLiteral("Pz.Listino"), listPriceBox);

    // Any text change in the number fields runs recalc, which writes netPriceBox and
    // grossPriceBox. Those are made further down, so no figure may be put in these fields before
    // the constructor has finished.
    priceEdit = numberEdit(QStringLiteral("priceEdit"));
    SetNumberField(priceEdit, QStringLiteral("Pz.Imponibile"), NumberFormat::numeric(18, 6));
    add(QStringLiteral("Pz.Imponibile"), priceEdit);
    for (int i = 0; i < 4; ++i) {
        // The index counts from 0 and the names from 1: i = 0 makes discount1Edit with the caption
        // "% Sconto 1", and showRow and typedRow pair it with SCONTO1.
        discountEdits[i] = numberEdit(QStringLiteral("discount%1Edit").arg(i + 1));
        SetNumberField(discountEdits[i], QStringLiteral("% Sconto %1").arg(i + 1),
                       NumberFormat::numeric(18, 4));
        add(QStringLiteral("% Sconto %1").arg(i + 1), discountEdits[i]);
    }
    validFromEdit = dateEdit(QStringLiteral("validFromEdit"));
    validToEdit = dateEdit(QStringLiteral("validToEdit"));
    add(QStringLiteral("Inizio/fine validità"), validFromEdit, validToEdit);

    netPriceBox = readOnlyBox(this, QStringLiteral("netPriceBox"));
    vatRateBox = readOnlyBox(this, QStringLiteral("vatRateBox"));
    grossPriceBox = readOnlyBox(this, QStringLiteral("grossPriceBox"));
    add(QStringLiteral("Pz.Netto (-%Sc.)"), netPriceBox);
    add(QStringLiteral("% Iva"), vatRateBox);
    add(QStringLiteral("Pz.Listino"), grossPriceBox);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // Kept as a member because its enabled state is also the read-only switch that accept looks
    // at.
    confirmButton =
        AddConfirmCancelBar(this, layout, QStringLiteral("&Conferma"), QStringLiteral("&Annulla")).confirm;
}

// textChanged fires for setText as well as for typing, so showRow sets off recalc while the fields
// still mix old and new figures; its own last call to recalc settles the result.
QLineEdit* CustomerPriceDialog::numberEdit(const QString& name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    // Every figure recomputes at once, the fourth discount too.
    connect(e, &QLineEdit::textChanged, this, [this] { recalc(); });
    return e;
}

QDateEdit* CustomerPriceDialog::dateEdit(const QString& name) {
    auto* e = new DateEdit(this);
    e->setObjectName(name);
    // Lowering the minimum to BlankDate() makes that date a value the field can hold.
    e->setMinimumDate(BlankDate());
    e->setMaximumDate(QDate(9999, 12, 31));
    return e;
}

// Needs row_ already set: the code box starts from row_.COD_ART and keeps it when the article is
// not found. Must run before showRow, whose recalc uses the VAT rate found here.
void CustomerPriceDialog::prepare(const QString& customer, const QString& article) {
    DataModule& dm = DM1();
    QString code = customer;
    if (const auto name = customers::GetRagioneSociale(dm, code))
        setWindowTitle(QStringLiteral("Listino cliente: ") + name->trimmed());
    // The dialog object can be used for more than one row, so figures of an earlier article must
    // not stay on screen when the new one cannot be read.
    for (QLineEdit* e : {articleCodeEdit, articleDescriptionEdit, costBox, markupBox, markedUpPriceBox,
                         listPriceBox, netPriceBox, vatRateBox, grossPriceBox})
        e->clear();
    // With no rate found the VAT stays at zero, and the price with VAT then equals the net price.
    vatRate_ = Decimal(0);
    articleCodeEdit->setText(row_.COD_ART);
    try {
        if (const auto a = ReadArticlePrice(dm, article)) {
            articleCodeEdit->setText(a->code.trimmed());
            articleDescriptionEdit->setText(a->description);
            QString vatDescription;
            Decimal rate;
            if (GetVatRate(dm, a->vatCode, rate, vatDescription)) vatRate_ = rate;
            // The box shows the rate without decimals, but recalc works with vatRate_ itself, so
            // this rounding does not reach the price.
            vatRateBox->setText(vatRate_.toString(0));
            costBox->setText(a->cost.toString(5));
            markupBox->setText(a->markup.toString(5));
            markedUpPriceBox->setText(a->markedUpPrice.toString(5));
            listPriceBox->setText(a->listPrice.toString(5));
        }
    } catch (const db::DbError&) {
        // The article's own figures are only shown beside the row: the row can still be edited.
    }
}

// Fills the fields from row_. With editable false the fields are locked and the confirm button is
// off, which also makes accept do nothing.
void CustomerPriceDialog::showRow(bool editable) {
    currencyEdit->setText(row_.COD_VAL);
    priceEdit->setText(row_.PREZZO.normalized().toString());
    // The four discounts are separate members of the row; the array of pointers lets the loop pair
    // field i with SCONTO(i+1).
    const Decimal* discounts[] = {&row_.SCONTO1, &row_.SCONTO2, &row_.SCONTO3, &row_.SCONTO4};
    for (int i = 0; i < 4; ++i) {
        discountEdits[i]->setText(discounts[i]->normalized().toString());
        discountEdits[i]->setReadOnly(!editable);
    }
    priceEdit->setReadOnly(!editable);
    setDate(validFromEdit, row_.DATA_IN_VAL);
    setDate(validToEdit, row_.DATA_FI_VAL);
    validFromEdit->setReadOnly(!editable);
    validToEdit->setReadOnly(!editable);
    confirmButton->setEnabled(editable);
    recalc();
    priceEdit->setFocus();
    priceEdit->selectAll();
}

bool CustomerPriceDialog::EditPrezzoCliente(const QString& customer, const QString& article,
                                            const QString& currency) {
    // The callers make the row first: without it there is nothing to edit.
    const std::optional<CustomerPriceRow> row =
        ReadShownRow(QStringLiteral("Errore di riposizionamento 01"),
                     [&] { return ReadCustomerPrice(DM1(), customer, article, currency); });
    if (!row) return false;
    row_ = *row;
    prepare(customer, article);
    showRow(true);
    return exec() == QDialog::Accepted;
}

// A read failure and a missing row get their own messages here, where the edit path has one for
// both. With the confirm button off, the Enter key cannot close the dialog as accepted.
bool CustomerPriceDialog::ShowPrezzoCliente(const QString& customer, const QString& article,
                                            const QString& currency) {
    std::optional<CustomerPriceRow> row;
    try {
        row = ReadCustomerPrice(DM1(), customer, article, currency.trimmed());
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore lettura FART4:") + e.message());
        return false;
    }
    if (!row) {
        Messages::error(QStringLiteral("Listino assente !"));
        return false;
    }
    row_ = *row;
    prepare(customer, article);
    showRow(false);
    return exec() == QDialog::Accepted;
}

// The button and the Enter key both end here. The button test stops a read-only dialog, and a
// failed check or write leaves the dialog open with what was typed.
void CustomerPriceDialog::accept() {
    if (confirmButton->isEnabled() && confirmed()) QDialog::accept();
}

// Starts from a copy of row_, so the codes and whatever else cannot be typed go back unchanged.
// Both callers check the number fields first.
CustomerPriceRow CustomerPriceDialog::typedRow() const {
    CustomerPriceRow r = row_;
    r.PREZZO = NumberFieldValue(priceEdit);
    Decimal* discounts[] = {&r.SCONTO1, &r.SCONTO2, &r.SCONTO3, &r.SCONTO4};
    for (int i = 0; i < 4; ++i)
        *discounts[i] = NumberFieldValue(discountEdits[i]);
    r.DATA_IN_VAL = validFromEdit->date();
    r.DATA_FI_VAL = validToEdit->date();
    return r;
}

void CustomerPriceDialog::recalc() {
    if (!NumberFieldsValid(this)) {
        // Nothing to compute until every figure is a number the row takes.
        netPriceBox->clear();
        grossPriceBox->clear();
        return;
    }
    // Each shown figure the exact one rounded once; one too large for the exact type shows nothing.
    const ExactFraction net = NetCustomerPrice(typedRow());
    const auto shown = [](QLineEdit* box, const std::optional<Decimal>& v) {
        if (v)
            box->setText(v->toString(5));
        else
            box->clear();
    };
    shown(netPriceBox, net.rounded(5));
    shown(grossPriceBox, (net * ExactFraction::plusPercent(vatRate_)).rounded(5));
}

// Checks the format of the numbers first, since typedRow needs them readable, then the rules of
// the row, then writes. Exceptions are caught here because none may pass through Qt's event loop.
bool CustomerPriceDialog::confirmed() {
    try {
        if (!CheckNumberFields(this)) return false;
        const CustomerPriceRow r = typedRow();
        if (const auto field = CheckCustomerPrice(r)) {
            focus(*field);
            return false;
        }
        const QString failure = UpdateCustomerPrice(DM1(), r);
        if (failure.isEmpty()) return true;
        // Kept open: closing would pass the row as saved.
        Messages::error(failure);
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
    return false;
}

// Puts the cursor in the field that CheckCustomerPrice named.
void CustomerPriceDialog::focus(CustomerPriceField field) {
    QWidget* w = priceEdit;
    switch (field) {
    case CustomerPriceField::Discount1:
        w = discountEdits[0];
        break;
    case CustomerPriceField::Discount2:
        w = discountEdits[1];
        break;
    case CustomerPriceField::Discount3:
        w = discountEdits[2];
        break;
    case CustomerPriceField::Discount4:
        w = discountEdits[3];
        break;
    case CustomerPriceField::Price:
        w = priceEdit;
        break;
    case CustomerPriceField::ValidFrom:
        w = validFromEdit;
        break;
    }
    w->setFocus();
}

namespace {

// The pointer stays null when creation fails, and both callers turn that into false. It owns the
// dialog even with a parent: deleting it on return also takes it off the parent's children.
std::unique_ptr<CustomerPriceDialog> createDialog(QWidget* parent) {
    std::unique_ptr<CustomerPriceDialog> dialog;
    MakeGuarded(QStringLiteral("Form5"), [&] { dialog = std::make_unique<CustomerPriceDialog>(parent); });
    return dialog;
}

} // namespace

bool EditPrezzoCliente(const QString& customer, const QString& article, const QString& currency,
                       QWidget* parent) {
    const auto dialog = createDialog(parent);
    return dialog && dialog->EditPrezzoCliente(customer, article, currency);
}

bool ShowPrezzoCliente(const QString& customer, const QString& article, const QString& currency,
                       QWidget* parent) {
    const auto dialog = createDialog(parent);
    return dialog && dialog->ShowPrezzoCliente(customer, article, currency);
}

} // namespace quarvo
