/*
 * Renders an invoice XML file as an HTML page through the stylesheet of its format and saves it in
 * the user's data folder. WriteEInvoiceHtml calls EInvoiceHtmlOf, which parses the file, picks the
 * stylesheet by the version on the root element and returns either the page or an error text. The
 * libxslt calls go through a table of function pointers filled at first use and shared by the
 * process, while libxml2 is called directly.
 */
#include "einvoice/EInvoiceHtml.h"

#include "app/util/LibrarySymbols.h"

#include "einvoice/EInvoiceBody.h"
#include "einvoice/EInvoiceSchema.h"
#include "einvoice/EInvoiceWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace quarvo {

namespace {

// The calls of libxslt the page needs.
struct Xslt {
    xsltStylesheetPtr (*parseStylesheetFile)(const xmlChar*) = nullptr;
    xmlDocPtr (*applyStylesheet)(xsltStylesheetPtr, xmlDocPtr, const char**) = nullptr;
    int (*saveResultToString)(xmlChar**, int*, xmlDocPtr, xsltStylesheetPtr) = nullptr;
    void (*freeStylesheet)(xsltStylesheetPtr) = nullptr;
    void (*setGenericErrorFunc)(void*, xmlGenericErrorFunc) = nullptr;

    bool loaded() const {
        return parseStylesheetFile && applyStylesheet && saveResultToString && freeStylesheet &&
               setGenericErrorFunc;
    }
};

const Xslt& xslt() {
    static Xslt x;
    static std::once_flag once;
    // Loading is tried once per process, and a second thread waits here for the outcome. After a
    // failure the table stays empty, so a library installed later is found only at the next start.
    std::call_once(once, [] {
        void* library = dlopen("libxslt.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        BindSymbol(library, x.parseStylesheetFile, "xsltParseStylesheetFile");
        BindSymbol(library, x.applyStylesheet, "xsltApplyStylesheet");
        BindSymbol(library, x.saveResultToString, "xsltSaveResultToString");
        BindSymbol(library, x.freeStylesheet, "xsltFreeStylesheet");
        BindSymbol(library, x.setGenericErrorFunc, "xsltSetGenericErrorFunc");
        // A partly bound table is emptied, so that callers see either all five calls or none.
        if (!x.loaded()) x = Xslt{};
    });
    return x;
}

// The libraries' own words go nowhere: the operator reads ours.
void silent(void*, const char*, ...) {}

struct DocFree {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// The format of a file, from its root element's version.
EInvoiceFormat formatOf(xmlDocPtr doc) {
    const xmlNodePtr root = xmlDocGetRootElement(doc);
    // xmlGetProp returns a copy that must be freed here. A missing root or attribute gives null,
    // which counts as B2B.
    xmlChar* version = root ? xmlGetProp(root, reinterpret_cast<const xmlChar*>("versione")) : nullptr;
    const bool pa = version && xmlStrcmp(version, reinterpret_cast<const xmlChar*>("FPA12")) == 0;
    xmlFree(version);
    return pa ? EInvoiceFormat::Pa : EInvoiceFormat::B2b;
}

} // namespace

EInvoiceHtml EInvoiceHtmlOf(const QString& xmlPath) {
    EInvoiceHtml out;
    const Xslt& x = xslt();
    if (!x.loaded()) {
        out.error = QStringLiteral("Visualizzazione della fattura non disponibile: manca la libreria libxslt "
                                   "(pacchetto libxslt1.1).");
        return out;
    }
    // One page at a time: the error handlers are the libraries' globals.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    x.setGenericErrorFunc(nullptr, silent);
    xmlSetGenericErrorFunc(nullptr, silent);
    // Puts the default handlers back on every return below. It is declared after the guard and so
    // destroyed before it, which keeps the reset under the lock.
    struct Restore {
        const Xslt& x;
        ~Restore() {
            x.setGenericErrorFunc(nullptr, nullptr);
            xmlSetGenericErrorFunc(nullptr, nullptr);
        }
    } restore{x};

    // XML_PARSE_NONET keeps the parser from fetching anything over the network while it reads the
    // invoice.
    const Doc invoice(xmlReadFile(QFile::encodeName(xmlPath).constData(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!invoice) {
        out.error = QStringLiteral("File della fattura non leggibile: ") + xmlPath;
        return out;
    }
    const QString sheetPath =
        QDir(EInvoiceSchemaFolder()).filePath(EInvoiceStylesheetName(formatOf(invoice.get())));
    if (!QFileInfo::exists(sheetPath)) {
        out.error = QStringLiteral("Foglio di stile della fattura non trovato: ") + sheetPath;
        return out;
    }
    // This raw pointer has no owner, so a return added between here and freeStylesheet would have
    // to free it first.
    const xsltStylesheetPtr sheet =
        x.parseStylesheetFile(reinterpret_cast<const xmlChar*>(QFile::encodeName(sheetPath).constData()));
    if (!sheet) {
        out.error = QStringLiteral("Foglio di stile della fattura non leggibile: ") + sheetPath;
        return out;
    }
    const Doc page(x.applyStylesheet(sheet, invoice.get(), nullptr));
    xmlChar* text = nullptr;
    int length = 0;
    // The sheet is passed again because its output settings decide how the result is written. The
    // bytes are copied into html before xmlFree releases the buffer.
    if (page && x.saveResultToString(&text, &length, page.get(), sheet) == 0 && text)
        out.html = QByteArray(reinterpret_cast<const char*>(text), length);
    xmlFree(text);
    x.freeStylesheet(sheet);
    // Catches a failed transformation, a failed save and an empty result alike, so an empty error
    // tells WriteEInvoiceHtml that there is a page to write.
    if (out.html.isEmpty())
        out.error = QStringLiteral("Impossibile preparare la visualizzazione della fattura ") + xmlPath;
    return out;
}

QString EInvoicePagesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/fatture-elettroniche");
}

EInvoiceHtmlFile WriteEInvoiceHtml(const QString& xmlPath) {
    EInvoiceHtmlFile out;
    const EInvoiceHtml page = EInvoiceHtmlOf(xmlPath);
    if (!page.error.isEmpty()) {
        out.error = page.error;
        return out;
    }
    // The user's own folder, readable by the user only: an invoice names the firm's customers.
    const QString folder = EInvoicePagesFolder();
    if (!QDir().mkpath(folder)) {
        out.error = QStringLiteral("Impossibile creare la cartella delle pagine delle fatture ") + folder;
        return out;
    }
    // Set on each call, so that a folder already there is given the same rights as a new one.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Only the last suffix is replaced, so a.b.xml gives a.b.html. Invoices of the same name from
    // different folders share one page, and the later one replaces it.
    const QString path =
        QDir(folder).filePath(QFileInfo(xmlPath).completeBaseName() + QStringLiteral(".html"));
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or short
    // write leaves an earlier page intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(page.html) != page.html.size() || !file.commit()) {
        out.error = QStringLiteral("Impossibile scrivere la pagina della fattura ") + path;
        return out;
    }
    out.path = path;
    return out;
}

} // namespace quarvo
