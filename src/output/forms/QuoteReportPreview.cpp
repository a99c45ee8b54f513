/*
 * Shows a finished report document in a print preview dialog and offers to print it, save it or
 * mail it. ShowQuote() builds the document first and opens the dialog only if that succeeds. The
 * preview, the printout and both kinds of PDF are produced from the same doc_, so they share one
 * content. The printer object belongs to the dialog and has to outlive the preview widget that
 * draws on it.
 */
#include "output/forms/QuoteReportPreview.h"

#include "app/db/DbError.h"
#include "app/framework/forms/report/ReportPreview.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "output/forms/MailComposeForm.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Buttons are appended to the bar as they are created, so the order of the calls is the order on
// screen.
QPushButton* barButton(QWidget* parent, QHBoxLayout* bar, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    bar->addWidget(b);
    return b;
}

} // namespace

// The request and the document are moved into members, so the body must read quote_ and doc_; the
// parameters quote and doc no longer hold the values.
QuoteReportPreview::QuoteReportPreview(DataModule& dm, const records::TFTIPDOCRecord& type,
                                       QuoteReportRequest quote, report::ReportDocument doc, QWidget* parent)
    : QDialog(parent), dm_(dm), type_(type), quote_(std::move(quote)), doc_(std::move(doc)),
      printer_(new QPrinter(QPrinter::HighResolution)) {
    // "Salva in PDF" proposes the quote's own name.
    doc_.pdfPath = QuotePdfPath(quote_);
    setObjectName(QStringLiteral("frmZelRavePw"));
    setWindowTitle(QStringLiteral("Anteprima di stampa"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Pag."), this));
    pageEdit_ = new QLineEdit(this);
    pageEdit_->setObjectName(QStringLiteral("pageEdit"));
    pageEdit_->setReadOnly(true);
    pageEdit_->setMaximumWidth(40);
    bar->addWidget(pageEdit_);
    pageCount_ = new QLabel(this);
    pageCount_->setObjectName(QStringLiteral("pageCount"));
    bar->addWidget(pageCount_);
    auto* print = barButton(this, bar, "printButton", QStringLiteral("Stampa"));
    auto* pdf = barButton(this, bar, "pdfButton", QStringLiteral("Salva in PDF"));
    auto* mail = barButton(this, bar, "mailButton", QStringLiteral("e-mail"));
    auto* zoomIn = barButton(this, bar, "zoomInButton", QStringLiteral("Z+"));
    auto* zoomOut = barButton(this, bar, "zoomOutButton", QStringLiteral("Z-"));
    auto* next = barButton(this, bar, "nextButton", QStringLiteral(">>"));
    auto* previous = barButton(this, bar, "previousButton", QStringLiteral("<<"));
    zoomEdit_ = new QLineEdit(this);
    zoomEdit_->setObjectName(QStringLiteral("zoomEdit"));
    zoomEdit_->setReadOnly(true);
    zoomEdit_->setMaximumWidth(50);
    bar->addWidget(zoomEdit_);
    bar->addStretch(1);
    auto* close = barButton(this, bar, "closeButton", QStringLiteral("Esci (ALT-F4)"));
    layout->addLayout(bar);
    view_ = new QPrintPreviewWidget(printer_, this);
    view_->setObjectName(QStringLiteral("previewView"));
    layout->addWidget(view_, 1);
    // The widget asks for its pages through this signal, so it must be connected before
    // updatePreview() below. The pages are drawn from doc_ on each request, and doc_ must
    // therefore stay valid as long as the view.
    connect(view_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* p) { report::RenderReportOnPrinter(doc_, *p); });
    // Brings the three boxes in line with the view whenever it reports a change, including changes
    // that did not come from the buttons. A zoom factor of 1.25 is shown as 125.
    connect(view_, &QPrintPreviewWidget::previewChanged, this, [this] {
        pageCount_->setText(QStringLiteral("di ") + QString::number(view_->pageCount()));
        pageEdit_->setText(QString::number(view_->currentPage()));
        zoomEdit_->setText(QString::number(qRound(view_->zoomFactor() * 100)));
    });
    connect(print, &QPushButton::clicked, this, [this] { PrintQuote(); });
    connect(pdf, &QPushButton::clicked, this, [this] { (void)SaveAsPdf(); });
    connect(mail, &QPushButton::clicked, this, [this] { MailQuote(); });
    // The two factors are reciprocal, so one step in and one step out return to the start: 1.0
    // becomes 1.25, and 1.25 times 0.8 is 1.0 again.
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoom(1.25); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoom(0.8); });
    // On the last page this asks for a page past the end, which showPage() ignores.
    connect(next, &QPushButton::clicked, this, [this] { showPage(view_->currentPage() + 1); });
    connect(previous, &QPushButton::clicked, this, [this] {
        if (view_->currentPage() > 1) showPage(view_->currentPage() - 1);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    view_->updatePreview();
    view_->setZoomFactor(1.0);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The view is a child widget and would otherwise be deleted by the base destructor, after this
// body had already freed the printer it uses. Deleting it here first keeps the order right, and Qt
// then removes it from the children.
QuoteReportPreview::~QuoteReportPreview() {
    delete view_;
    delete printer_;
}

bool QuoteReportPreview::ShowQuote(DataModule& dm, const records::TFTIPDOCRecord& type,
                                   const QuoteReportRequest& quote, QWidget* parent) {
    std::optional<report::ReportDocument> doc = QuoteReportOf(dm, quote);
    if (!doc) return false;
    // The dialog receives its own copy of the request. True means that the preview was shown,
    // whatever the operator did in it.
    QuoteReportPreview preview(dm, type, quote, std::move(*doc), parent);
    preview.exec();
    return true;
}

void QuoteReportPreview::showPage(int page) {
    if (page < 1 || page > view_->pageCount()) return;
    view_->setCurrentPage(page);
    pageEdit_->setText(QString::number(page));
}

void QuoteReportPreview::zoom(double factor) {
    view_->setZoomFactor(view_->zoomFactor() * factor);
    // Reads the factor back from the view, so the box shows what the view really uses.
    zoomEdit_->setText(QString::number(qRound(view_->zoomFactor() * 100)));
}

void QuoteReportPreview::PrintQuote() {
    const QString error = report::PrintReport(doc_);
    if (!error.isEmpty()) Messages::error(error);
}

bool QuoteReportPreview::SaveAsPdf() {
    // An empty result means that no PDF was saved.
    return !report::SaveReportAsPdf(doc_).isEmpty();
}

void QuoteReportPreview::MailQuote() {
    QString recipient;
    try {
        recipient = QuoteMailRecipient(dm_, type_, quote_.cliFor);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    // Cancelling the question or leaving the address blank ends here, before any file is written.
    if (recipient.isEmpty()) {
        // Said first, then the operator may type one for this mail.
        if (!Messages::inputText(QStringLiteral("Indirizzo e-mail"),
                                 QStringLiteral("Il cliente ") + quote_.cliFor +
                                     QStringLiteral(" non ha un indirizzo e-mail per i preventivi.\r\n"
                                                    "Scrivere l'indirizzo a cui inviare il preventivo:"),
                                 recipient) ||
            recipient.trimmed().isEmpty())
            return;
    }
    const QString& pdf = doc_.pdfPath;
    // The target folder may not exist yet, so it is created before writing. The PDF is written
    // anew on each mailing and does not depend on an earlier "Salva in PDF".
    QDir().mkpath(QFileInfo(pdf).absolutePath());
    const QString error = report::WriteReportPdf(doc_, pdf);
    if (!error.isEmpty()) {
        Messages::error(error);
        return;
    }
    // The record refers to the PDF by its path, so it is built only once the file has been written
    // without error.
    mail::MailRecord record = QuoteMailRecord(recipient, pdf);
    MailComposeForm compose(this);
    compose.EditAndSend(record);
}

} // namespace quarvo
