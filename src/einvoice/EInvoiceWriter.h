#pragma once

// The e-invoice XML writers: PaInvoiceWriter (TFatturaPa) writes the format for public
// administrations, FPA12; B2bInvoiceWriter (TFatturaE) the format between businesses and
// towards private persons, FPR12. The builder fills the section records, calls the operations
// in order (SetCedentePrestatore, SetCessionarioCommittente, the body's operations, Validate,
// SaveXml) and reads the error text of the first failure with GetLastError. The file is text
// lines with fixed indentation, CR LF after each, in UTF-8, named IT + VAT number + "_" +
// progressive + ".xml" in the output folder of its format. No widgets, no database.

#include "einvoice/EInvoiceBody.h"
#include "einvoice/EInvoiceSections.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quarvo {

// XmlRootOpenText: the XML declaration, the stylesheet and the opening of the root element with
// its namespaces, its lines joined by CR LF.
QString XmlRootOpenText(EInvoiceFormat format);
// XmlRootCloseText: the closing of the root element and a CR LF.
QString XmlRootCloseText(EInvoiceFormat format);

// The official stylesheet a file of the format names ("Foglio_di_stile_fattura_PA_ver1.2.2.xsl",
// "Foglio_di_stile_fattura_ordinaria_ver1.2.2.xsl"), shipped beside the schema.
QString EInvoiceStylesheetName(EInvoiceFormat format);
// Puts the format's stylesheet in `folder` (when it is not there yet), so that a file written
// there shows as an invoice in a browser. False when it could not be written.
bool PlaceEInvoiceStylesheet(const QString& folder, EInvoiceFormat format);

// The element the seller's IscrizioneREA lacks for the schema (Ufficio, NumeroREA, SocioUnico of an
// unknown code, StatoLiquidazione), empty when the group is complete or not due: it is due with
// the office or the number (the capital and the two states alone are left out).
QString MissingReaElement(const B2bSellerSection& s);

// What Create takes.
struct EInvoiceWriterSetup {
    QString programFolder;           // ending with "/": base of the seller template
    QString copyFolder;              // not empty: the file is written there too
    bool sellerFromTemplate = false; // the seller section comes from the template file
    bool withTransmission = true;    // DatiTrasmissione is written and the file can be named
    QString transmitterCountry;      // IdTrasmittente/IdPaese
    QString transmitterCode;         // IdTrasmittente/IdCodice
    QString fileNameCode;            // the VAT number in the file name
    QString progressive;             // ProgressivoInvio
    QString recipientCode;           // CodiceDestinatario
    QString recipientPec;            // PECDestinatario, FPR12 only
    int bodies = 1;                  // 1 to 40
    // False: the file reaches the disk whole (written aside, then renamed) but is not flushed
    // one by one; a run of many files flushes them together (SyncEInvoiceFiles) before it
    // records them.
    bool flushEachFile = true;
};

// Flushes to disk the files that writers wrote without flushing each, and the folders that name
// them: these only, never the whole file system, which on a busy machine holds other programs'
// writing too (seconds of it). The writing of every file starts before the first is waited for.
// False when the system refused one.
bool SyncEInvoiceFiles(const QStringList& files);

class EInvoiceWriter {
public:
    EInvoiceWriter(const EInvoiceWriter&) = delete;
    EInvoiceWriter& operator=(const EInvoiceWriter&) = delete;
    virtual ~EInvoiceWriter() = default;

    bool SetCessionarioCommittente(const BuyerSection& s);
    // True when the writer may be saved; otherwise the error text says why (the first failing
    // step: an earlier error, the seller, then the bodies in turn).
    [[nodiscard]] bool Validate();
    // IdPaese + file-name code + "_" + progressive + ".xml"; empty with an error without the
    // transmission data, or when the name would reach outside the output folder.
    QString GetFileName();
    // Writes the file in the output folder of the format (and in the copy folder) and gives its
    // full path; empty, writing nothing, when the writer is in error or the file could not be
    // written (the error text says which).
    QString SaveXml();
    // The same with the file's content as XmlContent gave it (built once for the file and its
    // check).
    QString SaveXml(const QByteArray& content);
    // Where SaveXml would write: the output folder's path and the copy folder's (empty without
    // one). False, with the error text, when the name cannot be made.
    bool TargetPaths(QString& path, QString& copyPath);
    // Every line of the file, in order.
    void BuildXml(QStringList& lines) const;
    // The file's content: the lines in UTF-8, each followed by CR LF.
    QByteArray XmlContent() const;
    // The same for lines BuildXml gave.
    static QByteArray XmlContent(const QStringList& lines);
    bool HasError() const { return error_; }
    // The error text; `clear` also resets the error.
    QString GetLastError(bool clear);

    EInvoiceFormat format() const { return format_; }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }

    // Writes `bytes` to `path` as SaveXml does; the error text, empty when written. `flushEachFile`
    // false: written aside and renamed (the run flushes its folders at once later).
    static QString WriteFile(const QString& path, const QByteArray& bytes, bool flushEachFile);

protected:
    EInvoiceWriter(EInvoiceFormat format, const EInvoiceWriterSetup& setup);
    // False, with the error, when the section cannot be written valid.
    bool setSeller(const B2bSellerSection& s);
    EInvoiceBody* body(int i) const;

private:
    void fail(const QString& text);
    void loadSellerTemplate();

    EInvoiceFormat format_;
    EInvoiceWriterSetup setup_;
    bool error_ = false;
    QString errorText_;
    bool sellerWritten_ = false;
    QStringList transmissionLines_;
    QStringList sellerLines_;
    QStringList buyerLines_;
    std::vector<std::unique_ptr<EInvoiceBody>> bodies_;
};

// The FPA12 writer (TFatturaPa).
class PaInvoiceWriter : public EInvoiceWriter {
public:
    // Create.
    explicit PaInvoiceWriter(const EInvoiceWriterSetup& setup);
    // Body i, 1-based; nullptr out of range.
    PaInvoiceBody* GetBody(int i) const;
    bool SetCedentePrestatore(const PaSellerSection& s);
};

// The FPR12 writer (TFatturaE).
class B2bInvoiceWriter : public EInvoiceWriter {
public:
    // Create.
    explicit B2bInvoiceWriter(const EInvoiceWriterSetup& setup);
    // Body i, 1-based; nullptr out of range.
    B2bInvoiceBody* GetBody(int i) const;
    bool SetCedentePrestatore(const B2bSellerSection& s);
};

} // namespace quarvo
