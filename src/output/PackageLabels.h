#pragma once

// The package labels of a delivered document (TQRLabImballo), "Stampa etichette imballo": one
// label per package with the sender (the firm), the recipient (at its destination when the
// document has one), the document and the package's number out of the total.

#include "app/framework/report/ReportEngine.h"
#include "app/records/FirmRecords.h"
#include "documents/IssuedDocuments.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo {

class DataModule;

struct PackageLabelDocument {
    QString tipo;
    QString number;
    QDate date;
    int packages = 0;
};

// The sender block: the firm's name and four lines (address; postcode, town and province; fiscal
// code and VAT number; phone and fax).
struct PackageLabelSender {
    QString name;
    QStringList lines; // always four
};
PackageLabelSender PackageLabelSenderOf(const records::TFDITTRecord& firm);

// One label: the package `prg` of `packages`.
struct PackageLabelRow {
    int prg = 0;
    QString tDoc;
    QString nDoc;
    QDate dDoc;
    QString dRagSoc;
    QString dIndirizzo;
    QString dCapCittaProv;
    QString dTelFaxMail;
    QString dAltriRifer; // "c/o " and the destination's name, or one blank
    int nColli = 0;
};
// The rows of the labels, 1 to N.
std::vector<PackageLabelRow> FillPackageLabelTable(const PackageLabelDocument& doc,
                                                   const PackageLabelAddress& to);

// One label a page: "Mittente", "Destinatario", "Rif.ns.documento" and "N.collo/N.totale colli".
report::ReportDocument PackageLabelsDocument(const PackageLabelSender& sender,
                                             const std::vector<PackageLabelRow>& rows);

// Checks the document can have labels (a delivery, at least one package), reads the firm and the
// recipient and previews the labels. False after the message when refused or when the labels
// cannot be prepared ("Errore preparazione etichette imballo, stampa annullata: " and why).
bool PrintDocumentPackageLabels(DataModule& dm, const QString& cliFor, const QString& tipo,
                                const QString& number, const QDate& date, int packages,
                                const QString& destination);

} // namespace quarvo
