/*
 * Edits one row of the plants table, supplying the fields, checks and statements that the shared
 * card calls for as it moves through its modes. Each public entry sets key_, fills the fields and
 * only then calls run, which blocks until the card closes. row_ holds the row as last read and
 * record() lays the typed values over it, so columns that are not edited survive a save. key_ is
 * the code used to read or delete the row, while savedCode_ is the code handed back after an
 * insert.
 */
#include "articles/forms/PlantCard.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/NumberFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/Plants.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace quarvo {

namespace {

// A date that is not set shows as an empty field. Hours run from 00 to 23: five past two in the
// afternoon on 3 March 2024 gives "03/03/2024 14:05:00".
QString dateTimeText(const QDateTime& at) {
    return at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

} // namespace

PlantCard::PlantCard(QWidget* parent)
    : PlantWarehouseCard(QStringLiteral("TFMstabi"), QStringLiteral("Stabilimento"),
                         QStringLiteral("&Modifica (F9)"), parent) {
    codeEdit = addEdit(QStringLiteral("codeEdit"), QStringLiteral("Codice.Stab."), 12);
    descriptionEdit = addEdit(QStringLiteral("descriptionEdit"), QStringLiteral("Descrizione"), 60);
    defaultWarehouseEdit = addEdit(QStringLiteral("defaultWarehouseEdit"), QStringLiteral("Mag.Std."), 16);
    synonymEdit = addEdit(QStringLiteral("synonymEdit"), QStringLiteral("Sinonimo"), 30);
    flag1Edit = addEdit(QStringLiteral("flag1Edit"), QStringLiteral("Opzione 1"), 30);
    orderEdit = addEdit(QStringLiteral("orderEdit"), QStringLiteral("Ordine"), 20);
    // Allows a minus sign, up to 13 digits, then a comma or point with up to 4 decimals: "-12,5"
    // passes, "1,23456" does not. An empty text or a lone "-" fits the pattern too, so check()
    // reads the number again before saving.
    orderEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d{0,13}([.,]\\d{0,4})?")), orderEdit));
    SetNumberField(orderEdit, QStringLiteral("Ordine"), NumberFormat::numeric(18, 4));
    // The columns the program fills itself are shown, not typed.
    flag3Edit = addEdit(QStringLiteral("flag3Edit"), QStringLiteral("Opzione 3"), 0);
    firmEdit = addEdit(QStringLiteral("firmEdit"), QStringLiteral("Ditta"), 0);
    insertedEdit = addEdit(QStringLiteral("insertedEdit"), QStringLiteral("Data ins."), 0);
    changedEdit = addEdit(QStringLiteral("changedEdit"), QStringLiteral("Ultima var."), 0);
    operatorEdit = addEdit(QStringLiteral("operatorEdit"), QStringLiteral("Operatore"), 0);
    for (QLineEdit* e : {flag3Edit, firmEdit, insertedEdit, changedEdit, operatorEdit}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
}

// Adds a labelled field below those already there, so the order of the calls in the constructor is
// the order on the card. The row is read once, before the label goes in: adding the label makes
// the grid grow, and a second reading would put the field one row lower.
QLineEdit* PlantCard::addEdit(const QString& name, const QString& label, int maxLength) {
    QLineEdit* e = NewUpperCaseEdit(this, name, maxLength, false);
    const int row = fieldsLayout()->rowCount();
    fieldsLayout()->addWidget(new QLabel(label, this), row, 0);
    fieldsLayout()->addWidget(e, row, 1);
    return e;
}

void PlantCard::fill(const records::TSTABIRecord& p) {
    row_ = p;
    codeEdit->setText(p.SB_STABILIMENTO.trimmed());
    descriptionEdit->setText(p.SB_DESCRI_STAB.trimmed());
    defaultWarehouseEdit->setText(p.SB_MAGA_DEFAULT.trimmed());
    synonymEdit->setText(p.SB_SINONIMO.trimmed());
    flag1Edit->setText(p.SB_FLAG1.trimmed());
    orderEdit->setText(p.SB_FLAG2.normalized().toString());
    flag3Edit->setText(dateTimeText(p.SB_FLAG3));
    firmEdit->setText(QString::number(p.SB_DITTA));
    insertedEdit->setText(dateTimeText(p.SB_DATA_INS));
    changedEdit->setText(dateTimeText(p.SB_DATA_VAR));
    operatorEdit->setText(p.SB_OPERATORE.trimmed());
}

// Starts from row_, so the firm, the dates, the operator and the third option go back as they were
// read.
records::TSTABIRecord PlantCard::record() const {
    records::TSTABIRecord p = row_;
    p.SB_STABILIMENTO = codeEdit->text().trimmed();
    p.SB_DESCRI_STAB = descriptionEdit->text();
    p.SB_MAGA_DEFAULT = defaultWarehouseEdit->text();
    p.SB_SINONIMO = synonymEdit->text();
    p.SB_FLAG1 = flag1Edit->text();
    p.SB_FLAG2 = NumberFieldValue(orderEdit);
    return p;
}

// The blank row must be in the fields before run shows the card. savedCode_ is cleared when run
// starts and set by keepKey once the row is written, so it is valid here only after a true answer.
std::optional<QString> PlantCard::InsertPlant() {
    key_.clear();
    fill(NewPlant(Clock::now()));
    if (!run(CardMode::Insert)) return std::nullopt;
    return savedCode_;
}

bool PlantCard::ShowPlant(const QString& code) {
    key_ = code.trimmed();
    std::optional<records::TSTABIRecord> plant;
    // A database error and a plant that is not there are reported alike. DeletePlant keeps the two
    // apart.
    try {
        plant = GetStabilimento(*DataModule::instance(), key_);
    } catch (const db::DbError&) {
        plant.reset();
    }
    if (!plant) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    fill(*plant);
    return run(CardMode::View);
}

bool PlantCard::DeletePlant(const QString& code) {
    // deleteRow takes its key from here and not from the field on the card.
    key_ = code.trimmed();
    std::optional<records::TSTABIRecord> plant;
    try {
        plant = GetStabilimento(*DataModule::instance(), key_);
    } catch (const db::DbError& e) {
        // Nothing is deleted that the operator could not see.
        Messages::error(QStringLiteral("Archivio non disponibile:") + e.message());
        return false;
    }
    if (!plant) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    fill(*plant);
    return run(CardMode::Delete);
}

void PlantCard::enableFields(CardMode mode) {
    const bool editing = mode == CardMode::Insert || mode == CardMode::Modify;
    for (QLineEdit* e : {descriptionEdit, defaultWarehouseEdit, synonymEdit, flag1Edit, orderEdit})
        e->setEnabled(editing);
    // The code can be typed only for a new plant. Afterwards it is the key by which the row is
    // read again, so it stays closed while modifying.
    codeEdit->setEnabled(mode == CardMode::Insert);
    if (mode == CardMode::Insert)
        codeEdit->setFocus();
    else if (mode == CardMode::Modify)
        descriptionEdit->setFocus();
}

std::optional<PlantWarehouseCard::Failure> PlantCard::check() {
    // The number comes first because record() takes its value with no way to report text that is
    // not a number.
    if (const TypedNumber order = ReadNumberField(orderEdit); !order.ok())
        return Failure{order.error, orderEdit};
    if (const auto message = CheckPlant(record())) return Failure{*message, codeEdit};
    return std::nullopt;
}

QString PlantCard::post(bool insert) {
    DataModule& dm = *DataModule::instance();
    const records::TSTABIRecord p = record();
    // The namespace must be written out: inside the class, InsertPlant alone would find the member
    // that opens the card, and that one takes no arguments. UpdatePlant has no such namesake.
    // deleteRow does the same for DeletePlant.
    return insert ? quarvo::InsertPlant(dm, p) : UpdatePlant(dm, p);
}

QString PlantCard::deleteRow() {
    return quarvo::DeletePlant(*DataModule::instance(), key_);
}

// Called before the card passes from viewing to modifying, so editing starts from the row as it is
// now. The fields and row_ change only after a successful read.
bool PlantCard::readAgain() {
    std::optional<records::TSTABIRecord> plant;
    try {
        plant = GetStabilimento(*DataModule::instance(), key_);
    } catch (const db::DbError&) {
        return false;
    }
    if (!plant) return false;
    fill(*plant);
    return true;
}

void PlantCard::keepKey(bool saved) {
    if (saved)
        savedCode_ = codeEdit->text().trimmed();
    else
        savedCode_.clear();
}

} // namespace quarvo
