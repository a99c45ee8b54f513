#include "articles/forms/ConfiguratorQuestionList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "articles/forms/ConfiguratorQuestionCard.h"

namespace quarvo {

namespace {

const QString QuestionCode = QStringLiteral("DO_CODI_DOMANDA");
const QString QuestionText = QStringLiteral("DO_DESCRI_DOM");

DataModule& dm() {
    return *DataModule::instance();
}

CodeTableBrowseConfig questionConfig() {
    CodeTableBrowseConfig c;
    c.objectName = QStringLiteral("TFTBdomande");
    c.caption = QStringLiteral("Domande");
    c.table = QStringLiteral("DOMANDE");
    c.listSql = QStringLiteral("select * from domande  where 1=1 ");
    c.columns = {{QuestionCode, QStringLiteral("Cod.Domanda"), 80},
                 {QuestionText, QStringLiteral("Descrizione"), 360}};
    for (const char* name : {"DO_PUBLIC", "DO_FLAG1", "DO_FLAG2", "DO_FLAG3", "DO_FLAG4", "DO_FLAG5",
                             "DO_DATA_INS", "DO_DATA_VAR"})
        c.columns.push_back({QLatin1String(name), QLatin1String(name), 90});
    c.keyColumns = {QuestionCode};
    c.underlinedColumns = {QuestionCode};
    return c;
}

// A card command in the transaction open, or in one of its own kept only when the card saved.
template <class F> bool inOwnedTransaction(F&& card) {
    TransactionScope scope(dm());
    if (!scope.ok()) {
        Messages::error(scope.error());
        return false;
    }
    if (!card()) return false; // an owned transaction is rolled back
    const QString error = scope.commit();
    if (error.isEmpty()) return true;
    Messages::error(error);
    return false;
}

} // namespace

BrowseState& QuestionBrowseState() {
    static BrowseState state;
    return state;
}

ConfiguratorQuestionList::ConfiguratorQuestionList(QWidget* parent)
    : CodeTableBrowse(questionConfig(), &QuestionBrowseState(), parent) {}

void ConfiguratorQuestionList::insertRow() {
    ConfiguratorQuestionCard card(this);
    if (inOwnedTransaction([&] { return card.InsertDomanda(); })) reloadAt({card.questionCode()});
}

void ConfiguratorQuestionList::modifyRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    ConfiguratorQuestionCard card(this);
    if (inOwnedTransaction([&] { return card.EditDomanda(key.front().toInt()); })) loadList();
    if (!locate(key)) Messages::error(QStringLiteral("Errore di riposizionamento "));
}

void ConfiguratorQuestionList::deleteRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    ConfiguratorQuestionCard card(this);
    if (card.DeleteDomanda(key.front().toInt())) {
        loadList();
        return;
    }
    if (!locate(key)) Messages::error(QStringLiteral("Errore di riposizionamento "));
}

std::optional<TDOMANDERecord> SelectDomanda(const QString& description, QWidget* parent) {
    ConfiguratorQuestionList list(parent);
    list.setWindowTitle(QStringLiteral("Selezione domande per il percorso di:") + description);
    list.setMode(BrowseMode::Select);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    TDOMANDERecord rec;
    records::readRecord(list.picked(), rec);
    return rec;
}

} // namespace quarvo
