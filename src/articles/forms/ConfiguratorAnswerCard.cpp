/*
 * Shows one answer of a configurator question on a card and lets it be added, looked at, changed
 * or deleted. Each public method puts a row on the card, refreshes the text beside the next
 * question's number and runs the card in Insert, View or Delete mode, returning what the run
 * gives. The overrides supply this card's part of those modes: a fresh read before a change, the
 * locked codes, the check, the write and the confirmed deletion. Rows and typed records are
 * converted into each other around the calls that reach the database.
 */
#include "articles/forms/ConfiguratorAnswerCard.h"

#include "app/data/DataModule.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/Configurator.h"
#include "articles/forms/ConfiguratorCardSteps.h"
#include "articles/forms/ConfiguratorQuestionList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quarvo {

namespace {

const QString AnswerCode = QStringLiteral("RI_CODI_RISPOSTA");
const QString AnswerQuestion = QStringLiteral("RI_CODI_DOMANDA");
const QString AnswerText = QStringLiteral("RI_DESCRI_RISP");
const QString NextQuestion = QStringLiteral("RI_NEXT_DOM");

DataModule& dm() {
    return *DataModule::instance();
}

} // namespace

ConfiguratorAnswerCard::ConfiguratorAnswerCard(QWidget* parent) : CodeTableCard(parent) {
    setObjectName(QStringLiteral("TFMrisposte"));
    setWindowTitle(QStringLiteral("Risposta"));
    setBoxColumns(2);
    addIntegerBox(AnswerCode, QStringLiteral("progr. risposta"));
    addIntegerBox(AnswerQuestion, QStringLiteral("Codice domanda"));
    descriptionEdit = addTextBox(AnswerText, QStringLiteral("Descrizione"), 40);
    addTextBox(QStringLiteral("RI_SIGLA_DESCR"), QStringLiteral("Sigla descriz."), 25);
    addTextBox(QStringLiteral("RI_SIGLA_CODICE"), QStringLiteral("Sigla per codice"), 16);
    // The button and the label are built before the number box, because addIntegerBox takes the
    // widget that holds them as its companion.
    auto* beside = new QWidget(this);
    auto* row = new QHBoxLayout(beside);
    row->setContentsMargins(0, 0, 0, 0);
    auto* pick = new QPushButton(QStringLiteral("?"), beside);
    pick->setObjectName(QStringLiteral("nextQuestionPick"));
    pick->setMaximumWidth(30);
    nextText = newDescription(QStringLiteral("nextQuestionText"));
    row->addWidget(pick);
    row->addWidget(nextText);
    nextEdit = addIntegerBox(NextQuestion, QStringLiteral("Prossima domanda"), beside);
    addTextBox(QStringLiteral("COMPONENTE1"), QStringLiteral("Componente1"), 26);
    addTextBox(QStringLiteral("COMPONENTE2"), QStringLiteral("Componente2"), 26);
    partial1Edit = addTextBox(QStringLiteral("PARZIALE1"), QStringLiteral("parziale1"), 26);
    addIntegerBox(QStringLiteral("PARZ1DA"), QStringLiteral("Da pos."));
    addIntegerBox(QStringLiteral("PARZ1A"), QStringLiteral("a pos."));
    partial2Edit = addTextBox(QStringLiteral("PARZIALE2"), QStringLiteral("parziale2"), 26);
    addIntegerBox(QStringLiteral("PARZ2DA"), QStringLiteral("Da pos."));
    addIntegerBox(QStringLiteral("PARZ2A"), QStringLiteral("a pos."));
    connect(nextEdit, &QLineEdit::editingFinished, this, [this] { showNextQuestion(); });
    connect(pick, &QPushButton::clicked, this, [this] { pickNextQuestion(); });
}

// A failed read has already been shown to the operator with the given prefix when this returns
// nothing, so callers just give up without a second message.
std::optional<db::Row> ConfiguratorAnswerCard::readAnswer(int code, const QString& failure) {
    return ReadConfiguratorRow([code] { return GetRisposta(dm(), code); }, failure);
}

// Prepares a new record for the question and opens the card on it; if the preparation fails, the
// card is never run and the result is false.
bool ConfiguratorAnswerCard::InsertRisposta(int question) {
    setWindowTitle(QStringLiteral("Inserimento risposta "));
    try {
        TRISPOSTERecord rec = NewRisposta(dm(), question, Clock::now());
        db::Row row = records::rowOf(rec);
        // Components, partial codes and positions start empty, as the operator has typed nothing.
        for (const char* c : {"PARZ1DA", "PARZ1A", "PARZ2DA", "PARZ2A"})
            row.set(QLatin1String(c), QVariant());
        setRow(row);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
    // Filling the box from code does not emit editingFinished, so the text beside it has to be
    // refreshed explicitly after setRow.
    showNextQuestion();
    return run(CodeTableCardMode::Insert);
}

bool ConfiguratorAnswerCard::EditRisposta(int code) {
    const std::optional<db::Row> row = readAnswer(code, QStringLiteral("Errore di riposizionamento 01 "));
    if (!row) return false;
    setRow(*row);
    showNextQuestion();
    return run(CodeTableCardMode::View);
}

bool ConfiguratorAnswerCard::DeleteRisposta(int code) {
    const std::optional<db::Row> row = readAnswer(code, QStringLiteral("Archivio non disponibile:"));
    if (!row) return false;
    setRow(*row);
    showNextQuestion();
    return run(CodeTableCardMode::Delete);
}

// Reads the answer again by the code of the current row, so a change starts from what is stored
// now and not from what was read when the card was opened.
std::optional<db::Row> ConfiguratorAnswerCard::rowForModify() {
    return readAnswer(static_cast<int>(row().integer(AnswerCode)),
                      QStringLiteral("Errore di riposizionamento 01 "));
}

// Both codes stay locked in every mode: the answer's code is the key by which rowForModify and
// confirmDelete find the record, and the question's code ties the answer to its list.
void ConfiguratorAnswerCard::modeApplied() {
    boxOf(AnswerCode)->setEnabled(false);
    boxOf(AnswerQuestion)->setEnabled(false);
    if (mode() == CodeTableCardMode::Insert || mode() == CodeTableCardMode::Modify)
        setModeFocus(descriptionEdit);
}

// The old text is cleared first, so a number that is empty, unknown or unreadable never keeps the
// description of the previous one. Empty or non-numeric text converts to 0, which counts as no
// next question: "12" looks up question 12, while "" stops before the database is asked.
void ConfiguratorAnswerCard::showNextQuestion() {
    nextText->clear();
    const int q = nextEdit->text().trimmed().toInt();
    if (q == 0) return;
    try {
        if (const std::optional<TDOMANDERecord> rec = GetDomanda(dm(), q))
            nextText->setText(rec->do_descri_dom.trimmed());
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio non disponibile:") + e.message());
    }
}

void ConfiguratorAnswerCard::pickNextQuestion() {
    // The pick button is separate from the number box, so the box's own state decides whether a
    // pick may change the value.
    if (!nextEdit->isEnabled()) return;
    const std::optional<TDOMANDERecord> q = SelectDomanda(boxText(AnswerText).trimmed(), this);
    if (!q) return;
    nextEdit->setText(QString::number(q->do_codi_domanda));
    showNextQuestion();
}

// Works on a record built from the changed row. A database error during the check is reported
// through fail just like a refused value, and no problem means a plain return.
void ConfiguratorAnswerCard::validate(const db::Row& changed) {
    TRISPOSTERecord rec;
    records::readRecord(changed, rec);
    std::optional<AnswerProblem> problem;
    try {
        problem = CheckRisposta(dm(), rec);
    } catch (const db::DbError& e) {
        fail(e.message(), descriptionEdit);
        return;
    }
    if (!problem) return;
    // The description box is the fallback, so a problem on a field without its own case below
    // still has a box to go to.
    QWidget* box = descriptionEdit;
    if (problem->field == AnswerField::NextQuestion) box = nextEdit;
    if (problem->field == AnswerField::Partial1) box = partial1Edit;
    if (problem->field == AnswerField::Partial2) box = partial2Edit;
    fail(problem->message, box);
}

// Returns the error text of the write. The change time is stamped here for a modification only; an
// insert passes the record on as the row gives it.
QString ConfiguratorAnswerCard::save(const db::Row& row) {
    TRISPOSTERecord rec;
    records::readRecord(row, rec);
    if (mode() == CodeTableCardMode::Modify) {
        rec.RI_DATA_VAR = Clock::now();
        return UpdateRisposta(dm(), rec);
    }
    // The qualifier is required: inside the class, the member InsertRisposta(int) hides the free
    // function of the same name.
    return quarvo::InsertRisposta(dm(), rec);
}

void ConfiguratorAnswerCard::confirmDelete() {
    const int code = static_cast<int>(row().integer(AnswerCode));
    // The dialog is accepted only after a deletion that succeeded; a refusal or an error leaves
    // the card open.
    if (ConfirmedConfiguratorDelete([code] { return quarvo::DeleteRisposta(dm(), code); })) QDialog::accept();
}

} // namespace quarvo
