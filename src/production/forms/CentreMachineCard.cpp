/*
 * Edits one numbered machine of a work centre on top of the card base, which drives the modes and
 * calls the overrides here. An insert proposes a number, runs the card and returns the number that
 * keepKey recorded; a view first loads the row and then runs the card. The edit boxes are the
 * working state: check, post and readAgain take centre, number and machine from them, so the key
 * boxes must hold the right row throughout.
 */
#include "production/forms/CentreMachineCard.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Messages.h"
#include "production/Machines.h"
#include "production/forms/MachineList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace quarvo {

CentreMachineCard::CentreMachineCard(QWidget* parent)
    : PlantWarehouseCard(QStringLiteral("TFMFCLMAK"),
                         QStringLiteral("Inserimento/Modifica Macchine per Centro Macchine"),
                         QStringLiteral("&Modifica (INS)"), parent) {
    QGridLayout* g = fieldsLayout();
    centreEdit = NewNamedEdit(this, QStringLiteral("centreEdit"));
    // The centre is half of the row's key and comes from the caller, so it can be neither typed in
    // nor reached with Tab.
    centreEdit->setReadOnly(true);
    centreEdit->setFocusPolicy(Qt::NoFocus);
    g->addWidget(new QLabel(QStringLiteral("Centro Lavoro"), this), 0, 0);
    g->addWidget(centreEdit, 0, 1);
    numberEdit = NewNamedEdit(this, QStringLiteral("numberEdit"), 9);
    g->addWidget(new QLabel(QStringLiteral("N.Macchina"), this), 1, 0);
    g->addWidget(numberEdit, 1, 1);
    machineEdit = NewUpperCaseEdit(this, QStringLiteral("machineEdit"), 16, false);
    machineDescription = NewNamedLabel(this, QStringLiteral("machineDescription"), 240);
    auto* row = new QHBoxLayout;
    row->addWidget(machineEdit);
    row->addWidget(machineDescription, 1);
    g->addWidget(new QLabel(QStringLiteral("Macchina"), this), 2, 0);
    g->addLayout(row, 2, 1);
    OnF2(machineEdit, this, [this] { pickMachine(); });
    // editingFinished comes from the operator's typing, not from setText, so code that fills the
    // box must see to the description itself, as read and pickMachine do.
    connect(machineEdit, &QLineEdit::editingFinished, this, &CentreMachineCard::describeMachine);
}

// Proposes the next number, but the operator may change it: with 4 proposed and 7 saved, the
// result is 7. A cancelled card or a failed lookup gives nullopt.
std::optional<int> CentreMachineCard::InsertCentreMachine(const QString& centre) {
    int number = 1;
    try {
        number = NextMachineNumber(*DataModule::instance(), centre);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio FCLMAK non disponibile !") + e.message());
        return std::nullopt;
    }
    centreEdit->setText(centre.trimmed());
    numberEdit->setText(QString::number(number));
    machineEdit->clear();
    machineDescription->clear();
    if (!run(CardMode::Insert)) return std::nullopt;
    return savedNumber_;
}

// Loads the row into the boxes; when there is none they keep their contents and the result is
// false. Database errors pass to the caller.
bool CentreMachineCard::read(const QString& centre, int number) {
    const auto row = DataModule::instance()->ReadOne(
        QStringLiteral("select MC_MAK from FCLMAK where MC_CENTRO_M = ? and MC_NUM_MAK = ?"),
        {centre.trimmed(), number});
    if (!row) return false;
    centreEdit->setText(centre.trimmed());
    numberEdit->setText(QString::number(number));
    machineEdit->setText(row->text(QStringLiteral("MC_MAK")).trimmed());
    describeMachine();
    return true;
}

bool CentreMachineCard::ShowCentreMachine(const QString& centre, int number) {
    bool found = false;
    try {
        found = read(centre, number);
    } catch (const db::DbError&) {
        // A database error and a missing row end in the same message, and the card does not open.
        found = false;
    }
    if (!found) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    return run(CardMode::View);
}

void CentreMachineCard::enableFields(CardMode mode) {
    // The number is editable only while inserting, because an update finds its row by the number
    // in this box.
    numberEdit->setEnabled(mode == CardMode::Insert);
    machineEdit->setEnabled(mode == CardMode::Insert || mode == CardMode::Modify);
    if (mode == CardMode::Insert)
        numberEdit->setFocus();
    else if (mode == CardMode::Modify)
        machineEdit->setFocus();
}

std::optional<PlantWarehouseCard::Failure> CentreMachineCard::check() {
    // The raw texts go to the validation, which also learns whether the row is new. Its answer is
    // turned into a message and the box it concerns, or no box when it is about neither number nor
    // machine.
    const auto failure =
        ValidateCentreMachine(*DataModule::instance(), centreEdit->text(), numberEdit->text(),
                              machineEdit->text(), mode() == CardMode::Insert);
    if (!failure) return std::nullopt;
    QWidget* field = failure->field == CentreMachineField::Number    ? static_cast<QWidget*>(numberEdit)
                     : failure->field == CentreMachineField::Machine ? machineEdit
                                                                     : nullptr;
    return Failure{failure->message, field};
}

QString CentreMachineCard::post(bool insert) {
    DataModule& dm = *DataModule::instance();
    // toInt gives 0 for text that is not a number; check is where such text can be told apart.
    const int number = numberEdit->text().trimmed().toInt();
    // The qualifier is needed: the member InsertCentreMachine hides the free function of the same
    // name.
    return insert ? quarvo::InsertCentreMachine(dm, centreEdit->text(), number, machineEdit->text())
                  : UpdateCentreMachine(dm, centreEdit->text(), number, machineEdit->text());
}

// Uses the boxes themselves as the key, replacing the machine typed with the stored one; a
// database error counts as not read.
bool CentreMachineCard::readAgain() {
    try {
        return read(centreEdit->text(), numberEdit->text().trimmed().toInt());
    } catch (const db::DbError&) {
        return false;
    }
}

void CentreMachineCard::keepKey(bool saved) {
    if (saved)
        savedNumber_ = numberEdit->text().trimmed().toInt();
    else
        savedNumber_.reset();
}

void CentreMachineCard::pickMachine() {
    // F2 can still arrive while the card only shows the row; a disabled box must not be changed by
    // the picker.
    if (!machineEdit->isEnabled()) return;
    if (const auto m = SelectMachine(this)) {
        machineEdit->setText(m->code);
        machineDescription->setText(m->description);
    }
}

void CentreMachineCard::describeMachine() {
    // Cleared first, so an empty or unknown code never keeps the description of the former
    // machine.
    machineDescription->clear();
    const QString code = machineEdit->text().trimmed();
    if (code.isEmpty()) return;
    try {
        if (const auto m = GetMachine(*DataModule::instance(), code))
            machineDescription->setText(m->MK_DESCRI);
    } catch (const db::DbError&) {
        // The check on Conferma says the machine is missing.
    }
}

// The child widgets are deleted later, by the QWidget destructor. Their signals are cut here so
// that a late one cannot reach a slot of a part already destroyed.
CentreMachineCard::~CentreMachineCard() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
