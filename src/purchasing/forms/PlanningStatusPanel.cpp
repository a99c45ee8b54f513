/*
 * Builds a one-row, read-only strip and fills it from the planning status read through the data
 * module. refresh() rewrites both boxes and keeps the flag that aligned() answers with; before its
 * first call the boxes are empty and the flag is false.
 */
#include "purchasing/forms/PlanningStatusPanel.h"

#include "app/data/DataModule.h"
#include "purchasing/StockOutPlanning.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace quarvo {

PlanningStatusPanel::PlanningStatusPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("planningStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("FABBISOGNO CALCOLATO AL:"), this));
    dateEdit_ = new QLineEdit(this);
    dateEdit_->setObjectName(QStringLiteral("planningDateEdit"));
    dateEdit_->setReadOnly(true);
    dateEdit_->setMaximumWidth(110);
    row->addWidget(dateEdit_);
    statusEdit_ = new QLineEdit(this);
    statusEdit_->setObjectName(QStringLiteral("planningStatusBox"));
    statusEdit_->setReadOnly(true);
    row->addWidget(statusEdit_, 1);
}

void PlanningStatusPanel::refresh() {
    const MrpStatusDisplay s = ReadMrpStatusDisplay(DM1());
    aligned_ = s.aligned;
    dateEdit_->setText(s.date);
    // Not aligned: the box tells it in words besides its colour.
    statusEdit_->setText(aligned_ ? QString() : QStringLiteral("DISALLINEATO. AVVIARE IL RICALCOLO"));
    // The style colours the text, not the background; an aligned planning leaves the box empty, so
    // only the red is ever read.
    statusEdit_->setStyleSheet(aligned_ ? QStringLiteral("color: white;") : QStringLiteral("color: red;"));
}

void PlanningStatusPanel::clearStatus() {
    // The date and the aligned flag stay as the last refresh() left them.
    statusEdit_->clear();
}

} // namespace quarvo
