#pragma once

// The print entries of the documents of sale and purchase, one per report layout. An entry reads
// the saved document back by its key, fills its layout and sends it where the document type's
// print mode (TIPOSTAMPA) says: "G" the on-screen preview, "P" a PDF in the PDF folder (opened
// in the viewer), "M" the print copies (*_PRT) and the sibling output program, which prints and
// mails by itself; any other mode (text-mode printing, handled by the callers) gives nothing.
//
// Every entry answers false after a message when the type or the document cannot be read, or
// when its output fails; CF is "C" for a customer (FANAC), anything else for a supplier.
// DisplayNumber is the number shown on the document and passed to the sibling program. Calc
// is the document's totals, filled by the caller with every line (the quote entry fills it
// itself from the quote).

#include "app/framework/report/ReportEngine.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;
class DocumentTotals;

// TQRddt
bool PrintDdt(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
              const QString& documentata, const QDate& dDocumento, const QString& nDocumento,
              const QString& displayNumber, bool printerFlag);
// TQRFATTACC, the accompanying invoice.
bool PrintFattAcc(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                  const QString& documentata, const QDate& dDocumento, const QString& nDocumento,
                  const QString& displayNumber, const DocumentTotals& calc, bool printerFlag);
// TQRFATTURA: the outputs follow WithPreview and Batch as well (InvoiceOutputPlan).
bool PrintInvoice(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                  const QString& documentata, const QDate& dDocumento, const QString& nDocumento,
                  const QString& displayNumber, const DocumentTotals& calc, bool withPreview,
                  bool printerFlag, bool batch);
// TQRRICFISCALE: preview only.
bool PrintRicevutaFiscale(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                          const QString& documentata, const QDate& dDocumento, const QString& nDocumento,
                          const QString& displayNumber, const DocumentTotals& calc);
// TQRFATTPRO: preview only.
bool PrintProForma(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                   const QString& documentata, const QDate& dDocumento, const QString& nDocumento,
                   const QString& displayNumber, const DocumentTotals& calc);
// TQRORDINEC
bool PrintCustomerOrder(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                        const QDate& dDocumento, const QString& nDocumento, const QString& displayNumber,
                        bool printerFlag);
// TQRORDINE
bool PrintSupplierOrder(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                        const QDate& dDocumento, const QString& nDocumento, const QString& displayNumber,
                        bool printerFlag);
// TQRPREVC
bool PrintQuote(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                const QDate& dDocumento, const QString& nDocumento, const QString& displayNumber,
                DocumentTotals& calc, bool printerFlag);
// TQrPROPA, the purchase proposal: a copies mode ("M") is shown in the preview instead.
bool PrintProposal(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                   const QDate& dDocumento, const QString& nDocumento, const QString& displayNumber);

// The customer's quote filled in its layout without sending it anywhere, for the quote report's
// own preview; nothing after the message when it cannot be read.
std::optional<report::ReportDocument> QuoteReportDocument(DataModule& dm, const QString& tipo,
                                                          const QString& cCliFor, const QDate& dDocumento,
                                                          const QString& nDocumento,
                                                          const QString& displayNumber, DocumentTotals& calc);

// ---- the routing, for the entries and their tests ----

// What an entry does with the filled report.
struct OutputPlan {
    bool preview = false; // on-screen preview, from which the operator may print
    bool print = false;   // printed on the default printer (after the PDF when both)
    bool pdf = false;     // written as the document's PDF in the PDF folder
    bool openPdf = false; // the PDF opened in the viewer
    bool copies = false;  // print copies and the sibling program
    bool operator==(const OutputPlan&) const = default;
};
// The plan of every entry but the invoice: "G" preview, "P" PDF opened, "M" copies; else none.
OutputPlan EntryOutputPlan(const QString& tipoStampa);
// The invoice's: "G" preview, or printed at once without preview; "P" with preview: the PDF
// opened, or in a batch the preview with the PDF kept; "P" without preview: the PDF printed at
// once; "M" copies; else none.
OutputPlan InvoiceOutputPlan(const QString& tipoStampa, bool withPreview, bool batch);

// The document's PDF: the PDF folder + CF + the document part of the name + ".pdf"; a "/" of
// the number never makes a folder.
QString DocumentPdfPath(const QString& cf, const QString& tipo, const QString& cCliFor,
                        const QDate& dDocumento, const QString& nDocumento);

} // namespace quarvo
