/*
 * Turns a document's package count into a label report and previews it. PrintDocumentPackageLabels
 * checks the document type first and the count second, and only then reads the recipient's
 * address. PackageLabelsDocument lays out the pages from the values it is given and asks the
 * database for nothing.
 */
#include "documents/PackageLabels.h"

#include "app/data/DocumentTypes.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"

namespace quarvo {

using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

ReportDocument PackageLabelsDocument(const PackageLabelDocument& d, const PackageLabelAddress& to) {
    ReportDocument doc;
    doc.name = S("Etichette imballo");
    doc.pageWidthMm = 100;
    doc.pageHeightMm = 70;
    doc.marginLeftMm = doc.marginRightMm = doc.marginTopMm = doc.marginBottomMm = 4;
    // Counts from 1 because i is also printed as the package number. A count of 0 would give a
    // report without bands, which the caller below refuses beforehand.
    for (int i = 1; i <= d.packages; ++i) {
        // The 60 mm band fits the 62 mm left between the margins (70 - 4 - 4), and the texts use
        // the full width of 92 mm (100 - 4 - 4).
        ReportBand b(60);
        // The first label starts on the opening page. With 3 packages the breaks come before
        // labels 2 and 3, which gives three pages.
        b.pageBreakBefore = i > 1;
        b.add(ReportText::at({0, 0, 92, 5}, d.tipo + S(" n. ") + d.number + S(" del ") + DateText(d.date),
                             ReportFont::normal(8)));
        b.add(ReportText::at({0, 8, 92, 8}, to.name, ReportFont::bolded(12)));
        b.add(ReportText::at({0, 17, 92, 5}, to.careOf.trimmed(), ReportFont::normal(9)));
        b.add(ReportText::at({0, 23, 92, 6}, to.line1, ReportFont::normal(10)));
        b.add(ReportText::at({0, 30, 92, 6}, to.line2, ReportFont::bolded(10)));
        b.add(ReportText::at({0, 37, 92, 5}, to.phone, ReportFont::normal(9)));
        b.add(ReportText::at({0, 48, 92, 8},
                             S("Collo ") + QString::number(i) + S(" di ") + QString::number(d.packages),
                             ReportFont::bolded(12), int(Qt::AlignRight | Qt::AlignVCenter)));
        doc.detail.push_back(std::move(b));
    }
    return doc;
}

bool PrintDocumentPackageLabels(DataModule& dm, const QString& cliFor, const QString& tipo,
                                const QString& number, const QDate& date, int packages,
                                const QString& destination) {
    const auto type = GetTipoDoc(dm, tipo.trimmed());
    if (!type) return false;
    // Ordinary delivery notes ("BOL") ship goods as much as "DDT" and "MOR" types do.
    const QString form = type->TIPOFORM.trimmed();
    // The form is compared exactly, case included, after trimming.
    if (form != QLatin1String("DDT") && form != QLatin1String("MOR") && form != QLatin1String("BOL")) {
        Messages::warning(
            S("Il documeno selezionato non prevede spedizione o consegna di merce, stampa non possibile !"));
        return false;
    }
    if (packages <= 0) {
        Messages::warning(S("Numero colli = 0, stampa non possibile !"));
        return false;
    }
    // The type's CF goes with the party code into the address lookup, so the type must be read
    // before the recipient.
    const PackageLabelAddress to = PackageLabelAddressOf(dm, type->CF, cliFor, destination);
    return report::PreviewReport(
        PackageLabelsDocument({tipo.trimmed(), number.trimmed(), date, packages}, to));
}

} // namespace quarvo
