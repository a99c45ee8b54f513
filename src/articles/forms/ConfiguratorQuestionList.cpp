/*
 * Offers the configurator's questions as a pick and sends adding, changing and deleting through
 * the question card. questionConfig() describes the table, columns and card callbacks, and the
 * base list does the work from that description. SelectDomanda runs the list modally and turns the
 * picked row into a record.
 */
#include "articles/forms/ConfiguratorQuestionList.h"

#include "app/records/RecordFields.h"
#include "articles/forms/ConfiguratorQuestionCard.h"

namespace quarvo {

namespace {

const QString QuestionCode = QStringLiteral("DO_CODI_DOMANDA");
const QString QuestionText = QStringLiteral("DO_DESCRI_DOM");

RecordListConfig questionConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBdomande");
    c.caption = QStringLiteral("Domande");
    c.table = QStringLiteral("DOMANDE");
    c.sql = {QStringLiteral("select * from domande  where 1=1 "), {}};
    c.columns = {{QuestionCode, QStringLiteral("Cod.Domanda"), 80},
                 {QuestionText, QStringLiteral("Descrizione"), 360}};
    // These columns have no caption of their own and appear under their database names.
    for (const char* name : {"DO_PUBLIC", "DO_FLAG1", "DO_FLAG2", "DO_FLAG3", "DO_FLAG4", "DO_FLAG5",
                             "DO_DATA_INS", "DO_DATA_VAR"})
        c.columns.push_back({QLatin1String(name), QLatin1String(name), 90});
    c.keyColumns = {QuestionCode};
    c.underlinedColumns = {QuestionCode};
    // The card asks before it deletes.
    c.texts.deleteQuestion.clear();
    c.texts.relocateAfterModifyFailed = QStringLiteral("Errore di riposizionamento ");
    c.texts.relocateAfterDeleteFailed = QStringLiteral("Errore di riposizionamento ");
    // The card lives just for this call, so its code is read before it goes out of scope. A card
    // left unsaved gives nullopt; a saved question 57 gives {57}, the single value of keyColumns.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        ConfiguratorQuestionCard card(&list);
        if (!card.InsertDomanda()) return std::nullopt;
        return db::Params{card.questionCode()};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        ConfiguratorQuestionCard card(&list);
        return card.EditDomanda(static_cast<int>(row.integer(QuestionCode)));
    };
    // The card shows the question and carries out the delete itself; its true or false is all the
    // list receives.
    c.deleteRow = [](RecordListForm& list, const db::Row& row) {
        ConfiguratorQuestionCard card(&list);
        return RowDeletion::fromCard(card.DeleteDomanda(static_cast<int>(row.integer(QuestionCode))));
    };
    return c;
}

} // namespace

// A function-local static, built on first use and kept until the program ends, so the pointer
// handed to each list stays valid and the next list finds the state of the last.
BrowseState& QuestionBrowseState() {
    static BrowseState state;
    return state;
}

ConfiguratorQuestionList::ConfiguratorQuestionList(QWidget* parent)
    : RecordListForm(questionConfig(), &QuestionBrowseState(), parent) {}

std::optional<TDOMANDERecord> SelectDomanda(const QString& description, QWidget* parent) {
    ConfiguratorQuestionList list(parent);
    list.setWindowTitle(QStringLiteral("Selezione domande per il percorso di:") + description);
    // The mode is set before exec(), as questionConfig() leaves it unset.
    list.setMode(BrowseMode::Select);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    TDOMANDERecord rec;
    // Copied into a record while the list still exists, since it is destroyed on return.
    records::readRecord(list.picked(), rec);
    return rec;
}

} // namespace quarvo
