#pragma once

// What the two cards of a supplier-article link share: the guard around their steps, the
// captioned grid rows, the supplier's name beside its code, the supplier lookup and the reading
// and posting of a link with their messages.

#include "app/records/ArticleRecords.h"

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace quarvo {

// A row of the card's grid: the caption, then up to three widgets.
void AddLinkCardRow(QGridLayout* grid, QWidget* parent, const QString& caption, QWidget* a,
                    QWidget* b = nullptr, QWidget* c = nullptr);
// The name of the supplier in `code` shown in `name` (empty when there is none); true when found.
bool ShowLinkSupplierName(QLineEdit* code, QLabel* name);
// The supplier lookup: the choice goes into `code` and its name into `name`.
void PickLinkSupplier(QWidget* parent, QLineEdit* code, QLabel* name);
// The link with these three codes; "Errore di riposizionamento 01" when it is gone or the
// archive fails.
std::optional<records::TFART1Record> ReadShownLink(const QString& supplier, const QString& supplierArticle,
                                                   const QString& article);
// Posts the link over `original` (none for a new one); the failure shown, false, when it fails.
bool PostLink(const records::TFART1Record& link, const std::optional<records::TFART1Record>& original);

} // namespace quarvo
