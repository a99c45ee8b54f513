/*
 * Gives one internal line to a whole group of articles. ChooseLine keeps a copy of the rows,
 * refills the combo and the grid and runs the dialog; accept then sends the article codes of those
 * rows, with the chosen line, to AssignInternalLine. The dialog is accepted only when that call
 * succeeds, so a true from ChooseLine means the assignment went through.
 */
#include "production/forms/LineAssignmentDialog.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "production/LineSchedule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

LineAssignmentDialog::LineAssignmentDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TfrmFPSLineaUpd"));
    setWindowTitle(S("Assegnazione linea interna"));
    resize(640, 420);
    auto* v = new QVBoxLayout(this);
    headingLabel_ = new QLabel(this);
    headingLabel_->setObjectName(S("headingLabel"));
    QFont big = headingLabel_->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    headingLabel_->setFont(big);
    v->addWidget(headingLabel_);
    auto* newLine = new QLabel(S("Nuova linea"), this);
    newLine->setObjectName(S("newLineLabel"));
    v->addWidget(newLine);
    auto* hint = new QLabel(S("Scegliere la linea da assegnare"), this);
    hint->setObjectName(S("chooseLineLabel"));
    v->addWidget(hint);
    lineCombo_ = new QComboBox(this);
    lineCombo_->setObjectName(S("lineCombo"));
    hint->setBuddy(lineCombo_);
    v->addWidget(lineCombo_);
    auto* buttons = new QHBoxLayout;
    auto* assign = new QPushButton(S("Modifica la linea"), this);
    assign->setObjectName(S("assignButton"));
    auto* cancel = new QPushButton(S("Annulla"), this);
    cancel->setObjectName(S("cancelButton"));
    buttons->addWidget(assign);
    buttons->addWidget(cancel);
    buttons->addStretch();
    v->addLayout(buttons);
    rowsGrid_ = new QTableWidget(0, 3, this);
    rowsGrid_->setObjectName(S("rowsGrid"));
    // ChooseLine fills these columns by index (0 line, 1 article, 2 description), so a change of
    // order has to be made in both places.
    rowsGrid_->setHorizontalHeaderLabels({S("Linea"), S("Cod.Art."), S("Descrizione art.")});
    rowsGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rowsGrid_->verticalHeader()->setVisible(false);
    rowsGrid_->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(rowsGrid_, 1);
    connect(assign, &QPushButton::clicked, this, &LineAssignmentDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &LineAssignmentDialog::reject);
}

// The combo, heading and grid are rebuilt at each call, so the same dialog object can be used
// again for other rows.
bool LineAssignmentDialog::ChooseLine(const std::vector<AssignedArticle>& rows, bool modifyMode) {
    modifyMode_ = modifyMode;
    rows_ = rows;
    lineCombo_->clear();
    // The prompt has to stay at index 0, because accept takes only a higher index as a line.
    lineCombo_->addItem(ChooseLineItem);
    try {
        lineCombo_->addItems(AssignableInternalLines(DM1()));
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        // Without the list of lines the dialog is not shown, and the caller gets the same false as
        // after a cancel.
        return false;
    }
    lineCombo_->setCurrentIndex(0);
    headingLabel_->setText(AssignmentHeading(static_cast<int>(rows_.size())));
    rowsGrid_->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const AssignedArticle& a = rows_[static_cast<size_t>(i)];
        // The table owns its items: setItem deletes the one it replaces, so filling the grid again
        // leaks nothing.
        rowsGrid_->setItem(i, 0, new QTableWidgetItem(a.line));
        rowsGrid_->setItem(i, 1, new QTableWidgetItem(a.codArt));
        rowsGrid_->setItem(i, 2, new QTableWidgetItem(a.descArt));
    }
    lineCombo_->setFocus();
    return exec() == QDialog::Accepted;
}

void LineAssignmentDialog::accept() {
    QStringList articles;
    for (const AssignedArticle& a : rows_)
        articles << a.codArt;
    // Index 2 gives the second line of the list; with the prompt still selected an empty line is
    // passed on, and the result of AssignInternalLine decides what happens.
    const QString line = lineCombo_->currentIndex() > 0 ? lineCombo_->currentText() : QString();
    const ScheduleCall done = AssignInternalLine(DM1(), articles, line);
    // On failure the dialog stays open with the same rows, ready for another choice.
    if (!done.ok) {
        Messages::warning(done.errorText);
        lineCombo_->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace quarvo
