/*
 * Edits one machine record: the record is spread over the fields, the card runs in insert or view
 * mode, and the fields are gathered back into a record to be checked and stored. The methods that
 * open the card fill the fields first and then call run, while the overrides supply the steps
 * particular to machines: which fields are open, validation, writing and reading again. Two codes
 * are kept apart: the one last filled in, used to read the record again, and the one saved, handed
 * back after an insert.
 */
#include "production/forms/MachineCard.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/NumberFields.h"
#include "app/util/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace quarvo {

MachineCard::MachineCard(QWidget* parent)
    : PlantWarehouseCard(QStringLiteral("TFMFMAKKINE"), QStringLiteral("Inserimento/Modifica Macchine"),
                         QStringLiteral("&Modifica (INS)"), parent) {
    QGridLayout* g = fieldsLayout();
    auto addRow = [this, g](const QString& caption, QWidget* w) {
        const int row = g->rowCount();
        g->addWidget(new QLabel(caption, this), row, 0);
        g->addWidget(w, row, 1);
    };
    codeEdit = NewUpperCaseEdit(this, QStringLiteral("codeEdit"), 16, false);
    addRow(QStringLiteral("Macchina"), codeEdit);
    descriptionEdit = NewUpperCaseEdit(this, QStringLiteral("descriptionEdit"), 60, false);
    addRow(QStringLiteral("Descrizione"), descriptionEdit);
    // The figures' captions and rule are the service's: what it refuses, the card refuses with
    // the same words.
    auto addNumber = [this, &addRow](const char* name, MachineField field) {
        // Caption and format come from the matching entry of MachineValueFields(), so a field
        // absent from that table would get an empty caption and a default format.
        QString caption;
        NumberFormat format;
        for (const MachineValueField& f : MachineValueFields())
            if (f.field == field) {
                caption = f.caption;
                format = f.format;
            }
        QLineEdit* e = NewNamedEdit(this, QLatin1String(name));
        SetNumberField(e, caption, format);
        addRow(caption, e);
        return e;
    };
    pauseEdit = addNumber("pauseEdit", MachineField::Pause);
    setUpEdit = addNumber("setUpEdit", MachineField::SetUp);
    maxWorkEdit = addNumber("maxWorkEdit", MachineField::MaxWork);
    maintenanceEdit = addNumber("maintenanceEdit", MachineField::Maintenance);
    activeCombo = new QComboBox(this);
    activeCombo->setObjectName(QStringLiteral("activeCombo"));
    activeCombo->addItems({QStringLiteral("S"), QStringLiteral("N")});
    addRow(QStringLiteral("Attiva"), activeCombo);
    shortEdit = NewUpperCaseEdit(this, QStringLiteral("shortEdit"), 3, false);
    addRow(QStringLiteral("Codice breve"), shortEdit);
}

void MachineCard::fill(const Machine& m) {
    // The key is taken from the record and not from the field, so later typing in codeEdit does
    // not change which machine readAgain() fetches.
    key_ = m.MK_CODICE;
    codeEdit->setText(m.MK_CODICE);
    descriptionEdit->setText(m.MK_DESCRI);
    pauseEdit->setText(m.MK_T_PAUSA.normalized().toString());
    setUpEdit->setText(m.MK_T_RIALL.normalized().toString());
    maxWorkEdit->setText(m.MK_MAX_LAV.normalized().toString());
    maintenanceEdit->setText(m.MK_GG_MANUT.normalized().toString());
    activeCombo->setCurrentText(m.MK_ATTIVO);
    shortEdit->setText(m.MK_SHORT);
}

// Texts are trimmed here, so check() and post() work on the same values. The figures go through
// NumberFieldValue, which is why check() first makes sure that the four of them can be read.
Machine MachineCard::record() const {
    Machine m;
    m.MK_CODICE = codeEdit->text().trimmed();
    m.MK_DESCRI = descriptionEdit->text().trimmed();
    m.MK_T_PAUSA = NumberFieldValue(pauseEdit);
    m.MK_T_RIALL = NumberFieldValue(setUpEdit);
    m.MK_MAX_LAV = NumberFieldValue(maxWorkEdit);
    m.MK_GG_MANUT = NumberFieldValue(maintenanceEdit);
    m.MK_ATTIVO = activeCombo->currentText().trimmed();
    m.MK_SHORT = shortEdit->text().trimmed();
    return m;
}

// Three ways lead to nullopt: the short code cannot be looked up, none is left, or the card ends
// without a save. The first two show a message and stop before run().
std::optional<QString> MachineCard::InsertMachine() {
    std::optional<QString> next;
    try {
        next = NextShortCode(*DataModule::instance());
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio FMAKKINE non disponibile !") + e.message());
        return std::nullopt;
    }
    if (!next) {
        Messages::error(NoShortCodeLeft);
        return std::nullopt;
    }
    fill(NewMachine(*next));
    if (!run(CardMode::Insert)) return std::nullopt;
    return savedCode_;
}

bool MachineCard::ShowMachine(const QString& code) {
    std::optional<Machine> m;
    try {
        m = GetMachine(*DataModule::instance(), code);
    } catch (const db::DbError&) {
        m.reset();
    }
    if (!m) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    fill(*m);
    return run(CardMode::View);
}

void MachineCard::enableFields(CardMode mode) {
    const bool editing = mode == CardMode::Insert || mode == CardMode::Modify;
    for (QWidget* w : std::initializer_list<QWidget*>{pauseEdit, setUpEdit, maxWorkEdit, maintenanceEdit,
                                                      activeCombo, shortEdit})
        w->setEnabled(editing);
    // Code and description are open only for a new machine. In Modify the focus therefore goes to
    // pauseEdit, since a disabled field cannot take it.
    codeEdit->setEnabled(mode == CardMode::Insert);
    descriptionEdit->setEnabled(mode == CardMode::Insert);
    if (mode == CardMode::Insert)
        codeEdit->setFocus();
    else if (mode == CardMode::Modify)
        pauseEdit->setFocus();
}

std::optional<PlantWarehouseCard::Failure> MachineCard::check() {
    // Unreadable numbers are refused first: with a bad pause and an empty code, the pause is
    // reported and ValidateMachine is not asked.
    for (QLineEdit* e : {pauseEdit, setUpEdit, maxWorkEdit, maintenanceEdit})
        if (const TypedNumber n = ReadNumberField(e); !n.ok()) return Failure{n.error, e};
    const auto failure = ValidateMachine(*DataModule::instance(), record(), mode() == CardMode::Insert);
    if (!failure) return std::nullopt;
    QWidget* field = nullptr;
    switch (failure->field) {
    case MachineField::Code:
        field = codeEdit;
        break;
    case MachineField::Description:
        field = descriptionEdit;
        break;
    case MachineField::Active:
        field = activeCombo;
        break;
    case MachineField::Short:
        field = shortEdit;
        break;
    case MachineField::Pause:
        field = pauseEdit;
        break;
    case MachineField::SetUp:
        field = setUpEdit;
        break;
    case MachineField::MaxWork:
        field = maxWorkEdit;
        break;
    case MachineField::Maintenance:
        field = maintenanceEdit;
        break;
    }
    return Failure{failure->message, field};
}

QString MachineCard::post(bool insert) {
    DataModule& dm = *DataModule::instance();
    const Machine m = record();
    // The quarvo:: prefix is needed: inside the class the plain name finds the member
    // InsertMachine(), which takes no argument and opens a card.
    return insert ? quarvo::InsertMachine(dm, m) : UpdateMachine(dm, m);
}

bool MachineCard::readAgain() {
    std::optional<Machine> m;
    try {
        m = GetMachine(*DataModule::instance(), key_);
    } catch (const db::DbError&) {
        return false;
    }
    if (!m) return false;
    // The fields are overwritten only once the record has been read, so a failed read leaves what
    // is on screen.
    fill(*m);
    return true;
}

// Without a save the code is cleared, so one from an earlier save does not linger.
void MachineCard::keepKey(bool saved) {
    if (saved)
        savedCode_ = codeEdit->text().trimmed();
    else
        savedCode_.clear();
}

} // namespace quarvo
