/*
 * Takes the key of one document and brings it out as preview, paper, PDF or print copies for a
 * sibling program. The printing entry points pack their arguments into an EntryArgs and call
 * runEntry, which reads the type and the document, chooses an OutputPlan and then either writes
 * the copies or builds a layout for the other outputs. QuoteReportDocument stops at the built
 * layout. The totals come from the caller or are worked out while the document is read. Exceptions
 * caught here are shown as messages, and the caller gets false or nothing.
 */
#include "output/DocumentPrint.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/report/ReportOutput.h"
#include "app/records/DocumentRecords.h"
#include "app/records/OrderRecords.h"
#include "app/shell/FirmData.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentTotals.h"
#include "output/PrintCopies.h"
#include "output/SiblingRunner.h"
#include "output/layouts/DocumentLayouts.h"
#include "output/mail/MailQueue.h"
#include "partners/PartnerLookups.h"

#include <QDir>

#include <memory>

namespace quarvo {

namespace {

// The value decides the tables, the layout and the output, so a new one needs a place in each of
// the helpers below; without it they would fall through to their last return and treat it as
// another kind.
enum class Entry {
    Ddt,
    FattAcc,
    Invoice,
    RicevutaFiscale,
    ProForma,
    CustomerOrder,
    SupplierOrder,
    Quote,
    Proposal
};

// The entry points fill the first fields by position, so their order must not change: neighbouring
// strings could be swapped without a compile error. The pointers are borrowed from the caller for
// the length of the call, and at most one of the two is set.
struct EntryArgs {
    Entry entry = Entry::Ddt;
    QString cf, tipo, cCliFor, documentata;
    QDate dDocumento;
    QString nDocumento, displayNumber;
    const DocumentTotals* calc = nullptr; // filled by the caller
    DocumentTotals* quoteCalc = nullptr;  // filled here (quotes)
    bool withPreview = true;
    bool batch = false;
};

bool isFtess(Entry e) {
    return e == Entry::Ddt || e == Entry::FattAcc || e == Entry::Invoice || e == Entry::RicevutaFiscale ||
           e == Entry::ProForma;
}

// Both kinds of order end at FTORD; lineTable must make the same split, or a head would be paired
// with the lines of another table.
QString headTable(Entry e) {
    if (isFtess(e)) return QStringLiteral("FTESS");
    if (e == Entry::Proposal) return QStringLiteral("FTPROPA");
    return e == Entry::Quote ? QStringLiteral("FTPREVC") : QStringLiteral("FTORD");
}

QString lineTable(Entry e) {
    if (isFtess(e)) return QStringLiteral("FDETS");
    if (e == Entry::Proposal) return QStringLiteral("FDPROPA");
    return e == Entry::Quote ? QStringLiteral("FDPREVC") : QStringLiteral("FDORD");
}

PrintCopyKind copyKind(Entry e) {
    if (isFtess(e)) return PrintCopyKind::Ftess;
    return e == Entry::Quote ? PrintCopyKind::Quote : PrintCopyKind::Order;
}

// The fiscal receipt, the pro-forma and the proposal are sent to a preview before this could be
// called for them. There is no default case, so a compiler can warn of a kind left out.
SiblingLayout siblingLayout(Entry e) {
    switch (e) {
    case Entry::Ddt:
        return SiblingLayout::Ddt;
    case Entry::Invoice:
        return SiblingLayout::Invoice;
    case Entry::CustomerOrder:
        return SiblingLayout::CustomerOrder;
    case Entry::SupplierOrder:
        return SiblingLayout::SupplierOrder;
    case Entry::Quote:
        return SiblingLayout::Quote;
    case Entry::FattAcc:
    case Entry::RicevutaFiscale:
    case Entry::ProForma:
    case Entry::Proposal:
        break;
    }
    return SiblingLayout::AccompanyingInvoice;
}

// The head failure of the layouts: with the reason for these three, a bare one for the others.
QString initError(Entry e, const QString& reason) {
    if (e == Entry::Ddt || e == Entry::SupplierOrder || e == Entry::Quote || e == Entry::Proposal)
        return QStringLiteral("Errore in inizializzazione stampa :") + reason;
    return QStringLiteral("Errore in inizializzazione stampa !");
}

PrintTotals totalsOf(const DocumentTotals& calc) {
    PrintTotals t;
    t.taxable = calc.TotImponibile();
    t.vat = calc.TotIva();
    t.total = calc.TotDocumento();
    t.decimals = calc.DecimaliTotali();
    return t;
}

// Reads the head, lines, party and totals of the document; false after the message.
bool readDocument(DataModule& dm, const EntryArgs& a, DocumentPrintData& data) {
    const QString head = headTable(a.entry);
    QString where =
        QStringLiteral(" where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");
    const db::Params key{a.tipo, a.cCliFor, a.dDocumento, a.nDocumento};
    db::Params headKey = key;
    QString headWhere = where;
    // The head needs one more condition for these kinds; the lines are read with the four-part key
    // alone, which is why the key and the text are copied first.
    if (isFtess(a.entry)) {
        headWhere += QStringLiteral(" and DOCUMENTATA = ?");
        headKey.emplace_back(a.documentata);
    }
    std::optional<db::Row> row = dm.ReadOne(QStringLiteral("select * from ") + head + headWhere, headKey);
    if (!row) {
        Messages::error(initError(a.entry, QStringLiteral("documento ") + a.nDocumento.trimmed() +
                                               QStringLiteral(" non trovato")));
        return false;
    }
    data.head = *row;
    data.lineRows = dm.ReadRows(QStringLiteral("select * from ") + lineTable(a.entry) + where +
                                    QStringLiteral(" order by PROGRESSIVO"),
                                key);
    for (const db::Row& line : data.lineRows)
        data.lines.push_back(LineFromRow(line));

    // A party that is not found is no failure: its name and address stay blank and the reading
    // goes on.
    const std::optional<PartyAddress> party = a.cf == QStringLiteral("C")
                                                  ? customers::GetIndirizzo(dm, a.cCliFor)
                                                  : suppliers::GetIndirizzo(dm, a.cCliFor);
    if (party) {
        data.partyName = party->name;
        data.partyAddress = party->address;
        data.partyPlace = party->place;
    }

    // The caller's totals win when given. Otherwise a delivery note is added up here from its
    // lines, and a quote is added up in the caller's object; orders and proposals keep the default
    // PrintTotals.
    if (a.calc) {
        data.totals = totalsOf(*a.calc);
    } else if (a.entry == Entry::Ddt) {
        DocumentTotals calc(dm);
        records::TFTESSRecord tess;
        records::ReadFTESSRecord(data.head, tess);
        if (!calc.InitFromTess(tess)) return false;
        for (const db::Row& line : data.lineRows) {
            records::TFDETSRecord dets;
            records::ReadFDETSRecord(line, dets);
            calc.AddDettaglio(dets);
        }
        calc.ComputeTotals();
        data.totals = totalsOf(calc);
    } else if (a.entry == Entry::Quote && a.quoteCalc) {
        // Works in the caller's object, so that the caller and the layout built later both get the
        // computed figures.
        records::TFTPREVCRecord prev;
        records::ReadFTPREVCRecord(data.head, prev);
        if (!a.quoteCalc->InitFromTprevc(prev)) return false;
        for (const db::Row& line : data.lineRows) {
            records::TFDPREVCRecord dprev;
            records::ReadFDPREVCRecord(line, dprev);
            a.quoteCalc->AddDettaglio(dprev);
        }
        a.quoteCalc->ComputeTotals();
        data.totals = totalsOf(*a.quoteCalc);
    }
    return true;
}

DocumentLayoutKind layoutKind(Entry e) {
    switch (e) {
    case Entry::Ddt:
        return DocumentLayoutKind::DeliveryNote;
    case Entry::FattAcc:
        return DocumentLayoutKind::AccompanyingInvoice;
    case Entry::Invoice:
        return DocumentLayoutKind::Invoice;
    case Entry::RicevutaFiscale:
        return DocumentLayoutKind::FiscalReceipt;
    case Entry::ProForma:
        return DocumentLayoutKind::ProForma;
    case Entry::CustomerOrder:
        return DocumentLayoutKind::CustomerOrder;
    case Entry::SupplierOrder:
        return DocumentLayoutKind::SupplierOrder;
    case Entry::Quote:
        return DocumentLayoutKind::Quote;
    case Entry::Proposal:
        return DocumentLayoutKind::PurchaseProposal;
    }
    return DocumentLayoutKind::DeliveryNote;
}

bool copiesAndSibling(DataModule& dm, const EntryArgs& a, const DocumentPrintData& data) {
    PrintDocumentKey key{a.tipo, a.cCliFor, a.documentata, a.dDocumento, a.nDocumento};
    // Quotes come in with an empty documentata, so the value of the head just read is used.
    if (a.entry == Entry::Quote) key.documentata = data.head.text(QStringLiteral("DOCUMENTATA"));
    std::optional<ScadenzeRate> dueDates;
    // Only these two kinds carry due dates, worked out from the payment code of the head and the
    // caller's totals; for the others the optional stays empty.
    if (a.entry == Entry::FattAcc || a.entry == Entry::Invoice) {
        const DocumentTotals* calc = a.calc;
        dueDates = calc ? PrintCopyDueDates(dm, data.head.text(QStringLiteral("CO_PAGAMENTO")).trimmed(),
                                            a.dDocumento, calc->TotDocumento(), calc->TotIva(),
                                            calc->TotImponibile())
                        : ScadenzeRate{};
    }
    const QString error = ReplacePrintCopies(dm, copyKind(a.entry), key, dueDates);
    if (!error.isEmpty()) {
        // The sibling program would print an incomplete document: it is not run.
        Messages::error(error);
        return false;
    }
    return RunSiblingProgram(
        SiblingPrintArguments(a.tipo, a.cCliFor, a.dDocumento, a.nDocumento, a.displayNumber,
                              SiblingFlags(siblingLayout(a.entry), a.withPreview, a.batch)));
}

// The type and the document of an entry read; false after the message.
bool prepareEntry(DataModule& dm, const EntryArgs& a, std::optional<records::TFTIPDOCRecord>& type,
                  DocumentPrintData& data) {
    // The type is checked first, so an unknown one is reported before the document is read.
    // Exceptions from the reading end here as a message and false.
    try {
        type = GetTipoDoc(dm, a.tipo);
        if (!type) {
            Messages::error(QStringLiteral("Tipo documento inesistente: ") + a.tipo.trimmed());
            return false;
        }
        data.title = type->DESCRIZIONE.trimmed();
        data.cf = a.cf;
        data.tipo = a.tipo;
        data.partyCode = a.cCliFor;
        data.displayNumber = a.displayNumber;
        data.date = a.dDocumento;
        records::TFDITTRecord firm;
        if (LoadDittaRec(dm, firm)) data.firmHeading = BuildHeadingLines(firm);
        return readDocument(dm, a, data);
    } catch (const db::DbError& e) {
        Messages::error(initError(a.entry, e.message()));
    } catch (const std::exception& e) {
        Messages::error(initError(a.entry, QString::fromUtf8(e.what())));
    }
    return false;
}

// The filled layout of the entry; nothing after the message.
std::optional<report::ReportDocument> buildEntry(DataModule& dm, const EntryArgs& a, DocumentPrintData data) {
    try {
        return MakeDocumentLayout(dm, layoutKind(a.entry), std::move(data), a.calc ? a.calc : a.quoteCalc)
            ->build();
    } catch (const db::DbError& e) {
        Messages::error(initError(a.entry, e.message()));
    } catch (const std::exception& e) {
        Messages::error(initError(a.entry, QString::fromUtf8(e.what())));
    }
    return std::nullopt;
}

// Runs in a fixed order: read, choose the plan, then write the PDF, preview and print, each step
// stopping the run when it reports a failure. True also covers a plan that asked for no output.
bool runEntry(DataModule& dm, const EntryArgs& a) {
    std::optional<records::TFTIPDOCRecord> type;
    DocumentPrintData data;
    if (!prepareEntry(dm, a, type, data)) return false;

    const QString mode = type->TIPOSTAMPA.trimmed();
    OutputPlan plan;
    // These two are previewed whatever TIPOSTAMPA says.
    if (a.entry == Entry::RicevutaFiscale || a.entry == Entry::ProForma)
        plan.preview = true;
    else if (a.entry == Entry::Invoice)
        plan = InvoiceOutputPlan(mode, a.withPreview, a.batch);
    else
        plan = EntryOutputPlan(mode);
    // Proposals have no print copies for the sibling program: the preview stands in.
    if (a.entry == Entry::Proposal && plan.copies) plan = OutputPlan{true};

    // Copies exclude the other outputs, so no layout is built for them.
    if (plan.copies) return copiesAndSibling(dm, a, data);
    // A mode that matches no letter gives an empty plan: nothing is printed and the call succeeds.
    if (!plan.preview && !plan.print && !plan.pdf) return true;

    // The data is given up to the layout here and must not be read afterwards.
    std::optional<report::ReportDocument> built = buildEntry(dm, a, std::move(data));
    if (!built) return false;
    // Named by the number the document shows, the one it keeps once saved.
    const QString number = a.displayNumber.trimmed().isEmpty() ? a.nDocumento : a.displayNumber;
    const QString path = DocumentPdfPath(a.cf, a.tipo, a.cCliFor, a.dDocumento, number);
    // The pro-forma is only previewed: its PDF is saved from there under its own name.
    if (a.entry == Entry::ProForma) built->pdfPath = path;
    const report::ReportDocument& doc = *built;
    // The PDF is written first, so it is already on disk when the preview or the printer follows.
    // The folder is created when needed, as DocumentPdfPath only puts the path together.
    if (plan.pdf) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString error = report::WriteReportPdf(doc, path);
        if (!error.isEmpty()) {
            Messages::error(error);
            return false;
        }
        if (plan.openPdf) report::OpenPdf(path);
    }
    if (plan.preview && !report::PreviewReport(doc)) {
        Messages::error(QStringLiteral("Anteprima di stampa non disponibile"));
        return false;
    }
    if (plan.print) {
        const QString error = report::PrintReport(doc);
        if (!error.isEmpty()) {
            Messages::error(error);
            return false;
        }
    }
    return true;
}

} // namespace

// G gives a preview, P a PDF that is also opened, M the print copies for the sibling program;
// other values leave the plan empty. The comparison is exact, so a value with trailing blanks must
// be trimmed first.
OutputPlan EntryOutputPlan(const QString& tipoStampa) {
    OutputPlan p;
    if (tipoStampa == QStringLiteral("G")) {
        p.preview = true;
    } else if (tipoStampa == QStringLiteral("P")) {
        p.pdf = true;
        p.openPdf = true;
    } else if (tipoStampa == QStringLiteral("M")) {
        p.copies = true;
    }
    return p;
}

// G previews, or prints when withPreview is false. P always writes the PDF, then prints when
// withPreview is false, previews in a batch or opens the file otherwise: P with both flags set
// gives pdf and preview. The batch flag changes nothing under G and M, nor under P without
// preview.
OutputPlan InvoiceOutputPlan(const QString& tipoStampa, bool withPreview, bool batch) {
    OutputPlan p;
    if (tipoStampa == QStringLiteral("G")) {
        (withPreview ? p.preview : p.print) = true;
    } else if (tipoStampa == QStringLiteral("P")) {
        p.pdf = true;
        if (!withPreview)
            p.print = true; // the finished PDF goes to the default printer
        else if (batch)
            p.preview = true; // the run's operator prints from the preview; the PDF is kept
        else
            p.openPdf = true;
    } else if (tipoStampa == QStringLiteral("M")) {
        p.copies = true;
    }
    return p;
}

// Starts from the name used for mailed PDFs and puts it in the folder of the settings. A number
// such as 12/A must not lead into a subfolder, so a slash left in the name turns into an
// underscore: 12_A.
QString DocumentPdfPath(const QString& cf, const QString& tipo, const QString& cCliFor,
                        const QDate& dDocumento, const QString& nDocumento) {
    QString name = mail::MailPdfName(cf.trimmed(), tipo, cCliFor, dDocumento, nDocumento);
    // Whatever else could leave the folder or name one of its own.
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return QDir(Settings().PdfFolder).filePath(name);
}

// No calculation is passed, so readDocument adds up the totals from the stored lines.
bool PrintDdt(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
              const QString& documentata, const QDate& dDocumento, const QString& nDocumento,
              const QString& displayNumber, bool /*printerFlag*/) {
    EntryArgs a{Entry::Ddt, cf, tipo, cCliFor, documentata, dDocumento, nDocumento, displayNumber};
    return runEntry(dm, a);
}

// The calculation must already hold computed totals: they are printed as they stand and, when
// copies are made, also give the due dates.
bool PrintFattAcc(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                  const QString& documentata, const QDate& dDocumento, const QString& nDocumento,
                  const QString& displayNumber, const DocumentTotals& calc, bool /*printerFlag*/) {
    EntryArgs a{Entry::FattAcc, cf, tipo, cCliFor, documentata, dDocumento, nDocumento, displayNumber};
    a.calc = &calc;
    return runEntry(dm, a);
}

// The one entry point that passes withPreview and batch on, to the plan and to the sibling
// program's flags.
bool PrintInvoice(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                  const QString& documentata, const QDate& dDocumento, const QString& nDocumento,
                  const QString& displayNumber, const DocumentTotals& calc, bool withPreview,
                  bool /*printerFlag*/, bool batch) {
    EntryArgs a{Entry::Invoice, cf, tipo, cCliFor, documentata, dDocumento, nDocumento, displayNumber};
    a.calc = &calc;
    a.withPreview = withPreview;
    a.batch = batch;
    return runEntry(dm, a);
}

bool PrintRicevutaFiscale(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                          const QString& documentata, const QDate& dDocumento, const QString& nDocumento,
                          const QString& displayNumber, const DocumentTotals& calc) {
    EntryArgs a{Entry::RicevutaFiscale, cf, tipo, cCliFor, documentata, dDocumento, nDocumento,
                displayNumber};
    a.calc = &calc;
    return runEntry(dm, a);
}

// Ends in a preview; runEntry gives the report its PDF path but writes no file itself.
bool PrintProForma(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                   const QString& documentata, const QDate& dDocumento, const QString& nDocumento,
                   const QString& displayNumber, const DocumentTotals& calc) {
    EntryArgs a{Entry::ProForma, cf, tipo, cCliFor, documentata, dDocumento, nDocumento, displayNumber};
    a.calc = &calc;
    return runEntry(dm, a);
}

// The empty documentata does no harm, as orders are looked up without it. No totals are passed or
// computed, so those of the print data keep their defaults.
bool PrintCustomerOrder(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                        const QDate& dDocumento, const QString& nDocumento, const QString& displayNumber,
                        bool /*printerFlag*/) {
    EntryArgs a{Entry::CustomerOrder, cf, tipo, cCliFor, QString(), dDocumento, nDocumento, displayNumber};
    return runEntry(dm, a);
}

bool PrintSupplierOrder(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                        const QDate& dDocumento, const QString& nDocumento, const QString& displayNumber,
                        bool /*printerFlag*/) {
    EntryArgs a{Entry::SupplierOrder, cf, tipo, cCliFor, QString(), dDocumento, nDocumento, displayNumber};
    return runEntry(dm, a);
}

// The calculation is written to: the totals of the quote are left in it for the caller, provided
// the head and lines could be read.
bool PrintQuote(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                const QDate& dDocumento, const QString& nDocumento, const QString& displayNumber,
                DocumentTotals& calc, bool /*printerFlag*/) {
    EntryArgs a{Entry::Quote, cf, tipo, cCliFor, QString(), dDocumento, nDocumento, displayNumber};
    a.quoteCalc = &calc;
    return runEntry(dm, a);
}

bool PrintProposal(DataModule& dm, const QString& cf, const QString& tipo, const QString& cCliFor,
                   const QDate& dDocumento, const QString& nDocumento, const QString& displayNumber) {
    EntryArgs a{Entry::Proposal, cf, tipo, cCliFor, QString(), dDocumento, nDocumento, displayNumber};
    return runEntry(dm, a);
}

// Goes the same way as PrintQuote up to the built layout, then hands it back instead of choosing
// an output, so TIPOSTAMPA plays no part. The type must still exist, since it gives the title. The
// calculation is filled on the way.
std::optional<report::ReportDocument>
QuoteReportDocument(DataModule& dm, const QString& tipo, const QString& cCliFor, const QDate& dDocumento,
                    const QString& nDocumento, const QString& displayNumber, DocumentTotals& calc) {
    EntryArgs a{Entry::Quote, QStringLiteral("C"), tipo,       cCliFor,
                QString(),    dDocumento,          nDocumento, displayNumber};
    a.quoteCalc = &calc;
    std::optional<records::TFTIPDOCRecord> type;
    DocumentPrintData data;
    if (!prepareEntry(dm, a, type, data)) return std::nullopt;
    return buildEntry(dm, a, std::move(data));
}

} // namespace quarvo
