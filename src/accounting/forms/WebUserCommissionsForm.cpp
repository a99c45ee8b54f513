/*
 * Shows the web users' commissions on two pages fed by the same statement, one with personal and
 * bank data, the other with totals and the payments of the current user. ShowWebUsersList loads
 * the grids, runs the dialog and closes them again. The current row of commissions_ drives the
 * second page: userChanged loads that user's payments, and the payment actions take their user
 * from currentUser. After a payment dialog or a deletion the action calls reload with the user's
 * id, so amounts and payments are read again and the same user stays current.
 */
#include "accounting/forms/WebUserCommissionsForm.h"

#include "accounting/CommissionPayments.h"
#include "accounting/CommissionsToPayReport.h"
#include "accounting/forms/CommissionPaymentForm.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The returned button is already in the bar and owned by the parent; callers only connect it.
QPushButton* button(QWidget* parent, QBoxLayout* bar, const char* name, const char* caption) {
    auto* b = new QPushButton(S(caption), parent);
    b->setObjectName(S(name));
    bar->addWidget(b);
    return b;
}

// Gives the amount columns of all three grids one width and two decimals.
GridColumn money(const char* name, const char* caption) {
    return {S(name), S(caption), 110, ColFormat::Decimal, 2};
}

} // namespace

WebUserCommissionsForm::WebUserCommissionsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFFANAFPWE"));
    setWindowTitle(S("Web - Lista informazioni anagrafiche pagamenti/provvigioni"));
    resize(1100, 700);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(S("pages"));
    layout->addWidget(pages_, 1);

    auto* first = new QWidget(pages_);
    auto* fl = new QVBoxLayout(first);
    fl->addWidget(new QLabel(S("PROVVIGIONI, DATI ANAGRAFICI, INFORMAZIONI PAGAMENTO"), first));
    users_ = new DataGrid(first);
    users_->setObjectName(S("usersGrid"));
    users_->setColumns({{S("US_COD_CONTAB"), S("Cod.Fornitore"), 90},
                        {S("ID"), S("ID"), 50},
                        {S("DCLIFFOR"), S("Nominativo"), 200},
                        {S("US_PERSONA_FISICA"), S("P"), 25},
                        {S("US_CODICE_FISCALE"), S("C.Fiscale"), 130},
                        {S("US_PARTITA_IVA"), S("P.Iva"), 110},
                        {S("US_VIA"), S("Indirizzo"), 160},
                        {S("US_ZIPCODE"), S("Cap"), 60},
                        {S("US_CITTA"), S("Citta"), 120},
                        {S("US_PROVINCIA"), S("PR"), 40},
                        {S("DTACCREDITO"), S("Tipo accredito"), 110},
                        {S("US_NOME_BANCA"), S("Nome banca "), 140},
                        {S("US_SWIFT"), S("Codice SWIFT "), 100},
                        {S("US_IBAN"), S("Codice IBAN"), 200},
                        {S("DTCARTA"), S("Tipo carta di credito"), 100, ColFormat::Auto, -1, true, false},
                        {S("US_CARTA_CREDITO"), S("Numero carta di credito"), 140},
                        {S("US_CC_TIT_NOME"), S("Nominativo Tit.C/C"), 140},
                        {S("US_CC_TIT_CF"), S("C.Fiscale Tit.C/C"), 130},
                        {S("DRUOLO"), S("Ruolo"), 100},
                        {S("PM_MIN_MESE"), S("Dalla data"), 80, ColFormat::Date},
                        {S("PM_MAX_MESE"), S("Alla data"), 80, ColFormat::Date},
                        money("PM_TOT_DA_PAGARE", "Totale provvigioni maturate"),
                        money("TOT_PAGATO", "Totale PAGATE"),
                        money("TOT_RESIDUO", "Totale DA PAGARE")});
    fl->addWidget(users_, 1);
    pages_->addTab(first, S("Provvigioni e dati anagrafici"));

    auto* second = new QWidget(pages_);
    auto* sl = new QVBoxLayout(second);
    sl->addWidget(new QLabel(S("P R O V V I G I O N I"), second));
    commissions_ = new DataGrid(second);
    commissions_->setObjectName(S("commissionsGrid"));
    // Two columns matter to the code as well as to the eye: ID is what currentUser reads and
    // reload searches, and BTNPAGA is the cell whose activation starts a payment.
    commissions_->setColumns({{S("US_COD_CONTAB"), S("Cod.Fornitore"), 90},
                              {S("DCLIFFOR"), S("Nominativo"), 220},
                              {S("DRUOLO"), S("Ruolo"), 100},
                              {S("PM_MIN_MESE"), S("Dalla data"), 80, ColFormat::Date},
                              {S("PM_MAX_MESE"), S("Alla data"), 80, ColFormat::Date},
                              money("PM_TOT_DA_PAGARE", "Tot.provv.maturate"),
                              money("TOT_PAGATO", "Totale PAGATE"),
                              money("TOT_RESIDUO", "Totale DA PAGARE"),
                              {S("BTNPAGA"), S("Nuovo"), 60},
                              {S("ID"), S("ID"), 50, ColFormat::Auto, -1, true, false}});
    // Stretch 2 against the panel's 1: of 600 spare pixels the users get 400 and the payments 200,
    // or all of them while the panel is hidden.
    sl->addWidget(commissions_, 2);
    totals_ = new QLabel(second);
    totals_->setObjectName(S("totalsLabel"));
    totals_->setAlignment(Qt::AlignRight);
    sl->addWidget(totals_);
    // Grid and payment buttons share one widget, so userChanged can hide them together when there
    // is no user to pay.
    paymentsPanel_ = new QWidget(second);
    paymentsPanel_->setObjectName(S("paymentsPanel"));
    auto* pl = new QVBoxLayout(paymentsPanel_);
    payments_ = new DataGrid(paymentsPanel_);
    payments_->setObjectName(S("paymentsGrid"));
    payments_->setColumns({{S("PM_KEY"), S("Rif.N.Protocollo"), 130},
                           money("PM_TOT_PAGATO", "Tot.Provv.pagate"),
                           {S("PM_DATA_PAG"), S("Data pagamento"), 90, ColFormat::Date},
                           {S("PM_NRIF_PAG"), S("Rif.N.Documento"), 120},
                           {S("PM_DRIF_PAG"), S("Rif.D.Documento"), 90, ColFormat::Date},
                           {S("PM_NOTE"), S("Note"), 300}});
    pl->addWidget(payments_, 1);
    auto* pbar = new QHBoxLayout;
    connect(button(paymentsPanel_, pbar, "newPaymentButton", "Nuovo pagamento"), &QPushButton::clicked, this,
            &WebUserCommissionsForm::newPayment);
    connect(button(paymentsPanel_, pbar, "modifyPaymentButton", "Modifica pagamento"), &QPushButton::clicked,
            this, &WebUserCommissionsForm::modifyPayment);
    connect(button(paymentsPanel_, pbar, "deletePaymentButton", "Elimina pagamento"), &QPushButton::clicked,
            this, &WebUserCommissionsForm::deletePayment);
    pbar->addStretch();
    pl->addLayout(pbar);
    sl->addWidget(paymentsPanel_, 1);
    auto* sbar = new QHBoxLayout;
    connect(button(second, sbar, "printButton", "Stampa provvigioni da pagare"), &QPushButton::clicked, this,
            &WebUserCommissionsForm::printToPay);
    sbar->addStretch();
    sl->addLayout(sbar);
    pages_->addTab(second, S("Provvigioni"));

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    // accept ends the exec() in ShowWebUsersList, which then closes the grids.
    connect(button(this, bar, "exitButton", "Esci ( ALT-F4)"), &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(bar);
    connect(commissions_, &DataGrid::currentRowChanged, this, &WebUserCommissionsForm::userChanged);
    // A double click on the user's "Nuovo" cell records a payment.
    connect(commissions_, &DataGrid::activated, this, [this] {
        // The column is looked up by name, so the test does not depend on its place in the list.
        if (commissions_->focusedColumn() == commissions_->model()->columnIndex(S("BTNPAGA"))) newPayment();
    });
}

void WebUserCommissionsForm::ShowWebUsersList() {
    // Hidden until userChanged finds a user whose payments can be shown.
    paymentsPanel_->hide();
    reload();
    exec();
    users_->close();
    commissions_->close();
    payments_->close();
}

// Opens the statement once for each grid, the second only if the first succeeded. On an error the
// message is shown and the old totals text stays.
void WebUserCommissionsForm::reload(int id) {
    const QString sql = WebUserCommissionsSql();
    QString error = users_->open(sql);
    if (error.isEmpty()) error = commissions_->open(sql);
    if (!error.isEmpty()) {
        Messages::error(error);
        return;
    }
    // Goes back to the user the caller was working on; the default 0 leaves the row on which the
    // grid opens.
    if (id > 0) commissions_->locateKey(S("ID"), id);
    // The three sums run over the loaded rows, each from its own column. Two users with 100.00 and
    // 50.00 matured, 30.00 and 50.00 paid, 70.00 and 0.00 left give 150.00, 80.00 and 70.00; the
    // residue is not worked out from the other two.
    Decimal matured(0), paid(0), residue(0);
    for (int r = 0; r < commissions_->model()->rowCount(); ++r) {
        const db::Row& row = commissions_->model()->row(r);
        matured += row.decimal(S("PM_TOT_DA_PAGARE"));
        paid += row.decimal(S("TOT_PAGATO"));
        residue += row.decimal(S("TOT_RESIDUO"));
    }
    totals_->setText(CommissionAmountText(matured) + S("   ") + CommissionAmountText(paid) + S("   ") +
                     CommissionAmountText(residue));
    // Called directly because the current row may be the same as before, in which case no change
    // signal can be relied on, yet its payments may have changed.
    userChanged();
}

// Returns 0 when no row is current, and also for an ID that is NULL; callers take 0 as "no user".
int WebUserCommissionsForm::currentUser() const {
    return commissions_->currentRecord() ? commissions_->currentValue(S("ID")).toInt() : 0;
}

void WebUserCommissionsForm::userChanged() {
    const int id = currentUser();
    if (id == 0) {
        // The previous user's payments must not stay behind, since modifyPayment and deletePayment
        // act on the current record of this grid.
        payments_->close();
        paymentsPanel_->hide();
        return;
    }
    (void)payments_->open(S("select * from UM_PMATU_PAGA where ID = ? order by PM_DATA_INS, PM_KEY"), {id});
    paymentsPanel_->show();
}

void WebUserCommissionsForm::newPayment() {
    const int id = currentUser();
    if (id == 0) return;
    // Not null here, because currentUser gives a nonzero id only with a current record. The
    // pointer belongs to the grid, so it is not used after reload, which opens the grid again.
    const db::Row* row = commissions_->currentRecord();
    {
        // The inner block destroys the payment dialog before the lists are read again. They are
        // read again even if the dialog was cancelled.
        CommissionPaymentForm form(this);
        form.InsertPagamento(id, row->text(S("US_COD_CONTAB")).trimmed(), row->decimal(S("TOT_RESIDUO")),
                             row->text(S("DCLIFFOR")).trimmed());
    }
    reload(id);
}

void WebUserCommissionsForm::modifyPayment() {
    const int id = currentUser();
    // A change needs both a current user and a current payment; without either the click has no
    // effect.
    if (id == 0 || !payments_->currentRecord()) return;
    const QString key = payments_->currentValue(S("PM_KEY")).toString().trimmed();
    // A payment that already has a movement is not opened for editing; deletePayment applies the
    // same test.
    if (EsisteMovimento(DM1(), key, S("P"))) {
        Messages::warning(MovementExistsText + S("\r\nModifica non possibile !!"));
        return;
    }
    const db::Row* row = commissions_->currentRecord();
    {
        CommissionPaymentForm form(this);
        // EditPagamento takes residue, name and supplier code in this order, unlike
        // InsertPagamento, which takes the code first.
        form.EditPagamento(id, key, row->decimal(S("TOT_RESIDUO")), row->text(S("DCLIFFOR")).trimmed(),
                           row->text(S("US_COD_CONTAB")).trimmed());
    }
    reload(id);
}

void WebUserCommissionsForm::deletePayment() {
    const int id = currentUser();
    if (id == 0 || !payments_->currentRecord()) return;
    const QString key = payments_->currentValue(S("PM_KEY")).toString().trimmed();
    // Tested before the question, so the user is not asked to confirm a deletion that would then
    // be refused.
    if (EsisteMovimento(DM1(), key, S("P"))) {
        Messages::warning(MovementExistsText + S("\r\nCancellazione non possibile !!"));
        return;
    }
    if (!Messages::confirm(S("Conferma eliminazione riga ?"))) return;
    const QString error = DeletePagamento(DM1(), id, key);
    if (!error.isEmpty()) Messages::error(error);
    // Runs after a failed deletion too, so that the lists show what the database really holds.
    reload(id);
}

void WebUserCommissionsForm::printToPay() {
    MakeGuarded(S("QRFANAFPWE ART REPORT"), [&] {
        // The report reads its rows through CommissionsToPay at this moment and not from the grid
        // on screen.
        CommissionsToPayReport layout(CommissionsToPay(DM1()), Clock::today(), Settings().VersionText);
        report::PreviewReport(layout.build());
    });
}

WebUserCommissionsForm::~WebUserCommissionsForm() {
    // The child widgets are destroyed later, by the base class, when this part of the object is
    // already gone. A signal from a grid at that point would still reach userChanged, so the
    // connections are cut first.
    DisconnectFromChildren(this);
}

} // namespace quarvo
