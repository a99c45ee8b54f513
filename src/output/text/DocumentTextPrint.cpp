/*
 * Loads one stored document and drives a print object through it. LoadTextPrintDocument gathers
 * head, party, destination and lines under one five-part key; PrintTextDocumentSteps then calls
 * SetDocument, PrintDetail for the lines in order and EndPrint. The print object must already be
 * initialised, and the answer tells at which stage the print stopped.
 */
#include "output/text/DocumentTextPrint.h"

#include "app/data/DataModule.h"
#include "app/util/TextOutput.h"
#include "output/text/LayoutTextPrint.h"
#include "partners/Destinations.h"
#include "partners/PartnerLookups.h"

namespace quarvo::text {

std::optional<TextPrintDocument> LoadTextPrintDocument(DataModule& dm, const QString& tipo,
                                                       const QString& cClifor, const QString& documentata,
                                                       const QDate& date, const QString& nDocumento) {
    const db::Params key{tipo, cClifor, documentata, date, nDocumento};
    const auto head = dm.ReadOne(QStringLiteral("select * from FTESS where TIPO = ? and C_CLIFOR = ? and "
                                                "DOCUMENTATA = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                                 key);
    if (!head) return std::nullopt;
    TextPrintDocument doc;
    records::ReadFTESSRecord(*head, doc.head);
    // Customers are tried first, so a code present in both tables gives the customer. When neither
    // has it, the document still loads with a blank party.
    if (auto customer = customers::GetCliente(dm, doc.head.C_CLIFOR)) {
        doc.party = *customer;
    } else if (!suppliers::GetFornitore(dm, doc.head.C_CLIFOR, doc.party)) {
        doc.party = records::TFANACRecord{};
    }
    if (!doc.head.L_DESTINAZIONE.trimmed().isEmpty())
        if (auto d = GetDestinazioneCliente(dm, doc.head.C_CLIFOR, doc.head.L_DESTINAZIONE))
            doc.destination = *d;
    for (const db::Row& r :
         dm.ReadRows(QStringLiteral("select * from FDETS where TIPO = ? and C_CLIFOR = ? and "
                                    "DOCUMENTATA = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? "
                                    "order by PROGRESSIVO"),
                     key)) {
        records::TFDETSRecord line;
        records::ReadFDETSRecord(r, line);
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

bool PrintTextDocument(LayoutTextPrint& obj, const TextPrintDocument& doc, const FollowingLine& lineAfter) {
    return PrintTextDocumentSteps(obj, doc, lineAfter) == TextPrintStop::None;
}

TextPrintStop PrintTextDocumentSteps(LayoutTextPrint& obj, const TextPrintDocument& doc,
                                     const FollowingLine& lineAfter) {
    // Must precede the first line, because the fields of the layout are filled from this head,
    // party and destination.
    obj.SetDocument(doc.head, doc.party, doc.destination);
    const auto print = [&obj](const records::TFDETSRecord& line) {
        // TextPrintError is tested as well as the result, so a write error stops the print even
        // when PrintDetail answers true. The port is closed here because EndPrint is not reached
        // after a failed line.
        if (obj.PrintDetail(line) && !TextPrint().TextPrintError) return true;
        obj.ClosePort();
        return false;
    };
    for (const records::TFDETSRecord& line : doc.lines) {
        if (!print(line)) return TextPrintStop::Detail;
        if (!lineAfter) continue;
        // The extra line goes through the same check as a stored one and counts as a Detail stop
        // when it fails.
        if (const auto extra = lineAfter(line); extra && !print(*extra)) return TextPrintStop::Detail;
    }
    // EndPrint needs a detail record; a document without lines passes an empty one.
    const records::TFDETSRecord last = doc.lines.empty() ? records::TFDETSRecord{} : doc.lines.back();
    return obj.EndPrint(last) && !TextPrint().TextPrintError ? TextPrintStop::None : TextPrintStop::End;
}

QString TextPrintStopText(TextPrintStop stop) {
    switch (stop) {
    case TextPrintStop::None:
        break;
    case TextPrintStop::Detail:
        return WithTextPrintReason(QStringLiteral("Errore in Stampa dettaglio !"));
    case TextPrintStop::End:
        return WithTextPrintReason(QStringLiteral("Errore in finestampa !"));
    }
    return QString();
}

} // namespace quarvo::text
