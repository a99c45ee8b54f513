#pragma once

// One body of an e-invoice (FatturaElettronicaBody): general data with the related documents
// and delivery notes, detail lines, VAT summary rows and payment data, kept as the text lines
// the writer puts in the file. The twins PaInvoiceBody (TFatturaPaBody, FPA12) and
// B2bInvoiceBody (TFatturaEBody, FPR12) differ only in their line record and in what a related
// document of an unknown kind does. No widgets, no database.

#include "einvoice/EInvoiceSections.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo {

enum class EInvoiceFormat {
    Pa, // FPA12, towards public administrations
    B2b // FPR12, between businesses and towards private persons
};

// IsTipoDocumentoValido: the trimmed text is "TD" and two digits from 01 to 06 or from 16 to 27
// (the types of the exchange system up to TD27).
bool IsTipoDocumentoValido(const QString& tipoDocumento);
// FormatXmlDate: year, "-", two-digit month, "-", two-digit day; empty for a null date.
QString FormatXmlDate(const QDate& date);
// PadLeft: the text preceded by `fill` up to `length` characters; a longer text is unchanged.
QString PadLeft(const QString& text, int length, QChar fill);

// The refusal of a plain nature N2, N3 or N6, which the exchange system no longer takes: `where`
// names the exemption (or the line) that carries it, and the text asks for the sub-nature.
QString PlainNatureError(const QString& nature, const QString& where);
// True for "N2", "N3" and "N6" (trimmed).
bool IsPlainNature(const QString& nature);

class EInvoiceBody {
public:
    EInvoiceBody(const EInvoiceBody&) = delete;
    EInvoiceBody& operator=(const EInvoiceBody&) = delete;
    virtual ~EInvoiceBody() = default;

    // "TP01", "TP02"...: DatiPagamento is written only when this is not blank.
    QString CondizioniPagamento;

    // Every operation appends its lines in call order and returns false when it failed; the
    // first failure sets the body's error, which stays (later operations still append).
    bool AddDatiGeneraliDocumento(const GeneralDataSection& s);
    // One related-document block; kind "OR", "CT", "CV", "RC" or "FC", compared exactly.
    bool AddDocumentoCorrelato(const QString& kind, const QString& riferimentoNumeroLinea,
                               const QString& idDocumento, const QString& data, const QString& numItem,
                               const QString& codiceCommessaConvenzione, const QString& codiceCUP,
                               const QString& codiceCIG);
    // One delivery-note reference. `lineReferences`: blank, one reference as it stands, or
    // "first|last" for every line number from first to last.
    bool AddDatiDDT(const QString& numeroDDT, const QString& lineReferences, const QDate& dataDDT);
    bool AddDatiRiepilogo(const SummarySection& s);
    bool AddDettaglioPagamento(const PaymentSection& s);

    // True when the body may be written; otherwise its error names what is missing.
    [[nodiscard]] bool Validate();
    bool HasError() const { return error_; }
    QString GetLastError() const { return errorText_; }

    EInvoiceFormat format() const { return format_; }
    // Appends the body's block as the file holds it (the writer's BuildXml).
    void appendXml(QStringList& out) const;

protected:
    explicit EInvoiceBody(EInvoiceFormat format) : format_(format) {}
    bool addDettaglioLinee(const B2bLineSection& s);

private:
    void fail(const QString& text);
    void notePlainNature(const QString& nature, const QString& where, bool namesExemption);

    struct PlainNature {
        QString nature;
        QString where;
        bool namesExemption = false;
    };

    EInvoiceFormat format_;
    bool error_ = false;
    QString errorText_;
    // The lines of each list carry their indentation less the 8 blanks the file adds.
    QStringList generalLines_;
    QStringList detailLines_;
    QStringList summaryLines_;
    QStringList paymentLines_;
    bool generalPresent_ = false;
    bool lineWritten_ = false;
    bool summaryWritten_ = false;
    bool paymentWritten_ = false;
    std::vector<PlainNature> plainNatures_;
};

// A body of an FPA12 invoice (TFatturaPaBody).
class PaInvoiceBody : public EInvoiceBody {
public:
    PaInvoiceBody() : EInvoiceBody(EInvoiceFormat::Pa) {}
    bool AddDettaglioLinee(const PaLineSection& s);
};

// A body of an FPR12 invoice (TFatturaEBody).
class B2bInvoiceBody : public EInvoiceBody {
public:
    B2bInvoiceBody() : EInvoiceBody(EInvoiceFormat::B2b) {}
    bool AddDettaglioLinee(const B2bLineSection& s) { return addDettaglioLinee(s); }
};

} // namespace quarvo
