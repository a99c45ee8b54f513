/*
 * Shows the payment schedule as a filterable list with sums, and starts the operations on its
 * rows: posting, collecting, entering invoices, changing sub-account, totals and printing.
 * scheduleConfig() describes the list to the RecordListForm base, while view_ holds the current
 * filters, from which the list, sums, totals and print queries are built. A filter change updates
 * view_, passes on new query parameters and loads again; listLoaded then refreshes the row details
 * and the sums. Operations that change rows end by loading the list again, so the screen follows
 * the database.
 */
#include "accounting/forms/ScheduleBrowserForm.h"

#include "accounting/CommissionsToPayReport.h"
#include "accounting/forms/AccountingFormParts.h"
#include "accounting/forms/CollectionForm.h"
#include "accounting/forms/FirstNoteTotalsForm.h"
#include "accounting/forms/InvoiceEntryForm.h"
#include "accounting/forms/PartyRowFoot.h"
#include "accounting/forms/ReceiptPrintDialog.h"
#include "accounting/forms/ScheduleItemForm.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

namespace quarvo {

namespace {

// Describes the list to the base class. The handlers receive a RecordListForm and cast it to
// ScheduleBrowserForm; that holds because only this class's constructor uses the configuration,
// and it must not be given to another form.
RecordListConfig scheduleConfig(const ScheduleView& v) {
    RecordListConfig c;
    c.objectName = S("TFFSCAD");
    c.caption = S("Scadenzario");
    c.table = S("FSCAD");
    // The statement is set once, and later filter changes replace only its parameters. Whatever
    // can change while the form is open must therefore be a parameter value in ScheduleListSql and
    // not alter the text.
    c.sql = ScheduleListSql(v);
    c.columns = {
        {S("CONTO"), S("Conto"), 60},
        {S("D_SCADENZA"), S("Scadenza"), 80, ColFormat::Date},
        {S("C_SOTTOCONTO"), S("Sottoconto"), 80},
        {S("DESCRIZIONE1"), S("Descrizione"), 220},
        {S("N_DOCUMENTO"), S("Num.Doc."), 80},
        {S("DATA_DOCUMENTO"), S("Data Doc."), 80, ColFormat::Date},
        {S("T_DOCUMENTO"), S("Tot.Doc."), 90, ColFormat::Auto, 2, false},
        {S("IMPORTO_ATTIVO"), S("Imp.Att"), 90, ColFormat::Auto, 2, false},
        {S("IMPORTO_PASSIVO"), S("Imp.Pass"), 90, ColFormat::Auto, 2, false},
        {S("TOTALE"), S("Totale"), 90, ColFormat::Auto, 2, false, v.order == ScheduleOrder::Supplier},
        {S("DE_PAGAMENTO"), S("Pagamento"), 160}};
    // A single number identifies a row, which is why the insert handler and the reloadAt({n})
    // calls below pass just one value.
    c.keyColumns = {S("N_PROGRESSIVO")};
    c.defaultSortColumn = S("D_SCADENZA");
    c.movesKeptSortedColumn = false;
    c.gridButton = true;
    c.gridCaption = S("Scadenzario ");
    c.texts.close = S("Esci ( ALT-F4)");
    c.texts.remove = S("&Cancella");
    c.texts.insert = S("&Nuovo (INS)");
    c.texts.modify = S("&Modifica");
    c.insertKeyAdds = true;
    // Several rows one after the other, each in its own transaction; the list ends on the last.
    c.insertRepeats = true;
    // Returns the key of the saved row, or nullopt when the card was left without saving. The
    // party is preset from the view, so a row added in one customer's schedule starts with that
    // customer.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        auto& browser = static_cast<ScheduleBrowserForm&>(list);
        ScheduleItemForm form(&list);
        if (!form.InsertScadenza(browser.view().party, browser.partyName(), browser.partyView()))
            return std::nullopt;
        return db::Params{form.savedRow()};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& r) {
        auto& browser = static_cast<ScheduleBrowserForm&>(list);
        ScheduleItemForm form(&list);
        return form.EditScadenza(int(r.integer(S("N_PROGRESSIVO"))), browser.view().party,
                                 browser.partyView(), browser.partyName());
    };
    c.activated = [](RecordListForm& list) { list.modifyRow(); };
    c.texts.openFailed = S("Archivio scadenze non disponibile:");
    c.texts.deleteFailed = S("Errore in cancellazione Record:");
    c.deleteRow = [](RecordListForm&, const db::Row& r) {
        return RowDeletion::fromError(DM1().ExecSql(S("Cancellazione riga "),
                                                    S("delete from FSCAD where N_PROGRESSIVO = ?"),
                                                    {r.integer(S("N_PROGRESSIVO"))}));
    };
    c.actions.push_back({S("BBStampa"), S("&Stampa"), {}, [](RecordListForm& list) {
                             static_cast<ScheduleBrowserForm&>(list).print();
                         }});
    return c;
}

} // namespace

// The configuration is built from the argument view and not from view_, because the base class is
// initialised before the members.
ScheduleBrowserForm::ScheduleBrowserForm(const ScheduleView& view, QWidget* parent)
    : RecordListForm(scheduleConfig(view), nullptr, parent), view_(view) {
    selectButton()->setVisible(false);
    // A screenful or two at a time: the first screen comes without reading the hundreds of rows
    // below it; scrolling reads on.
    grid()->model()->setChunkSize(100);

    // The filters.
    auto* side = new QVBoxLayout(sidePanel());
    amounts_ = new QComboBox(sidePanel());
    amounts_->setObjectName(S("cxImporti"));
    amounts_->addItems({S("ATTIVI"), S("PASSIVI"), S("ATTIVI / PASSIVI")});
    // Chosen before the signals are connected further down, so setting the starting entries
    // doesn't run filtersChanged().
    amounts_->setCurrentIndex(2);
    parties_ = new QComboBox(sidePanel());
    parties_->setObjectName(S("cxCliofor"));
    parties_->addItems({S("CLIENTI"), S("FORNITORI"), S("ENTRAMBI")});
    parties_->setCurrentIndex(2);
    side->addWidget(amounts_);
    side->addWidget(parties_);
    auto* search = new QGroupBox(S(" Ricerca per: "), sidePanel());
    auto* searchLayout = new QVBoxLayout(search);
    std::tie(onDocument_, onDueDate_) = AddDocumentOrDueDateChoice(search, searchLayout);
    from_ = NewAccountingDateEdit(search, "MEDADATADOC", view_.from);
    to_ = NewAccountingDateEdit(search, "MEADATADOC", view_.to);
    searchLayout->addWidget(new QLabel(S("Da data"), search));
    searchLayout->addWidget(from_);
    searchLayout->addWidget(new QLabel(S("A data "), search));
    searchLayout->addWidget(to_);
    reload_ = new QPushButton(S("&Ricarica"), search);
    reload_->setObjectName(S("BBRetray1"));
    reload_->setAutoDefault(false);
    reload_->setEnabled(false);
    searchLayout->addWidget(reload_);
    side->addWidget(search);
    side->addStretch();
    sidePanel()->setVisible(true);

    // The current row's party and the sums.
    foot_ = PartyRowFoot::build(footPanel(), false, true);

    // "Totali" and "&Operazioni ".
    auto* totalsButton = TotalsButton(this, "Totali", [this](bool general) { totals(general); });
    auto* operations = new QPushButton(S("&Operazioni "), this);
    operations->setObjectName(S("operationsButton"));
    operations->setAutoDefault(false);
    auto* menu = new QMenu(operations);
    menu->addAction(S("Passa in P.N. Banca"), this, [this] { RunGuarded([this] { passToFirstNote(true); }); })
        ->setObjectName(S("passBankAction"));
    menu->addAction(S("Passa in P.N. cassa"), this,
                    [this] { RunGuarded([this] { passToFirstNote(false); }); })
        ->setObjectName(S("passCashAction"));
    menu->addAction(S("Incasso totale/parziale"), this, [this] { RunGuarded([this] { collect(); }); })
        ->setObjectName(S("collectAction"));
    menu->addAction(S("Carico fattura fornitore"), this,
                    [this] { RunGuarded([this] { enterInvoices(true); }); })
        ->setObjectName(S("supplierInvoiceAction"));
    menu->addAction(S("Carico fattura Cliente"), this,
                    [this] { RunGuarded([this] { enterInvoices(false); }); })
        ->setObjectName(S("customerInvoiceAction"));
    menu->addAction(S("Cambia il Sottoconto"), this, [this] { RunGuarded([this] { changeSubAccount(); }); })
        ->setObjectName(S("changeSubAccountAction"));
    operations->setMenu(menu);
    // Each button goes in just before the bar's last item. With 4 items the first lands at index
    // 3; the bar then has 5, so the second lands at 4, after the first and still before the last.
    buttonBar()->insertWidget(buttonBar()->count() - 1, totalsButton);
    buttonBar()->insertWidget(buttonBar()->count() - 1, operations);

    // These two lists apply at once, while the dates wait for the button: a date passes through
    // intermediate values as it is typed, and each would load the list.
    connect(amounts_, &QComboBox::currentIndexChanged, this, [this] { filtersChanged(); });
    connect(parties_, &QComboBox::currentIndexChanged, this, [this] { filtersChanged(); });
    for (QDateEdit* d : {from_, to_})
        connect(d, &QDateEdit::dateChanged, this, [this] { datesChanged(); });
    // toggled is emitted both when the button is ticked and when it is cleared, so one of the pair
    // is enough to notice either choice.
    connect(onDocument_, &QRadioButton::toggled, this, [this] { datesChanged(); });
    connect(reload_, &QPushButton::clicked, this, [this] { RunGuarded([this] { reload(); }); });
    connect(grid(), &DataGrid::currentRowChanged, this, [this](int) { RunGuarded([this] { showRow(); }); });
    // The common end of a load, whichever operation asked for it, so the callers needn't refresh
    // the foot themselves.
    connect(this, &RecordListForm::listLoaded, this, [this] {
        reload_->setEnabled(false);
        RunGuarded([this] { showRow(); });
        // The sums follow the first screen.
        QTimer::singleShot(0, this, [this] { RunGuarded([this] { showSums(); }); });
    });
    resize(1150, 600);
}

// Turns the positions in the two lists into the view's codes: amounts 0, 1, 2 become "A", "P",
// "T", and parties become 1, 2, 3, so "FORNITORI" at index 1 gives 2. The order of the entries in
// the constructor must match. The clamp keeps an index of -1, which means no entry, from reading
// outside the array.
void ScheduleBrowserForm::filtersChanged() {
    const char* amount[] = {"A", "P", "T"};
    view_.amountKind = S(amount[std::clamp(amounts_->currentIndex(), 0, 2)]);
    view_.partyKind = std::clamp(parties_->currentIndex(), 0, 2) + 1;
    setQueryParams(ScheduleListSql(view_).params);
    loadList();
    insertButton()->setFocus();
}

void ScheduleBrowserForm::datesChanged() {
    // A changed range waits for "&Ricarica".
    reload_->setEnabled(true);
}

void ScheduleBrowserForm::reload() {
    // Equal dates are accepted as a one-day range. The test comes before view_ is touched, so a
    // refused range leaves the list, the sums and the print on the last valid one.
    if (from_->date() > to_->date()) {
        Messages::warning(S(" Date Incongruenti  !"));
        from_->setFocus();
        return;
    }
    view_.from = from_->date();
    view_.to = to_->date();
    view_.dateOnDocument = onDocument_->isChecked();
    // Needs the two dates and the document/due-date choice already in view_, and has to come
    // before the parameters are built from it.
    view_.applyRange();
    setQueryParams(ScheduleListSql(view_).params);
    loadList();
    reload_->setEnabled(false);
}

void ScheduleBrowserForm::showSums() {
    // One aggregate in the database over the rows the view lists, however many the grid has read;
    // the list's own narrowing ("Visualizza Solo") is applied on top of it.
    db::SqlFragment q = ScheduleSumsSql(view_);
    // With a narrowing active the list's own query becomes the inner table L and the sums are
    // taken outside it. The filter is added straight after the list's text, so ScheduleListSql
    // must end where a further condition can follow.
    if (isFiltered()) {
        q = {};
        q.add(S("select sum(L.IMPORTO_ATTIVO) as A, sum(L.IMPORTO_PASSIVO) as P from ("));
        q.add(ScheduleListSql(view_));
        q.add(BrowseFilterSql(filter()));
        q.add(S(") L"));
    }
    // Missing row means zero in both fields.
    const auto row = DM1().ReadOne(q.sql, q.params);
    foot_.sumAttivo->setText(CommissionAmountText(row ? row->decimal(S("A")) : Decimal()));
    foot_.sumPassivo->setText(CommissionAmountText(row ? row->decimal(S("P")) : Decimal()));
}

void ScheduleBrowserForm::showRow() {
    foot_.showRow(currentRecord(), "C_PAGAMENTO");
}

// Posts the current row to the bank or the cash first note, provided its account is the one asked
// for: a "CASSA" row is refused by the bank command and the other way round. The list is loaded
// again even after an error, to show what the database really holds.
void ScheduleBrowserForm::passToFirstNote(bool bank) {
    const db::Row* r = currentRecord();
    if (!r) return;
    const QString account = bank ? S("BANCA") : S("CASSA");
    if (r->text(S("CONTO")).trimmed() != account) {
        Messages::warning(S("Conto incongruente !"));
        return;
    }
    const int n = int(r->integer(S("N_PROGRESSIVO")));
    QDate movimento = r->date(S("DATA_MOVIMENTO"));
    QDate valuta = r->date(S("DATA_VALUTA"));
    // Only a bank row paid by bank receipt skips the question and is posted with the dates it
    // already has. Other bank rows and all cash rows ask for them; for cash the payment lookup
    // isn't even run, as !bank settles the test.
    if (!bank || !PagamentoRiBa(DM1(), r->text(S("C_PAGAMENTO")))) {
        MovementDatesDialog dates(this);
        const MovementDatesDialog::Shown shown{
            r->text(S("DESCRIZIONE1")).trimmed(), r->text(S("N_DOCUMENTO")).trimmed(),
            r->date(S("DATA_DOCUMENTO")), r->date(S("D_SCADENZA")), r->decimal(S("T_DOCUMENTO")).toString(2)};
        // Leaving the dialog without confirming stops here, before anything is written.
        if (!dates.AskDates(bank ? S("Passaggio in P.Nota BANCA") : S("Passaggio in P.Nota CASSA"), shown,
                            movimento, valuta))
            return;
    }
    const QString error = PassaInPrimaNotaScadenza(DM1(), n, account, movimento, valuta);
    if (!error.isEmpty())
        Messages::error(bank ? S("Attenzione operazione terminata con errori !") + S("\r\n") + error
                             : S("Attenzione operazione terminata con errori !"));
    loadList();
}

void ScheduleBrowserForm::changeSubAccount() {
    const db::Row* r = currentRecord();
    if (!r) return;
    // Read before the other form opens, so the row can be found again later by its number without
    // using r.
    const int n = int(r->integer(S("N_PROGRESSIVO")));
    if (!AcquireFFCont()) return;
    const auto picked = FFCont().SelectSottocontoBanca();
    ReleaseFFCont();
    if (picked) {
        TransactionScope scope(DM1());
        // error carries the first failure of three steps: opening the transaction, the update, the
        // commit. Each step runs only if the one before left it empty, and any text in it leads to
        // the rollback.
        QString error = scope.ok() ? CambiaSottocontoScadenza(DM1(), n, picked->codice) : scope.error();
        if (error.isEmpty()) error = scope.commit();
        if (!error.isEmpty()) {
            scope.rollback();
            Messages::error(S("Errore in aggiornamento !"));
        }
    }
    // Runs also when no sub-account was picked, so the list comes back to the same row in both
    // cases.
    if (!reloadAt({n})) Messages::error(S("Errore di Riposizionamento 001"));
}

// Only a schedule opened for one customer or supplier fixes the party on the card. The other kinds
// are listed by name instead of under a default, so a compiler that checks switches can point out
// a kind added later.
ScheduleItemForm::PartyView ScheduleBrowserForm::partyView() const {
    switch (view_.kind) {
    case ScheduleViewKind::Customer:
        return ScheduleItemForm::PartyView::Customer;
    case ScheduleViewKind::Supplier:
        return ScheduleItemForm::PartyView::Supplier;
    case ScheduleViewKind::All:
    case ScheduleViewKind::Dates:
        break;
    }
    return ScheduleItemForm::PartyView::None;
}

void ScheduleBrowserForm::collect() {
    const db::Row* r = currentRecord();
    if (!r) return;
    const int n = int(r->integer(S("N_PROGRESSIVO")));
    CollectionForm form(this);
    const bool done = form.ShowIncasso(n);
    // The row is looked for again only if the collection was made and left it in place. After one
    // that removed it there is nothing to return to, so the list is simply loaded.
    if (done && !form.removed())
        reloadAt({n});
    else
        loadList();
}

// Takes one invoice after another until the operator cancels, then loads the list once for all of
// them. An invoice that can't be added shows its error and the entry goes on with the next.
void ScheduleBrowserForm::enterInvoices(bool supplier) {
    InvoiceEntryForm form(this);
    for (;;) {
        // The error text is shared and outlives a call, so it is emptied each time; otherwise a
        // failure could show the message of an earlier invoice.
        ScadenzeErrorText().clear();
        std::optional<TRecXScad> record;
        // The party is preset only when the invoice is of the same side as the schedule: a
        // supplier invoice entered from a customer's schedule starts without one.
        if (supplier)
            record = view_.kind == ScheduleViewKind::Supplier ? form.EnterFatturaFornitoreDi(view_.party)
                                                              : form.EnterFatturaFornitore();
        else
            record = view_.kind == ScheduleViewKind::Customer ? form.EnterFatturaClienteDi(view_.party)
                                                              : form.EnterFatturaCliente();
        if (!record) break;
        if (!ScheduleService(DM1()).addInstallments(*record))
            Messages::error(S("Errore :") + ScadenzeErrorText());
    }
    loadList();
}

void ScheduleBrowserForm::totals(bool general) {
    // The general totals use these wide limits in place of a question. Otherwise the operator is
    // asked for a range, with the current month proposed, and cancelling ends here.
    QDate from(1990, 1, 1), to(2499, 12, 31);
    QString title = S("TOTALI GENERALI SCADENZARIO");
    if (!general) {
        const DateRange month = DateDialog::GetMonthBounds(Clock::today());
        const auto range = DateDialog::AskDateRange(S("Totali SCADENZARIO"), S("Intervallo data scadenza"),
                                                    month.from, month.to);
        if (!range) return;
        from = range->from;
        to = range->to;
        title = S("TOTALI SCADENZARIO");
    }
    FirstNoteTotalsForm form(this);
    form.ShowTotals(BuildTotaliSql(view_), title, from, to);
}

void ScheduleBrowserForm::print() {
    if (!hasRows()) return;
    // The dialog expects due dates. When the view's range is on document dates it says nothing
    // about them, so an open range is passed, up to the end of 4999, and the rows are limited by
    // the query alone.
    const QDate from = view_.dateOnDocument ? BlankDate() : view_.from;
    const QDate to = view_.dateOnDocument ? QDate(4999, 12, 31) : view_.to;
    db::SqlFragment q = ScheduleListSql(view_);
    // ScheduleListSql has to come without an order of its own for this to be added. The row number
    // at the end settles the order of rows equal in the other three columns.
    q.add(S(" order by D_SCADENZA, CONTO, C_SOTTOCONTO, N_PROGRESSIVO"));
    ReceiptPrintDialog dialog(this);
    dialog.ShowStampaScadenzario(q, from, to);
}

void ScheduleBrowserForm::ShowScadenzario(QWidget* parent) {
    ScheduleBrowserForm f(ScheduleView{}, parent);
    f.setWindowTitle(S("SCADENZARIO"));
    f.exec();
}

void ScheduleBrowserForm::ShowScadenzarioCliente(const QString& code, const QString& name, QWidget* parent) {
    showPartySchedule(true, code, name, parent);
}

void ScheduleBrowserForm::ShowScadenzarioFornitore(const QString& code, const QString& name,
                                                   QWidget* parent) {
    showPartySchedule(false, code, name, parent);
}

// Kind and order are set as a pair, and must be in the view before the form is built, because the
// statement is made in the constructor and not changed afterwards.
void ScheduleBrowserForm::showPartySchedule(bool customer, const QString& code, const QString& name,
                                            QWidget* parent) {
    ScheduleView v;
    v.kind = customer ? ScheduleViewKind::Customer : ScheduleViewKind::Supplier;
    v.order = customer ? ScheduleOrder::Customer : ScheduleOrder::Supplier;
    v.party = code.trimmed();
    ScheduleBrowserForm f(v, parent);
    // Can follow the construction because the name is read only when a card is opened, which needs
    // exec() to be running.
    f.partyName_ = name.trimmed();
    f.setWindowTitle((customer ? S("SCADENZARIO DI:  ") : S("SCADENZARIO DI:")) + name);
    f.exec();
}

} // namespace quarvo
