/*
 * Read-only dialog listing the requests of one order, with a way down into the requests behind a
 * row. ShowRequests() fills the heading and grid through load() and then runs modally.
 * Double-clicking the "Dettagli" cell of a row that has details opens another dialog of the same
 * class on that row's order, so the levels nest as deep as the data goes. Grid row r shows
 * rows_[r], and openDetails() relies on that match.
 */
#include "production/forms/RequestDetailsForm.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "production/LineSchedule.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The values are grid column indexes, so their order must match the heading labels set in the
// constructor. ColumnCount stays last: with nine columns before it, it equals 9.
enum Column { Tipo, Num, Linea, Prio, CodArt, Qta, DataRich, Dettagli, Copertura, ColumnCount };

} // namespace

RequestDetailsForm::RequestDetailsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TfrmFSDettPerOrd"));
    setWindowTitle(S("Dettagli richieste per ordine"));
    resize(900, 420);
    auto* v = new QVBoxLayout(this);
    headerLabel_ = new QLabel(this);
    headerLabel_->setObjectName(S("headerLabel"));
    v->addWidget(headerLabel_);
    grid_ = new QTableWidget(0, ColumnCount, this);
    grid_->setObjectName(S("detailsGrid"));
    grid_->setHorizontalHeaderLabels({S("Tipo"), S("Num."), S("Linea"), S("Prio."), S("Cod.Art"),
                                      S("Qta.Rich."), S("Data rich."), S("Dettagli"), S("Copertura")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setStretchLastSection(true);
    QFont mono(S("DejaVu Sans Mono"));
    grid_->setFont(mono);
    v->addWidget(grid_, 1);
    auto* close = new QPushButton(S("Chiudi"), this);
    close->setObjectName(S("closeButton"));
    v->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Only the "Dettagli" column reacts; a double click elsewhere in the row does nothing.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == Dettagli) openDetails(row);
    });
}

void RequestDetailsForm::load(int id, const QString& tipOrdP, const QDate& start, int numOrdP) {
    headerLabel_->setText(S("Richieste per l'ordine: ") + tipOrdP.trimmed() + S("   Nr. ") +
                          QString::number(numOrdP) + S("   Pianificato il: ") + DateText(start));
    // Cleared before the read: if RequestDetails throws, the assignment never happens and the rows
    // of an earlier load must not appear under the new heading.
    rows_.clear();
    RunGuarded([&] { rows_ = RequestDetails(DM1(), id); });
    grid_->setRowCount(static_cast<int>(rows_.size()));
    auto cell = [this](int r, int c, const QString& text, bool right = false) {
        // The item needs no parent because setItem() hands it to the table, which deletes it.
        auto* it = new QTableWidgetItem(text);
        if (right) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(r, c, it);
    };
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const RequestDetail& d = rows_[static_cast<size_t>(r)];
        cell(r, Tipo, d.tipOrdP);
        cell(r, Num, QString::number(d.numOrdP), true);
        cell(r, Linea, d.line);
        cell(r, Prio, QString::number(d.prio), true);
        cell(r, CodArt, d.codArt);
        cell(r, Qta, d.qty.toString(2), true);
        cell(r, DataRich, DateText(d.start));
        // The text appears only on rows that openDetails() will accept.
        cell(r, Dettagli, d.hasDetails ? S("Dettagli") : QString());
        cell(r, Copertura, d.coverage);
    }
}

// The result is true however the dialog is closed, so it says nothing about whether any requests
// were found.
bool RequestDetailsForm::ShowRequests(int id, const QString& tipOrdP, const QDate& start, int numOrdP) {
    load(id, tipOrdP, start, numOrdP);
    exec();
    return true;
}

void RequestDetailsForm::openDetails(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || !rows_[static_cast<size_t>(row)].hasDetails)
        return;
    const RequestDetail d = rows_[static_cast<size_t>(row)];
    RequestDetailsForm next(this);
    // Each level is shifted so that the one beneath stays visible: from a dialog at 100,80 the
    // next is moved to 130,110.
    next.move(pos() + QPoint(30, 30));
    next.ShowRequests(d.id, d.tipOrdP, d.start, d.numOrdP);
}

} // namespace quarvo
