/*
 * Walks the operator through the questions of a family and shows the article code, description,
 * components and partial codes as they grow. The walk itself lives in coding_; the widgets are a
 * view of it that refresh rebuilds after the start and after each applied answer. Selecting passes
 * the current grid row to the walk, and the dialog is accepted once the walk reports that it is
 * done. Cancelling stops an unfinished walk before the dialog is rejected. CodificaArticolo ties
 * this together: pick a family, run the dialog, then finish the coding.
 */
#include "articles/forms/ConfiguratorCodingDialog.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "articles/forms/ConfiguratorFamilyList.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

// The walk is bound to the data module at construction, so the module's instance must exist before
// the dialog is made.
ConfiguratorCodingDialog::ConfiguratorCodingDialog(QWidget* parent)
    : QDialog(parent), coding_(*DataModule::instance()) {
    setObjectName(QStringLiteral("TFinsDaMot"));
    setWindowTitle(QStringLiteral("Codifica tramite motore"));
    auto* layout = new QVBoxLayout(this);

    questionEdit_ = new QLineEdit(this);
    questionEdit_->setObjectName(QStringLiteral("questionEdit"));
    questionEdit_->setReadOnly(true);
    layout->addWidget(questionEdit_);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    answersGrid_ = new QTableWidget(this);
    answersGrid_->setObjectName(QStringLiteral("answersGrid"));
    answersGrid_->setColumnCount(1);
    answersGrid_->setHorizontalHeaderLabels({QStringLiteral("Possibili risposte")});
    answersGrid_->horizontalHeader()->setStretchLastSection(true);
    answersGrid_->verticalHeader()->hide();
    answersGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    answersGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    answersGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    searchEdit_ = new QLineEdit(this);
    searchEdit_->setObjectName(QStringLiteral("searchEdit"));
    searchEdit_->setMaxLength(40);
    left->addWidget(searchEdit_);
    left->addWidget(answersGrid_);
    middle->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    codeEdit_ = new QLineEdit(this);
    codeEdit_->setObjectName(QStringLiteral("codeEdit"));
    codeEdit_->setMaxLength(26);
    right->addWidget(new QLabel(QStringLiteral("Codice"), this));
    right->addWidget(codeEdit_);
    descriptionList_ = new QListWidget(this);
    descriptionList_->setObjectName(QStringLiteral("descriptionList"));
    // The lines must stay in the order in which the walk produced them.
    descriptionList_->setSortingEnabled(false);
    right->addWidget(new QLabel(QStringLiteral("Descrizione"), this));
    right->addWidget(descriptionList_);
    auto* bill = new QGroupBox(QStringLiteral("Distinta"), this);
    auto* billLayout = new QVBoxLayout(bill);
    componentList_ = new QListWidget(bill);
    componentList_->setObjectName(QStringLiteral("componentList"));
    billLayout->addWidget(componentList_);
    right->addWidget(bill);
    auto* partials = new QGridLayout;
    partial1Edit_ = new QLineEdit(this);
    partial1Edit_->setObjectName(QStringLiteral("partial1Edit"));
    partial1Edit_->setReadOnly(true);
    partial2Edit_ = new QLineEdit(this);
    partial2Edit_->setObjectName(QStringLiteral("partial2Edit"));
    partial2Edit_->setReadOnly(true);
    partials->addWidget(new QLabel(QStringLiteral("Parziale1"), this), 0, 0);
    partials->addWidget(partial1Edit_, 0, 1);
    partials->addWidget(new QLabel(QStringLiteral("Parziale2"), this), 1, 0);
    partials->addWidget(partial2Edit_, 1, 1);
    right->addLayout(partials);
    middle->addLayout(right, 3);
    layout->addLayout(middle);

    auto* bar = new QHBoxLayout;
    selectButton_ = new QPushButton(QStringLiteral("&Selez.  >>"), this);
    selectButton_->setObjectName(QStringLiteral("selectButton"));
    selectButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("&Annulla"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    bar->addStretch();
    bar->addWidget(selectButton_);
    bar->addWidget(cancelButton_);
    layout->addLayout(bar);
    resize(900, 520);

    connect(selectButton_, &QPushButton::clicked, this, [this] { select(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelCoding(); });
    // A double click follows the same path as the button and respects its enabled state.
    connect(answersGrid_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (selectButton_->isEnabled()) select();
    });
    // textEdited fires for the operator's typing only. The setText and clear calls in refresh
    // therefore neither write the code back into the walk nor start a search.
    connect(codeEdit_, &QLineEdit::textEdited, this, [this](const QString& text) { coding_.setCode(text); });
    connect(searchEdit_, &QLineEdit::textEdited, this, [this](const QString& text) { search(text); });
}

// After a database error the form is still refreshed, so it shows whatever state the walk is in
// rather than old content.
void ConfiguratorCodingDialog::start(const TMOTOFAMRecord& family) {
    try {
        coding_.start(family);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio non disponibile:") + e.message());
    }
    refresh();
}

// Rebuilds every box from the walk. Grid rows follow the order of the answers, and select relies
// on this when it passes a row number as the index of an answer; sorting the grid on its own would
// break that link.
void ConfiguratorCodingDialog::refresh() {
    questionEdit_->setText(coding_.question());
    answersGrid_->clearContents();
    const auto& answers = coding_.answers();
    answersGrid_->setRowCount(static_cast<int>(answers.size()));
    for (int r = 0; r < static_cast<int>(answers.size()); ++r)
        answersGrid_->setItem(r, 0,
                              new QTableWidgetItem(answers[static_cast<size_t>(r)].RI_DESCRI_RISP.trimmed()));
    // Preselecting the first answer lets the default button apply it at once; with no answers
    // there is no row to select.
    if (!answers.empty()) answersGrid_->selectRow(0);
    searchEdit_->clear();
    codeEdit_->setText(coding_.code());
    descriptionList_->clear();
    descriptionList_->addItems(coding_.descriptionLines());
    componentList_->clear();
    componentList_->addItems(coding_.componentLines());
    partial1Edit_->setText(coding_.partial1());
    partial2Edit_->setText(coding_.partial2());
    answersGrid_->setFocus();
}

// Moves to the first answer that begins with the typed text, ignoring case. With "Acciaio" and
// "Alluminio", typing "a" selects row 0 and "al" selects row 1. Text that matches nothing leaves
// the selection where it was, and empty text matches the first row.
void ConfiguratorCodingDialog::search(const QString& text) {
    const auto& answers = coding_.answers();
    for (int r = 0; r < static_cast<int>(answers.size()); ++r)
        if (answers[static_cast<size_t>(r)].RI_DESCRI_RISP.startsWith(text, Qt::CaseInsensitive)) {
            answersGrid_->selectRow(r);
            return;
        }
}

void ConfiguratorCodingDialog::select() {
    const ArticleCoding::Stage before = coding_.stage();
    // Only these two stages wait for an answer; in any other one the command does nothing.
    if (before != ArticleCoding::Stage::RootAnswers && before != ArticleCoding::Stage::Question) return;
    // On an empty list -1 is passed, meaning that no answer was chosen, so the walk can still go
    // on.
    const int row = coding_.answers().empty() ? -1 : answersGrid_->currentRow();
    try {
        coding_.choose(row);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio non disponibile:") + e.message());
        // After a failure the form is neither refreshed nor closed, so the current question and
        // selection remain on screen.
        return;
    }
    refresh();
    // The stage is read again after choose, since applying the answer may have ended the walk.
    if (coding_.stage() == ArticleCoding::Stage::Done) QDialog::accept();
}

// A walk that is done is not cancelled. The base class's reject is called by name because this
// class's own override leads back here and would recurse without end.
void ConfiguratorCodingDialog::cancelCoding() {
    if (coding_.stage() != ArticleCoding::Stage::Done) coding_.cancel();
    QDialog::reject();
}

void ConfiguratorCodingDialog::reject() {
    // Closing the window while an answer is awaited stops the walk as "&Annulla" does.
    cancelCoding();
}

// Abandoning the family pick or the dialog returns before finish is called. On success finish runs
// while the dialog, which owns the coding, is still alive.
CodingResult CodificaArticolo(QWidget* parent) {
    const std::optional<TMOTOFAMRecord> family = SelectFamiglia(parent);
    if (!family) return {false, QString()};
    ConfiguratorCodingDialog dialog(parent);
    dialog.start(*family);
    if (dialog.exec() != QDialog::Accepted) return {false, QString()};
    return dialog.coding().finish();
}

} // namespace quarvo
