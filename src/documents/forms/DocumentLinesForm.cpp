/*
 * Shows the detail lines of one document in a grid, with read-only fields above it that follow the
 * current row, and lets a supervisor delete one line or all of them. ShowLines builds the form,
 * reads the lines through lines_ and runs it modally. The grid's row signal and LoadLines both end
 * in showCurrent, which refills the fields. After its confirmation a deletion passes PROGRESSIVO
 * values to lines_ and then reads the list again, whether or not an error came back.
 */
#include "documents/forms/DocumentLinesForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/forms/DocumentEditorParts.h"
#include "partners/PartnerLookups.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Field names in the order the grid shows them; the constructor makes one column for each.
// showCurrent and the deletions read their fields from the row by name, so reordering this list
// changes only the display.
const char* const Columns[] = {"TIPO",        "C_CLIFOR",     "DOCUMENTATA",  "D_DOCUMENTO", "N_DOCUMENTO",
                               "PROGRESSIVO", "CODART",       "DESCART",      "UNMISURA",    "QTA",
                               "LIST_NETTO",  "SCONTO_P1",    "SCONTO_P2",    "SCONTO_P3",   "IMPORTO",
                               "IVA",         "DA_DOCUMENTO", "NU_DOCUMENTO", "TIPORD",      "NUMORD",
                               "DATAORD",     "RIGORD",       "CAUSALE",      "MOVITRANS",   "TRANSNUM"};

} // namespace

// Only builds the widgets: LoadLines has to run before there is anything to show. lines_ is bound
// here to one head table and one key, so a form serves a single document for its whole life.
DocumentLinesForm::DocumentLinesForm(DataModule& dm, const QString& kind, HeadTable head,
                                     const MaintenanceKey& key, bool supervisor, QWidget* parent)
    : QDialog(parent), dm_(dm), kind_(kind), key_(key), supervisor_(supervisor), lines_(dm, head, key) {
    setObjectName(S("TFMDOCDETTAGLIM"));
    setWindowTitle(LinesMaintenance::Caption(head, supervisor));
    resize(1100, 600);
    auto* v = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    // Puts a caption in row 0 and its read-only edit in row 1 of the same column. Both are
    // returned because the Documentata pair has to be hidden together; the other callers keep only
    // the edit.
    const auto field = [&](int column, const char* caption, const char* name) {
        auto* label = new QLabel(S(caption), this);
        auto* edit = NewDisplayEdit(this, S(name));
        top->addWidget(label, 0, column);
        top->addWidget(edit, 1, column);
        return std::pair{label, edit};
    };
    tipo_ = field(0, "Tipo Documento", "tipoEdit").second;
    party_ = field(1, "Cliente/Fornitore", "partyEdit").second;
    const auto [documentataLabel, documentataEdit] = field(2, "Documentata", "documentataEdit");
    documentata_ = documentataEdit;
    // Shown only when the key carries a documentata value.
    documentataLabel->setVisible(!key.documentata.trimmed().isEmpty());
    documentata_->setVisible(!key.documentata.trimmed().isEmpty());
    date_ = field(3, "Data Doc.", "dateEdit").second;
    number_ = field(4, "Num.Doc.", "numberEdit").second;
    partyName_ = NewDisplayEdit(this, S("Edit1"));
    top->addWidget(partyName_, 1, 5);
    top->setColumnStretch(5, 3);
    v->addLayout(top);

    grid_ = new DataGrid(this);
    grid_->setObjectName(S("DBGrid1"));
    GridColumns cols;
    for (const char* c : Columns)
        cols.push_back({S(c), QString(), 80});
    grid_->setColumns(cols);
    v->addWidget(grid_, 1);

    auto* bar = new QHBoxLayout;
    auto* deleteOne = AddBarButton(this, bar, S("deleteLineButton"), S("&Elimina Selezionato"));
    auto* deleteAll = AddBarButton(this, bar, S("deleteAllButton"), S("&Elimina Tutti "));
    // Hiding the buttons is only the visible half of the rule: DeleteSelected and DeleteAll are
    // public and test supervisor_ again themselves.
    deleteOne->setVisible(supervisor);
    deleteAll->setVisible(supervisor);
    bar->addStretch();
    auto* close = AddBarButton(this, bar, S("BBClose"), S("&Chiudi"));
    v->addLayout(bar);

    connect(deleteOne, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteSelected(); }); });
    connect(deleteAll, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteAll(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &DataGrid::currentRowChanged, this, [this](int row) { showCurrent(row); });
}

// Starts on the first row and moves only if a row with the wanted PROGRESSIVO is found. The
// default of -1 skips the search altogether.
void DocumentLinesForm::LoadLines(qint64 progressivo) {
    grid_->setRows(lines_.LoadLines());
    grid_->first();
    if (progressivo >= 0) {
        for (int i = 0; i < grid_->model()->rowCount(); ++i)
            if (grid_->model()->row(i).integer(S("PROGRESSIVO")) == progressivo) {
                grid_->setCurrentRow(i);
                break;
            }
    }
    // Called directly as well as through the signal, so the fields are refilled even if the
    // current row number did not change, for instance row 0 before and after a reload.
    showCurrent(grid_->currentRow());
}

// Accepts any row number: with the grid closed or the row out of range, r stays null and the row's
// fields are emptied.
void DocumentLinesForm::showCurrent(int row) {
    const bool any = grid_->isOpen() && row >= 0 && row < grid_->model()->rowCount();
    const db::Row* r = any ? &grid_->model()->row(row) : nullptr;
    tipo_->setText(r ? r->text(S("TIPO")).trimmed() : QString());
    party_->setText(r ? r->text(S("C_CLIFOR")).trimmed() : QString());
    documentata_->setText(r ? r->text(S("DOCUMENTATA")).trimmed() : QString());
    date_->setText(r ? DateText(r->date(S("D_DOCUMENTO"))) : QString());
    number_->setText(r ? r->text(S("N_DOCUMENTO")).trimmed() : QString());
    // Without a row the party comes from the document key, so the name can still be looked up for
    // a document that has no lines left. Kind F looks among the suppliers, any other kind among
    // the customers.
    QString code = r ? r->text(S("C_CLIFOR")).trimmed() : key_.cliFor.trimmed();
    const auto name = kind_ == QLatin1String("F") ? suppliers::GetRagioneSociale(dm_, code)
                                                  : customers::GetRagioneSociale(dm_, code);
    partyName_->setText(name && !code.isEmpty() ? name->trimmed() : S("- ????? -"));
}

void DocumentLinesForm::DeleteSelected() {
    if (!supervisor_) return;
    const db::Row* current = grid_->isOpen() ? grid_->currentRecord() : nullptr;
    if (!current) return;
    if (!Messages::confirm(S("________________ A T T E N Z I O N E ________________________\r\n"
                             " Attualmente  il  sistema  NON aggiorna Movimenti/Giacenze  e\r\n"
                             " documenti correlati.\r\n"
                             "_____________________________________________________________\r\n"
                             " Confermare la Cancellazione della Riga di dettaglio ? "),
                           QString(), false))
        return;
    // Read before LoadLines replaces the rows that current points into.
    const qint64 progressivo = current->integer(S("PROGRESSIVO"));
    // The list stands afterwards on the line before the deleted one.
    const int row = grid_->currentRow();
    // With row 3 selected, this is the PROGRESSIVO of row 2. With row 0 selected there is no line
    // before it, so -1 makes LoadLines stay on the new first row.
    const qint64 before = row > 0 ? grid_->model()->row(row - 1).integer(S("PROGRESSIVO")) : -1;
    // An error does not end the method: the reload that follows shows what the table really holds.
    if (const QString err = lines_.DeleteLine(progressivo); !err.isEmpty()) Messages::error(err);
    LoadLines(before);
}

void DocumentLinesForm::DeleteAll() {
    if (!supervisor_ || !grid_->isOpen() || grid_->model()->rowCount() == 0) return;
    if (!Messages::confirm(S("_____________________ A T T E N Z I O N E _______________\r\n"
                             "TUTTI  I  DETTAGLI  DEL  DOCUMENTO  VERRANNO  CANCELLATI.\r\n"
                             "CONFERMARE  LA CANCELLAZIONE ? "),
                           QString(), false))
        return;
    // Collects exactly the lines loaded in the grid, so what is passed on for deletion is what the
    // operator had on screen when confirming.
    std::vector<qint64> all;
    for (int i = 0; i < grid_->model()->rowCount(); ++i)
        all.push_back(grid_->model()->row(i).integer(S("PROGRESSIVO")));
    if (const QString err = lines_.DeleteLines(all); !err.isEmpty()) Messages::error(err);
    LoadLines();
}

// The form lives on the stack and exec blocks until it is closed, so dm and parent need to outlive
// only this call. If the first read fails, the message is shown and the form never opens.
void DocumentLinesForm::ShowLines(DataModule& dm, const QString& kind, HeadTable head,
                                  const MaintenanceKey& key, bool supervisor, QWidget* parent) {
    DocumentLinesForm form(dm, kind, head, key, supervisor, parent);
    try {
        form.LoadLines();
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio non disponibile:") + e.message());
        return;
    }
    form.exec();
}

// The child widgets are deleted by the QWidget base destructor, when this class's members are
// already gone. A signal sent at that point would run a lambda on a partly destroyed form, so the
// connections are cut first.
DocumentLinesForm::~DocumentLinesForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
