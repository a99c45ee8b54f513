#pragma once

// The preview of the quote report (TfrmZelRavePw, "Anteprima di stampa"): the quote page by page
// ("<<", ">>", "Pag." with the page count, "Z+", "Z-" with the zoom), printed with "Stampa", saved
// with "Salva in PDF" under the quote's own name in the PDF folder, mailed with "e-mail" as that
// PDF to the customer's quote address (asked when the customer has none) through the compose
// form, closed with "Esci (ALT-F4)".

#include "output/QuoteReport.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;

namespace quarvo {

class QuoteReportPreview : public QDialog {
    Q_OBJECT
public:
    QuoteReportPreview(DataModule& dm, const records::TFTIPDOCRecord& type, QuoteReportRequest quote,
                       report::ReportDocument doc, QWidget* parent = nullptr);
    ~QuoteReportPreview() override;

    // Previews the quote (TFrmRAVEZEL.PrintQuote in the preview mode); false when it cannot be read.
    static bool ShowQuote(DataModule& dm, const records::TFTIPDOCRecord& type,
                          const QuoteReportRequest& quote, QWidget* parent = nullptr);

    void PrintQuote(); // "Stampa"
    // "Salva in PDF": the PDF chosen (proposed under the quote's own name); false when none.
    bool SaveAsPdf();
    // "e-mail": the PDF written under the quote's name and handed to the compose form.
    void MailQuote();

private:
    void showPage(int page);
    void zoom(double factor);

    DataModule& dm_;
    records::TFTIPDOCRecord type_;
    QuoteReportRequest quote_;
    report::ReportDocument doc_;
    QPrinter* printer_;
    QPrintPreviewWidget* view_;
    QLineEdit* pageEdit_;
    QLabel* pageCount_;
    QLineEdit* zoomEdit_;
};

} // namespace quarvo
