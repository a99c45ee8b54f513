/*
 * Shows one question for insert, view and change, or delete. Each public entry first puts a row
 * into the card, freshly drawn or read from the archive, and then runs it in the matching mode; a
 * failed read or draw returns false before the card opens. From there the base card calls back
 * into the overrides to lock boxes, validate, save or delete.
 */
#include "articles/forms/ConfiguratorQuestionCard.h"

#include "app/data/DataModule.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/Configurator.h"
#include "articles/forms/ConfiguratorAnswerList.h"
#include "articles/forms/ConfiguratorCardSteps.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace quarvo {

namespace {

const QString QuestionCode = QStringLiteral("DO_CODI_DOMANDA");
const QString QuestionText = QStringLiteral("DO_DESCRI_DOM");

DataModule& dm() {
    return *DataModule::instance();
}

} // namespace

ConfiguratorQuestionCard::ConfiguratorQuestionCard(QWidget* parent) : CodeTableCard(parent) {
    setObjectName(QStringLiteral("TFMdomande"));
    setWindowTitle(QStringLiteral("Scheda domanda"));
    addIntegerBox(QuestionCode, QStringLiteral("Cod.Domanda"));
    descriptionEdit = addTextBox(QuestionText, QStringLiteral("Descrizione"), 60);
    auto* answers = new QPushButton(QStringLiteral("Risposte"), this);
    answers->setObjectName(QStringLiteral("answersButton"));
    // Added to the layout the base card has already built; modeApplied() leaves the button alone.
    layout()->addWidget(answers);
    connect(answers, &QPushButton::clicked, this, [this] { showAnswers(); });
}

std::optional<db::Row> ConfiguratorQuestionCard::readQuestion(int code, const QString& failure) {
    return ReadConfiguratorRow([code] { return GetDomanda(dm(), code); }, failure);
}

// Taken from the card's row, not from the box, so it needs a setRow() before it; during an insert
// it gives the drawn code.
int ConfiguratorQuestionCard::questionCode() const {
    return static_cast<int>(row().integer(QuestionCode));
}

bool ConfiguratorQuestionCard::InsertDomanda() {
    setWindowTitle(QStringLiteral("Inserimento nuova domanda"));
    try {
        // The code is drawn before the card is shown, so "Risposte" and the calling list can use
        // it through questionCode().
        setRow(records::rowOf(NewDomanda(NextQuestionCode(dm()), Clock::now())));
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
    return run(CodeTableCardMode::Insert);
}

bool ConfiguratorQuestionCard::EditDomanda(int code) {
    setWindowTitle(QStringLiteral("Modifica domanda"));
    const std::optional<db::Row> row = readQuestion(code, QStringLiteral("Errore di riposizionamento 01"));
    if (!row) return false;
    setRow(*row);
    return run(CodeTableCardMode::View);
}

bool ConfiguratorQuestionCard::DeleteDomanda(int code) {
    const std::optional<db::Row> row = readQuestion(code, QStringLiteral("Archivio non disponibile:"));
    if (!row) return false;
    setRow(*row);
    return run(CodeTableCardMode::Delete);
}

// Reads the question again by its code, so a change starts from the stored row rather than from
// the one loaded for viewing.
std::optional<db::Row> ConfiguratorQuestionCard::rowForModify() {
    return readQuestion(questionCode(), QStringLiteral("Errore di riposizionamento 01"));
}

void ConfiguratorQuestionCard::modeApplied() {
    boxOf(QuestionCode)->setEnabled(false);
    if (mode() == CodeTableCardMode::Insert || mode() == CodeTableCardMode::Modify)
        setModeFocus(descriptionEdit);
}

// A description made of blanks alone counts as empty.
void ConfiguratorQuestionCard::validate(const db::Row& changed) {
    if (changed.text(QuestionText).trimmed().isEmpty())
        fail(QStringLiteral(" Descrizione errato !"), descriptionEdit);
}

QString ConfiguratorQuestionCard::save(const db::Row& row) {
    TDOMANDERecord rec;
    records::readRecord(row, rec);
    // Modify updates, and any other mode inserts. The quarvo:: prefix is needed because the member
    // InsertDomanda() hides the free function of that name.
    return mode() == CodeTableCardMode::Modify ? UpdateDomanda(dm(), rec) : quarvo::InsertDomanda(dm(), rec);
}

void ConfiguratorQuestionCard::confirmDelete() {
    const int code = questionCode();
    // The card closes as accepted only when the delete was confirmed and done; that makes
    // DeleteDomanda(code) return true to the list.
    if (ConfirmedConfiguratorDelete([code] { return quarvo::DeleteDomanda(dm(), code); })) QDialog::accept();
}

// Passes the description as it stands in the box, so a text typed but not yet saved is the one
// shown.
void ConfiguratorQuestionCard::showAnswers() {
    BrowseRisposte(questionCode(), boxText(QuestionText).trimmed(), this);
}

} // namespace quarvo
