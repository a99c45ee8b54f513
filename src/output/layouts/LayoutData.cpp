/*
 * Turns the raw document read by a print entry into the texts and amounts that the layouts print.
 * LayoutDataOf makes a first version from the document alone; ReadLayoutData starts from it and
 * replaces or completes it with what the database holds on firm, type, party, destination, codes,
 * electronic invoice and due dates. A missing row generally leaves a text empty or keeps the first
 * version, so printing goes on. The helpers in layoutdata read row columns tolerantly and choose
 * titles and captions.
 */
#include "output/layouts/LayoutData.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/Lookups.h"
#include "app/shell/FirmData.h"
#include "app/util/DateHelpers.h"
#include "articles/CodeTables.h"
#include "documents/DocumentTotals.h"
#include "output/layouts/EInvoiceReferences.h"
#include "partners/Destinations.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"

namespace quarvo {

namespace layoutdata {

// A column absent from the row reads as empty text, so the same code can serve head rows with
// different columns.
QString Text(const db::Row& row, const char* column) {
    const QString c = QString::fromLatin1(column);
    return row.has(c) ? row.text(c).trimmed() : QString();
}

// Absent and null columns both count as zero, which lets callers test the amount with isZero()
// alone.
Decimal Number(const db::Row& row, const char* column) {
    const QString c = QString::fromLatin1(column);
    return row.has(c) && !row.isNull(c) ? row.decimal(c) : Decimal();
}

QDate Date(const db::Row& row, const char* column) {
    const QString c = QString::fromLatin1(column);
    return row.has(c) && !row.isNull(c) ? row.date(c) : QDate();
}

// Dates up to and including BlankDate() stand for "no date", as does the invalid date that Date()
// returns for a null column.
bool IsEmptyDate(const QDate& date) {
    return !date.isValid() || date <= BlankDate();
}

// The exchange system's code is checked before TIPOEFF: TD24 with TIPOEFF "FV" gives "Fattura
// differita ", not "Fattura ". Some titles end in a space, which InvoiceLayout trims for the
// document name.
QString InvoiceTitle(const QString& sdiCode, const QString& tipoEff, const QString& typeDescription) {
    const QString sdi = sdiCode.trimmed();
    if (sdi == QLatin1String("TD24") || sdi == QLatin1String("TD25"))
        return QStringLiteral("Fattura differita ");
    static const std::pair<const char*, const char*> titles[] = {
        {"ND", "Nota debito "},
        {"NC", "Nota credito "},
        {"FV", "Fattura "},
        {"FG", "Fattura autoconsumo e cessioni gratuite "},
        {"FU", "Autofattura "},
        {"FC", "DDT/Fattura"},
        {"FD", "Estrazione beni da deposito IVA o Iva + Versamento Iva"},
        {"FB", "Cessione beni ammortizzabili e passaggi interni"},
    };
    for (const auto& [code, title] : titles)
        if (tipoEff.trimmed() == QLatin1String(code)) return QString::fromUtf8(title);
    // An unknown kind is named by its own type, never by a fixed title that may be wrong.
    return typeDescription.trimmed();
}

// Any kind outside the four listed, a blank one included, gets the order caption.
QString ReferenceCaption(const QString& tipoDocRif) {
    const QString k = tipoDocRif.trimmed();
    if (k == QLatin1String("CT")) return QStringLiteral("Rif.Contratto r-n-d");
    if (k == QLatin1String("CV")) return QStringLiteral("Rif.Convenz.r-n-d");
    if (k == QLatin1String("FC")) return QStringLiteral("Rif.Fattura r-n-d");
    if (k == QLatin1String("RC")) return QStringLiteral("Rif.Ricez.r-n-d");
    return QStringLiteral("Rif.Ordine r-n-d");
}

} // namespace layoutdata

using namespace layoutdata;

FirmHeading BuildFirmHeading(const records::TFDITTRecord& f) {
    FirmHeading h;
    h.name = f.RagioneSociale.trimmed();
    // All six lines exist from the start, which the indexed assignments below rely on.
    h.lines = QStringList(6);
    h.lines[0] = f.Indirizzo.trimmed();
    h.lines[1] = f.Cap.trimmed() + QStringLiteral(" ") + f.Localita.trimmed() + QStringLiteral(" (") +
                 f.Provincia.trimmed() + QStringLiteral(")");
    h.lines[2] = QStringLiteral("C.F./P.Iva: ") + f.CFiscale.trimmed() + QStringLiteral(" / ") +
                 f.Nazione.trimmed() + QStringLiteral(" ") + f.PIva.trimmed();
    QString l4;
    if (!f.CCIAANO.trimmed().isEmpty())
        l4 = QStringLiteral("CCIAA ") + f.CCIAAPR.trimmed() + QStringLiteral(" ") + f.CCIAANO.trimmed();
    if (!f.REANO.trimmed().isEmpty()) {
        const QString rea =
            QStringLiteral("REA ") + f.REAPR.trimmed() + QStringLiteral(" ") + f.REANO.trimmed();
        // With both registrations the line reads "CCIAA MI 123, REA MI 456"; with only one there
        // is no comma.
        l4 = l4.isEmpty() ? rea : l4 + QStringLiteral(", ") + rea;
    }
    h.lines[3] = l4;
    if (f.CAPITALESOC > Decimal()) {
        const QString capital = QStringLiteral("Capitale sociale I.V. ") +
                                layoutblocks::Amount(f.CAPITALESOC, 2) + QStringLiteral(" Euro");
        (h.lines[3].isEmpty() ? h.lines[3] : h.lines[4]) = capital;
    }
    if (const QString phones = FirmPhoneLine(f); !phones.isEmpty()) {
        if (h.lines[3].isEmpty())
            h.lines[3] = phones;
        else if (h.lines[4].isEmpty())
            h.lines[4] = phones;
        else
            h.lines[5] = phones;
    }
    return h;
}

QString FirmPhoneLine(const records::TFDITTRecord& f) {
    const QString phone = f.Telefono.trimmed(), fax = f.Fax.trimmed();
    // The phone decides whether there is a line at all: a fax number alone gives an empty result.
    if (phone.isEmpty()) return {};
    if (fax.isEmpty()) return QStringLiteral("Tel.: ") + phone;
    return QStringLiteral("Tel./Fax: ") + phone + QStringLiteral("/") + fax;
}

// Copies the figures out of the calculation, so the layout does not depend on `calc` staying
// alive.
LayoutTotals LayoutTotalsOf(const DocumentTotals& calc) {
    LayoutTotals t;
    t.goods = calc.TotLordo();
    t.netGoods = calc.TotImponibileNetto();
    t.taxable = calc.TotImponibile();
    t.tax = calc.TotIva();
    t.total = calc.TotDocumento();
    t.decimals = calc.DecimaliTotali();
    // The count is capped at the size of the VAT table, and slots are numbered from 1: three rates
    // read slots 1, 2 and 3. With no rates the rows stay empty.
    const int n = std::min(calc.NAliquote(), int(DocumentTotals::NMaxAliquote));
    for (int i = 1; i <= n; ++i) {
        const VatSlot& s = calc.slot(i);
        t.vatRows.push_back({s.Imponibile, s.Aliquota, s.Imposta});
    }
    return t;
}

namespace {

QStringList partyLinesOf(const records::TFANACRecord& p) {
    return {p.RAGIONESOCIALE.trimmed(), p.INDIRIZZO.trimmed(),
            p.CAP.trimmed() + QStringLiteral(" ") + p.CITTA.trimmed() + QStringLiteral(" ") +
                p.PROVINCIA.trimmed()};
}

// A code-table text, empty for a blank code or a missing row.
template <class Fn> QString describe(const QString& code, Fn lookup) {
    // A blank code returns before `lookup` is called, which saves a query for each unused field of
    // the head.
    if (code.trimmed().isEmpty()) return QString();
    QString d;
    return lookup(code, d) ? d.trimmed() : QString();
}

} // namespace

// Needs no database, so a layout can also be built from the document by itself. Texts that need a
// lookup are left for ReadLayoutData.
DocumentLayoutData LayoutDataOf(DocumentPrintData doc) {
    DocumentLayoutData d;
    d.typeDescription = doc.title.trimmed();
    // The first heading line is the firm's name and the rest are its address lines.
    if (!doc.firmHeading.isEmpty()) {
        d.firm.name = doc.firmHeading.value(0).trimmed();
        d.firm.lines = doc.firmHeading.mid(1);
    }
    // Padding gives at least six lines, as BuildFirmHeading does, so both sources of the heading
    // can be indexed alike.
    while (d.firm.lines.size() < 6)
        d.firm.lines << QString();
    if (!doc.partyName.trimmed().isEmpty())
        d.partyLines = {doc.partyName.trimmed(), doc.partyAddress.trimmed(), doc.partyPlace.trimmed()};
    if (doc.totals) {
        LayoutTotals t;
        // PrintTotals has a single taxable amount, which therefore serves as goods, net goods and
        // taxable too; there are no VAT rows in this case.
        t.goods = t.netGoods = t.taxable = doc.totals->taxable;
        t.tax = doc.totals->vat;
        t.total = doc.totals->total;
        t.decimals = doc.totals->decimals;
        d.totals = t;
    }
    // The move comes last because the statements above still read from `doc`.
    d.doc = std::move(doc);
    return d;
}

// Later steps build on earlier ones: the party code and destination code select the extension row,
// and the totals have to be settled before the due dates are computed. Database errors are not
// caught here and reach the caller.
DocumentLayoutData ReadLayoutData(DataModule& dm, DocumentPrintData doc, const DocumentTotals* calc) {
    DocumentLayoutData d = LayoutDataOf(std::move(doc));
    // A reference into `d`, so d.doc must not be replaced or moved while this function runs.
    const db::Row& head = d.doc.head;
    const bool customer = d.doc.cf.trimmed() == QLatin1String("C");
    const QString partyCode = d.doc.partyCode;

    records::TFDITTRecord firm;
    // If the firm record cannot be loaded, the heading from the print data stays.
    if (LoadDittaRec(dm, firm)) d.firm = BuildFirmHeading(firm);

    // For an unknown type the document's title stays as description and tipoEff is not set here,
    // so InvoiceTitle can fall back on that description.
    if (auto type = GetTipoDoc(dm, d.doc.tipo)) {
        d.typeDescription = type->DESCRIZIONE.trimmed();
        d.tipoEff = type->TIPOEFF.trimmed();
    }

    // The party box shows the partner's record or nothing: the name and address from the print
    // data are dropped even when no record is found.
    d.partyLines.clear();
    if (customer) {
        d.party = customers::GetCliente(dm, partyCode);
    } else {
        records::TFANACRecord p;
        if (suppliers::GetFornitore(dm, partyCode, p)) d.party = p;
    }
    if (d.party) d.partyLines = partyLinesOf(*d.party);

    QString destCode = Text(head, "L_DESTINAZIONE");
    // The flag tells whether the document names a destination, not whether its address was found.
    // With an unknown code it is true while destinationLines gets no address.
    d.hasDestination = !destCode.isEmpty();
    if (d.hasDestination) {
        const auto dest = customer ? GetIndirizzoDestinazioneCliente(dm, partyCode, destCode)
                                   : GetIndirizzoDestinazioneFornitore(dm, partyCode, destCode);
        if (dest) d.destinationLines = {dest->name.trimmed(), dest->address.trimmed(), dest->place.trimmed()};
    }

    d.causal = describe(Text(head, "CAUSALE"),
                        [&](const QString& c, QString& t) { return GetCausaleDescription(dm, c, t); });
    d.means = describe(Text(head, "A_MEZZO"),
                       [&](const QString& c, QString& t) { return codetables::GetDescrMezzo(dm, c, t); });
    d.port = describe(Text(head, "PORTO"), [&](const QString& c, QString& t) {
        return GetGenericTableDescription(dm, QStringLiteral("TPPORTO"), c, t);
    });
    d.bankName = describe(Text(head, "BANCA_APPOGGIO"),
                          [&](const QString& c, QString& t) { return codetables::GetDescrBanca(dm, c, t); });
    if (const QString pay = Text(head, "CO_PAGAMENTO"); !pay.isEmpty())
        if (auto p = GetDescrPagamento(dm, pay)) d.payment = p->description.trimmed();
    // A carrier whose record has no name is treated as absent, so carrierName and carrierLines are
    // set together or not at all.
    if (const QString carrier = Text(head, "C_VETTORE"); !carrier.isEmpty()) {
        records::TFANACRecord c;
        if (ReadCarrierRecord(dm, carrier, c) && !c.RAGIONESOCIALE.trimmed().isEmpty()) {
            d.carrierName = c.RAGIONESOCIALE.trimmed();
            d.carrierLines = {d.carrierName, c.INDIRIZZO.trimmed(),
                              c.CAP.trimmed() + QStringLiteral(" ") + c.CITTA.trimmed() +
                                  QStringLiteral("  ") + c.PROVINCIA.trimmed()};
        }
    }

    // The electronic-invoice data of the documents kept in FTESS.
    if (head.has(QStringLiteral("RIF_REGF"))) {
        // This branch runs only when the head has the RIF_REGF column; for other documents the
        // electronic-invoice fields are not touched.
        const QDate date = d.doc.date;
        if (auto sdi = GetTpDocumento(dm, int(head.integer(QStringLiteral("RIF_REGF"))), date)) {
            d.sdiCode = sdi->code.trimmed();
            d.sdiType = sdi->code + QStringLiteral(" ") + sdi->description;
        }
        if (customer)
            if (auto fe = customers::GetFanacFe(dm, partyCode)) {
                d.recipientCode = fe->recipientCode.trimmed();
                // A lone "@" counts as no address and is not printed.
                if (fe->certifiedMail.trimmed() != QLatin1String("@"))
                    d.certifiedMail = fe->certifiedMail.trimmed();
            }
        // The key uses the stored N_DOCUMENTO rather than displayNumber, which is only the number
        // shown, and the same destination code as above.
        if (auto dext = ReadFtessDext(dm, d.doc.tipo, partyCode, date,
                                      head.text(QStringLiteral("N_DOCUMENTO")), destCode)) {
            d.referenceCaption = ReferenceCaption(dext->tipodocrif);
            // Without a kind of reference only the caption is set. With one, document 123, a date
            // and item 7 give "123 - dd.MM.yyyy - 7"; an empty date or item drops out together
            // with its separator.
            if (!dext->tipodocrif.isEmpty()) {
                d.referenceValue = dext->iddocumento;
                if (!IsEmptyDate(dext->data.date()))
                    d.referenceValue +=
                        QStringLiteral(" - ") + dext->data.date().toString(QStringLiteral("dd.MM.yyyy"));
                if (!dext->numitem.isEmpty()) d.referenceValue += QStringLiteral(" - ") + dext->numitem;
            }
            d.commConv = dext->codicecommconv;
            d.cig = dext->codicecig;
            d.cup = dext->codicecup;
        }
        d.exemptions =
            GetDocEsenzioniText(dm, d.doc.tipo, partyCode, date, head.text(QStringLiteral("N_DOCUMENTO")));
        const QString nationality = Text(head, "NAZIONALITA");
        // Gives the expense's description in brackets, such as "(Trasporto)". The nationality of
        // the head takes part in the lookup, and a missing table row gives an empty text.
        auto expense = [&](const char* amount, const char* type) {
            const QString t = Text(head, type);
            // An expense that was not charged needs no explanation, so a zero amount ends here
            // without a query even if a type is stored.
            if (Number(head, amount).isZero() || t.isEmpty()) return QString();
            QString text;
            if (!GetGenericTableDescriptionByChar2(dm, QStringLiteral("FABOLSPES"), t, nationality, text))
                return QString();
            return QStringLiteral("(") + text.trimmed() + QStringLiteral(")");
        };
        d.expenseVatText = expense("SPESE_IVA", "TIP_SPESAI");
        d.expenseNoVatText = expense("SPESE_NOIVA", "TIP_SPESAN");
    }

    // Calculated totals replace the simpler ones LayoutDataOf may have set, and bring the VAT rows
    // with them. With a null `calc` the earlier totals, if any, remain.
    if (calc) d.totals = LayoutTotalsOf(*calc);
    const QString pay = Text(head, "CO_PAGAMENTO");
    // Due dates need totals, a total other than zero and a payment code that exists; otherwise the
    // list is left without entries.
    if (d.totals && !d.totals->total.isZero() && !pay.isEmpty() && GetPagamento(dm, pay)) {
        const ScadenzeResult due = ComputeScadenzeDaPagamento(dm, pay, d.doc.date, d.totals->total,
                                                              d.totals->tax, d.totals->taxable);
        // When the terms cannot be computed, no due dates are added and the rest of the document
        // still prints.
        if (due.ok)
            for (const Rata& r : due.rate.Rate)
                d.dueDates.emplace_back(r.DataScadenza, r.Importo);
    }
    return d;
}

} // namespace quarvo
