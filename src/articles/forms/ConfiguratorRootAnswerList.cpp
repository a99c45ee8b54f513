/*
 * Maintains the root answers of one family: lists them, adds and deletes them, and opens the path
 * editor on the selected one. The grid is a plain copy of rows_, with grid row r showing rows_[r],
 * and loadList() rebuilds both together after each action. currentCode() turns the selection into
 * an answer code, with 0 for no selection, and the actions build on that.
 */
#include "articles/forms/ConfiguratorRootAnswerList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "articles/forms/ConfiguratorPathEditor.h"
#include "articles/forms/ConfiguratorRootAnswerCard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

DataModule& dm() {
    return *DataModule::instance();
}

} // namespace

ConfiguratorRootAnswerList::ConfiguratorRootAnswerList(int family, const QString& familyDescription,
                                                       QWidget* parent)
    : QDialog(parent), family_(family), familyDescription_(familyDescription) {
    setObjectName(QStringLiteral("TFGmot0"));
    setWindowTitle(QStringLiteral("Manutenzione per famiglia:") + familyDescription);
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("rootAnswersGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grid_);
    auto* bar = new QHBoxLayout;
    QPushButton* add =
        AddBarButton(this, bar, QStringLiteral("insertButton"), QStringLiteral("&Aggiungi (F8)"));
    QPushButton* del =
        AddBarButton(this, bar, QStringLiteral("deleteButton"), QStringLiteral("&Elimina (S+F12) "));
    QPushButton* def =
        AddBarButton(this, bar, QStringLiteral("defineButton"), QStringLiteral("&Definisci (F9)"));
    QPushButton* close = AddBarButton(this, bar, QStringLiteral("closeButton"), QStringLiteral("&Chiudi"));
    bar->addStretch();
    layout->addLayout(bar);
    resize(900, 400);
    connect(add, &QPushButton::clicked, this, [this] { addRootAnswer(); });
    connect(del, &QPushButton::clicked, this, [this] { deleteRootAnswer(); });
    connect(def, &QPushButton::clicked, this, [this] { definePath(); });
    // Closing accepts, as there is nothing left to confirm: each action has already written its
    // own changes.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    loadList();
}

// Rebuilds rows_ and the grid and selects the answer with code `current`. With codes 12, 15 and
// 20, a current of 15 selects row 1, and a code not in the list falls back to row 0. After a
// failed read rows_ stays empty, so the grid shows its headers alone and nothing is selected.
void ConfiguratorRootAnswerList::loadList(int current) {
    grid_->clear();
    rows_.clear();
    try {
        rows_ = RisposteBase(dm(), family_);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Tabelle non accessibili:") + e.message());
    }
    const QStringList columns = records::layoutColumns<TRISPOSTERecord>();
    // clear() has removed the headers too, so the columns are set up again on each load.
    grid_->setColumnCount(static_cast<int>(columns.size()));
    grid_->setHorizontalHeaderLabels(columns);
    grid_->setRowCount(static_cast<int>(rows_.size()));
    int at = rows_.empty() ? -1 : 0;
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const db::Row row = records::rowOf(rows_[static_cast<size_t>(r)]);
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            grid_->setItem(r, c, new QTableWidgetItem(row.text(columns.at(c)).trimmed()));
        if (rows_[static_cast<size_t>(r)].RI_CODI_RISPOSTA == current) at = r;
    }
    if (at >= 0) grid_->selectRow(at);
}

// The range check also protects the rows_ access in definePath(), which indexes by the same grid
// row.
int ConfiguratorRootAnswerList::currentCode() const {
    const int r = grid_->currentRow();
    if (r < 0 || r >= static_cast<int>(rows_.size())) return 0;
    return rows_[static_cast<size_t>(r)].RI_CODI_RISPOSTA;
}

void ConfiguratorRootAnswerList::addRootAnswer() {
    // The root answer, its binding and its path are made together; outside the upkeep's
    // transaction the command keeps them only when the cards are done.
    (void)RunCardTransaction([this] {
        // A failed creation returns false from the command, so nothing is kept, and the list is
        // read again.
        const RootAnswerCreation made = CreateRootAnswer(dm(), family_);
        if (!made.error.isEmpty()) {
            Messages::error(made.error);
            loadList();
            return false;
        }
        ConfiguratorRootAnswerCard card(this);
        // The result is not looked at: the answer already exists, and leaving the card without
        // changes does not undo it.
        card.EditRisp0(made.code, familyDescription_);
        loadList(made.code);
        // The path editor opens even when the answer's description cannot be read, after saying why.
        std::optional<TRISPOSTERecord> answer;
        try {
            // Read again because the card may just have changed the description, which the path
            // editor shows in its title.
            answer = GetRisposta(dm(), made.code);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
        }
        EditPercorso(made.code, answer ? answer->RI_DESCRI_RISP.trimmed() : QString(), this);
        loadList(made.code);
        // True even when both dialogs were left without saving; the new answer is kept with
        // whatever they stored.
        return true;
    });
}

void ConfiguratorRootAnswerList::deleteRootAnswer() {
    const int code = currentCode();
    if (code == 0) return;
    if (!Messages::confirm(QStringLiteral("Conferma cancellazione ?"))) return;
    const QString error = DeleteRisposta(dm(), code);
    if (!error.isEmpty()) Messages::error(QStringLiteral("Errore in cancellazione :") + error);
    // Reloads after a failure as well, so the grid shows what is really stored; the selection
    // returns to the first row.
    loadList();
}

// A code other than 0 proves that r is a valid index, so rows_ is read only in that case. With
// nothing selected the editor still opens, on code 0, where it can be viewed but not changed.
void ConfiguratorRootAnswerList::definePath() {
    const int code = currentCode();
    const int r = grid_->currentRow();
    const QString description =
        code == 0 ? QString() : rows_[static_cast<size_t>(r)].RI_DESCRI_RISP.trimmed();
    EditPercorso(code, description, this);
    loadList(code);
}

// Blocks until the form is closed. The dialog result carries no meaning, so the calling list
// simply reloads afterwards.
void ManutenzioneFamiglia(int family, const QString& familyDescription, QWidget* parent) {
    ConfiguratorRootAnswerList form(family, familyDescription, parent);
    form.exec();
}

} // namespace quarvo
