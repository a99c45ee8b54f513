/*
 * Shows one article family on a card and adds or changes it. Insert and edit load a row and run
 * the card; the validate and save overrides then check the description and write the record. save
 * also leaves the family's code in savedCode_, from which InsertFamiglia takes its result.
 */
#include "articles/forms/ConfiguratorFamilyCard.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/ShownRead.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/Configurator.h"

#include <QLineEdit>

namespace quarvo {

namespace {

const QString FamilyCode = QStringLiteral("MF_CODI_FAMIGLIA");
const QString FamilyDescription = QStringLiteral("MF_DESCRI_FAM");

DataModule& dm() {
    return *DataModule::instance();
}

} // namespace

ConfiguratorFamilyCard::ConfiguratorFamilyCard(QWidget* parent) : CodeTableCard(parent) {
    setObjectName(QStringLiteral("TFMmotofam"));
    setWindowTitle(QStringLiteral("Famiglia articoli"));
    addIntegerBox(FamilyCode, QStringLiteral("Codice Famiglia"));
    descriptionEdit = addTextBox(FamilyDescription, QStringLiteral("Descrizione"), 60);
    addDateTimeBox(QStringLiteral("MF_DATA_INS"), QStringLiteral("Inserito il"));
    addDateTimeBox(QStringLiteral("MF_DATA_VAR"), QStringLiteral("Ultima modifica"));
}

// The failure message is shown by the read itself, so callers only need to stop when nothing comes
// back.
std::optional<db::Row> ConfiguratorFamilyCard::readFamily(int code) {
    const std::optional<TMOTOFAMRecord> rec = ReadShownRow(QStringLiteral("Errore di riposizionamento 01 "),
                                                           [&] { return GetFamiglia(dm(), code); });
    if (!rec) return std::nullopt;
    return records::rowOf(*rec);
}

// Returns the code of the new family, or 0 when no code could be obtained or the card ended
// without saving.
int ConfiguratorFamilyCard::InsertFamiglia() {
    TMOTOFAMRecord rec;
    try {
        rec.mf_codi_famiglia = NextFamilyCode(dm());
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return 0;
    }
    // One clock reading serves both dates, so a new family starts with equal insert and change
    // times.
    rec.mf_data_ins = rec.mf_data_var = Clock::now();
    setRow(records::rowOf(rec));
    return run(CodeTableCardMode::Insert) ? savedCode_ : 0;
}

bool ConfiguratorFamilyCard::EditFamiglia(int code) {
    const std::optional<db::Row> row = readFamily(code);
    if (!row) return false;
    setRow(*row);
    return run(CodeTableCardMode::View);
}

// Reads the family again by its code, so a change starts from the stored record.
std::optional<db::Row> ConfiguratorFamilyCard::rowForModify() {
    return readFamily(static_cast<int>(row().integer(FamilyCode)));
}

void ConfiguratorFamilyCard::modeApplied() {
    // The code is locked in every mode because it is the key used to read the record again.
    boxOf(FamilyCode)->setEnabled(false);
    if (mode() == CodeTableCardMode::Insert || mode() == CodeTableCardMode::Modify)
        setModeFocus(descriptionEdit);
}

void ConfiguratorFamilyCard::validate(const db::Row& changed) {
    // Trimming makes a description of blanks only count as empty.
    if (changed.text(FamilyDescription).trimmed().isEmpty())
        fail(QStringLiteral(" Descrizione errato !"), descriptionEdit);
}

QString ConfiguratorFamilyCard::save(const db::Row& row) {
    TMOTOFAMRecord rec;
    records::readRecord(row, rec);
    if (mode() == CodeTableCardMode::Modify) {
        savedCode_ = rec.mf_codi_famiglia;
        return UpdateFamiglia(dm(), rec);
    }
    // The dates are kept aside because the insert works on rec and may replace them. If they
    // differ afterwards, a second write puts the card's values back; if they are equal, the insert
    // alone is enough.
    const QDateTime ins = rec.mf_data_ins;
    const QDateTime var = rec.mf_data_var;
    QString error = quarvo::InsertFamiglia(dm(), rec);
    if (!error.isEmpty()) return error;
    // Taken from the record after the insert, and only when it succeeded, so the code handed back
    // is the one the record then holds.
    savedCode_ = rec.mf_codi_famiglia;
    // The dates as the operator left them on the card.
    if (ins != rec.mf_data_ins || var != rec.mf_data_var) {
        rec.mf_data_ins = ins;
        rec.mf_data_var = var;
        error = UpdateFamiglia(dm(), rec);
    }
    return error;
}

} // namespace quarvo
