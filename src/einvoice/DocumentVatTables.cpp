/*
 * Recomputes a document's totals and VAT breakdown and replaces its rows in FTESS_DTOT and
 * FTESS_DIVA. RebuildDocumentExtensions serves a caller that already holds the head and lines of
 * one document, and falls back on RebuildExtensions, which reads the lines itself for one document
 * or a period. Both pass refused first and then hand each document to a Rebuilder, which feeds the
 * lines to DocumentTotals and writes the totals before the VAT rows. Inside the Rebuilder an empty
 * string means success, and the first error text stops the work.
 */
#include "einvoice/DocumentVatTables.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/shell/FirmData.h"
#include "app/util/DateHelpers.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/DocumentTotals.h"
#include "einvoice/EInvoiceConfig.h"
#include "einvoice/EInvoiceRegister.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace quarvo {

namespace {

// Identifies a document by all five fields. The members are declared with the number before the
// date, as keyOf fills them, while params and stored give the date first, as the SQL and the
// column lists expect. Changing either order means changing its counterpart.
struct DocKey {
    QString tipo, party, documentata, number;
    QDate date;
    bool operator==(const DocKey& o) const {
        return tipo == o.tipo && party == o.party && documentata == o.documentata && number == o.number &&
               date == o.date;
    }
    db::Params params() const { return {tipo, party, documentata, date, number}; }
    std::vector<QVariant> stored() const { return {tipo, party, documentata, date, number}; }
};

// The five placeholders are filled by DocKey::params, in this order.
const QString KeyCondition =
    S(" where TIPO = ? and C_CLIFOR = ? and DOCUMENTATA = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

// A value as the tables' NUMERIC(18,4) and CHAR columns give it back (text without its trailing
// blanks).
QVariant stored(const Decimal& d) {
    // For example 12.34567 is kept as 12.3457, as the column would hold it.
    return QVariant::fromValue(d.round(4));
}
QVariant stored(QString text) {
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The order must match the row put together in writeDtot: the five key fields, then fifteen
// values. The list is built once and shared by the rows.
const std::shared_ptr<const db::Columns>& totalsColumns() {
    static const auto columns = std::make_shared<const db::Columns>(QStringList{
        S("TIPO"),       S("C_CLIFOR"),       S("DOCUMENTATA"), S("D_DOCUMENTO"),   S("N_DOCUMENTO"),
        S("TOT_MERCE"),  S("SCONTO"),         S("NETTO_MERCE"), S("SPESE_NOIVA"),   S("COD_IVAN"),
        S("TIP_SPESAN"), S("SPESE_IVA"),      S("PSPESE_IVA"),  S("COD_IVAI"),      S("TIP_SPESAI"),
        S("BOLLI"),      S("TOT_IMPONIBILE"), S("TOT_IMPOSTA"), S("TOT_DOCUMENTO"), S("VALUTA")});
    return columns;
}

const std::shared_ptr<const db::Columns>& vatColumns() {
    static const auto columns = std::make_shared<const db::Columns>(
        QStringList{S("TIPO"), S("C_CLIFOR"), S("DOCUMENTATA"), S("D_DOCUMENTO"), S("N_DOCUMENTO"), S("PRG"),
                    S("IMPTMERCE"), S("IMPONIBILE"), S("COD_IVA"), S("PER_IVA"), S("IMPOSTA"), S("TOTALE")});
    return columns;
}

// Trimming makes keys equal whether or not their text still carries the padding of CHAR columns.
DocKey keyOf(const db::Row& r) {
    return {r.text(S("TIPO")).trimmed(), r.text(S("C_CLIFOR")).trimmed(), r.text(S("DOCUMENTATA")).trimmed(),
            r.text(S("N_DOCUMENTO")).trimmed(), r.date(S("D_DOCUMENTO"))};
}

// Rebuilds one document at a time, and one object can serve many in turn. The head, key, row
// counter and written rows are members that each rebuild sets again, so nothing carries over from
// the document before.
class Rebuilder {
public:
    explicit Rebuilder(DataModule& dm) : dm_(dm), newVer_(IsNewVersion()), currency_(dm) {}

    // For callers without the head at hand: reads it by key and passes null when there is none,
    // which the other overload reports as an error.
    QString rebuild(const DocKey& key, const std::vector<db::Row>& lines) {
        std::optional<db::Row> headRow;
        try {
            headRow = dm_.ReadOne(S("select * from FTESS") + KeyCondition, key.params());
        } catch (const db::DbError& e) {
            return e.message();
        }
        return rebuild(key, headRow ? &*headRow : nullptr, lines);
    }

    // All that can fail before writing comes first: a missing head or an unknown currency returns
    // while the stored rows are still untouched. Only then are the old rows deleted and the new
    // ones inserted.
    QString rebuild(const DocKey& key, const db::Row* headRow, const std::vector<db::Row>& lines) {
        totals_.reset();
        vatRows_.clear();
        if (!headRow)
            return S("Testata documento non trovata: ") + key.party + S(",") + key.tipo + S(",") + key.number;
        head_ = ReadFtessRow(*headRow, newVer_);
        DocumentTotals calc(dm_);
        if (!calc.InitFromTess(head_)) return CurrencyService::UnknownCurrencyText(head_.VALUTA);
        // The calculator takes a line's amount and rate only.
        for (const db::Row& l : lines) {
            records::TFDETSRecord line;
            line.IMPORTO = l.decimal(S("IMPORTO"));
            line.IVA = l.decimal(S("IVA"));
            calc.AddDettaglio(line);
        }
        calc.ComputeTotals();
        // Both writers take the key from this member for their deletes and inserts, so it has to
        // be set before they run.
        key_ = key;
        if (QString e = writeDtot(calc); !e.isEmpty()) return e;
        return writeDiva(calc);
    }

    // What the last rebuild wrote (see RebuildResult).
    void takeWritten(RebuildResult& out) {
        out.totals = std::move(totals_);
        out.vatRows = std::move(vatRows_);
        // A moved-from optional still counts as holding a value, so it is emptied explicitly.
        totals_.reset();
        vatRows_.clear();
    }

private:
    // Rounds by the company's currency, not by the currency of the document.
    Decimal round(const Decimal& v) { return currency_.RoundCurrency(ValutaDitta(), S("T"), v); }

    // Clears the document's rows so that the inserts that follow replace them. A blank answer from
    // ExecSql counts as success; any other text is returned together with the table and the
    // document key.
    QString deleteFrom(const QString& table) {
        const QString err = dm_.ExecSql(S("Errore"), S("delete from ") + table + KeyCondition, key_.params());
        if (err.trimmed().isEmpty()) return {};
        return S("Errore cancellazione documento in ") + table + S(" (") + err.trimmed() + S("): ") +
               key_.party + S(",") + key_.tipo + S(",") + key_.number + S(",") +
               key_.date.toString(S("dd.MM.yyyy"));
    }

    QString writeDtot(const DocumentTotals& calc) {
        if (QString e = deleteFrom(S("FTESS_DTOT")); !e.isEmpty()) return e;
        const records::TFTESSRecord& h = head_;
        const QString valuta = h.VALUTA.trimmed();
        // The code fields depend on newVer_. Without it the exempt-expense code is a blank, its
        // type comes from DSPESE_NOIVA, and the code for taxed expenses is made from the rate, so
        // that a rate of 22 gives "#22".
        const QString codIvan = newVer_ ? h.COD_IVAN.trimmed() : S(" ");
        const QString tipSpesan = newVer_ ? h.TIP_SPESAN.trimmed() : h.DSPESE_NOIVA.trimmed();
        const QString codIvai =
            newVer_ ? h.COD_IVAI.trimmed() : S("#") + QString::number(h.PSPESE_IVA.toInt64());
        const QString tipSpesai = newVer_ ? h.TIP_SPESAI.trimmed() : S(" ");
        // Both "EU" and an empty currency are written as "EUR"; any other currency is written as a
        // blank.
        const QString currency = valuta == QLatin1String("EU") || valuta.isEmpty() ? S("EUR") : S(" ");
        db::Params p = key_.params();
        p.insert(p.end(),
                 {dec(calc.TotLordo()), dec(h.SCONTO), dec(calc.TotImponibileNetto()), dec(h.SPESE_NOIVA),
                  codIvan, tipSpesan, dec(h.SPESE_IVA), dec(h.PSPESE_IVA), codIvai, tipSpesai, dec(h.BOLLI),
                  dec(calc.TotImponibile()), dec(calc.TotIva()), dec(calc.TotDocumento()), currency});
        // The same values once more, in the form the table would give them back, so that the
        // caller can use the row without reading it again. If the insert then fails, the error
        // returned keeps the callers from taking it.
        std::vector<QVariant> row = key_.stored();
        row.insert(row.end(), {stored(calc.TotLordo()), stored(h.SCONTO), stored(calc.TotImponibileNetto()),
                               stored(h.SPESE_NOIVA), stored(codIvan), stored(tipSpesan), stored(h.SPESE_IVA),
                               stored(h.PSPESE_IVA), stored(codIvai), stored(tipSpesai), stored(h.BOLLI),
                               stored(calc.TotImponibile()), stored(calc.TotIva()),
                               stored(calc.TotDocumento()), stored(currency)});
        totals_ = db::Row(totalsColumns(), std::move(row));
        const QString err = dm_.ExecSql(
            S("Errore"),
            S("insert into FTESS_DTOT (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, TOT_MERCE, "
              "SCONTO, NETTO_MERCE, SPESE_NOIVA, COD_IVAN, TIP_SPESAN, SPESE_IVA, PSPESE_IVA, COD_IVAI, "
              "TIP_SPESAI, BOLLI, TOT_IMPONIBILE, TOT_IMPOSTA, TOT_DOCUMENTO, VALUTA) values (?, ?, ?, "
              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            p);
        if (!err.trimmed().isEmpty()) return S("Errore in inserimento FTESS_DTOT !");
        return {};
    }

    // Adds one VAT row to the table and to vatRows_. Goods are the amount before the discount and
    // taxable the amount after it. With goods 100, taxable 90 and VAT 19.80, the total column gets
    // 109.80.
    bool insertDiva(const Decimal& goods, const Decimal& taxable, const QString& code, const Decimal& rate,
                    const Decimal& vat) {
        db::Params p = key_.params();
        // The counter goes up here, so the first row of a document is number 1. The in-memory row
        // below reuses the raised value and must therefore be built after this line.
        p.insert(p.end(), {++prg_, dec(goods), dec(taxable), code, dec(rate), dec(vat), dec(taxable + vat)});
        std::vector<QVariant> row = key_.stored();
        row.insert(row.end(), {prg_, stored(goods), stored(taxable), stored(code), stored(rate), stored(vat),
                               stored(taxable + vat)});
        vatRows_.emplace_back(vatColumns(), std::move(row));
        return dm_
            .ExecSql(
                S("Errore"),
                S("insert into FTESS_DIVA (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PRG, "
                  "IMPTMERCE, IMPONIBILE, COD_IVA, PER_IVA, IMPOSTA, TOTALE) values (?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, ?)"),
                p)
            .trimmed()
            .isEmpty();
    }

    // Writes the rows in a fixed order: one per taxed rate, then the exempt goods, in slot order,
    // then the exempt expenses and the stamp duty. PRG numbers them through, so two rates plus
    // stamp duty give rows 1, 2 and 3.
    QString writeDiva(const DocumentTotals& calc) {
        if (QString e = deleteFrom(S("FTESS_DIVA")); !e.isEmpty()) return e;
        prg_ = 0;
        vatRows_.clear();
        const records::TFTESSRecord& h = head_;
        // Slots are counted from 1, and the limit keeps the loop within the slots the calculator
        // has.
        const int slotCount = std::min(calc.NAliquote(), DocumentTotals::SlotCount);
        for (int n = 1; n <= slotCount; ++n) {
            const VatSlot& s = calc.slot(n);
            if (s.Aliquota.sign() > 0) {
                // The fallback code is the rate itself, such as "#22". A real VAT code replaces it
                // only when exactly one exists for the rate; with none or several the choice would
                // be arbitrary, so "#22" stays.
                QString code = S("#") + QString::number(s.Aliquota.toInt64());
                if (newVer_) {
                    int count = 0;
                    QString found;
                    QString description;
                    if (FindVatCodeForRate(dm_, s.Aliquota, count, found, description) && count == 1)
                        code = found.trimmed();
                }
                if (!insertDiva(round(s.ImportoLordo), s.Imponibile, code, s.Aliquota, s.Imposta))
                    return S("(1) Errore in inserimento FTESS_DIVA !");
                continue;
            }
            // The exempt slot: one row per exemption code of the lines (one row without them).
            std::vector<db::Row> sums;
            // The sums come from FDETS, not from the lines given to rebuild, so the document's
            // lines must already be stored there when this runs. With newVer_ there is one sum per
            // exemption code, otherwise a single sum with a blank code.
            try {
                sums = dm_.ReadRows(
                    newVer_ ? S("select sum(IMPORTO) as IMPORTO, COD_IVA from FDETS") + KeyCondition +
                                  S(" and IMPORTO <> 0 and IVA = 0 group by COD_IVA order by COD_IVA")
                            : S("select sum(IMPORTO) as IMPORTO from FDETS") + KeyCondition +
                                  S(" and IMPORTO <> 0 and IVA = 0"),
                    key_.params());
            } catch (const db::DbError& e) {
                return S("FDETS: Errore QrLFind.Open:") + e.message();
            }
            for (const db::Row& r : sums) {
                // A sum without grouping returns one row even when no line matches, and its value
                // is then null; such a row must not become a VAT row.
                if (r.isNull(S("IMPORTO"))) continue;
                const Decimal goods = round(r.decimal(S("IMPORTO")));
                Decimal taxable = goods;
                // The document discount lowers only the taxable amount. With a discount of 10 and
                // goods of 200 the calculation is (100 - 10) * 200 / 100, so 180 is taxable while
                // the goods stay at 200.
                if (h.SCONTO.sign() > 0)
                    taxable = round(Decimal::divide((Decimal(100) - h.SCONTO) * goods, Decimal(100), 6));
                const QString code = newVer_ ? r.text(S("COD_IVA")).trimmed() : S(" ");
                if (!insertDiva(goods, taxable, code, Decimal(0), Decimal(0)))
                    return S("(2) Errore in inserimento FTESS_DIVA !");
            }
        }
        // Expenses free of VAT get a row of their own, with goods and taxable equal and no tax.
        // The discount is not applied to them.
        if (h.SPESE_NOIVA.sign() > 0) {
            const Decimal v = round(h.SPESE_NOIVA);
            if (!insertDiva(v, v, h.COD_IVAN.trimmed(), Decimal(0), Decimal(0)))
                return S("(3) Errore in inserimento FTESS_DIVA !");
        }
        if (h.BOLLI.sign() > 0) {
            // The nationality is part of the lookup key, in capitals: "it" gives "TVITBOLLI".
            const QString nationality = h.NAZIONALITA.trimmed().toUpper();
            std::optional<db::Row> rule;
            try {
                rule = ReadLookup(
                    dm_,
                    S("select d.DK_CHAR12 as CIVABOLLO from FTTBKI t, FDTBKI d where t.TK_CODALF = "
                      "'FABOLLI' and d.DK_CODTAB = t.TK_CODTAB and d.DK_CODALF = ?"),
                    {S("TV") + nationality + S("BOLLI")});
            } catch (const db::DbError&) {
                // A failed read is treated like a missing rule, and both end in the error below.
                // Without an exemption code the stamp duty row cannot be written.
                rule.reset();
            }
            if (!rule)
                return S("(4.0) Errore (bolli in testa): codice esenzione iva mancante (FABOLLI/TE") +
                       nationality + S("BOLLI) !");
            const Decimal v = round(h.BOLLI);
            if (!insertDiva(v, v, rule->text(S("CIVABOLLO")).trimmed(), Decimal(0), Decimal(0)))
                return S("(4.1) Errore in inserimento FTESS_DIVA !");
        }
        return {};
    }

    DataModule& dm_;
    bool newVer_;
    CurrencyService currency_;
    records::TFTESSRecord head_;
    DocKey key_;
    int prg_ = 0;
    std::optional<db::Row> totals_;
    std::vector<db::Row> vatRows_;
};

} // namespace

namespace {

RebuildResult result(bool ok, const QString& error = QString()) {
    RebuildResult r;
    r.ok = ok;
    r.error = error;
    return r;
}

// The checks before any rebuild; nullopt to go on.
std::optional<RebuildResult> refused(DataModule& dm, const RebuildRequest& q) {
    CurrencyService(dm).InitCompanyCurrency(FirmCode);
    // Only a request for a single document needs the complete key. For a period the party is
    // optional and the dates are not checked here.
    if (q.oneDocument && (q.party.trimmed().isEmpty() || q.type.trimmed().isEmpty() ||
                          q.number.trimmed().isEmpty() || !q.date.isValid() || q.date == BlankDate()))
        return result(false, S("Generazione xCliDoc: c_clifor, tipo, n_documento, d_documento richiesti!"));
    // A refusal by the operator gives ok false with no error text, which sets it apart from a
    // failure.
    if (q.askConfirmation &&
        !Messages::confirm(S("Conferma generazione estensioni FTESS (DIVA, DTOT) ?"), QString(), false))
        return result(false);
    return std::nullopt;
}

bool plain(const QString& s) {
    return s.trimmed() == s;
}

} // namespace

RebuildResult RebuildDocumentExtensions(DataModule& dm, const RebuildRequest& q, const QString& documentata,
                                        const db::Row* head, const std::vector<db::Row>& lines) {
    // The rebuild takes the issued ("S") twin of the key, and looks its lines up by the trimmed key:
    // any other document is left to it.
    if (!q.oneDocument || documentata != QLatin1String("S") || !plain(q.party) || !plain(q.type) ||
        !plain(q.number))
        return RebuildExtensions(dm, q);
    // Comes after the hand-over above because RebuildExtensions makes the same checks itself; on
    // either path the operator is asked for confirmation just once.
    if (auto r = refused(dm, q)) return *r;
    // Only invoices and notes have the tables.
    std::optional<db::Row> kind;
    try {
        kind = ReadLookup(dm, S("select TIPOSHORT from FTIPDOC where CODICE = ?"), {q.type});
    } catch (const db::DbError& e) {
        return result(false, S("FTESS_TBEXT: Errore QrFDETS.Open:") + e.message());
    }
    const QString shortType = kind ? kind->text(S("TIPOSHORT")) : QString();
    // Having nothing to do counts as success, and no stored row is deleted or written.
    if (lines.empty() || (shortType != QLatin1String("FAT") && shortType != QLatin1String("NOT")))
        return result(true);
    Rebuilder rebuilder(dm);
    // The key comes from the first line, so the caller must pass the lines of one document only. A
    // null head is reported by the rebuild as a missing document head.
    if (QString e = rebuilder.rebuild(keyOf(lines.front()), head, lines); !e.isEmpty())
        return result(false, e);
    RebuildResult out = result(true);
    rebuilder.takeWritten(out);
    return out;
}

RebuildResult RebuildExtensions(DataModule& dm, const RebuildRequest& q) {
    if (auto r = refused(dm, q)) return *r;
    // Lines with a zero amount are left out, so a document that has no others is not visited at
    // all and its stored rows stay as they are.
    QString sql =
        S("select l.* from FDETS l join FTIPDOC f on f.CODICE = l.TIPO where f.TIPOSHORT in ('FAT', "
          "'NOT') and l.DOCUMENTATA = 'S' and l.IMPORTO <> 0");
    db::Params p;
    if (q.oneDocument) {
        sql += S(" and l.C_CLIFOR = ? and l.TIPO = ? and l.N_DOCUMENTO = ? and l.D_DOCUMENTO = ?");
        p = {q.party.trimmed(), q.type.trimmed(), q.number.trimmed(), q.date};
    } else {
        // The period includes both end dates and skips numbers beginning with "FSV"; a request for
        // a single document has no such exclusion.
        sql += S(" and l.N_DOCUMENTO not starting with 'FSV' and l.D_DOCUMENTO between ? and ?");
        p = {q.from, q.to};
        if (!q.party.trimmed().isEmpty()) {
            sql += S(" and l.C_CLIFOR = ?");
            p.push_back(q.party.trimmed());
        }
    }
    // The grouping below only compares neighbouring lines, so all five key fields must lead the
    // sort. Without them one document could split into several runs, each replacing the totals of
    // the one before.
    sql += S(" order by l.TIPO, l.C_CLIFOR, l.DOCUMENTATA, l.N_DOCUMENTO, l.D_DOCUMENTO, l.PROGRESSIVO");
    std::vector<db::Row> lines;
    try {
        lines = dm.ReadRows(sql, p);
    } catch (const db::DbError& e) {
        return result(false, S("FTESS_TBEXT: Errore QrFDETS.Open:") + e.message());
    }
    Rebuilder rebuilder(dm);
    // A document is the run of lines with one key (the whole key: two parties may share a number).
    size_t start = 0;
    // For lines with the keys A, A, B the first pass takes positions 0 and 1 and the second takes
    // position 2. Each pass has at least one line, so the loop moves on every time.
    while (start < lines.size()) {
        const DocKey key = keyOf(lines[start]);
        size_t end = start + 1;
        while (end < lines.size() && keyOf(lines[end]) == key)
            ++end;
        const std::vector<db::Row> group(lines.begin() + static_cast<std::ptrdiff_t>(start),
                                         lines.begin() + static_cast<std::ptrdiff_t>(end));
        // The first failure ends the whole run, after the documents before it have been through
        // their own deletes and inserts. The rows written are not passed back on this path; the
        // result only tells success or the error.
        if (QString e = rebuilder.rebuild(key, group); !e.isEmpty()) return result(false, e);
        start = end;
    }
    return result(true);
}

} // namespace quarvo
