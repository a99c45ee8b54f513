/*
 * Supplies the warehouse part of a card whose run comes from PlantWarehouseCard. InsertWarehouse,
 * ShowWarehouse and DeleteWarehouse set key_, load a row with fill and then call run. The other
 * methods are single steps on that row: enabling fields, checking, writing, deleting, reading
 * again and keeping the saved key. fill and record are each other's reverse, with row_ carrying
 * the columns that have no field. The customer and supplier lists are plugged in from outside
 * through setPartyPickers.
 */
#include "articles/forms/WarehouseCard.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/Plants.h"
#include "articles/Warehouses.h"
#include "articles/forms/PlantList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace quarvo {

namespace {

// The two lists that can be opened for the code field. Either may be empty, so pickParty tests a
// picker before calling it.
struct PartyPickers {
    WarehouseCard::PartyPicker customers;
    WarehouseCard::PartyPicker suppliers;
};

// A local static is built on first use, so pickers can be registered without regard to the order
// in which globals are initialized. All cards share the one pair.
PartyPickers& partyPickers() {
    static PartyPickers pickers;
    return pickers;
}

} // namespace

// Replaces both pickers together. pickParty looks them up when it runs, so cards already built use
// the new ones too.
void WarehouseCard::setPartyPickers(PartyPicker customers, PartyPicker suppliers) {
    partyPickers() = PartyPickers{std::move(customers), std::move(suppliers)};
}

WarehouseCard::WarehouseCard(QWidget* parent)
    : PlantWarehouseCard(QStringLiteral("TFMtabmag"), QStringLiteral("Magazzino"),
                         QStringLiteral("&Modifica(F9)"), parent) {
    QGridLayout* g = fieldsLayout();
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };

    plantField = new LookupField(this);
    plantField->setObjectNames(QStringLiteral("plantEdit"), QStringLiteral("plantButton"),
                               QStringLiteral("plantNameLabel"));
    plantField->codeEdit()->setMaxLength(12);
    ForceUpperCase(plantField->codeEdit());
    plantField->setPicker([this] { return pickPlant(); });
    // A plant that is missing or cannot be read gives an empty name without a message.
    plantField->setDescriber([](const QString& code) {
        try {
            const auto plant = GetStabilimento(*DataModule::instance(), code);
            return plant ? plant->SB_DESCRI_STAB : QString();
        } catch (const db::DbError&) {
            return QString();
        }
    });

    codeField = new LookupField(this);
    codeField->setObjectNames(QStringLiteral("codeEdit"), QStringLiteral("codeButton"),
                              QStringLiteral("codeDescriptionLabel"));
    codeField->codeEdit()->setMaxLength(16);
    ForceUpperCase(codeField->codeEdit());
    codeField->setPicker([this] { return pickParty(); });
    // The chosen customer's or supplier's name replaces whatever the description held.
    connect(codeField, &LookupField::chosen, this,
            [this](const LookupChoice& choice) { descriptionEdit->setText(choice.description.trimmed()); });

    typeCombo = new QComboBox(this);
    typeCombo->setObjectName(QStringLiteral("typeCombo"));
    // Being editable, the combo accepts types outside its list, up to two characters; the last
    // item lets the type be blank.
    typeCombo->setEditable(true);
    typeCombo->addItems({QStringLiteral("I"), QStringLiteral("C"), QStringLiteral("F"), QString()});
    typeCombo->lineEdit()->setMaxLength(2);
    ForceUpperCase(typeCombo->lineEdit());
    typeTextEdit = new QLineEdit(this);
    typeTextEdit->setObjectName(QStringLiteral("typeTextEdit"));
    typeTextEdit->setReadOnly(true);
    typeTextEdit->setFocusPolicy(Qt::NoFocus);
    // In an editable combo this signal comes for typed text as well as for a chosen item, so the
    // explanation follows each keystroke.
    connect(typeCombo, &QComboBox::currentTextChanged, this, [this] { refreshTypeText(); });

    descriptionEdit = NewUpperCaseEdit(this, QStringLiteral("descriptionEdit"), 60, false);
    valuationCombo = new QComboBox(this);
    valuationCombo->setObjectName(QStringLiteral("valuationCombo"));
    valuationCombo->addItems({QStringLiteral("S"), QStringLiteral("N")});
    connect(valuationCombo, &QComboBox::currentTextChanged, this, [this] { refreshTypeText(); });

    g->addWidget(label("Stabilimento"), 0, 0);
    g->addWidget(plantField, 0, 1, 1, 2);
    g->addWidget(label("Codice mag."), 1, 0);
    g->addWidget(codeField, 1, 1, 1, 2);
    g->addWidget(label("Tipo"), 2, 0);
    g->addWidget(typeCombo, 2, 1);
    g->addWidget(typeTextEdit, 2, 2);
    g->addWidget(label("Descrizione"), 3, 0);
    g->addWidget(descriptionEdit, 3, 1, 1, 2);
    g->addWidget(label("Valor.Inventario"), 4, 0);
    g->addWidget(valuationCombo, 4, 1);
    resize(560, 260);
}

std::optional<LookupChoice> WarehouseCard::pickPlant() {
    const auto plant = SelectStabilimento(this);
    if (!plant) {
        plantField->descriptionLabel()->clear();
        return std::nullopt;
    }
    return LookupChoice{plant->SB_STABILIMENTO.trimmed(), plant->SB_DESCRI_STAB.trimmed(), {}};
}

// Only the first letter of the type selects the list, so a type of two characters opens the same
// list as its first letter alone. Other types, or a picker that was not registered, choose
// nothing.
std::optional<LookupChoice> WarehouseCard::pickParty() {
    const QString type = typeCombo->currentText().trimmed().left(1);
    const PartyPickers& pickers = partyPickers();
    if (type == CustomerWarehouse && pickers.customers) return pickers.customers(this);
    if (type == SupplierWarehouse && pickers.suppliers) return pickers.suppliers(this);
    return std::nullopt;
}

void WarehouseCard::refreshTypeText() {
    typeTextEdit->setText(WarehouseTypeText(typeCombo->currentText()));
}

// Shows a row and keeps it in row_. The type combo takes any text, but the valuation combo is not
// editable: a value other than S or N gives index -1 and so no choice.
void WarehouseCard::fill(const records::TTABMAGRecord& w) {
    row_ = w;
    plantField->codeEdit()->setText(w.TG_STABILIMENTO.trimmed());
    plantField->refreshDescription();
    codeField->codeEdit()->setText(w.TG_CODICE_MAG.trimmed());
    typeCombo->setCurrentText(w.TG_TIPOMAG.trimmed());
    descriptionEdit->setText(w.TG_DESCR.trimmed());
    // A blank valuation shows nothing chosen: it must be chosen before the warehouse is saved.
    valuationCombo->setCurrentIndex(valuationCombo->findText(w.TG_FLAG1.trimmed()));
    // Called explicitly because the combo stays silent when the new type equals the one already
    // shown.
    refreshTypeText();
}

// Lays the fields over a copy of row_, so columns the card does not show are written back as they
// were read.
records::TTABMAGRecord WarehouseCard::record() const {
    records::TTABMAGRecord w = row_;
    w.TG_STABILIMENTO = plantField->codeEdit()->text().trimmed();
    w.TG_CODICE_MAG = codeField->codeEdit()->text().trimmed();
    w.TG_TIPOMAG = typeCombo->currentText().trimmed();
    w.TG_DESCR = descriptionEdit->text();
    // No choice becomes a single blank, which lets the check see that the valuation is still open.
    w.TG_FLAG1 = valuationCombo->currentIndex() < 0 ? QStringLiteral(" ") : valuationCombo->currentText();
    return w;
}

// key_ is emptied because the new row has no key yet. The key returned is the one keepKey took
// from the fields.
std::optional<WarehouseKey> WarehouseCard::InsertWarehouse() {
    key_ = WarehouseKey{};
    fill(NewWarehouse(Clock::now()));
    if (!run(CardMode::Insert)) return std::nullopt;
    return saved_;
}

// key_ is set before the read, since readAgain and deleteRow find the row through it later. A
// database error and a missing row give the same message.
bool WarehouseCard::ShowWarehouse(const WarehouseKey& key) {
    key_ = key;
    std::optional<records::TTABMAGRecord> w;
    try {
        w = GetMagazzino(*DataModule::instance(), key.plant, key.code, key.type);
    } catch (const db::DbError&) {
        w.reset();
    }
    if (!w) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    fill(*w);
    return run(CardMode::View);
}

// Here a database error has its own message, apart from a missing row. Nothing is deleted yet: the
// row is shown in Delete mode, and deleteRow does the work.
bool WarehouseCard::DeleteWarehouse(const WarehouseKey& key) {
    key_ = key;
    std::optional<records::TTABMAGRecord> w;
    try {
        w = GetMagazzino(*DataModule::instance(), key.plant, key.code, key.type);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio non disponibile:") + e.message());
        return false;
    }
    if (!w) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    fill(*w);
    return run(CardMode::Delete);
}

// Plant, code and type form the key that finds the row, so they are open in Insert alone; changing
// them later would address a different row. Modify opens description and valuation, and the other
// modes none.
void WarehouseCard::enableFields(CardMode mode) {
    const bool editing = mode == CardMode::Insert || mode == CardMode::Modify;
    const bool keys = mode == CardMode::Insert;
    plantField->setEnabled(keys);
    codeField->setEnabled(keys);
    typeCombo->setEnabled(keys);
    descriptionEdit->setEnabled(editing);
    valuationCombo->setEnabled(editing);
    if (keys)
        plantField->codeEdit()->setFocus();
    else if (editing)
        descriptionEdit->setFocus();
}

// Returns nothing when the row is valid, otherwise the message and the widget it concerns.
std::optional<PlantWarehouseCard::Failure> WarehouseCard::check() {
    // Not const, because CheckWarehouse may change the description in it; that text is then copied
    // back into the field.
    records::TTABMAGRecord w = record();
    const auto failure = CheckWarehouse(*DataModule::instance(), w);
    // A customer's or supplier's company name replaces the description whatever else failed.
    descriptionEdit->setText(w.TG_DESCR.trimmed());
    if (!failure) return std::nullopt;
    // Stays null if the failure names no field known here, so the message is still passed on.
    QWidget* field = nullptr;
    switch (failure->field) {
    case WarehouseField::Type:
        field = typeCombo;
        break;
    case WarehouseField::Plant:
        field = plantField->codeEdit();
        break;
    case WarehouseField::Valuation:
        field = valuationCombo;
        break;
    case WarehouseField::Code:
        field = codeField->codeEdit();
        break;
    }
    return Failure{failure->message, field};
}

// Builds the record again from the fields, so a description replaced by check is the one written.
QString WarehouseCard::post(bool insert) {
    DataModule& dm = *DataModule::instance();
    const records::TTABMAGRecord w = record();
    // The namespace is spelled out because inside the class the plain name means the member
    // InsertWarehouse, which opens the card.
    return insert ? quarvo::InsertWarehouse(dm, w) : UpdateWarehouse(dm, w);
}

// Deletes by the key the card was opened with, not by the texts in the fields.
QString WarehouseCard::deleteRow() {
    return quarvo::DeleteWarehouse(*DataModule::instance(), key_.plant, key_.code, key_.type);
}

// Loads the row afresh by key_. On an error or a missing row it returns false without a message
// and before fill, so the fields and row_ stay as they were.
bool WarehouseCard::readAgain() {
    std::optional<records::TTABMAGRecord> w;
    try {
        w = GetMagazzino(*DataModule::instance(), key_.plant, key_.code, key_.type);
    } catch (const db::DbError&) {
        return false;
    }
    if (!w) return false;
    fill(*w);
    return true;
}

// After a save the key is taken from the fields, because in Insert key_ is still empty. Without a
// save the earlier key is dropped, so it cannot be returned by mistake.
void WarehouseCard::keepKey(bool saved) {
    if (!saved) {
        saved_.reset();
        return;
    }
    const records::TTABMAGRecord w = record();
    saved_ = WarehouseKey{w.TG_STABILIMENTO.trimmed(), w.TG_CODICE_MAG.trimmed(), w.TG_TIPOMAG.trimmed()};
}

// The child widgets outlive this class's members, as the Qt base destructor deletes them; their
// signals must not reach lambdas that use those members.
WarehouseCard::~WarehouseCard() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
