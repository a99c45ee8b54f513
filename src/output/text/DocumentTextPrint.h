#pragma once

// Printing one stored document in text mode: the document read with its party, destination and
// lines, then the print objects' protocol (document, every line in order, the end), stopping at
// the first failure or write error.

#include "app/records/DocumentRecords.h"
#include "app/records/PartnerRecords.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {
class DataModule;
}

namespace quarvo::text {

class LayoutTextPrint;

struct TextPrintDocument {
    records::TFTESSRecord head;
    records::TFANACRecord party; // the customer, or the supplier when there is no such customer
    records::TFLUDERecord destination;
    std::vector<records::TFDETSRecord> lines; // in line order
};

// The document of that key; nullopt when there is no head. Throws db::DbError.
std::optional<TextPrintDocument> LoadTextPrintDocument(DataModule& dm, const QString& tipo,
                                                       const QString& cClifor, const QString& documentata,
                                                       const QDate& date, const QString& nDocumento);

// The document through an initialised print object: false at the first failing line, on a write
// error or when the end fails (TextPrintError tells a failed output apart). `lineAfter`, when
// given, may answer a descriptive line printed after a line.
using FollowingLine = std::function<std::optional<records::TFDETSRecord>(const records::TFDETSRecord& line)>;
bool PrintTextDocument(LayoutTextPrint& obj, const TextPrintDocument& doc,
                       const FollowingLine& lineAfter = {});

// Where the print of a document stopped: nowhere, at a line, or at the end.
enum class TextPrintStop { None, Detail, End };
// The same print as PrintTextDocument, answering where it stopped.
TextPrintStop PrintTextDocumentSteps(LayoutTextPrint& obj, const TextPrintDocument& doc,
                                     const FollowingLine& lineAfter = {});
// Where a print stopped ("Errore in Stampa dettaglio !" or "Errore in finestampa !") and, on
// its own line, why the output failed when it tells (TextPrintErrorText); empty for None.
QString TextPrintStopText(TextPrintStop stop);

} // namespace quarvo::text
