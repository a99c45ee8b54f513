/*
 * Shows the planning groups modally and turns the chosen one into a generated order.
 * ShowPianificazioneOrdini() clears what an earlier showing left, loads the list and runs the
 * dialog; generate() then takes the current group through the row selection to the generation. A
 * success stores the result and closes the form, while a refusal or a cancelled selection leaves
 * it open. The same load() serves the opening, a change of sort and the reread after a failed
 * generation.
 */
#include "purchasing/forms/StockOutPlanningForm.h"

#include "app/data/DataModule.h"
#include "app/data/LookupSupport.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "purchasing/PlanningPrint.h"
#include "purchasing/forms/PlannedRowsSelectionForm.h"
#include "purchasing/forms/PlanningStatusPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

StockOutPlanningForm::StockOutPlanningForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFGenOrd"));
    setWindowTitle(S("Pianificazione ordini a fornitore"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    status_ = new PlanningStatusPanel(this);
    top->addWidget(status_, 1);
    auto* closeButton = new QPushButton(S("&Chiudi"), this);
    closeButton->setObjectName(S("closeButton"));
    closeButton->setAutoDefault(false);
    top->addWidget(closeButton);
    layout->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    grid_ = new DataGrid(this);
    grid_->setObjectName(S("planningGrid"));
    // TIPODESC has neither title nor width: its text is shown by the label under the grid, which
    // currentChanged() fills.
    grid_->setColumns({{S("DATA"), S("Data"), 90, ColFormat::Date},
                       {S("TIPORD"), S("Tipo ord."), 70},
                       {S("CODFOR"), S("Fornitore"), 110},
                       {S("RAGIONESOCIALE"), S("Ragione sociale"), 320},
                       {S("TIPODESC"), QString(), 0}});
    // A title click sorts on the server (the list is read again), not in the grid.
    grid_->setHeaderSorting(false);
    // The search box goes over the supplier code.
    grid_->setIncrementalSearch(true, true);
    // Columns count from 0, so 2 is CODFOR.
    grid_->setFocusedColumn(2);
    left->addWidget(grid_, 1);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(S("Tipo ordine "), this));
    typeLabel_ = new QLabel(this);
    typeLabel_->setObjectName(S("typeLabel"));
    typeRow->addWidget(typeLabel_, 1);
    left->addLayout(typeRow);
    body->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    generateButton_ = new QPushButton(S("&Genera  Ordine\n  a Fornitore"), this);
    generateButton_->setObjectName(S("generateButton"));
    printAssignedButton_ = new QPushButton(S("&Stampa Pianifica\nOrdini Assegnati"), this);
    printAssignedButton_->setObjectName(S("printAssignedButton"));
    printUnassignedButton_ = new QPushButton(S("Stampa Pianifica\nOrdini &NON Asseg."), this);
    printUnassignedButton_->setObjectName(S("printUnassignedButton"));
    for (QPushButton* b : {generateButton_, printAssignedButton_, printUnassignedButton_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // An exception must not leave a slot and pass through Qt's event loop, so the actions that can
    // throw run inside RunGuarded.
    connect(generateButton_, &QPushButton::clicked, this, [this] { RunGuarded([this] { generate(); }); });
    connect(printAssignedButton_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { print(true); }); });
    connect(printUnassignedButton_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { print(false); }); });
    connect(grid_, &DataGrid::currentRowChanged, this, [this](int) { currentChanged(); });
    connect(grid_, &DataGrid::headerClicked, this, [this](int column) {
        RunGuarded([this, column] {
            // The clicked position is used as an index into PlanningColumns(), so that list and
            // the grid's columns must keep the same order. A position outside the list is ignored.
            if (column < 0 || column >= PlanningColumns().size()) return;
            sort_.clicked(PlanningColumns().at(column));
            load();
        });
    });
    resize(900, 600);
}

// The form can be shown more than once, so the sort and the result start afresh. When the list
// can't be read the dialog isn't opened at all, and the caller gets nullopt just as it does after
// a plain close.
std::optional<GeneratedOrder> StockOutPlanningForm::ShowPianificazioneOrdini(bool firstCall) {
    sort_ = {};
    generated_.reset();
    if (firstCall)
        status_->refresh();
    else
        status_->clearStatus();
    bool loaded = false;
    RunGuarded([this, &loaded] { loaded = load(); });
    if (!loaded) return std::nullopt;
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    return generated_;
}

// A failed read returns before the buttons and the label are touched, so they keep their earlier
// state. An empty list is no failure: it returns true with the three action buttons disabled.
bool StockOutPlanningForm::load() {
    try {
        grid_->setRows(PlanningGroupRows(DM1(), sort_));
    } catch (const std::exception& e) {
        Messages::error(S(" Archivio Fornitori non diponibile:") + lookup::errorText(e));
        return false;
    }
    const bool any = grid_->model()->rowCountLoaded() > 0;
    generateButton_->setEnabled(any);
    printAssignedButton_->setEnabled(any);
    printUnassignedButton_->setEnabled(any);
    // Called directly so that the label is right even if the new rows bring no change of the
    // current row number.
    currentChanged();
    return true;
}

void StockOutPlanningForm::currentChanged() {
    const int row = grid_->currentRow();
    typeLabel_->setText(row >= 0 ? grid_->model()->row(row).text(S("TIPODESC")).trimmed() : QString());
}

// The order of steps matters: Begin() must succeed before the rows are offered, and once it has,
// leaving the selection must go through Cancel(). `generation` is declared before the dialog that
// refers to it, so it is destroyed after it.
void StockOutPlanningForm::generate() {
    const int row = grid_->currentRow();
    if (row < 0) {
        Messages::error(S("Selezionare una riga della pianificazione."));
        grid_->setFocus();
        return;
    }
    PlanningGeneration generation(DM1(), PlanningGroupOf(grid_->model()->row(row)));
    if (const auto refusal = generation.Begin()) {
        Messages::error(refusal->message);
        grid_->setFocus();
        return;
    }
    PlannedRowsSelectionForm selection(generation, this);
    if (!selection.SelezionaProposte()) {
        generation.Cancel();
        return;
    }
    const PlanningGeneration::Outcome outcome = generation.Generate();
    // Done before the outcome is examined, so the status panel is read again after a refusal as
    // well as after a success.
    status_->refresh();
    if (outcome.refusal) {
        Messages::error(outcome.refusal->message);
        // The list is read again because the groups on screen date from before the attempt. The
        // form stays open and generated_ stays empty, so closing it now still reports nothing
        // generated.
        load();
        return;
    }
    // ShowPianificazioneOrdini() returns this value without looking at the result of exec(), so it
    // may be set only when the generation went through.
    generated_ = outcome.order;
    accept();
}

// Catches its own exceptions so that a failed print has its own message; the list and the dialog
// stay as they are.
void StockOutPlanningForm::print(bool assigned) {
    try {
        StampaPianifica(DM1(), assigned);
    } catch (const std::exception& e) {
        Messages::error(S("open error:") + lookup::errorText(e));
    }
}

// The child widgets are deleted by the base class, after this class's own members are gone. A
// signal arriving from them then would run one of the lambdas above on a half destroyed form.
StockOutPlanningForm::~StockOutPlanningForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
