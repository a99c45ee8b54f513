#pragma once

// The document lines of one article and one party within a date interval: a supplier's loading
// lines (FDETT) or a customer's sale lines (FDETS, invoices and delivery notes whose type updates
// the sold statistics). Provisional documents ("FSV" numbers) never show. Widget-free.

#include "app/db/SqlFragment.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

enum class LineTable { Loading, Sales }; // FDETT, FDETS

// "FDETT" and "FDETS"; anything else is not a line table.
std::optional<LineTable> LineTableNamed(const QString& name);

// The lines, newest first. The supplier article code is blank for sale lines.
db::SqlFragment ArticleDocumentLinesQuery(LineTable table, const QString& party, const QString& article,
                                          const QDate& from, const QDate& to);

// The party of the lines: kind "F" a supplier, any other a customer. A party that is not in its
// registry gives no name and an empty code, so that no line is listed for it.
struct LinesParty {
    QString code;
    QString name;
    bool supplier = false;
};
LinesParty ResolveLinesParty(DataModule& dm, const QString& code, const QString& kind);

} // namespace quarvo
