#pragma once

// Export of a grid's rows, as shown (sorted and filtered), to a spreadsheet (.xlsx written by
// libxlsxwriter: amounts and quantities as numbers, dates as dates), to plain text (columns
// padded, no separators nor quotes) or to HTML. A heading, when given, is the first line.

#include "app/framework/FilterProxyModel.h"

#include <QString>

#include <vector>

namespace quarvo {

enum class ExportFormat { Excel = 0, Text = 1, Html = 2 };

// The extension each format writes ("xlsx", "txt", "html").
QString ExportExtension(ExportFormat f);

struct ExportRequest {
    FilterProxyModel* rows = nullptr; // rows and order as the grid shows them
    std::vector<int> columns;         // model columns to write; empty = every visible one
    QString heading;
    QString path; // full file name, extension included
};

// Writes the file; answers the error text, empty on success. The whole list or nothing: a list
// whose read broke half-way is not exported, nor is a spreadsheet refused by its limits (more
// than 1,048,576 rows, a text over 32,767 characters in a cell); no file is left then.
[[nodiscard]] QString ExportGrid(const ExportRequest& req, ExportFormat f);

} // namespace quarvo
