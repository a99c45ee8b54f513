#pragma once

// The closing lines of a document whose type asks for the CONAI notice (RIGACONAI "S"): the
// one place that knows their texts and writes them, whatever document or batch closes with
// them. Each writer hands its own way of appending a descriptive line.

#include "documents/DocumentLine.h"

#include <QString>

#include <functional>
#include <vector>

namespace quarvo {

// "Errore inserimento dettagli descrittivi !": what a writer tells when a line is refused.
const QString& ConaiLinesError();

// The notice as descriptive lines, after a blank one when `leadingBlank` (the invoices printed
// in text mode, one and summary, keep a blank line before it).
std::vector<DocumentLine> ConaiLines(bool leadingBlank = false);

// Appends one descriptive line; false when it was not written.
using DescriptiveLineAppend = std::function<bool(const DocumentLine& line)>;

// Appends the CONAI lines through `append`, stopping at the first refused; false then.
[[nodiscard]] bool AppendConaiLines(const DescriptiveLineAppend& append, bool leadingBlank = false);

} // namespace quarvo
