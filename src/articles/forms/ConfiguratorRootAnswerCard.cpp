/*
 * Views and changes a root answer that already exists; there is no insert path here. EditRisp0
 * reads the answer, fills the card and runs it in view mode, and switching to modify reads the row
 * once more. The two codes stay locked, so a save always goes back to the same answer.
 */
#include "articles/forms/ConfiguratorRootAnswerCard.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/ShownRead.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "articles/Configurator.h"

#include <QLineEdit>
#include <QPushButton>

namespace quarvo {

namespace {

DataModule& dm() {
    return *DataModule::instance();
}

} // namespace

ConfiguratorRootAnswerCard::ConfiguratorRootAnswerCard(QWidget* parent) : CodeTableCard(parent) {
    setObjectName(QStringLiteral("TFMrisp0"));
    addIntegerBox(QStringLiteral("RI_CODI_RISPOSTA"), QStringLiteral("progr. risposta"));
    addIntegerBox(QStringLiteral("RI_CODI_DOMANDA"), QStringLiteral("Codice domanda"));
    descriptionEdit = addTextBox(QStringLiteral("RI_DESCRI_RISP"), QStringLiteral("Descrizione"), 40);
    addTextBox(QStringLiteral("RI_SIGLA_DESCR"), QStringLiteral("Sigla descriz."), 25);
    addTextBox(QStringLiteral("RI_SIGLA_CODICE"), QStringLiteral("Sigla per codice"), 16);
}

// Turns the record into the generic row the card works with; nullopt means there is nothing to
// show, and the callers then stop.
std::optional<db::Row> ConfiguratorRootAnswerCard::readAnswer(int code) {
    const std::optional<TRISPOSTERecord> rec = ReadShownRow(QStringLiteral("Errore di riposizionamento 01 "),
                                                            [&] { return GetRisposta(dm(), code); });
    if (!rec) return std::nullopt;
    return records::rowOf(*rec);
}

bool ConfiguratorRootAnswerCard::EditRisp0(int code, const QString& familyDescription) {
    // The caption speaks of an insert because the list opens this card right after creating the
    // answer.
    setWindowTitle(QStringLiteral("Inserimento riga risposta per:") + familyDescription);
    const std::optional<db::Row> row = readAnswer(code);
    if (!row) return false;
    setRow(*row);
    return run(CodeTableCardMode::View);
}

// The key comes from the row on show, so setRow() must have run before.
std::optional<db::Row> ConfiguratorRootAnswerCard::rowForModify() {
    return readAnswer(static_cast<int>(row().integer(QStringLiteral("RI_CODI_RISPOSTA"))));
}

void ConfiguratorRootAnswerCard::modeApplied() {
    exitButton()->setText(QStringLiteral("&Annulla(ALT-F4)"));
    // Both codes are disabled again on each mode change, modify included: the first is the key
    // that rowForModify() and save() rely on.
    boxOf(QStringLiteral("RI_CODI_RISPOSTA"))->setEnabled(false);
    boxOf(QStringLiteral("RI_CODI_DOMANDA"))->setEnabled(false);
    if (mode() == CodeTableCardMode::Modify) setModeFocus(descriptionEdit);
}

// Only the description is required; the two fragments may stay empty.
void ConfiguratorRootAnswerCard::validate(const db::Row& changed) {
    if (changed.text(QStringLiteral("RI_DESCRI_RISP")).trimmed().isEmpty())
        fail(QStringLiteral(" Descrizione errato !"), descriptionEdit);
}

QString ConfiguratorRootAnswerCard::save(const db::Row& row) {
    TRISPOSTERecord rec;
    records::readRecord(row, rec);
    // Always an update, unlike the question card, because the row was created before this card
    // opened.
    return UpdateRisposta(dm(), rec);
}

} // namespace quarvo
