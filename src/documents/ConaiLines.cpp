/*
 * Builds the CONAI notice as in-memory document lines, then feeds them in order to the writer's
 * callback, which does the storing.
 */
#include "documents/ConaiLines.h"

namespace quarvo {

namespace {

// The texts of the notice, one line each.
constexpr const char* ConaiNoteTexts[] = {"-- CONTRIBUTO CONAI ASSOLTO --", "-- OVE DOVUTO --"};

} // namespace

const QString& ConaiLinesError() {
    static const QString text = QStringLiteral("Errore inserimento dettagli descrittivi !");
    return text;
}

std::vector<DocumentLine> ConaiLines(bool leadingBlank) {
    std::vector<DocumentLine> lines;
    const auto add = [&lines](const QString& text) {
        DocumentLine line;
        line.IsArticolo = false;
        line.DescArt = text;
        // The delivery note save takes the text from this field, so filling DescArt alone would
        // not be enough.
        line.DescrEstesa = text;
        lines.push_back(line);
    };
    if (leadingBlank) add(QString());
    for (const char* text : ConaiNoteTexts)
        add(QString::fromLatin1(text));
    return lines;
}

bool AppendConaiLines(const DescriptiveLineAppend& append, bool leadingBlank) {
    for (const DocumentLine& line : ConaiLines(leadingBlank))
        if (!append(line)) return false;
    return true;
}

} // namespace quarvo
