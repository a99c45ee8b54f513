/*
 * Cuts a barcode terminal's serial bytes into rows, reads barcode and quantity from a row, checks
 * text lengths and maps reader states to dialog settings. Only the line feed keeps state between
 * calls; the other functions depend on their argument alone.
 */
#include "warehouse/TerminalRows.h"

#include <QStringList>

namespace quarvo {

// "1|2| 8001 |2.5|" splits into five fields, the last one empty, and gives barcode 8001 with
// quantity 2.5. An empty barcode is accepted.
std::optional<TerminalReading> ParseTerminalRow(const QString& row) {
    const QStringList fields = row.split(QLatin1Char('|'));
    if (fields.size() < 5) return std::nullopt;
    const QString quantity = fields[3].trimmed();
    // Only the device's own "." form: a comma or thousands separator makes the row unreadable.
    if (quantity.contains(QLatin1Char(','))) return std::nullopt;
    const auto qty = Decimal::parse(quantity);
    if (!qty) return std::nullopt;
    return TerminalReading{fields[2].trimmed(), *qty};
}

QString CheckTerminalRow(const TerminalRow& row) {
    // The limits are inclusive, and only the first field that is too long is reported.
    if (row.barcode.size() > 20) return QStringLiteral("barcode oltre 20 caratteri");
    if (row.article.size() > 26) return QStringLiteral("codice articolo oltre 26 caratteri");
    if (row.description.size() > 80) return QStringLiteral("descrizione oltre 80 caratteri");
    return {};
}

TerminalStateView ViewOfTerminalState(int state) {
    switch (state) {
    case TerminalNotActive:
        return {QStringLiteral(" Non attivo"), false, true, true, QStringLiteral("Attesa comando")};
    case TerminalWaiting:
        return {QStringLiteral(" In attesa"), true, true, true, QStringLiteral("Tentata lettura...")};
    case TerminalWorking:
        return {QStringLiteral(" Working..."), true, false, false, QStringLiteral("In lettura...")};
    case TerminalInError:
        return {QStringLiteral(" !In Errore!"), true, false, true, QStringLiteral("In errore.")};
    default:
        return {QStringLiteral(" Stato:") + QString::number(state) + QStringLiteral(" sconosciuto!"),
                {},
                {},
                {},
                {}};
    }
}

// A row may be spread over several calls: "AB" yields no event, and a following "C\r\n" yields the
// single row "ABC".
std::vector<TerminalLineFeed::Event> TerminalLineFeed::feed(const QByteArray& bytes) {
    std::vector<Event> events;
    auto flush = [&] {
        if (!pending_.isEmpty()) events.push_back({false, QString::fromLatin1(pending_)});
        pending_.clear();
    };
    for (const char c : bytes) {
        if (c == EndOfOutput) {
            // A last row without a line ending still goes out, ahead of the end event.
            flush();
            events.push_back({true, {}});
            inOutput_ = false;
            continue;
        }
        inOutput_ = true;
        if (c == '\r' || c == '\n')
            flush(); // CR LF ends one row: the empty line between them is no row
        else
            pending_.append(c);
    }
    return events;
}

// Drops a half-received row without an event; otherwise it would be joined to the next bytes fed.
void TerminalLineFeed::reset() {
    pending_.clear();
    inOutput_ = false;
}

} // namespace quarvo
