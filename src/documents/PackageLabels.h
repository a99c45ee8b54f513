#pragma once

// The package labels of a delivered document: one label per package with the document, the
// recipient's address (at its destination when the document has one) and the package count.

#include "app/framework/report/ReportEngine.h"
#include "documents/IssuedDocuments.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

struct PackageLabelDocument {
    QString tipo;
    QString number;
    QDate date;
    int packages = 0;
};

// One label per package, a label a page of 100 x 70 mm.
report::ReportDocument PackageLabelsDocument(const PackageLabelDocument& doc, const PackageLabelAddress& to);

// Checks the document can have labels (a delivery, at least one package), reads its
// recipient and previews the labels. False after the message when refused.
bool PrintDocumentPackageLabels(DataModule& dm, const QString& cliFor, const QString& tipo,
                                const QString& number, const QDate& date, int packages,
                                const QString& destination);

} // namespace quarvo
