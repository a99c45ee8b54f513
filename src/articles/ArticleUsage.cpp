/*
 * Supplies what a deletion prompt needs to know about an article: the documents and bill lines
 * that hold it, and the Italian wording for either outcome. CountArticleUsage runs the two queries
 * through the DataModule and keeps just the number of rows. The wording functions touch no
 * database; they take a flag that says whether the matching list has rows.
 */
#include "articles/ArticleUsage.h"

#include "app/data/DataModule.h"

namespace quarvo {

// The union takes its column names from the first select, so the second one must list the same six
// columns in the same order. "order by 1" sorts on the date by position, so that column has to
// stay first.
QString ArticleDocumentsSql() {
    // Each side grouped by document: an article on several lines of one document is one row.
    return QStringLiteral(
        "select t.D_DOCUMENTO as DATADOC, t.TIPO, t.C_CLIFOR as CODCLI, t.N_DOCUMENTO as NUMDOC, "
        "k.DESCRIZIONE, a.RAGIONESOCIALE "
        "from FDETS d join FTESS t on t.TIPO = d.TIPO and t.N_DOCUMENTO = d.N_DOCUMENTO "
        "and t.D_DOCUMENTO = d.D_DOCUMENTO and t.C_CLIFOR = d.C_CLIFOR and t.DOCUMENTATA = d.DOCUMENTATA "
        "join FTIPDOC k on k.CODICE = t.TIPO join FANAC a on a.C_CLIFOR = t.C_CLIFOR "
        "where d.CODART = ? and t.N_DOCUMENTO not starting with 'FSV' "
        "group by t.D_DOCUMENTO, t.TIPO, t.C_CLIFOR, t.N_DOCUMENTO, k.DESCRIZIONE, a.RAGIONESOCIALE "
        "union "
        "select t.D_DOCUMENTO, t.TIPO, t.C_CLIFOR, t.N_DOCUMENTO, k.DESCRIZIONE, a.RAGIONESOCIALE "
        "from FDETT d join FTEST t on t.TIPO = d.TIPO and t.N_DOCUMENTO = d.N_DOCUMENTO "
        "and t.D_DOCUMENTO = d.D_DOCUMENTO and t.C_CLIFOR = d.C_CLIFOR "
        "join FTIPDOC k on k.CODICE = t.TIPO join FANAC a on a.C_CLIFOR = t.C_CLIFOR "
        "where d.CODART = ? and t.N_DOCUMENTO not starting with 'FSV' "
        "group by t.D_DOCUMENTO, t.TIPO, t.C_CLIFOR, t.N_DOCUMENTO, k.DESCRIZIONE, a.RAGIONESOCIALE "
        "order by 1 desc");
}

// With "or", a line that names the article on both sides still comes back once.
QString ArticleBomLinesSql() {
    return QStringLiteral("select DB_CODICE_PADRE, DB_CODICE_FIGLIO from DISBASE "
                          "where DB_CODICE_PADRE = ? or DB_CODICE_FIGLIO = ?");
}

QString ArticleDocumentsText(bool used) {
    if (!used)
        return QStringLiteral(
            "L'articolo che si sta per eliminare non risulta MAI movimentato.\r\n"
            "Per quel che riguarda i documenti, e' possibile eliminarlo senza conseguenze.");
    return QStringLiteral(
        "Attenzione!! L'articolo che si sta per eliminare e' stato movimentato \r\n"
        "nei documenti sotto elencati, di cui il primo risulta essere il piu' recente.\r\n"
        "Eliminando l'articolo tali documenti non potranno piu' essere gestiti correttamente.");
}

QString ArticleBomText(bool used) {
    if (!used)
        return QStringLiteral("L'articolo che si sta per eliminare non risulta in nessuna distinta.\r\n"
                              "Per quel che riguarda le distinte e' possibile eliminarlo senza conseguenze.");
    return QStringLiteral(
        "Attenzione!! L'articolo che si sta per eliminare e' presente \r\n"
        "nelle posizioni di distinta sotto elencate.\r\n"
        "Eliminando l'articolo tali distinte non potranno piu' essere gestite correttamente.");
}

QString ArticleDocumentsCaption(const QString& code, const QString& description) {
    return QStringLiteral(" Documenti per :") + code + QStringLiteral(" ") + description;
}

// The grouping in the documents query decides the first number: an article on three lines of one
// document counts as 1 document, while three bill lines count as 3.
ArticleUsageCount CountArticleUsage(DataModule& dm, const QString& code) {
    ArticleUsageCount n;
    n.documents = static_cast<int>(dm.ReadRows(ArticleDocumentsSql(), {code, code}).size());
    n.bomLines = static_cast<int>(dm.ReadRows(ArticleBomLinesSql(), {code, code}).size());
    return n;
}

} // namespace quarvo
