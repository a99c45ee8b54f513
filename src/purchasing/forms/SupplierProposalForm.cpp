/*
 * Offers the purchase proposals of a quote and makes supplier orders from them, one order for each
 * showing of the form. GenerateForQuote() fills a SupplierProposalRun, then shows the same form
 * again and again, opening each new order in its editor. Within a showing, rows_ is the working
 * copy: the grid writes marks and quantities into it, and the run reads, checks and stores them.
 * Since load() replaces rows_, changes still held there must be handed to the run before a reload
 * that is meant to keep them.
 */
#include "purchasing/forms/SupplierProposalForm.h"

#include "app/data/ArchiveCopy.h"
#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/BusyCursor.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "articles/forms/ArticleSupplierList.h"
#include "orders/forms/OrderEditor.h"
#include "purchasing/forms/SelectionGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace quarvo {

SupplierProposalForm::SupplierProposalForm(SupplierProposalRun& run, QWidget* parent)
    : QDialog(parent), run_(run) {
    setObjectName(S("FGENORF1"));
    setWindowTitle(S("Selezione proposte per Generazione Ordine "));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(S("    SELEZIONE   PROPOSTE   PER   GENERAZIONE   ORDINE "), this);
    heading->setObjectName(S("headingLabel"));
    layout->addWidget(heading);

    auto* buttons = new QHBoxLayout;
    auto* generateButton = new QPushButton(S("&Genera Ordine a Fornitore "), this);
    generateButton->setObjectName(S("generateButton"));
    generateButton->setToolTip(
        S("Genera un nuovo Ordine a Fornitore\ncon le righe selezionate ed elimina la\nPianifica"));
    auto* allButton = new QPushButton(S("Seleziona &Tutte le righe ^"), this);
    allButton->setObjectName(S("allRowsButton"));
    auto* assignButton = new QPushButton(S("&Assegna Fornitori"), this);
    assignButton->setObjectName(S("assignButton"));
    auto* closeButton = new QPushButton(S("&Annulla (ALT-F4)"), this);
    closeButton->setObjectName(S("closeButton"));
    for (QPushButton* b : {generateButton, allButton, assignButton, closeButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    supplierEdit_ = new QLineEdit(this);
    supplierEdit_->setObjectName(S("supplierEdit"));
    supplierEdit_->setReadOnly(true);
    buttons->addWidget(supplierEdit_);
    layout->addLayout(buttons);

    // The titles, the cells listed in fill() and the column constants must keep one common order,
    // as the constants index both.
    grid_ = new SelectionGrid({S("Data Cons"), S("Articolo"), S("Qta"), S("Qta Rich"), S("Selezionata"),
                               S("Descart"), S("Fornitore"), S("Ragione Sociale")},
                              {QtaCol, QtaRichCol, SelectCol}, this);
    grid_->setObjectName(S("proposalsGrid"));
    // Binding once is enough: load() assigns into the same vector, so the grid's reference stays
    // good. The cells are stale, though, until fill() has run.
    grid_->bind(rows_);
    grid_->setSpaceAlone(true);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    changeSupplierAction_ = new QAction(S("&Cambia Fornitore"), grid_);
    changeSupplierAction_->setObjectName(S("changeSupplierAction"));
    grid_->addAction(changeSupplierAction_);
    layout->addWidget(grid_, 1);

    connect(generateButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { generate(); }); });
    connect(allButton, &QPushButton::clicked, this, [this] { grid_->setAll(true); });
    connect(assignButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { assignSuppliers(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(changeSupplierAction_, &QAction::triggered, this,
            [this] { RunGuarded([this] { changeSupplier(); }); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { RunGuarded([this, c] { titleClicked(c); }); });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { showSupplier(); });
    resize(1000, 600);
}

// Each showing starts from the DataOut sort with the preselection made anew. A failed load and a
// dialog closed without generating both give nullopt, so the caller can't tell them apart.
std::optional<SupplierProposalRun::Outcome>
SupplierProposalForm::GeneraOrdiniFornitore(int anticipationDays, const QString& orderType) {
    anticipationDays_ = anticipationDays;
    orderType_ = orderType;
    generated_.reset();
    sort_ = ProposalSortColumn::DataOut;
    descending_ = false;
    if (!LoadSelection([this] { load(true); })) return std::nullopt;
    if (exec() != QDialog::Accepted) return std::nullopt;
    return generated_;
}

void SupplierProposalForm::load(bool preselect) {
    rows_ = run_.Rows(sort_, descending_);
    // Preselection belongs to the opening only. Doing it on later loads would overrule the marks
    // the operator has set meanwhile.
    if (preselect) SupplierProposalRun::PreselectFirstSupplier(rows_);
    fill();
}

void SupplierProposalForm::fill() {
    // A sort without a column of its own gives -1, and no title is highlighted.
    const int sorted = sort_ == ProposalSortColumn::CodArt     ? CodArtCol
                       : sort_ == ProposalSortColumn::Selected ? SelectCol
                       : sort_ == ProposalSortColumn::DataOut  ? DataCol
                                                               : -1;
    grid_->fill(
        [this](int i) {
            const SupplierProposal& r = rows_[static_cast<size_t>(i)];
            return QStringList{r.dataOut.date().toString(S("dd/MM/yyyy")),
                               r.codArt,
                               SelectionGrid::quantityText(r.qta),
                               SelectionGrid::quantityText(r.qtaRich),
                               SelectionGrid::markText(r.selected),
                               r.descArt,
                               r.supplier,
                               r.supplierName};
        },
        sorted);
    // The cursor goes to the mark of the first row, where Space toggles at once; on the quantity
    // column it would not. A caller that wants another cell must set it after fill().
    if (!rows_.empty()) grid_->setCurrentCell(0, SelectCol);
    showSupplier();
}

// Just three titles sort. From the date sort, a click on "Articolo" sorts by article, and a second
// click there does nothing.
void SupplierProposalForm::titleClicked(int column) {
    ProposalSortColumn next;
    if (column == DataCol)
        next = ProposalSortColumn::DataOut;
    else if (column == CodArtCol)
        next = ProposalSortColumn::CodArt;
    else if (column == SelectCol)
        next = ProposalSortColumn::Selected;
    else
        return;
    // Only "Selezionata" sorts again when it already is the sort.
    if (next == sort_ && next != ProposalSortColumn::Selected) return;
    // The held changes are stored first because load() overwrites rows_. If that fails, the sort
    // and the rows stay as they were and nothing the operator entered is lost.
    if (const QString e = run_.ApplyChanges(rows_); !e.isEmpty()) {
        Messages::error(e);
        return;
    }
    descending_ = next == ProposalSortColumn::Selected;
    sort_ = next;
    load(false);
}

// The upper bound matters as well as -1: after load() has put a shorter list into rows_, the grid
// still has its old current row until it is filled again.
void SupplierProposalForm::showSupplier() {
    const int row = grid_->currentRow();
    supplierEdit_->setText(row >= 0 && row < static_cast<int>(rows_.size())
                               ? rows_[static_cast<size_t>(row)].supplier
                               : QString());
}

// The supplier list answers in two ways: its return value says whether a supplier was chosen, and
// goOn tells the two refusals apart. False with goOn still true means this row was left, false
// with goOn cleared means the whole pass was ended. The supplier's article code is not passed on.
SupplierPick SupplierProposalForm::pickSupplier(const SupplierProposal& row) {
    SupplierPick p;
    QString supplierArticle;
    bool goOn = true;
    if (SelectFornitoreArticolo(row.codArt, row.descArt, p.supplier, supplierArticle, p.listPrice, goOn,
                                this))
        p.outcome = SupplierPick::Outcome::Chosen;
    else
        p.outcome = goOn ? SupplierPick::Outcome::Left : SupplierPick::Outcome::Ended;
    return p;
}

void SupplierProposalForm::changeSupplier() {
    const int row = grid_->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    SupplierProposal& r = rows_[static_cast<size_t>(row)];
    const SupplierPick p = pickSupplier(r);
    if (p.outcome != SupplierPick::Outcome::Chosen) return;
    if (const QString e = run_.AssignSupplier(r, p.supplier, p.listPrice); !e.isEmpty()) {
        Messages::error(e);
        return;
    }
    // The texts come from the row after the run has assigned the supplier, not from the pick.
    // Rewriting only these two cells keeps the cursor in place and the row's other changes held.
    grid_->setCellText(row, SupplierCol, r.supplier);
    grid_->setCellText(row, NameCol, r.supplierName);
    showSupplier();
}

void SupplierProposalForm::assignSuppliers() {
    // An error is reported without returning, because the run has had the rows in hand and the
    // grid must be redrawn from them either way. For example, a single row still marked changed
    // means fill() instead of load(), which would discard that change.
    if (const QString e =
            run_.AssignSuppliers(rows_, [this](const SupplierProposal& r) { return pickSupplier(r); });
        !e.isEmpty())
        Messages::error(e);
    // The rows again as stored: the changes held before were applied with the kept assignments,
    // or are still held when they were dropped.
    if (std::none_of(rows_.begin(), rows_.end(), [](const SupplierProposal& r) { return r.changed; }))
        load(false);
    else
        fill();
}

void SupplierProposalForm::focusColumn(const QString& field) {
    // Field names other than these two lead to the mark column.
    grid_->focusColumn(field == S("Fornitore") ? SupplierCol : field == S("Qta") ? QtaCol : SelectCol);
}

void SupplierProposalForm::generate() {
    // Check() must supply a plan whenever it gives no refusal, since the plan is dereferenced
    // below without a test.
    const SupplierProposalRun::Checked checked = run_.Check(rows_, grid_->currentRow());
    if (checked.refusal) {
        Messages::error(checked.refusal->message);
        focusColumn(checked.refusal->field);
        return;
    }
    // Leaving the date dialog ends only this attempt: the proposals stay open with their marks and
    // quantities.
    const std::optional<QDate> date = DateDialog::AskDate(S("Data ordine"), Clock::today());
    if (!date) return;
    SupplierProposalRun::Request request{orderType_, checked.plan->supplier, *date, anticipationDays_, false};
    // The question makes sense only when the plan has a destination; otherwise takeDestination
    // keeps the false it was built with.
    if (!checked.plan->destination.isEmpty())
        request.takeDestination =
            Messages::ask(
                S("Generazione Ordine a Fornitore:\r\nPrendere Destinazione Alternativa da Anagrafica?")) ==
            Messages::Answer::Yes;
    SupplierProposalRun::Outcome outcome = run_.Generate(request);
    if (outcome.refusal) {
        Messages::error(outcome.refusal->message);
        // The reload must come before the focus is set, because fill() moves the cursor to the
        // mark of the first row. After it, focusColumn() only changes the column, so the refused
        // field is shown on that first row.
        load(false);
        focusColumn(outcome.refusal->field);
        return;
    }
    // Stored before accept(), as GeneraOrdiniFornitore() hands it out once the dialog is accepted.
    generated_ = std::move(outcome);
    accept();
}

// The grid outlives rows_, which it refers to, because child widgets are deleted by the base class
// after the members. A current cell change in between would make showSupplier() read a destroyed
// vector.
SupplierProposalForm::~SupplierProposalForm() {
    DisconnectFromChildren(this);
}

// The run is made inside the try but used long after it, hence the pointer. It is declared before
// the form, which keeps a reference to it, and so is destroyed later.
void SupplierProposalForm::GenerateForQuote(DataModule& dm, const QuoteKey& quote, const QString& orderType,
                                            QWidget* parent) {
    std::unique_ptr<SupplierProposalRun> run;
    try {
        // Asked only when the quote already has linked supplier order lines; any answer but Yes
        // ends here, before a run exists.
        if (LinkedSupplierOrderLines(dm, quote) > 0 &&
            Messages::ask(SecondRunQuestion()) != Messages::Answer::Yes)
            return;
        run = std::make_unique<SupplierProposalRun>(dm);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    {
        // The inner block ends the busy cursor before the proposals are shown and wait for the
        // operator.
        BusyCursor busy;
        if (const QString err = run->Fill(quote, orderType); !err.isEmpty()) {
            Messages::error(err);
            return;
        }
    }
    SupplierProposalForm proposals(*run, parent);
    // One order a pass, until the operator leaves the proposals.
    for (;;) {
        const std::optional<SupplierProposalRun::Outcome> made =
            proposals.GeneraOrdiniFornitore(1, orderType);
        // The loop ends here: on nullopt, when the form was closed or couldn't load, and on an
        // outcome that carries no order.
        if (!made || !made->order) break;
        const DocumentEditKey& order = *made->order;
        // A true result keeps the order and goes straight to the next pass. Otherwise the operator
        // is asked, and any answer but Yes keeps the order too.
        if (OrderEditor::EditDocument(order, parent)) continue;
        if (Messages::ask(S(" Eliminare l'ordine appena generato ?")) != Messages::Answer::Yes) continue;
        // When the removal fails, the order still exists, so its proposals must not be reopened
        // and the pass ends after the message.
        if (!ArchiveDocument(dm, ArchiveKind::Orders, order.number, S("N"), order.cliFor, order.tipo,
                             order.date)) {
            Messages::error(S("Errore in eliminazione Ordine !"));
            continue;
        }
        // Reopening waits until the order is gone; done earlier, the same proposals could be
        // ordered twice. If it fails, the message is shown and the loop goes on with the remaining
        // proposals.
        Messages::info(S("Ordine eliminato"));
        // Its proposals can be ordered again.
        if (const QString err = run->Reopen(made->proposals); !err.isEmpty()) Messages::error(err);
    }
}

} // namespace quarvo
