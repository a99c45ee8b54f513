/*
 * Asks for a rule that replaces payment due dates within a day and month range by another date,
 * and inserts it as a new record. NewDirottamento() resets the edits and runs the dialog;
 * confirming turns the edits into a rule, checks it and writes it. The same edits are read again
 * after closing, to give the caller the key of the new rule.
 */
#include "partners/forms/DiversionCard.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

DiversionCard::DiversionCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFDIROSCAD"));
    setWindowTitle(QStringLiteral("Inserimento/Modifica Dati"));
    // Qt's default tab order follows the order of creation, so the edits are made in the order in
    // which they are filled in.
    firstDayEdit = addEdit(QStringLiteral("firstDayEdit"));
    firstMonthEdit = addEdit(QStringLiteral("firstMonthEdit"));
    lastDayEdit = addEdit(QStringLiteral("lastDayEdit"));
    lastMonthEdit = addEdit(QStringLiteral("lastMonthEdit"));
    substituteDayEdit = addEdit(QStringLiteral("substituteDayEdit"));
    substituteMonthEdit = addEdit(QStringLiteral("substituteMonthEdit"));
    yearIncrementEdit = addEdit(QStringLiteral("yearIncrementEdit"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Date Scadenza  Pagamenti da  Dirottare  :"), this), 0, 0, 1,
                    3);
    grid->addWidget(new QLabel(QStringLiteral("Da Data Scadenza (GG/MM)"), this), 1, 0);
    grid->addWidget(firstDayEdit, 1, 1);
    grid->addWidget(firstMonthEdit, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("a Data Scadenza"), this), 2, 0);
    grid->addWidget(lastDayEdit, 2, 1);
    grid->addWidget(lastMonthEdit, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Sostituisci con :  "), this), 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Nuova Data Scad. (GG/MM)"), this), 4, 0);
    grid->addWidget(substituteDayEdit, 4, 1);
    grid->addWidget(substituteMonthEdit, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Incrementa l' Anno di "), this), 5, 0);
    grid->addWidget(yearIncrementEdit, 5, 1);

    confirmButton = new QPushButton(QStringLiteral("&Conferma"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    cancelButton = new QPushButton(QStringLiteral("&Annulla"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Buttons in a QDialog are auto-default unless told otherwise; with this off, Enter in an edit
    // does not press Conferma by accident.
    for (QPushButton* b : {confirmButton, cancelButton})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(confirmButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(confirmButton, &QPushButton::clicked, this, &DiversionCard::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DiversionCard::reject);
}

QLineEdit* DiversionCard::addEdit(const QString& name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    // The validator only limits typing to whole numbers up to 9999; whether the values make a
    // valid rule is decided by CheckDiversion(). The edit owns the validator and deletes it.
    e->setValidator(new QIntValidator(0, 9999, e));
    return e;
}

// An empty edit counts as 0, because toInt() gives 0 for text that is not a number. The values are
// placed by position, so their order must match the fields of DiversionRule.
DiversionRule DiversionCard::rule() const {
    auto v = [](const QLineEdit* e) { return e->text().trimmed().toInt(); };
    return {v(firstDayEdit),      v(firstMonthEdit),      v(lastDayEdit),      v(lastMonthEdit),
            v(substituteDayEdit), v(substituteMonthEdit), v(yearIncrementEdit)};
}

QLineEdit* DiversionCard::editOf(DiversionField f) const {
    switch (f) {
    case DiversionField::FirstDay:
        return firstDayEdit;
    case DiversionField::FirstMonth:
        return firstMonthEdit;
    case DiversionField::LastDay:
        return lastDayEdit;
    case DiversionField::LastMonth:
        return lastMonthEdit;
    case DiversionField::SubstituteDay:
        return substituteDayEdit;
    }
    // Any other field falls back to the first edit, so the result is never null and confirm() can
    // set the focus without a test.
    return firstDayEdit;
}

std::optional<DiversionKey> DiversionCard::NewDirottamento() {
    // The starting rule is 1/1 to 1/1, replaced by 1/1 with a year increment of 0.
    for (QLineEdit* e :
         {firstDayEdit, firstMonthEdit, lastDayEdit, lastMonthEdit, substituteDayEdit, substituteMonthEdit})
        e->setText(QStringLiteral("1"));
    yearIncrementEdit->setText(QStringLiteral("0"));
    firstDayEdit->setFocus();
    if (exec() != QDialog::Accepted) return std::nullopt;
    // The edits keep their text after the dialog closes, so this is the rule that was just
    // inserted; its first day and month form the key.
    const DiversionRule r = rule();
    return DiversionKey{r.DS_DA_GG, r.DS_DA_MM};
}

// An exception shows a message and leaves the dialog open, as only confirm() closes it.
void DiversionCard::accept() {
    try {
        confirm();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

void DiversionCard::confirm() {
    DataModule& dm = *DataModule::instance();
    const DiversionRule r = rule();
    // A failed check keeps the dialog open, with the focus on the field to correct.
    if (const auto error = CheckDiversion(dm, r)) {
        Messages::warning(error->message);
        editOf(error->focus)->setFocus();
        return;
    }
    const QString failure = InsertDiversion(dm, r);
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral(" Errore modifica/Inserimento record:") + failure);
        // Unlike a failed check, a refused insert closes the dialog as rejected, so
        // NewDirottamento() returns nullopt and the typed values must be entered again.
        QDialog::reject();
        return;
    }
    QDialog::accept();
}

} // namespace quarvo
