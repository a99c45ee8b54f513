/*
 * Shows open delivery notes in an upper grid, the open lines of the current one in a lower grid,
 * and hands the chosen note back to the caller. Load() keeps both the query and the rows it read;
 * grid row r stands for heads_[r], and showLines() and accept() rely on that match. Moving the
 * cursor reads the lines again, while accepting turns the current row into picked_.
 * SelectDeliveryNote() wraps the whole sequence of building, loading, running and copying out the
 * result.
 */
#include "documents/forms/OpenDeliveryNotePick.h"

#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Describes one column of the upper grid. A column that is not visible is still created and
// filled, so the position in the array equals the column number in the grid.
struct Column {
    const char* caption;
    const char* field;
    bool visible;
    bool date;
};

// The constructor takes the headers and Load() the cells from this array in the same order, so a
// new entry brings its header and its cells with it.
const Column HeadColumns[] = {
    {"N.Doc.", "N_DOCUMENTO", true, false},
    {"D.Doc.", "D_DOCUMENTO", true, true},
    {"Tipo", "TIPO", true, false},
    {"C.Cliente", "C_CLIFOR", true, false},
    {"Saldato", "DOCUMENTATA", true, false},
    {"C.Dest.", "L_DESTINAZIONE", true, false},
    {"Destinazione", "DEST_DESCRI", true, false},
    {"TD", "TIPODOCRIF", true, false},
    {"Rif.Riga Fatt.", "RIFNUMRIGA", false, false},
    {"N.Doc.Rif.", "IDDOCUMENTO", true, false},
    {"D.Doc.Rif.", "DATA", true, true},
    {"R.Doc.Rif.", "NUMITEM", false, false},
    {"C.CIG", "CODICECIG", true, false},
    {"C.CUP", "CODICECUP", true, false},
    {"Cod.Comm.Conv.", "CODICECOMMCONV", false, false},
};

// A field that is absent from the row or null gives an empty cell before any conversion is tried.
QString cellText(const db::Row& row, const Column& c) {
    const QString field = S(c.field);
    if (!row.has(field) || row.isNull(field)) return QString();
    return c.date ? row.date(field).toString(S("dd/MM/yyyy")) : row.text(field).trimmed();
}

} // namespace

OpenDeliveryNotePick::OpenDeliveryNotePick(DataModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(S("FSELBOL"));
    auto* v = new QVBoxLayout(this);
    band_ = new QLabel(this);
    band_->setObjectName(S("lblBand"));
    v->addWidget(band_);
    heads_grid_ = new QTableWidget(this);
    heads_grid_->setObjectName(S("DbGrid1"));
    heads_grid_->setColumnCount(static_cast<int>(std::size(HeadColumns)));
    int c = 0;
    for (const Column& col : HeadColumns) {
        heads_grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(S(col.caption)));
        heads_grid_->setColumnHidden(c, !col.visible);
        ++c;
    }
    heads_grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    heads_grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    heads_grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(heads_grid_, 2);
    lines_grid_ = new QTableWidget(this);
    lines_grid_->setObjectName(S("DBGrid2"));
    lines_grid_->setColumnCount(3);
    lines_grid_->setHorizontalHeaderLabels({S("Cod.Art"), S("Descrizione"), S("Qta.")});
    lines_grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines_grid_->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(lines_grid_, 1);
    // The signal carries four numbers and the lambda takes just the first, the new row.
    connect(heads_grid_, &QTableWidget::currentCellChanged, this, [this](int row) { showLines(row); });
    connect(heads_grid_, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    select_ = new QPushButton(S("&Selezione e saldo"), this);
    select_->setObjectName(S("BBsel"));
    // Enter picks the note under the cursor.
    select_->setDefault(true);
    connect(select_, &QPushButton::clicked, this, &OpenDeliveryNotePick::accept);
    bar->addWidget(select_);
    auto* cancel = AddBarButton(this, bar, S("BBcancel"), S("&Annulla (ALT-F4)"));
    connect(cancel, &QPushButton::clicked, this, &OpenDeliveryNotePick::reject);
    v->addLayout(bar);
    resize(1000, 600);
}

// Returns true for an empty list as well; false means only that the read failed.
bool OpenDeliveryNotePick::Load(const OpenNotesQuery& query, const QString& partyName, const QString& what) {
    query_ = query;
    band_->setText(S("Selezione ") + what + S(" di:") + partyName);
    setWindowTitle(QString());
    // The rows go before the grid is emptied. Removing grid rows can move the current cell and so
    // call showLines(), which then finds no note in range and reads nothing. It also means that a
    // failed read leaves nothing to pick.
    heads_.clear();
    heads_grid_->setRowCount(0);
    lines_grid_->setRowCount(0);
    try {
        heads_ = ListOpenDeliveryNotes(dm_, query_);
    } catch (const db::DbError& e) {
        Messages::error(S("ERRORE APERTURA:") + e.message());
        return false;
    }
    heads_grid_->setRowCount(static_cast<int>(heads_.size()));
    int r = 0;
    for (const db::Row& row : heads_) {
        int c = 0;
        for (const Column& col : HeadColumns)
            heads_grid_->setItem(r, c++, new QTableWidgetItem(cellText(row, col)));
        ++r;
    }
    // Moving to the first cell fires currentCellChanged, which shows that note's lines without a
    // separate call.
    if (r > 0) heads_grid_->setCurrentCell(0, 0);
    return true;
}

// The lower grid is emptied first, so a row out of range or a failed read leaves it blank and not
// with the lines of another note.
void OpenDeliveryNotePick::showLines(int row) {
    lines_grid_->setRowCount(0);
    if (row < 0 || row >= static_cast<int>(heads_.size())) return;
    std::vector<db::Row> lines;
    try {
        lines = ListOpenNoteLines(dm_, query_, heads_.at(static_cast<size_t>(row)));
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    lines_grid_->setRowCount(static_cast<int>(lines.size()));
    int r = 0;
    for (const db::Row& l : lines) {
        lines_grid_->setItem(r, 0, new QTableWidgetItem(l.text(S("CODART")).trimmed()));
        lines_grid_->setItem(r, 1, new QTableWidgetItem(l.text(S("DESCART")).trimmed()));
        lines_grid_->setItem(r, 2, new QTableWidgetItem(l.decimal(S("QTA")).normalized().toString()));
        ++r;
    }
}

void OpenDeliveryNotePick::accept() {
    const int row = heads_grid_->currentRow();
    // An empty list picks nothing; the dialog stays.
    if (row < 0 || row >= static_cast<int>(heads_.size())) return;
    // Must be set before the dialog closes, because SelectDeliveryNote() reads it as soon as
    // exec() returns.
    picked_ = PickedNoteOf(heads_.at(static_cast<size_t>(row)));
    QDialog::accept();
}

bool OpenDeliveryNotePick::SelectDeliveryNote(DataModule& dm, const OpenNotesQuery& query,
                                              const QString& partyName, const QString& what,
                                              PickedNote& picked, QWidget* parent) {
    OpenDeliveryNotePick dialog(dm, parent);
    // After a failed read the dialog still runs with an empty list; accept() does nothing there,
    // so it can only be cancelled.
    dialog.Load(query, partyName, what);
    if (dialog.exec() == QDialog::Accepted) {
        picked = dialog.picked();
        return true;
    }
    // The caller's note is overwritten on this path too, so nothing it held before the call
    // survives a cancel.
    picked = PickedNote{};
    picked.date = Clock::today();
    return false;
}

// This runs while the members still exist. Qt deletes the child widgets later, in the base
// destructor, when a signal reaching showLines() would find heads_ already destroyed.
OpenDeliveryNotePick::~OpenDeliveryNotePick() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
