#pragma once

// Where an article is used, looked at before it is deleted: the issued and received documents
// that hold it (provisional ones left out) and the bill-of-materials lines in which it is the
// parent or a component. Reads only; the article list deletes. No widgets.

#include <QString>

namespace quarvo {

class DataModule;

// The documents that hold the article, one row per document, newest first: DATADOC, TIPO,
// CODCLI, NUMDOC, DESCRIZIONE (of the document type), RAGIONESOCIALE (of the customer). The
// code is a bound parameter (the first two "?" of the text).
[[nodiscard]] QString ArticleDocumentsSql();
// The bill lines of the article as parent or component: DB_CODICE_PADRE, DB_CODICE_FIGLIO
// (the code bound twice).
[[nodiscard]] QString ArticleBomLinesSql();

// The texts above the two lists, by whether they have rows.
[[nodiscard]] QString ArticleDocumentsText(bool used);
[[nodiscard]] QString ArticleBomText(bool used);
// The heading of the documents list.
[[nodiscard]] QString ArticleDocumentsCaption(const QString& code, const QString& description);

// How many documents and bill lines use the article. Throws db::DbError.
struct ArticleUsageCount {
    int documents = 0;
    int bomLines = 0;
};
[[nodiscard]] ArticleUsageCount CountArticleUsage(DataModule& dm, const QString& code);

} // namespace quarvo
