#pragma once

// What the e-invoice tests check on a file: xmllint's verdict against the published schema, the
// values of an element, and the order of the elements a file shares with an official sample.

#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace quarvo::test {

inline QString schemaFolder() {
    return sourceDir() + QStringLiteral("/fatturapa/");
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Empty when the file is well-formed and valid against schema 1.2.2; otherwise xmllint's words.
// The import of the signature schema is served from the local copy (no network).
inline QString schemaVerdict(const QString& path) {
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        return QStringLiteral("xmllint is missing: scripts/install.sh installs libxml2-utils");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XML_CATALOG_FILES"), schemaFolder() + QStringLiteral("catalog.xml"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmllint"),
            {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
             schemaFolder() + QStringLiteral("Schema_del_file_xml_FatturaPA_v1.2.2.xsd"), path});
    p.waitForFinished(-1);
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
    return QString::fromUtf8(p.readAll());
}

// The text of every element named `name`, in file order.
inline QStringList elementValues(const QByteArray& xml, const QString& name) {
    QStringList values;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name) values << r.readElementText();
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return values;
}

// Every element path ("FatturaElettronica/.../IdPaese"), first occurrences in file order.
inline QStringList elementPaths(const QByteArray& xml) {
    QStringList paths, stack;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            stack << r.name().toString();
            const QString path = stack.join(QLatin1Char('/'));
            if (!paths.contains(path)) paths << path;
        } else if (t == QXmlStreamReader::EndElement) {
            stack.removeLast();
        }
    }
    return paths;
}

// The paths both files hold, in the order of `a`; equal for both files when their shared
// elements stand in the same order.
inline QStringList sharedPaths(const QStringList& a, const QStringList& b) {
    QStringList out;
    for (const QString& p : a)
        if (b.contains(p)) out << p;
    return out;
}

} // namespace quarvo::test
