/*
 * Collects the text lines of one invoice body and joins them in the order of the schema. The Add
 * operations escape their values and append finished lines to one of four lists, so nothing is
 * kept as data, and within a list the order of the calls is the order in the file. On the way they
 * set the flags that tell which sections exist and gather the plain natures they meet. Validate
 * reads the flags, then the natures, and keeps one error. appendXml checks nothing itself, so it
 * belongs after a Validate that returned true.
 */
#include "einvoice/EInvoiceBody.h"

#include "einvoice/EInvoiceText.h"

#include <algorithm>
#include <array>
#include <optional>

namespace quarvo {

namespace {

// Longest description the schema takes.
constexpr int DescriptionLength = 1000;
// Line numbers of the schema: 1 to 9999.
constexpr int LastLineNumber = 9999;

QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// One element on one line; `value` is already escaped.
// The pieces of one line put together in one allocation: a file has thousands of them.
QString tag(int indent, QLatin1String before, QLatin1String name, const QString& value = QString(),
            QLatin1String closing = QLatin1String()) {
    QString line;
    // The 2 counts the two closing angle brackets. A leaf "Data" at indent 2 with value 2024-05-01
    // takes 2 + 1 + 2*4 + 10 + 2 + 2 = 25 characters, so the later appends need no second
    // allocation.
    line.reserve(indent + before.size() + 2 * name.size() + value.size() + closing.size() + 2);
    line.fill(QLatin1Char(' '), indent);
    line += before;
    line += name;
    line += QLatin1Char('>');
    // An empty `closing` marks a start or end tag alone: `value` is then ignored and the line ends
    // after the name.
    if (!closing.isEmpty()) {
        line += value;
        line += closing;
        line += name;
        line += QLatin1Char('>');
    }
    return line;
}

// An empty value still gives the element, with nothing between its tags. Callers that want an
// optional element left out must test the value first.
QString leaf(int indent, QLatin1String name, const QString& value) {
    return tag(indent, QLatin1String("<"), name, value, QLatin1String("</"));
}

QString open(int indent, QLatin1String name) {
    return tag(indent, QLatin1String("<"), name);
}

QString close(int indent, QLatin1String name) {
    return tag(indent, QLatin1String("</"), name);
}

bool blank(const QString& s) {
    return s.trimmed().isEmpty();
}

// A value written trimmed, as a code, amount or date.
QString t(const QString& s) {
    return escapeMarkup(s.trimmed());
}

// Gives no value for an empty text or one with other characters in it, so that the caller can tell
// a wrong text from a number 0. Blanks around the number are accepted.
std::optional<int> lineNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// The kind is compared as it comes, with no trimming or change of case. An unknown kind gives an
// empty name, which AddDocumentoCorrelato takes as the sign that there is no block to open.
QLatin1String relatedBlock(const QString& kind) {
    if (kind == QLatin1String("OR")) return QLatin1String("DatiOrdineAcquisto");
    if (kind == QLatin1String("CT")) return QLatin1String("DatiContratto");
    if (kind == QLatin1String("CV")) return QLatin1String("DatiConvenzione");
    if (kind == QLatin1String("RC")) return QLatin1String("DatiRicezione");
    if (kind == QLatin1String("FC")) return QLatin1String("DatiFattureCollegate");
    return QLatin1String();
}

} // namespace

bool IsTipoDocumentoValido(const QString& tipoDocumento) {
    const QString t = tipoDocumento.trimmed();
    if (t.size() != 4 || !t.startsWith(QLatin1String("TD"))) return false;
    // isDigit also accepts the digits of other scripts; the comparison with '9' keeps the plain
    // ones, so that toInt below reads two real figures.
    if (!t.at(2).isDigit() || !t.at(3).isDigit() || t.at(2).unicode() > '9' || t.at(3).unicode() > '9')
        return false;
    // TD04 gives 4 and TD24 gives 24, both accepted; TD00, TD07 and TD28 fall outside the two
    // ranges and are refused.
    const int n = t.mid(2).toInt();
    // TD07 to TD15 are no types of the exchange system.
    return (n >= 1 && n <= 6) || (n >= 16 && n <= 27);
}

QString FormatXmlDate(const QDate& date) {
    // A null date gives an empty text instead of zeros, so callers can pass it on as a missing
    // value.
    if (!date.isValid()) return {};
    return QString::number(date.year()) + QLatin1Char('-') +
           PadLeft(QString::number(date.month()), 2, QLatin1Char('0')) + QLatin1Char('-') +
           PadLeft(QString::number(date.day()), 2, QLatin1Char('0'));
}

QString PadLeft(const QString& text, int length, QChar fill) {
    // The length test comes first because the count of fill characters must not be negative. "5"
    // padded to 2 with '0' becomes "05", while "12" and "123" come back as they are.
    return text.size() >= length ? text : QString(length - text.size(), fill) + text;
}

bool IsPlainNature(const QString& nature) {
    const QString n = nature.trimmed();
    // The match is on the whole code: "N2" is plain, "N2.1" already names its sub-nature and
    // passes.
    return n == QLatin1String("N2") || n == QLatin1String("N3") || n == QLatin1String("N6");
}

// The last branch takes whatever is neither N2 nor N3, so the nature must be one that
// IsPlainNature accepts; any other code would be answered with the sub-natures of N6.
QString PlainNatureError(const QString& nature, const QString& where) {
    const QString n = nature.trimmed();
    QString subNatures;
    if (n == QLatin1String("N2"))
        subNatures = QStringLiteral("N2.1 o N2.2");
    else if (n == QLatin1String("N3"))
        subNatures = QStringLiteral("da N3.1 a N3.6");
    else
        subNatures = QStringLiteral("da N6.1 a N6.9");
    return where + QStringLiteral(": la natura IVA ") + n +
           QStringLiteral(" non è più accettata dal Sistema di Interscambio, indicare nel codice IVA "
                          "dell'esenzione la sotto-natura (") +
           subNatures + QStringLiteral(").");
}

void EInvoiceBody::fail(const QString& text) {
    // The first error stays, because the later ones are often its consequences and would hide the
    // cause from the operator.
    if (error_) return;
    error_ = true;
    errorText_ = text;
}

void EInvoiceBody::notePlainNature(const QString& nature, const QString& where, bool namesExemption) {
    // Recording a plain nature is not yet a failure. The decision waits for Validate, when the
    // summary rows are known too and the text can name the exemption instead of a single line.
    if (IsPlainNature(nature)) plainNatures_.push_back({nature, where, namesExemption});
}

// Appends the general data of the document, the elements in the order of the schema. It does not
// mark the section as present: generalPresent_ is set by AddDocumentoCorrelato, which therefore
// has to be called too, even when the document has no references.
bool EInvoiceBody::AddDatiGeneraliDocumento(const GeneralDataSection& s) {
    QStringList& l = generalLines_;
    l << open(0, QLatin1String("DatiGeneraliDocumento"));
    if (!IsTipoDocumentoValido(s.TipoDocumento)) {
        // The start tag is already in the list and gets no end tag here. The error set by fail
        // makes Validate return false, so the open block is not written as long as Validate is
        // obeyed.
        fail(QStringLiteral("DatiGenerali.TipoDocumento :") + s.TipoDocumento +
             QStringLiteral(": Non riconosciuto."));
        return false;
    }
    l << leaf(2, QLatin1String("TipoDocumento"), t(s.TipoDocumento));
    l << leaf(2, QLatin1String("Divisa"), t(s.Divisa));
    l << leaf(2, QLatin1String("Data"), t(s.Data));
    l << leaf(2, QLatin1String("Numero"), t(s.Numero));
    // The type decides for the whole withholding block: once it is given, the amount, the rate and
    // the reason are written even when they are empty.
    if (!blank(s.TipoRitenuta)) {
        l << open(2, QLatin1String("DatiRitenuta"));
        l << leaf(2, QLatin1String("TipoRitenuta"), t(s.TipoRitenuta));
        l << leaf(2, QLatin1String("ImportoRitenuta"), t(s.ImportoRitenuta));
        l << leaf(2, QLatin1String("AliquotaRitenuta"), t(s.AliquotaRitenuta));
        l << leaf(2, QLatin1String("CausalePagamento"), t(s.CausalePagamento));
        l << close(2, QLatin1String("DatiRitenuta"));
    }
    // The stamp block hangs on its amount, not on BolloVirtuale; a blank amount leaves out both.
    if (!blank(s.ImportoBollo)) {
        l << open(2, QLatin1String("DatiBollo"));
        l << leaf(2, QLatin1String("BolloVirtuale"), t(s.BolloVirtuale));
        l << leaf(2, QLatin1String("ImportoBollo"), t(s.ImportoBollo));
        l << close(2, QLatin1String("DatiBollo"));
    }
    if (!blank(s.TipoCassa)) {
        l << open(2, QLatin1String("DatiCassaPrevidenziale"));
        l << leaf(2, QLatin1String("TipoCassa"), t(s.TipoCassa));
        l << leaf(2, QLatin1String("AlCassa"), t(s.AlCassa));
        l << leaf(2, QLatin1String("ImportoContributoCassa"), t(s.ImportoContributoCassa));
        l << leaf(2, QLatin1String("ImponibileCassa"), t(s.ImponibileCassa));
        l << leaf(2, QLatin1String("AliquotaIVA"), t(s.CassaAliquotaIVA));
        l << leaf(2, QLatin1String("Ritenuta"), t(s.CassaRitenuta));
        l << leaf(2, QLatin1String("Natura"), t(s.CassaNatura));
        l << leaf(2, QLatin1String("RiferimentoAmministrazione"), t(s.CassaRiferimentoAmministrazione));
        l << close(2, QLatin1String("DatiCassaPrevidenziale"));
        // The flag false says that the text names the fund and not the exemption, so Validate
        // prefers a summary row that names it.
        notePlainNature(s.CassaNatura, QStringLiteral("Cassa previdenziale ") + s.TipoCassa.trimmed(), false);
    }
    if (!blank(s.ScontoTipo)) {
        l << open(2, QLatin1String("ScontoMaggiorazione"));
        l << leaf(2, QLatin1String("Tipo"), t(s.ScontoTipo));
        // A percentage wins over an amount and just one of the two is written, unlike the
        // discounts of a detail line, which may carry both.
        if (!blank(s.ScontoPercentuale))
            l << leaf(2, QLatin1String("Percentuale"), t(s.ScontoPercentuale));
        else
            l << leaf(2, QLatin1String("Importo"), t(s.ScontoImporto));
        l << close(2, QLatin1String("ScontoMaggiorazione"));
    }
    l << leaf(2, QLatin1String("ImportoTotaleDocumento"), t(s.ImportoTotaleDocumento));
    if (!blank(s.Arrotondamento)) l << leaf(2, QLatin1String("Arrotondamento"), t(s.Arrotondamento));
    // Up to five reasons, one element for each that is not blank, in their order. This is free
    // text and goes through XmlEscape, while codes and amounts go through t.
    for (const QString* c : {&s.Causale1, &s.Causale2, &s.Causale3, &s.Causale4, &s.Causale5})
        if (!blank(*c)) l << leaf(2, QLatin1String("Causale"), XmlEscape(c->trimmed()));
    if (!blank(s.Art73)) l << leaf(2, QLatin1String("Art73"), t(s.Art73));
    l << close(0, QLatin1String("DatiGeneraliDocumento"));
    return true;
}

// Adds one related-document block and settles whether the general section counts as present. For
// FPR12 it counts from the first call. For FPA12 it counts when a block was written, and an
// unknown kind takes the mark away again, even after an earlier good call, so that Validate
// refuses the body.
bool EInvoiceBody::AddDocumentoCorrelato(const QString& kind, const QString& riferimentoNumeroLinea,
                                         const QString& idDocumento, const QString& data,
                                         const QString& numItem, const QString& codiceCommessaConvenzione,
                                         const QString& codiceCUP, const QString& codiceCIG) {
    const QLatin1String block = relatedBlock(kind);
    if (format_ == EInvoiceFormat::B2b) {
        // Between businesses the section is never missing: a document without references
        // simply has no related-document block.
        generalPresent_ = true;
        // The date is left out of this test on purpose of the rule: a date alone refers to no
        // document, so it opens no block.
        if (blank(riferimentoNumeroLinea) && blank(idDocumento) && blank(numItem) &&
            blank(codiceCommessaConvenzione) && blank(codiceCUP) && blank(codiceCIG))
            return true;
    }
    if (block.isEmpty()) {
        if (format_ == EInvoiceFormat::Pa) generalPresent_ = false;
        return false;
    }
    QStringList& l = generalLines_;
    l << open(0, block);
    // Pointers to the parameters, in the order the schema wants the elements; the loop below skips
    // the blank ones. A new field must be put at its schema place, not at the end.
    const std::pair<QLatin1String, const QString*> fields[] = {
        {QLatin1String("RiferimentoNumeroLinea"), &riferimentoNumeroLinea},
        {QLatin1String("IdDocumento"), &idDocumento},
        {QLatin1String("Data"), &data},
        {QLatin1String("NumItem"), &numItem},
        {QLatin1String("CodiceCommessaConvenzione"), &codiceCommessaConvenzione},
        {QLatin1String("CodiceCUP"), &codiceCUP},
        {QLatin1String("CodiceCIG"), &codiceCIG}};
    for (const auto& [name, value] : fields)
        if (!blank(*value)) l << leaf(2, name, t(*value));
    l << close(0, block);
    generalPresent_ = true;
    return true;
}

// Adds one delivery note. With "3|5" it writes the line references 3, 4 and 5; with "7" it writes
// that text as it stands; with a blank text it writes number and date alone.
bool EInvoiceBody::AddDatiDDT(const QString& numeroDDT, const QString& lineReferences, const QDate& dataDDT) {
    QStringList& l = generalLines_;
    l << open(0, QLatin1String("DatiDDT"));
    l << leaf(2, QLatin1String("NumeroDDT"), escapeMarkup(numeroDDT));
    l << leaf(2, QLatin1String("DataDDT"), FormatXmlDate(dataDDT));
    if (!blank(lineReferences)) {
        const qsizetype bar = lineReferences.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            l << leaf(2, QLatin1String("RiferimentoNumeroLinea"), escapeMarkup(lineReferences));
        } else {
            // lineNumber trims both halves, so "3 | 5" is read as "3|5". A second bar stays in the
            // right half, which is then no number and is refused below.
            const auto first = lineNumber(lineReferences.left(bar));
            const auto last = lineNumber(lineReferences.mid(bar + 1));
            // Numbers outside the schema's line numbers are refused too: a range of millions of
            // lines is a typing slip, not a delivery note.
            const auto fits = [](std::optional<int> n) { return n && *n >= 1 && *n <= LastLineNumber; };
            if (!fits(first) || !fits(last)) {
                // The delivery-note block is open in the list at this point; the error keeps
                // Validate from letting it into the file.
                fail(QStringLiteral("ERR|0000015|DatiDDT -  formato numeroriferimento errato:") +
                     lineReferences);
                return false;
            }
            for (int n = *first; n <= *last; ++n)
                l << leaf(2, QLatin1String("RiferimentoNumeroLinea"), QString::number(n));
        }
    }
    l << close(0, QLatin1String("DatiDDT"));
    return true;
}

bool PaInvoiceBody::AddDettaglioLinee(const PaLineSection& s) {
    B2bLineSection line;
    // Copies just the part the two line records share. The fields B2bLineSection adds keep their
    // defaults, and the common routine does not write them for an FPA12 body anyway.
    static_cast<PaLineSection&>(line) = s;
    return addDettaglioLinee(line);
}

bool EInvoiceBody::addDettaglioLinee(const B2bLineSection& s) {
    // Tested before the first append, so a refused line leaves nothing in the list.
    if (blank(s.Descrizione)) {
        fail(QStringLiteral("ERR|0000006|Dettaglio linea -  DESCRIZIONE mancante"));
        return false;
    }
    const bool b2b = format_ == EInvoiceFormat::B2b;
    QStringList& l = detailLines_;
    l << open(0, QLatin1String("DettaglioLinee"));
    l << leaf(2, QLatin1String("NumeroLinea"), t(s.NumeroLinea));
    if (!blank(s.TipoCessionePrestazione))
        l << leaf(2, QLatin1String("TipoCessionePrestazione"), t(s.TipoCessionePrestazione));
    // Both halves of the article code are needed; with one of them blank the whole block is left
    // out, because the schema takes no code without its type.
    if (!blank(s.CodiceTipo) && !blank(s.CodiceValore)) {
        l << open(2, QLatin1String("CodiceArticolo"));
        l << leaf(5, QLatin1String("CodiceTipo"), t(s.CodiceTipo));
        l << leaf(5, QLatin1String("CodiceValore"), t(s.CodiceValore));
        l << close(2, QLatin1String("CodiceArticolo"));
    }
    // Cut to the schema's length in the text the reader sees, never inside a reference.
    l << leaf(2, QLatin1String("Descrizione"),
              xmlEscapeLimited(s.Descrizione.trimmed(), DescriptionLength).trimmed());
    if (!blank(s.Quantita)) l << leaf(2, QLatin1String("Quantita"), t(s.Quantita));
    if (!blank(s.UnitaMisura)) l << leaf(2, QLatin1String("UnitaMisura"), t(s.UnitaMisura));
    // The period is written when both its ends are known; a single date is dropped.
    if (!blank(s.DataInizioPeriodo) && !blank(s.DataFinePeriodo)) {
        l << leaf(2, QLatin1String("DataInizioPeriodo"), t(s.DataInizioPeriodo));
        l << leaf(2, QLatin1String("DataFinePeriodo"), t(s.DataFinePeriodo));
    }
    l << leaf(2, QLatin1String("PrezzoUnitario"), t(s.PrezzoUnitario));
    const std::array<std::array<const QString*, 3>, 3> discounts{{
        {&s.ScontoTipo1, &s.ScontoPercentuale1, &s.ScontoImporto1},
        {&s.ScontoTipo2, &s.ScontoPercentuale2, &s.ScontoImporto2},
        {&s.ScontoTipo3, &s.ScontoPercentuale3, &s.ScontoImporto3},
    }};
    for (const auto& [tipo, percentuale, importo] : discounts) {
        // A discount needs its type and at least a percentage or an amount. Slots that lack them
        // are skipped without closing the gap, so a second discount alone still comes out.
        if (blank(*tipo) || (blank(*percentuale) && blank(*importo))) continue;
        l << open(2, QLatin1String("ScontoMaggiorazione"));
        l << leaf(5, QLatin1String("Tipo"), t(*tipo));
        if (!blank(*percentuale)) l << leaf(5, QLatin1String("Percentuale"), t(*percentuale));
        if (!blank(*importo)) l << leaf(5, QLatin1String("Importo"), t(*importo));
        l << close(2, QLatin1String("ScontoMaggiorazione"));
    }
    l << leaf(2, QLatin1String("PrezzoTotale"), t(s.PrezzoTotale));
    l << leaf(2, QLatin1String("AliquotaIVA"), t(s.AliquotaIVA));
    if (!s.Ritenuta.isEmpty()) l << leaf(2, QLatin1String("Ritenuta"), t(s.Ritenuta));
    // A taxed line has no nature and must not carry the element; the builder fills Natura at rate
    // 0 and for notes that follow such a line.
    if (!s.Natura.isEmpty()) l << leaf(2, QLatin1String("Natura"), t(s.Natura));
    if (b2b) {
        if (!s.RiferimentoAmministrazione.isEmpty())
            l << leaf(2, QLatin1String("RiferimentoAmministrazione"), t(s.RiferimentoAmministrazione));
        // One block per entry: the schema holds one TipoDato in each AltriDatiGestionali.
        for (const OtherManagementData& d : s.AltriDatiGestionali) {
            // An entry without TipoDato counts as unused, whatever else it holds.
            if (d.TipoDato.isEmpty()) continue;
            l << open(2, QLatin1String("AltriDatiGestionali"));
            l << leaf(2, QLatin1String("TipoDato"), t(d.TipoDato));
            if (!d.RiferimentoTesto.isEmpty())
                l << leaf(2, QLatin1String("RiferimentoTesto"), t(d.RiferimentoTesto));
            if (!d.RiferimentoNumero.isEmpty())
                l << leaf(2, QLatin1String("RiferimentoNumero"), t(d.RiferimentoNumero));
            if (!d.RiferimentoData.isEmpty())
                l << leaf(2, QLatin1String("RiferimentoData"), t(d.RiferimentoData));
            l << close(2, QLatin1String("AltriDatiGestionali"));
        }
    }
    l << close(0, QLatin1String("DettaglioLinee"));
    lineWritten_ = true;
    // The text identifies the line by its number and the first 40 characters of its description.
    // It serves when no summary row names the exemption.
    notePlainNature(s.Natura,
                    QStringLiteral("Linea ") + s.NumeroLinea.trimmed() + QStringLiteral(" \"") +
                        s.Descrizione.trimmed().left(40) + QLatin1Char('"'),
                    false);
    return true;
}

// Adds one VAT summary row. Natura, EsigibilitaIVA and the other optional values are left out when
// empty; rate, taxable amount and tax are written in any case.
bool EInvoiceBody::AddDatiRiepilogo(const SummarySection& s) {
    // Values as the builder formatted them, not trimmed.
    QStringList& l = summaryLines_;
    l << open(0, QLatin1String("DatiRiepilogo"));
    l << leaf(2, QLatin1String("AliquotaIVA"), escapeMarkup(s.AliquotaIVA));
    if (!s.Natura.isEmpty()) l << leaf(2, QLatin1String("Natura"), escapeMarkup(s.Natura));
    if (!s.SpeseAccessorie.isEmpty())
        l << leaf(2, QLatin1String("SpeseAccessorie"), escapeMarkup(s.SpeseAccessorie));
    if (!s.Arrotondamento.isEmpty())
        l << leaf(2, QLatin1String("Arrotondamento"), escapeMarkup(s.Arrotondamento));
    l << leaf(2, QLatin1String("ImponibileImporto"), escapeMarkup(s.ImponibileImporto));
    l << leaf(2, QLatin1String("Imposta"), escapeMarkup(s.Imposta));
    if (!s.EsigibilitaIVA.isEmpty())
        l << leaf(2, QLatin1String("EsigibilitaIVA"), escapeMarkup(s.EsigibilitaIVA));
    if (!s.RiferimentoNormativo.isEmpty())
        l << leaf(2, QLatin1String("RiferimentoNormativo"), escapeMarkup(s.RiferimentoNormativo));
    l << close(0, QLatin1String("DatiRiepilogo"));
    summaryWritten_ = true;
    // With a RiferimentoNormativo the row can name the exemption to correct, which is what
    // Validate looks for first. Without it the text falls back to the rate.
    const bool named = !blank(s.RiferimentoNormativo);
    notePlainNature(s.Natura,
                    named
                        ? QStringLiteral("Esenzione \"") + s.RiferimentoNormativo.trimmed() + QLatin1Char('"')
                        : QStringLiteral("Riepilogo aliquota ") + s.AliquotaIVA.trimmed(),
                    named);
    return true;
}

// Adds one instalment. The lines reach the file when CondizioniPagamento is not blank, so a caller
// can drop the payment data by clearing that field even after instalments were added.
bool EInvoiceBody::AddDettaglioPagamento(const PaymentSection& s) {
    QStringList& l = paymentLines_;
    const auto optional = [&l](QLatin1String name, const QString& value) {
        if (!value.isEmpty()) l << leaf(3, name, t(value));
    };
    l << open(0, QLatin1String("DettaglioPagamento"));
    optional(QLatin1String("Beneficiario"), s.Beneficiario);
    l << leaf(3, QLatin1String("ModalitaPagamento"), t(s.ModalitaPagamento));
    optional(QLatin1String("DataRiferimentoTerminiPagamento"), s.DataRiferimentoTerminiPagamento);
    optional(QLatin1String("GiorniTerminiPagamento"), s.GiorniTerminiPagamento);
    optional(QLatin1String("DataScadenzaPagamento"), s.DataScadenzaPagamento);
    l << leaf(3, QLatin1String("ImportoPagamento"), t(s.ImportoPagamento));
    optional(QLatin1String("CodUfficioPostale"), s.CodUfficioPostale);
    optional(QLatin1String("CognomeQuietanzante"), s.CognomeQuietanzante);
    optional(QLatin1String("NomeQuietanzante"), s.NomeQuietanzante);
    optional(QLatin1String("CFQuietanzante"), s.CFQuietanzante);
    optional(QLatin1String("TitoloQuietanzante"), s.TitoloQuietanzante);
    optional(QLatin1String("IstitutoFinanziario"), s.IstitutoFinanziario);
    optional(QLatin1String("IBAN"), s.IBAN);
    optional(QLatin1String("ABI"), s.ABI);
    optional(QLatin1String("CAB"), s.CAB);
    optional(QLatin1String("BIC"), s.BIC);
    optional(QLatin1String("ScontoPagamentoAnticipato"), s.ScontoPagamentoAnticipato);
    optional(QLatin1String("DataLimitePagamentoAnticipato"), s.DataLimitePagamentoAnticipato);
    optional(QLatin1String("PenalitaPagamentiRitardati"), s.PenalitaPagamentiRitardati);
    optional(QLatin1String("DataDecorrenzaPenale"), s.DataDecorrenzaPenale);
    optional(QLatin1String("CodicePagamento"), s.CodicePagamento);
    l << close(0, QLatin1String("DettaglioPagamento"));
    paymentWritten_ = true;
    return true;
}

// Decides whether the body may be written. The tests form one chain, so a single error comes out:
// an earlier failure first, then a missing section, and a plain nature last. Once it has failed,
// it fails again at each later call.
bool EInvoiceBody::Validate() {
    if (error_) return false;
    if (!generalPresent_)
        fail(QStringLiteral("La sezione DatiGenerali risulta vuota"));
    else if (!lineWritten_)
        fail(QStringLiteral("La sezione Dettaglio Linee risulta vuota"));
    else if (!summaryWritten_)
        fail(QStringLiteral("La sezione Dati riepilogo risulta vuota"));
    else if (!plainNatures_.empty()) {
        // The summary row names the exemption; a line only says where the nature stands.
        auto it = std::find_if(plainNatures_.begin(), plainNatures_.end(),
                               [](const PlainNature& p) { return p.namesExemption; });
        // No summary row named the exemption, so the first place noted is used. The list is not
        // empty here, as the branch has just tested.
        if (it == plainNatures_.end()) it = plainNatures_.begin();
        fail(PlainNatureError(it->nature, it->where));
    }
    return !error_;
}

// Detail lines go before summary rows because both live in DatiBeniServizi, in that order. The
// lists hold their own inner indentation, and the prefix of 8 blanks sets them under their
// section.
void EInvoiceBody::appendXml(QStringList& out) const {
    const QString prefix = blanks(8);
    out << QStringLiteral("<FatturaElettronicaBody>");
    out << QStringLiteral("    <DatiGenerali>");
    for (const QString& line : generalLines_)
        out << prefix + line;
    out << QStringLiteral("    </DatiGenerali>");
    out << QStringLiteral("    <DatiBeniServizi>");
    for (const QString& line : detailLines_)
        out << prefix + line;
    for (const QString& line : summaryLines_)
        out << prefix + line;
    out << QStringLiteral("    </DatiBeniServizi>");
    if (!blank(CondizioniPagamento)) {
        out << QStringLiteral("    <DatiPagamento>");
        out << prefix + leaf(0, QLatin1String("CondizioniPagamento"), t(CondizioniPagamento));
        for (const QString& line : paymentLines_)
            out << prefix + line;
        out << QStringLiteral("    </DatiPagamento>");
    }
    out << QStringLiteral("</FatturaElettronicaBody>");
}

} // namespace quarvo
