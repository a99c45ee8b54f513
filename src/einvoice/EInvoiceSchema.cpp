#include "einvoice/EInvoiceSchema.h"

#include "app/util/Settings.h"

#include <QDir>
#include <QFile>

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace quarvo {

namespace {

const char* const SchemaFile = "Schema_del_file_xml_FatturaPA_v1.2.2.xsd";

// The first error libxml2 reports, with its line.
void keepFirstError(void* data, xmlErrorPtr error) {
    auto* text = static_cast<QString*>(data);
    if (!text->isEmpty() || !error) return;
    *text = QString::fromUtf8(error->message ? error->message : "").trimmed();
    if (error->line > 0) *text += QStringLiteral(" (riga ") + QString::number(error->line) + QLatin1Char(')');
}

// The schema, parsed once for the whole run of the program.
struct Schema {
    xmlSchemaPtr schema = nullptr;
    QString error;
    ~Schema() {
        if (schema) xmlSchemaFree(schema);
    }
};

const Schema& loadedSchema() {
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
        xmlLoadCatalog(QFile::encodeName(QDir(folder).filePath(QStringLiteral("catalog.xml"))).constData());
        // Local files and the catalog's copies only.
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(QFile::encodeName(path).constData());
        xmlSchemaSetParserStructuredErrors(parser, keepFirstError, &s->error);
        s->schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        if (!s->schema && s->error.isEmpty()) s->error = QStringLiteral("schema non leggibile: ") + path;
        if (!s->schema) s->error = QStringLiteral("Schema della fattura elettronica: ") + s->error;
        return s;
    }();
    return *loaded;
}

} // namespace

QString EInvoiceSchemaFolder() {
    const QString beside = Settings().ProgramFolder + QStringLiteral("fatturapa");
    if (QDir(beside).exists()) return beside;
    return QStringLiteral(QUARVO_SOURCE_DIR "/fatturapa");
}

namespace {

// Streams `input` (taken over) through the schema.
QString validate(const Schema& s, xmlParserInputBufferPtr input) {
    if (!input) return QStringLiteral("file non valido (-1)");
    xmlSchemaValidCtxtPtr check = xmlSchemaNewValidCtxt(s.schema);
    QString error;
    xmlSchemaSetValidStructuredErrors(check, keepFirstError, &error);
    const int result = xmlSchemaValidateStream(check, input, XML_CHAR_ENCODING_NONE, nullptr, nullptr);
    xmlSchemaFreeValidCtxt(check);
    if (result == 0) return {};
    return error.isEmpty() ? QStringLiteral("file non valido (") + QString::number(result) + QLatin1Char(')')
                           : error;
}

} // namespace

QString CheckEInvoiceFile(const QString& path) {
    const Schema& s = loadedSchema();
    if (!s.schema) return s.error;
    return validate(
        s, xmlParserInputBufferCreateFilename(QFile::encodeName(path).constData(), XML_CHAR_ENCODING_NONE));
}

QString CheckEInvoiceXml(const QByteArray& content) {
    const Schema& s = loadedSchema();
    if (!s.schema) return s.error;
    return validate(s, xmlParserInputBufferCreateMem(content.constData(), static_cast<int>(content.size()),
                                                     XML_CHAR_ENCODING_NONE));
}

} // namespace quarvo
