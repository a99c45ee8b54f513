/*
 * Lists the answers of one question and routes adding, changing and deleting through a newly made
 * answer card each time. All of the behaviour is set in the configuration built here, which the
 * general record list then runs.
 */
#include "articles/forms/ConfiguratorAnswerList.h"

#include "articles/forms/ConfiguratorAnswerCard.h"

namespace quarvo {

namespace {

const QString AnswerCode = QStringLiteral("RI_CODI_RISPOSTA");
const QString AnswerQuestion = QStringLiteral("RI_CODI_DOMANDA");
const QString AnswerText = QStringLiteral("RI_DESCRI_RISP");
const QString NextQuestion = QStringLiteral("RI_NEXT_DOM");

// The callbacks outlive this function inside the returned configuration, so the question is
// captured by value.
RecordListConfig answerConfig(int question, const QString& questionText) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBrisposte");
    c.caption = QStringLiteral("Lista risposte per la domanda:") + questionText;
    c.table = QStringLiteral("RISPOSTE");
    // The condition 1=1 is always true, so the statement alone covers the answers of every
    // question; baseFilter below narrows it to the one asked for.
    c.sql = {QStringLiteral("select * from risposte  where 1=1 "), {}};
    c.columns = {{AnswerText, QStringLiteral("Descrizione"), 260},
                 {QStringLiteral("RI_SIGLA_CODICE"), QStringLiteral("Parte x codice"), 110},
                 {NextQuestion, QStringLiteral("Prox Domanda"), 80},
                 {AnswerCode, QStringLiteral("progr. risposta"), 80},
                 {AnswerQuestion, QStringLiteral("Codice domanda"), 80},
                 {QStringLiteral("RI_SIGLA_DESCR"), QStringLiteral("Sigla descriz."), 160},
                 {QStringLiteral("RI_DATA_INS"), QStringLiteral("Inserito il"), 120},
                 {QStringLiteral("RI_DATA_VAR"), QStringLiteral("Modificato il"), 120},
                 {QStringLiteral("COMPONENTE1"), QStringLiteral("Componente1"), 160},
                 {QStringLiteral("COMPONENTE2"), QStringLiteral("Componente2"), 160}};
    c.keyColumns = {AnswerCode};
    c.underlinedColumns = {AnswerCode};
    c.baseFilter = {BrowseCondition{AnswerQuestion, BrowseComparison::Equal, question}};
    // The card asks before it deletes.
    c.texts.deleteQuestion.clear();
    // Nothing is returned when the card ends without an insert, which differs from the empty
    // parameters returned after a successful one.
    c.insertWithCard = [question](RecordListForm& list) -> std::optional<db::Params> {
        ConfiguratorAnswerCard card(&list);
        if (!card.InsertRisposta(question)) return std::nullopt;
        return db::Params{}; // the list is read again from its first row
    };
    // The card opens in View mode, so its result tells the list whether the run ended with
    // success, not merely that the card was shown.
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        ConfiguratorAnswerCard card(&list);
        return card.EditRisposta(static_cast<int>(row.integer(AnswerCode)));
    };
    // The card's yes or no is wrapped as a deletion already handled by a card, so the list has no
    // delete statement of its own here.
    c.deleteRow = [](RecordListForm& list, const db::Row& row) {
        ConfiguratorAnswerCard card(&list);
        return RowDeletion::fromCard(card.DeleteRisposta(static_cast<int>(row.integer(AnswerCode))));
    };
    return c;
}

} // namespace

ConfiguratorAnswerList::ConfiguratorAnswerList(int question, const QString& questionText, QWidget* parent)
    : RecordListForm(answerConfig(question, questionText), nullptr, parent) {
    setSort(AnswerCode, Qt::AscendingOrder);
}

// Blocks until the list is closed; the list lives only for this call.
void BrowseRisposte(int question, const QString& questionText, QWidget* parent) {
    ConfiguratorAnswerList list(question, questionText, parent);
    list.exec();
}

} // namespace quarvo
