/*
 * Turns database records into the header sections and general data of an invoice. The seller and
 * buyer fillers are plain mappings; FillGeneralData takes the stamp from the totals row or asks
 * CheckVirtualStamp, which matches exempt amounts with stamp rules, then adds discount, total and
 * exemption notes. Its totals row must carry DBOLLI, so it has to come from ReadEInvoiceTotals or
 * WithHeadTexts. Related documents and delivery notes go straight into the EInvoiceBody.
 */
#include "einvoice/EInvoiceHeader.h"

#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "einvoice/EInvoiceConfig.h"
#include "einvoice/EInvoiceText.h"

#include <map>
#include <memory>
#include <vector>

namespace quarvo {

namespace {

// The placeholders follow the order of keyParams, which the joined queries with their own prefixed
// conditions bind too, so a new order must reach them all. The leading space separates it from
// "where".
const QString KeyCondition =
    S(" TIPO = ? and C_CLIFOR = ? and DOCUMENTATA = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

db::Params keyParams(const EInvoiceDocKey& k) {
    return {k.tipo, k.party, k.documentata, k.date, k.number};
}

} // namespace

B2bSellerSection FillB2bSeller(const records::TFDITTRecord& f) {
    B2bSellerSection s;
    s.IdPaese = f.Nazione;
    s.IdCodice = f.PIva;
    s.CodiceFiscale = f.CFiscale;
    s.Denominazione = f.RagioneSociale;
    s.CodEORI = f.CODICEORI;
    s.RegimeFiscale = f.REGIMEFISCALE;
    s.Indirizzo = f.Indirizzo;
    s.CAP = f.Cap;
    s.Comune = f.Localita;
    s.Provincia = f.Provincia;
    s.Nazione = f.Nazione;
    s.Ufficio = f.REAPR;
    s.NumeroREA = f.REANO;
    // A capital of zero or less leaves the text empty instead of writing a zero amount.
    s.CapitaleSociale = f.CAPITALESOC.sign() > 0 ? FormatAmount(f.CAPITALESOC, 2) : QString();
    s.SocioUnico = f.SOCIOUNICO;
    s.StatoLiquidazione = f.STATOLIQUI;
    s.Telefono = f.Telefono;
    s.Fax = f.Fax;
    s.Email = f.email;
    return s;
}

// Unlike the B2B section, this one takes no fiscal code, EORI code, telephone, fax or e-mail from
// the firm.
PaSellerSection FillPaSeller(const records::TFDITTRecord& f) {
    PaSellerSection s;
    s.IdPaese = f.Nazione;
    s.IdCodice = f.PIva;
    s.Denominazione = f.RagioneSociale;
    s.RegimeFiscale = f.REGIMEFISCALE;
    s.Indirizzo = f.Indirizzo;
    s.CAP = f.Cap;
    s.Comune = f.Localita;
    s.Provincia = f.Provincia;
    s.Nazione = f.Nazione;
    s.Ufficio = f.REAPR;
    s.NumeroREA = f.REANO;
    s.CapitaleSociale = f.CAPITALESOC.sign() > 0 ? FormatAmount(f.CAPITALESOC, 2) : QString();
    s.SocioUnico = f.SOCIOUNICO;
    s.StatoLiquidazione = f.STATOLIQUI;
    return s;
}

BuyerSection FillBuyer(const db::Row& party, bool national, EInvoiceFormat format) {
    // The party row can come from different tables, so a column it lacks reads as empty text.
    const auto text = [&](const char* c) { return party.has(S(c)) ? party.text(S(c)).trimmed() : QString(); };
    const QString nation = text("NAZIONE");
    BuyerSection b;
    b.CodiceFiscale = text("CODICE_FISCALE");
    b.Denominazione = text("RAGIONESOCIALE");
    b.Indirizzo = text("INDIRIZZO");
    b.CAP = text("CAP");
    b.Comune = text("CITTA");
    b.Provincia = text("PROVINCIA");
    b.Nazione = nation.isEmpty() ? S("IT") : nation;
    // The FPA12 buyer ends here with its fiscal code kept and IdPaese and IdCodice unset; the
    // substitutions below are for the other format.
    if (format == EInvoiceFormat::Pa) return b;

    b.IdPaese = nation.isEmpty() ? S("IT") : nation.toUpper();
    b.IdCodice = text("PARTITA_IVA");
    // A foreign private person's fiscal code moves into IdCodice, even over a VAT number in the
    // row, or 00000000000 stands in when it is blank. Others keep their VAT number, or get
    // 99999999999 without one. The province is emptied for private persons only, while the CAP
    // becomes 00000 for both.
    if (!national) {
        const bool privatePerson = text("PERSONA_FISICA") == QLatin1String("S");
        const QString fiscalCode = b.CodiceFiscale;
        b.CodiceFiscale.clear();
        if (!privatePerson && b.IdCodice.isEmpty()) b.IdCodice = S("99999999999");
        if (privatePerson) {
            b.IdCodice = fiscalCode.isEmpty() ? S("00000000000") : fiscalCode;
            b.Provincia.clear();
        }
        b.CAP = S("00000");
    }
    // With FLAG4 at 0 or absent, a buyer with a VAT number goes out without the fiscal code; any
    // other value keeps both. A national buyer without a VAT number keeps the fiscal code, the
    // only identifier left.
    const int flag4 = party.has(S("FLAG4")) ? static_cast<int>(party.integer(S("FLAG4"))) : 0;
    if (!b.IdPaese.isEmpty() && !b.IdCodice.isEmpty() && !b.CodiceFiscale.isEmpty() && flag4 == 0)
        b.CodiceFiscale.clear();
    return b;
}

// The join is an inner one, so a totals row without its FTESS head gives nullopt as well.
std::optional<db::Row> ReadEInvoiceTotals(DataModule& dm, const EInvoiceDocKey& key) {
    return dm.ReadOne(
        S("select a.*, b.DSPESE_NOIVA, b.DBOLLI from FTESS_DTOT a join FTESS b on b.TIPO = a.TIPO "
          "and b.C_CLIFOR = a.C_CLIFOR and b.DOCUMENTATA = a.DOCUMENTATA and b.D_DOCUMENTO = "
          "a.D_DOCUMENTO and b.N_DOCUMENTO = a.N_DOCUMENTO where a.TIPO = ? and a.C_CLIFOR = ? and "
          "a.DOCUMENTATA = ? and a.D_DOCUMENTO = ? and a.N_DOCUMENTO = ?"),
        keyParams(key));
}

// The class is matched trimmed, so padding in the stored value does not matter. The text in error
// is cleared first and is set only when no rule is found.
std::optional<StampRule> GetStampRule(DataModule& dm, const QString& stampClass, QString& error) {
    error.clear();
    const auto row =
        ReadLookup(dm,
                   S("select d.DK_FLOAT1 as IMPLIMITEBOLLO, d.DK_FLOAT3 as IMPBOLLO, d.DK_CHAR12 as "
                     "CIVABOLLO from FTTBKI t, FDTBKI d where t.TK_CODALF = 'FABOLLI' and d.DK_CODTAB = "
                     "t.TK_CODTAB and d.DK_CODALF = ?"),
                   {stampClass.trimmed()});
    if (!row) {
        error = S("WAR-Informazioni mancanti per cod.bollo: ") + stampClass.trimmed();
        return std::nullopt;
    }
    return StampRule{row->decimal(S("IMPLIMITEBOLLO")), row->decimal(S("IMPBOLLO")),
                     row->text(S("CIVABOLLO")).trimmed()};
}

// Names and values must grow in step, since the new row pairs them by position; the column list is
// a fresh one, so that of totals stays as it was.
db::Row WithHeadTexts(const db::Row& totals, const db::Row& head) {
    QStringList names = totals.columns()->names();
    std::vector<QVariant> values = totals.values();
    for (const QString& name : {S("DSPESE_NOIVA"), S("DBOLLI")}) {
        names << name;
        values.push_back(head.value(name));
    }
    return db::Row(std::make_shared<const db::Columns>(names), std::move(values));
}

namespace {

// The exempt taxable of the document's rows by exemption code whose code has a stamp class, in
// the code's order: what the stamp rules are checked against.
struct StampClassAmount {
    Decimal taxable;
    QString stampClass;
};

std::vector<StampClassAmount> stampClassAmounts(DataModule& dm, const EInvoiceDocKey& key,
                                                const std::vector<db::Row>* vatRows) {
    std::vector<StampClassAmount> out;
    // Null means the caller holds no rows and the database filters and sums; an empty vector means
    // a document without VAT rows, and nothing is read.
    if (!vatRows) {
        const auto rows = dm.ReadRows(
            S("select sum(d.IMPONIBILE) as IMPONIBILE, d.COD_IVA, c.CTCI_CLAT07 from FTESS_DIVA d join FCTCI "
              "c on c.CTCI_EIVA = d.COD_IVA where d.TIPO = ? and d.C_CLIFOR = ? and d.DOCUMENTATA = ? and "
              "d.D_DOCUMENTO = ? and d.N_DOCUMENTO = ? and d.PER_IVA = 0 and c.CTCI_CLAT07 > ' ' group by "
              "d.COD_IVA, c.CTCI_CLAT07"),
            keyParams(key));
        for (const db::Row& r : rows)
            out.push_back({r.decimal(S("IMPONIBILE")), r.text(S("CTCI_CLAT07"))});
        return out;
    }
    // Summed before the lookup, so a code costs one lookup however many rows it has: zero-rate
    // rows of 40 and 50 under one code become a single 90, as the query's group by gives.
    std::map<QString, Decimal> byCode;
    for (const db::Row& r : *vatRows)
        if (r.decimal(S("PER_IVA")).isZero() && !r.isNull(S("COD_IVA")))
            byCode[r.text(S("COD_IVA"))] += r.decimal(S("IMPONIBILE"));
    for (const auto& [code, taxable] : byCode) {
        const auto row = ReadLookup(dm, S("select CTCI_CLAT07 from FCTCI where CTCI_EIVA = ?"), {code});
        if (row && row->text(S("CTCI_CLAT07")).trimmed() > QString())
            out.push_back({taxable, row->text(S("CTCI_CLAT07"))});
    }
    return out;
}

} // namespace

VirtualStamp CheckVirtualStamp(DataModule& dm, const EInvoiceDocKey& key,
                               const std::vector<db::Row>* vatRows) {
    VirtualStamp out;
    try {
        // Stops at the first code over its limit, so a document gets one stamp at most, and
        // amounts are not added across codes. With a limit of 70, codes at 60 and 70 give none,
        // since the amount must be strictly greater, while a code at 90 gives the rule's amount.
        for (const StampClassAmount& a : stampClassAmounts(dm, key, vatRows)) {
            QString error;
            const auto rule = GetStampRule(dm, a.stampClass, error);
            out.error = error;
            if (!rule) continue;
            if (a.taxable > rule->limit) {
                out.due = true;
                out.amount = rule->amount;
                out.vatCode = rule->vatCode;
                out.error.clear();
                return out;
            }
        }
    } catch (const db::DbError& e) {
        // A database failure comes back as text with due still false, which FillGeneralData turns
        // into its warning.
        out.error = S("BOLLO VIRTUALE: ERRORE:") + e.message();
    }
    return out;
}

std::optional<CustomerExemption> GetCustomerExemption(DataModule& dm, const QString& party, const QDate& date,
                                                      QString& error) {
    error.clear();
    CustomerExemption out;
    std::optional<db::Row> row;
    try {
        row = ReadLookup(dm,
                         S("select first 1 * from FCLI1 where FC_C_CLIFOR = ? and ? between FC_DATA_INI and "
                           "FC_DATA_FIN and FC_ESENZIONE <> 'N'"),
                         {party, date});
    } catch (const db::DbError& e) {
        error = e.message();
        return std::nullopt;
    }
    // No exemption at the date is a normal result with both kinds false; nullopt is kept for a
    // failed read or an unknown kind, so it must not be taken as "not exempt".
    if (!row) return out;
    const QString kind = row->text(S("FC_ESENZIONE")).trimmed();
    QStringList lines;
    for (const char* c : {"FC_RIGA1", "FC_RIGA2", "FC_RIGA3", "FC_RIGA4"})
        lines << row->text(S(c)).trimmed();
    const bool newVer = IsNewVersion();
    // When IsNewVersion is false the two flags keep their default of true, so the note is still
    // written; otherwise anything but S in the row turns them off.
    const auto contentFlags = [&] {
        if (!newVer) return;
        out.onInvoices = row->text(S("FC_RIIN_FATT")).trimmed() == QLatin1String("S");
        out.onAccompanyingInvoices = row->text(S("FC_RIIN_FATTACC")).trimmed() == QLatin1String("S");
    };
    if (kind == QLatin1String("S")) {
        out.exempt = true;
        out.note = lines.join(QLatin1Char(' '));
        contentFlags();
        if (newVer) {
            out.intentNumber = row->text(S("FC_FLAG1")).trimmed();
            const QDate d = row->date(S("FC_FLAG2"));
            if (d.isValid()) out.intentDate = d;
        }
    } else if (kind == QLatin1String("R")) {
        out.substituteRegime = true;
        out.note = lines.join(QLatin1Char(' '));
        contentFlags();
    } else {
        error = S("WAR: Tipo esenzione ") + kind + S(" per :") + party + S(": sconosciuta!");
        return std::nullopt;
    }
    return out;
}

QStringList SplitCausale(const QString& note) {
    QStringList out;
    QString rest = note.trimmed();
    // Cuts by character count, not at words: 450 characters give pieces of 200, 200 and 50. Text
    // past 1,000 characters is dropped, since neither the loop nor the check after it adds a sixth
    // piece.
    while (rest.size() > 200 && out.size() < 5) {
        out << rest.left(200);
        rest = rest.mid(200);
    }
    if (!rest.trimmed().isEmpty() && out.size() < 5) out << rest;
    return out;
}

GeneralDataResult FillGeneralData(DataModule& dm, const EInvoiceDocKey& key, const db::Row& totals,
                                  const QString& sdiType, const std::vector<db::Row>* vatRows) {
    GeneralDataResult out;
    GeneralDataSection& g = out.section;
    g.TipoDocumento = sdiType;
    g.Divisa = totals.text(S("VALUTA")).trimmed();
    g.Data = FormatXmlDate(key.date);
    g.Numero = key.number;
    const Decimal stamp = totals.decimal(S("BOLLI"));
    // A stamp on the head wins and no rule is checked. This branch alone passes an amount and VAT
    // code to the later steps; the virtual stamp passes on just its flag.
    if (!stamp.isZero()) {
        g.BolloVirtuale = S("SI");
        g.ImportoBollo = FormatAmount(stamp, 2);
        out.stampAmount = stamp;
        out.stampVatCode = totals.text(S("DBOLLI")).trimmed();
    } else if (IsNewVersion()) {
        const VirtualStamp v = CheckVirtualStamp(dm, key, vatRows);
        if (v.due) {
            g.BolloVirtuale = S("SI");
            g.ImportoBollo = FormatAmount(v.amount, 2);
            out.virtualStamp = true;
        } else if (!v.error.trimmed().isEmpty()) {
            // The section is left half filled here, without discount, total or notes, so a caller
            // must look at warning as well as error before using it.
            out.warning = v.error;
            return out;
        }
    }
    const Decimal discount = totals.decimal(S("SCONTO"));
    if (!discount.isZero()) {
        g.ScontoTipo = S("SC");
        g.ScontoPercentuale = FormatAmount(discount, 2);
    }
    g.ImportoTotaleDocumento = FormatAmount(totals.decimal(S("TOT_DOCUMENTO")), 2);
    QString error;
    const auto exemption = GetCustomerExemption(dm, key.party, key.date, error);
    if (!exemption) {
        out.error = error;
        return out;
    }
    if ((exemption->exempt || exemption->substituteRegime) &&
        (exemption->onInvoices || exemption->onAccompanyingInvoices)) {
        const QStringList pieces = SplitCausale(exemption->note);
        // Five slots match the cap in SplitCausale; raising that cap without adding slots here
        // would write past the end of the array.
        QString* causali[] = {&g.Causale1, &g.Causale2, &g.Causale3, &g.Causale4, &g.Causale5};
        for (qsizetype i = 0; i < pieces.size(); ++i)
            *causali[i] = pieces.at(i);
    }
    g.Art73 = IsArt73() ? S("SI") : QString();
    return out;
}

bool AddRelatedDocument(EInvoiceBody& body, const records::TFTESS_DEXTRecord& ext, QString& error) {
    error.clear();
    if (body.format() == EInvoiceFormat::Pa &&
        (ext.iddocumento.trimmed().isEmpty() || ext.codicecig.trimmed().isEmpty())) {
        error = S("Fattura PA: documento di riferimento e codice CIG richiesti!");
        return false;
    }
    const QDate date = ext.data.date();
    // An invalid date and the BlankDate marker both become empty text, so the placeholder never
    // reaches the body as a real date.
    const QString dateText = date.isValid() && date != BlankDate() ? FormatXmlDate(date) : QString();
    if (!body.AddDocumentoCorrelato(ext.tipodocrif.trimmed(), ext.rifnumriga.trimmed(),
                                    ext.iddocumento.trimmed(), dateText, ext.numitem.trimmed(),
                                    ext.codicecommconv.trimmed(), ext.codicecup.trimmed(),
                                    ext.codicecig.trimmed())) {
        error = body.GetLastError();
        return false;
    }
    return true;
}

void AddDeliveryNoteReferences(DataModule& dm, const EInvoiceDocKey& key, EInvoiceBody& body) {
    // The ranges count positions in this result, so the amount filter and the order decide the
    // line numbers that are written.
    const auto lines = dm.ReadRows(
        S("select NU_DOCUMENTO, DA_DOCUMENTO, DESCR_ESTESA, DESCART from FDETS where") + KeyCondition +
            S(" and N_DOCUMENTO not starting with 'FSV' and IMPORTO <> 0 order by "
              "D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO"),
        keyParams(key));
    AddDeliveryNoteReferences(key, lines, body);
}

void AddDeliveryNoteReferences(const EInvoiceDocKey& key, const std::vector<db::Row>& lines,
                               EInvoiceBody& body) {
    // A provisional number has no delivery notes to name.
    if (key.number.startsWith(QLatin1String("FSV"))) return;
    struct Group {
        QString number;
        QDate date;
        int first = 0, last = 0;
    };
    std::vector<Group> groups;
    bool unnumbered = false;
    int count = 0;
    for (const db::Row& r : lines) {
        QString number = r.text(S("NU_DOCUMENTO")).trimmed();
        if (number == QLatin1String("UNSET")) number.clear();
        // The count moves on before the check for a number, so a line without a note still takes a
        // position and breaks the current run.
        const int start = ++count;
        if (number.isEmpty()) {
            unnumbered = true;
            continue;
        }
        // A description longer than 1,000 characters takes further detail lines.
        QString description = r.text(S("DESCR_ESTESA")).trimmed();
        if (description.isEmpty()) description = r.text(S("DESCART")).trimmed();
        // Rounded up: 2,500 characters fill three detail lines, so two are added to the one
        // already counted.
        if (description.size() > 1000) count += static_cast<int>((description.size() + 999) / 1000) - 1;
        if (groups.empty() || groups.back().number != number || groups.back().last != start - 1)
            groups.push_back({number, r.date(S("DA_DOCUMENTO")), start, count});
        else
            groups.back().last = count;
    }
    for (const Group& g : groups) {
        // The single space stands for no range and needs one unbroken run over all the lines; an
        // unnumbered line forces the range even when there is just one group.
        const QString references = groups.size() == 1 && !unnumbered
                                       ? S(" ")
                                       : QString::number(g.first) + S("|") + QString::number(g.last);
        body.AddDatiDDT(g.number, references, g.date);
    }
}

} // namespace quarvo
