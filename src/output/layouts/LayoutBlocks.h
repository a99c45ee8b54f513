#pragma once

// What the graphic layouts of the documents share: the data a print entry reads for a layout
// (DocumentPrintData) and the blocks every layout draws (firm heading, document title and
// number, party, line table, totals, page number). Each layout is one class in its own file
// that puts these blocks, and its own, into the bands of a report::ReportDocument.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/framework/report/ReportEngine.h"
#include "documents/DocumentLine.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo {

struct PrintTotals {
    Decimal taxable;
    Decimal vat;
    Decimal total;
    int decimals = 2;
};

// Everything a layout needs, read by the print entry before the layout is built.
struct DocumentPrintData {
    QString title;           // the document type's DESCRIZIONE
    QStringList firmHeading; // the firm's heading lines
    QString cf;              // "C" customer, else supplier
    QString tipo;            // type code
    QString partyCode;
    QString partyName;
    QString partyAddress;
    QString partyPlace;
    QString displayNumber; // the number shown
    QDate date;
    db::Row head;                    // the head row as stored
    std::vector<db::Row> lineRows;   // the line rows as stored, in line order
    std::vector<DocumentLine> lines; // the same lines as records
    std::optional<PrintTotals> totals;
};

namespace layoutblocks {

// Millimetre grid of the A4 page inside its margins.
constexpr double kWidth = 190;

// A number in the program's format ("1.234,50").
QString Amount(const Decimal& value, int decimals);

} // namespace layoutblocks

} // namespace quarvo
