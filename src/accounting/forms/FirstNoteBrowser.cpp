/*
 * Shows the movements of the bank or cash first note in a grid, limited by a filter to all of
 * them, one sub-account or one party. The filter is turned into a configuration with the query,
 * columns and callbacks that the list base class works with; the callbacks cast the list back to
 * this class to reach the filter again. Moving through the rows or reloading them refreshes the
 * foot. The totals and both prints work from the filter and a date range, not from the rows on
 * screen.
 */
#include "accounting/forms/FirstNoteBrowser.h"

#include "accounting/CommissionsToPayReport.h"
#include "accounting/forms/AccountingTextPrints.h"
#include "accounting/forms/FirstNoteEntryForm.h"
#include "accounting/forms/FirstNoteTotalsForm.h"
#include "accounting/forms/PartyRowFoot.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "partners/PartnerLookups.h"

#include <QPushButton>

namespace quarvo {

namespace {

// Looks at the whole table, not just the filtered rows.
int maxProgressivo(const FirstNoteFilter& f) {
    const auto row = DM1().ReadOne(S("select max(N_PROGRESSIVO) as N from ") + f.table());
    return row ? int(row->integer(S("N"))) : 0;
}

// The filter reference is used only while the configuration is built. The callbacks capture
// nothing and ask the browser for its own copy, so they stay valid after the argument is gone.
RecordListConfig firstNoteConfig(const FirstNoteFilter& f) {
    RecordListConfig c;
    c.objectName = S("TFFPNOT");
    c.caption = S("Prima nota ") + f.accountWord();
    c.table = f.table();
    // The replacement below depends on the exact opening of this query: if that text changes,
    // nothing is replaced and the SUM_PASSIVO column that showParty() reads is missing. The window
    // sum repeats the total on each row, so passive amounts of 10, 20 and 5 give 35 on all three.
    c.sql = FirstNoteListSql(f);
    // The footer's sum of the passive amounts comes with the rows.
    c.sql.sql.replace(S("select * from (select N.*"),
                      S("select Q.*, sum(Q.IMPORTO_PASSIVO) over () as SUM_PASSIVO "
                        "from (select N.*"));
    c.columns = {{S("C_SOTTOCONTO"), S("Sottoconto"), 80},
                 {S("DESCRIZIONE1"), S("Descrizione"), 220},
                 {S("DATA_DOCUMENTO"), S("Data Doc."), 80, ColFormat::Date},
                 {S("N_DOCUMENTO"), S("Num.Doc."), 80},
                 {S("DATA_MOVIMENTO"), S("D.Movim."), 80, ColFormat::Date},
                 {S("T_DOCUMENTO"), S("Tot.Doc."), 90, ColFormat::Auto, 2},
                 {S("IMPORTO_PASSIVO"), S("Imp.Pass"), 90, ColFormat::Auto, 2},
                 {S("IMPORTO_ATTIVO"), S("Imp.Attivo"), 90, ColFormat::Auto, 2},
                 {S("CONTO"), S("CONTO"), 60, ColFormat::Auto, -1, true, false},
                 {S("C_PAGAMENTO"), S("Codice Pag."), 70},
                 {S("TIPOPAGAM"), S("Tipo P."), 50}};
    c.keyColumns = {S("N_PROGRESSIVO")};
    c.defaultSortColumn = S("DATA_MOVIMENTO");
    c.movesKeptSortedColumn = false;
    c.gridButton = true;
    c.texts.close = S("Esci (ALT-F4)");
    c.texts.insert = S("&Nuovo");
    c.texts.modify = S("&Modifica");
    c.texts.remove = S("&Cancella");
    c.texts.openFailed = S("Archivio non disponibile:");
    c.texts.deleteFailed = S("Errore in cancellazione record:");
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        const FirstNoteFilter& f = static_cast<FirstNoteBrowser&>(list).filter();
        FirstNoteEntryForm form(&list);
        int row = 0;
        // The filter has a single code. With kind S it is a sub-account and the party stays empty;
        // otherwise it is passed as the party.
        const QString party = f.kind == S("S") ? QString() : f.code;
        if (!form.InsertMovimento(party, f.kind == S("S") ? f.code : QString(), f.kind, f.accountWord(),
                                  row) ||
            form.result() != QDialog::Accepted)
            return std::nullopt;
        // InsertMovimento returns true even when the card is cancelled, hence the test of result()
        // above, and it gives back 0 as the row of a new movement. The key is therefore read as
        // the highest number in the table, which relies on new movements being numbered upwards.
        return db::Params{maxProgressivo(f)};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& r) {
        const FirstNoteFilter& f = static_cast<FirstNoteBrowser&>(list).filter();
        FirstNoteEntryForm form(&list);
        int row = int(r.integer(S("N_PROGRESSIVO")));
        const QString party = f.kind == S("S") ? QString() : f.code;
        // The card reads the movement again by its number, so it does not depend on the values
        // held in the grid. The result is true only when the card was confirmed.
        return form.EditMovimento(party, f.kind == S("S") ? f.code : QString(), f.kind, f.accountWord(), row);
    };
    c.deleteRow = [](RecordListForm& list, const db::Row& r) {
        const FirstNoteFilter& f = static_cast<FirstNoteBrowser&>(list).filter();
        // The table name comes from the filter and is part of the statement; the number is bound
        // as a parameter.
        return RowDeletion::fromError(
            DM1().ExecSql(S("DoDelete"), S("delete from ") + f.table() + S(" where N_PROGRESSIVO = ?"),
                          {r.integer(S("N_PROGRESSIVO"))}));
    };
    // ShowPrimaNotaCliFor() finds the two print buttons by these names to disable them. A name
    // changed only here would leave that button enabled without any message.
    c.actions.push_back({S("printButton"), S("St&Ampa"), {}, [](RecordListForm& list) {
                             static_cast<FirstNoteBrowser&>(list).print();
                         }});
    c.actions.push_back({S("printTextButton"), S("Stampa in &Testo"), {}, [](RecordListForm& list) {
                             static_cast<FirstNoteBrowser&>(list).printText();
                         }});
    return c;
}

QString creditLine() {
    const ProgramSettings& s = Settings();
    return s.ReportCreditText.trimmed() + S(" Vers.") + s.VersionNumber.trimmed();
}

} // namespace

// The base class is built before filter_, so the configuration has to come from the constructor
// argument and not from the member.
FirstNoteBrowser::FirstNoteBrowser(const FirstNoteFilter& filter, QWidget* parent)
    : RecordListForm(firstNoteConfig(filter), nullptr, parent), filter_(filter) {
    selectButton()->setVisible(false);
    // "&Totali": the general totals, or those of a range asked first.
    buttonBar()->insertWidget(buttonBar()->count() - 1,
                              TotalsButton(this, "&Totali", [this](bool general) { totals(general); }));
    foot_ = PartyRowFoot::build(footPanel(), true, false);
    // The foot follows the current row, and a reload can bring other values and another sum, so
    // both events refresh it.
    connect(grid(), &DataGrid::currentRowChanged, this, [this](int) { RunGuarded([this] { showParty(); }); });
    connect(this, &RecordListForm::listLoaded, this, [this] { RunGuarded([this] { showParty(); }); });
    resize(1000, 560);
}

void FirstNoteBrowser::showParty() {
    // There is no current record in an empty list; the sum then shows 0.00. Otherwise any row will
    // do, since each carries the same sum.
    const db::Row* r = currentRecord();
    foot_.showRow(r, "DE_PAGAMENTO");
    foot_.sumPassivo->setText(r ? CommissionAmountText(r->decimal(S("SUM_PASSIVO"))) : S("0.00"));
}

void FirstNoteBrowser::totals(bool general) {
    // The general totals use a range wide enough to need no question. A chosen range starts from
    // the current year: in 2024 the dialog proposes 1 January to 31 December 2024, and cancelling
    // it opens nothing.
    QDate from = BlankDate(), to(4999, 12, 31);
    QString title = S("TOTALI GENERALI PRIMA NOTA");
    if (!general) {
        const int year = Clock::today().year();
        const auto range = DateDialog::AskDateRange(S("Totali PRIMA NOTA"), S("Intervallo data valuta"),
                                                    QDate(year, 1, 1), QDate(year, 12, 31));
        if (!range) return;
        from = range->from;
        to = range->to;
        title = S("TOTALI PRIMA NOTA");
    }
    FirstNoteTotalsForm form(this);
    form.ShowTotals(BuildTotalsSql(filter_), title, from, to);
}

// The grid may have rows while the chosen dates have none, so emptiness is tested twice: on the
// list before asking, and on the report data afterwards.
void FirstNoteBrowser::print() {
    if (!hasRows()) return;
    const int year = Clock::today().year();
    const auto range = DateDialog::AskDateRange(S("Stampa P.Nota ") + filter_.accountWord(), S("DATA VALUTA"),
                                                QDate(year, 1, 1), QDate(year, 12, 31));
    if (!range) return;
    FirstNoteReportData data = BuildFirstNoteReport(DM1(), filter_, range->from, range->to);
    if (data.empty()) {
        Messages::warning(S("Movimenti inesistenti per la selezione richiesta !"));
        return;
    }
    // The data is moved into the report here, so it must not be used after this call.
    report::PreviewReport(
        FirstNoteReport(std::move(data), Clock::today(), Settings().VersionText, creditLine()).build());
}

void FirstNoteBrowser::printText() {
    if (!hasRows()) return;
    const int year = Clock::today().year();
    const auto range = DateDialog::AskDateRange(S("Stampa P.Nota ") + filter_.accountWord(), S("DATA VALUTA"),
                                                QDate(year, 1, 1), QDate(year, 12, 31));
    if (!range) return;
    // The text print knows only the account and a sub-account; for other kinds of filter the
    // sub-account is empty.
    const QString sottoconto = filter_.kind == S("S") ? filter_.code : QString();
    QString error;
    RunGuarded([&] {
        const auto& print = TextPrints().firstNotes;
        // A print function that is not registered ends as an ordinary error text and is shown
        // below like the others.
        error = print ? print(DM1(), filter_.bank, sottoconto, range->from, range->to) : TextPrintMissing();
    });
    // The opening words of the text tell an empty selection, shown as a warning, from a real
    // failure. The print function has to keep this wording.
    if (error.startsWith(S("Movimenti inesistenti")))
        Messages::warning(error);
    else if (!error.isEmpty())
        Messages::error(error);
}

// Empty kind and code stand for the whole note.
void FirstNoteBrowser::ShowPrimaNota(bool bank, QWidget* parent) {
    FirstNoteBrowser b({bank, {}, {}}, parent);
    b.setWindowTitle(bank ? S("Prima nota BANCA") : S("Prima nota CASSA"));
    b.exec();
}

void FirstNoteBrowser::ShowPrimaNotaSottoconto(bool bank, const QString& sottoconto, QWidget* parent) {
    FirstNoteBrowser b({bank, S("S"), sottoconto.trimmed()}, parent);
    // A sub-account that is not found leaves only the fixed part of the title; the list opens all
    // the same.
    const QString d =
        GetDSottoconto(DM1(), bank ? ContoBanca() : ContoCassa(), sottoconto.trimmed()).value_or(QString());
    b.setWindowTitle((bank ? S("Prima nota BANCA: ") : S("Prima nota CASSA: ")) + d.trimmed());
    b.exec();
}

void FirstNoteBrowser::ShowPrimaNotaCliFor(bool bank, const QString& kind, const QString& code,
                                           QWidget* parent) {
    const bool customer = kind.trimmed() == S("C");
    // The kind is reduced to C or F before it reaches the filter, so the rest of the browser meets
    // no other party kind from here.
    FirstNoteBrowser b({bank, customer ? S("C") : S("F"), code.trimmed()}, parent);
    QString c = code.trimmed();
    const QString name =
        (customer ? customers::GetRagioneSociale(DM1(), c) : suppliers::GetRagioneSociale(DM1(), c))
            .value_or(QString());
    b.setWindowTitle((bank ? S("Prima nota BANCA: ") : S("Prima nota CASSA: ")) + name.trimmed());
    // A party's note is not printed from here.
    for (const char* name : {"printButton", "printTextButton"})
        if (auto* p = b.findChild<QPushButton*>(S(name))) p->setEnabled(false);
    b.exec();
}

} // namespace quarvo
