/*
 * Checks e-invoice XML against the schema with libxml2 and turns the first error into one Italian
 * sentence. CheckEInvoiceFile reads the bytes and hands them to CheckEInvoiceXml, which gets the
 * schema from loadedSchema and lets validate run the check. keepFirstError collects the error
 * during the run, and describe then looks up its line in the same bytes. The schema is parsed on
 * the first check and shared by later ones.
 */
#include "einvoice/EInvoiceSchema.h"

#include "app/util/Settings.h"
#include "einvoice/EInvoiceText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace quarvo {

namespace {

const char* const SchemaFile = "Schema_del_file_xml_FatturaPA_v1.2.2.xsd";

// The first error libxml2 reports.
struct FirstError {
    // Still false after a failed check when libxml2 reported nothing; validate then answers with
    // the general text.
    bool set = false;
    int domain = 0;
    int code = 0;
    int line = 0;
    QString message; // libxml2's words, read for the names of elements only
};

// libxml2 passes back the pointer given at registration, which must be a FirstError. Later errors
// are dropped, as they often follow from the first. The text is copied because libxml2 owns the
// error and may reuse it after the call.
void keepFirstError(void* data, xmlErrorPtr error) {
    auto* first = static_cast<FirstError*>(data);
    if (first->set || !error) return;
    first->set = true;
    first->domain = error->domain;
    first->code = error->code;
    first->line = error->line;
    first->message = QString::fromUtf8(error->message ? error->message : "").trimmed();
}

// An element name as libxml2 writes it, without its namespace ("{uri}Name").
QString localName(const QString& name) {
    const qsizetype brace = name.lastIndexOf(QLatin1Char('}'));
    return brace < 0 ? name.trimmed() : name.mid(brace + 1).trimmed();
}

// The elements libxml2 says it expected ("Expected is ( A )", "Expected is one of ( A, B )").
QStringList expectedElements(const QString& message) {
    static const QRegularExpression expected(QStringLiteral("Expected is (?:one of )?\\( ([^)]*) \\)"));
    QStringList names;
    // From "Expected is one of ( CAP, Comune )" the capture is "CAP, Comune", which gives two
    // names. A message of another form gives an empty list.
    if (const auto m = expected.match(message); m.hasMatch())
        for (const QString& n : m.captured(1).split(QLatin1Char(',')))
            names << localName(n);
    return names;
}

QString unreadable() {
    return QStringLiteral("il file XML non è leggibile o non è completo");
}

// What is wrong with the file, in the operator's words: the field, the line of the file, why,
// and the value it holds.
QString describe(const FirstError& e, const QByteArray& content) {
    QString line;
    if (e.line > 0) {
        const QList<QByteArray> lines = content.split('\n');
        // libxml2 counts lines from 1, the list from 0. A number past the end leaves the line
        // empty.
        if (e.line <= lines.size()) line = QString::fromUtf8(lines.at(e.line - 1));
    }
    QString field = EInvoiceLineElement(line);
    static const QRegularExpression named(QStringLiteral("Element '([^']+)'"));
    if (const auto m = named.match(e.message); m.hasMatch()) field = localName(m.captured(1));
    QString value = EInvoiceLineValue(line).trimmed();
    const QString where = QStringLiteral(" (riga ") + QString::number(e.line) + QLatin1Char(')');
    // Outside the schema domain no schema rule was broken, so the answer names no field or value.
    if (e.domain != XML_FROM_SCHEMASV) return unreadable() + (e.line > 0 ? where : QString());
    QString reason;
    switch (e.code) {
    case XML_SCHEMAV_CVC_PATTERN_VALID:
        reason = QStringLiteral("contiene caratteri non ammessi o non ha la forma richiesta");
        break;
    case XML_SCHEMAV_CVC_MAXLENGTH_VALID:
        reason = QStringLiteral("è più lungo di quanto ammesso");
        break;
    case XML_SCHEMAV_CVC_MINLENGTH_VALID:
    case XML_SCHEMAV_CVC_LENGTH_VALID:
        reason = QStringLiteral("non ha la lunghezza richiesta");
        break;
    case XML_SCHEMAV_CVC_ENUMERATION_VALID:
        reason = QStringLiteral("ha un valore non ammesso");
        break;
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_4: {
        const QStringList expected = expectedElements(e.message);
        const QString names = expected.join(QStringLiteral(" o "));
        if (e.message.contains(QLatin1String("Missing child")))
            return QStringLiteral("nel gruppo ") + field + where + QStringLiteral(" manca il campo ") + names;
        return QStringLiteral("il campo ") + field + where + QStringLiteral(" non è al posto previsto") +
               (names.isEmpty() ? QString() : QStringLiteral(" (atteso: ") + names + QLatin1Char(')'));
    }
    default:
        reason = QStringLiteral("non ha un valore valido");
    }
    // 77 characters and three dots make 80, the longest value shown whole.
    if (value.size() > 80) value = value.left(77) + QStringLiteral("...");
    return QStringLiteral("il campo ") + (field.isEmpty() ? QStringLiteral("?") : field) + where +
           QLatin1Char(' ') + reason +
           (value.isEmpty() ? QString() : QStringLiteral(": \"") + value + QLatin1Char('"'));
}

// The schema, parsed once for the whole run of the program.
struct Schema {
    // Owned by this struct and freed in its destructor; a copy would free it twice.
    xmlSchemaPtr schema = nullptr;
    QString error;
    ~Schema() {
        if (schema) xmlSchemaFree(schema);
    }
};

const Schema& loadedSchema() {
    // A static local is initialised once, even with several threads calling. Failure is kept too:
    // a schema missing at the first check is not looked for again until the program restarts.
    static const std::unique_ptr<Schema> loaded = [] {
        auto s = std::make_unique<Schema>();
        const QString folder = EInvoiceSchemaFolder();
        const QString path = QDir(folder).filePath(QString::fromLatin1(SchemaFile));
        if (!QFile::exists(path)) {
            s->error = QStringLiteral("Schema della fattura elettronica non trovato: ") + path;
            return s;
        }
        xmlInitParser();
        xmlInitializeCatalog();
        // The catalog must be loaded before xmlSchemaParse, which resolves the imports. The entity
        // loader set next applies to the whole process, not just to this schema.
        xmlLoadCatalog(QFile::encodeName(QDir(folder).filePath(QStringLiteral("catalog.xml"))).constData());
        // Local files and the catalog's copies only.
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(QFile::encodeName(path).constData());
        // Filled but not read: with a handler set, libxml2 does not print the parse errors itself.
        FirstError ignored;
        xmlSchemaSetParserStructuredErrors(parser, keepFirstError, &ignored);
        s->schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        if (!s->schema) s->error = QStringLiteral("Schema della fattura elettronica non leggibile: ") + path;
        return s;
    }();
    return *loaded;
}

} // namespace

QString EInvoiceSchemaFolder() {
    // Joined without a separator, so ProgramFolder must end with one.
    const QString beside = Settings().ProgramFolder + QStringLiteral("fatturapa");
    if (QDir(beside).exists()) return beside;
    return QStringLiteral(QUARVO_SOURCE_DIR "/fatturapa");
}

namespace {

// Checks `content` against the schema.
QString validate(const Schema& s, const QByteArray& content) {
    xmlParserInputBufferPtr input = xmlParserInputBufferCreateMem(
        content.constData(), static_cast<int>(content.size()), XML_CHAR_ENCODING_NONE);
    if (!input) return unreadable();
    xmlSchemaValidCtxtPtr check = xmlSchemaNewValidCtxt(s.schema);
    FirstError error;
    xmlSchemaSetValidStructuredErrors(check, keepFirstError, &error);
    // Parses and validates in one pass and takes over `input`, which is therefore not freed here.
    // 0 means valid, a positive value an error in the document, a negative one a failure inside
    // libxml2.
    const int result = xmlSchemaValidateStream(check, input, XML_CHAR_ENCODING_NONE, nullptr, nullptr);
    xmlSchemaFreeValidCtxt(check);
    if (result == 0) return {};
    return error.set ? describe(error, content) : unreadable();
}

} // namespace

QString CheckEInvoiceFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("file non leggibile: ") + path;
    return CheckEInvoiceXml(file.readAll());
}

QString CheckEInvoiceXml(const QByteArray& content) {
    const Schema& s = loadedSchema();
    // Without a schema nothing was checked, so the error text is returned and the invoice does not
    // pass for valid.
    if (!s.schema) return s.error;
    return validate(s, content);
}

} // namespace quarvo
