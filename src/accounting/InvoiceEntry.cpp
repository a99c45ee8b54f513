/*
 * Supports entering an invoice straight into the payment schedule and matching a supplier's
 * delivery notes to it. ProposeBank fills the bank fields from the party's record, CheckFattura
 * tests the typed fields, and BuildRecXScad turns them into the schedule record without testing
 * them again. Separately, DdtDaControllare lists the open notes with their totals, and the keys it
 * returns are what ChiudiDdtSelezionati needs to close the chosen ones in one transaction.
 */
#include "accounting/InvoiceEntry.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Literal.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"

namespace quarvo {

namespace {

// An empty box counts as 0, and nullopt means the text is no number. CheckFattura relies on that
// difference to let empty amounts through.
std::optional<Decimal> amountOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return Decimal(0);
    return Decimal::parse(t);
}

} // namespace

// An empty code and an unknown one both give nullopt, so CheckFattura reports them with the same
// message.
std::optional<InvoicePaymentFlags> ReadInvoicePayment(DataModule& dm, const QString& code) {
    if (code.trimmed().isEmpty()) return std::nullopt;
    const auto term = GetPagamento(dm, code.trimmed());
    if (!term) return std::nullopt;
    InvoicePaymentFlags f;
    f.throughBank = term->TRAMITE_BANCA.trimmed() == QLatin1String("S");
    f.transfer = term->RIMESSA_DIRETTA.trimmed() == QLatin1String("B");
    f.vatApart = term->SCARICO_IVA.trimmed() == QLatin1String("S");
    f.description = term->D_PAGAMENTO.trimmed();
    return f;
}

std::optional<QString> ComposeBBAN(const QString& nationality, const QString& iban, const QString& cin,
                                   const QString& abiCab, const QString& account) {
    const QString n = nationality.trimmed().toUpper();
    if (n != QLatin1String("N") && n != QLatin1String("E")) return std::nullopt;
    // "IT00", "A", "1234567890" and account "123" give "IT00A1234567890000000000123". An account
    // longer than 12 characters is not cut, and empty parts are simply left out, so a result does
    // not prove that the fields were complete.
    return iban.trimmed() + cin.trimmed().left(1) + abiCab.trimmed() +
           account.trimmed().rightJustified(12, u'0');
}

// The bank code, ABI-CAB and SWIFT come from the party's BANCA_ columns for a transfer to a
// supplier or a customer's payment without transfer, and from the NS_BANCA_ columns in the other
// two cases. Only a transfer fills CIN, IBAN and account.
InvoiceBank ProposeBank(const records::TFANACRecord& p, bool supplier, bool transfer) {
    InvoiceBank b;
    if (supplier && transfer) {
        b = {
            p.BANCA_APPOGGIO, p.BANCA_ABI_CAB, p.BANCA_SWIFT, p.BANCA_CIN, p.NS_BANCA_IBAN, p.BANCA_N_CC, {}};
    } else if (supplier) {
        b = {p.NS_BANCA_APPOGGIO, p.NS_BANCA_ABI_CAB, p.NS_BANCA_SWIFT, {}, {}, {}, {}};
    } else if (transfer) {
        b = {p.NS_BANCA_APPOGGIO,
             p.NS_BANCA_ABI_CAB,
             p.NS_BANCA_SWIFT,
             p.NS_BANCA_CIN,
             p.NS_BANCA_IBAN,
             p.NS_BANCA_N_CC,
             {}};
    } else {
        b = {p.BANCA_APPOGGIO, p.BANCA_ABI_CAB, p.BANCA_SWIFT, {}, {}, {}, {}};
    }
    // Trimming comes before the BBAN is composed, and the BBAN itself is not in the list because
    // it is built from the trimmed parts.
    for (QString* f : {&b.bank, &b.abiCab, &b.swift, &b.cin, &b.iban, &b.account})
        *f = f->trimmed();
    // A nationality other than "N" or "E" leaves the BBAN empty instead of failing.
    if (transfer) b.bban = ComposeBBAN(p.NAZIONALITA, b.iban, b.cin, b.abiCab, b.account).value_or(QString());
    return b;
}

std::optional<Decimal> TotaleDaImponibile(const QString& imponibile, const QString& imposta) {
    const auto a = amountOf(imponibile);
    const auto b = amountOf(imposta);
    if (!a || !b) return std::nullopt;
    return *a + *b;
}

InvoiceCheck CheckFattura(DataModule& dm, const InvoiceInput& in, bool onConfirm) {
    InvoiceCheck r;
    // Each failure overwrites the one before, so message and focus describe the last failed check:
    // with an unknown party and, on confirmation, an empty number, the operator sees the number's
    // message.
    auto fail = [&r](const QString& message, InvoiceField focus) {
        r.ok = false;
        r.message = message;
        r.focus = focus;
    };
    QString code = in.party.trimmed();
    const std::optional<QString> name = code.isEmpty() ? std::nullopt
                                        : in.supplier  ? suppliers::GetRagioneSociale(dm, code)
                                                       : customers::GetRagioneSociale(dm, code);
    if (name)
        r.partyName = name->trimmed();
    else
        fail(in.supplier ? S("Fornitore errato") : S("Cliente errato"), InvoiceField::Party);

    r.payment = ReadInvoicePayment(dm, in.pagamento);
    if (!r.payment) {
        fail(S("Pagamento errato !"), InvoiceField::Payment);
    } else {
        const InvoiceBank& b = in.bank;
        if (r.payment->throughBank && b.abiCab.trimmed().isEmpty())
            fail(S("Banca Abi Cab richiesto per Pagamento tramite Banca!"), InvoiceField::AbiCab);
        // A transfer needs account and CIN; the IBAN prefix may be missing only for nationality
        // "N".
        if (r.payment->transfer) {
            if (b.account.trimmed().isEmpty())
                fail(S("Banca Conto Corrente richiesto per Pagamento in Bonifico!"), InvoiceField::Account);
            if (b.cin.trimmed().isEmpty())
                fail(S("Banca Cin richiesto per Pagamento in Bonifico!"), InvoiceField::Cin);
            if (b.iban.trimmed().isEmpty() && in.nationality.trimmed().toUpper() != QLatin1String("N"))
                fail(S("Banca Iban richiesto per Pagamento in Bonifico!"), InvoiceField::Iban);
            // An empty BBAN is not a failure: a composed one is offered for the caller to fill in,
            // and `in` stays unchanged.
            if (b.bban.trimmed().isEmpty())
                r.composedBban = ComposeBBAN(in.nationality, b.iban, b.cin, b.abiCab, b.account);
        }
    }
    // Without confirmation the number and amounts may still be incomplete, so they are not looked
    // at.
    if (!onConfirm) return r;
    if (in.numDoc.trimmed().isEmpty()) fail(S("Numero documento richiesto !"), InvoiceField::Number);
    // Only text that is no number fails here; an empty amount passes as 0.
    if (!amountOf(in.totale)) fail(S("Totale documento errato !"), InvoiceField::Total);
    if (!amountOf(in.imponibile)) fail(S("Totale Imponibile errato !"), InvoiceField::Taxable);
    if (!amountOf(in.imposta)) fail(S("Totale Imposta  errato (o 0 o valorizzato!)"), InvoiceField::Tax);
    return r;
}

// Amounts that are no number silently become 0 here, so run CheckFattura with onConfirm first.
TRecXScad BuildRecXScad(const InvoiceInput& in, const QString& tipoInserimento, const QString& tipoDoc,
                        const QString& numDistinta) {
    TRecXScad r;
    r.TipoCliFor = in.supplier ? S("F") : S("C");
    r.CodCliFor = in.party.trimmed();
    r.DataDoc = in.dataDoc;
    r.NumDoc = in.numDoc.trimmed();
    r.NumProtocollo = in.protocollo.trimmed().isEmpty() ? S(" ") : in.protocollo.trimmed();
    // The instalment amount starts out equal to the document total.
    r.TotDoc = r.ImportoRate = amountOf(in.totale).value_or(Decimal(0));
    r.Imponibile = amountOf(in.imponibile).value_or(Decimal(0));
    r.Imposta = amountOf(in.imposta).value_or(Decimal(0));
    r.CodPagamento = in.pagamento.trimmed();
    r.TipoInserimento = tipoInserimento;
    r.TipoDoc = tipoDoc;
    // A customer's invoice is on the active side, a supplier's on the passive side.
    r.Attivo = !in.supplier;
    r.BancaAbiCab = in.bank.abiCab.trimmed();
    r.BancaSwift = in.bank.swift.trimmed();
    r.BancaBBAN = in.bank.bban.trimmed();
    r.NumDistinta = numDistinta;
    r.NumSorgente = 0;
    return r;
}

// The date range includes both ends. A note counts as open while DOCUMENTATA is null, blank or
// 'N', and numbers starting with 'FSV' are left out. The inner join returns one row per line,
// repeating the head columns, so a note without lines does not appear.
std::vector<DdtToCheck> DdtDaControllare(DataModule& dm, const QString& supplier, const QDate& from,
                                         const QDate& to) {
    // The lines of each note, its totals summed here: the engine's exact numbers would fail the
    // whole list on one line's amount with its VAT.
    const std::vector<db::Row> lines = dm.ReadRows(
        S("select T.TIPO, T.D_DOCUMENTO, T.N_DOCUMENTO, T.DOCUMENTATA, T.TOT_FATTURA, D.IMPORTO, D.IVA "
          "from FTEST T join FDETT D on D.TIPO = T.TIPO and D.C_CLIFOR = T.C_CLIFOR "
          "and D.N_DOCUMENTO = T.N_DOCUMENTO and D.D_DOCUMENTO = T.D_DOCUMENTO "
          "where T.TIPO in ('EFA', 'EFL') and (T.DOCUMENTATA is null or T.DOCUMENTATA <= ' ' "
          "or T.DOCUMENTATA = 'N') and T.N_DOCUMENTO not starting with 'FSV' "
          "and T.D_DOCUMENTO between ? and ? and T.C_CLIFOR = ? "
          "order by T.TIPO, T.D_DOCUMENTO, T.N_DOCUMENTO"),
        {from, to, supplier.trimmed()});
    std::vector<DdtToCheck> notes;
    for (const db::Row& r : lines) {
        const DdtKey key{r.text(S("TIPO")), r.text(S("N_DOCUMENTO")), r.date(S("D_DOCUMENTO"))};
        // Comparing with the last note alone is enough because the query sorts by type, date and
        // number, which keeps the lines of a note together. Without that order a note would be
        // listed in several pieces.
        if (notes.empty() || notes.back().key.tipo != key.tipo || notes.back().key.numero != key.numero ||
            notes.back().key.data != key.data)
            notes.push_back({key, r.text(S("DOCUMENTATA")), r.decimal(S("TOT_FATTURA")), {}, {}});
        DdtToCheck& note = notes.back();
        const Decimal amount = r.decimal(S("IMPORTO"));
        note.totale += amount;
        // Summed without rounding each line: three lines of 0.33 at 22% make 1.2078, shown as
        // 1.21, whereas lines rounded to 0.40 would add up to 1.20.
        note.totIvato += ExactFraction(amount) * ExactFraction::plusPercent(r.decimal(S("IVA")));
    }
    return notes;
}

QString ChiudiDdtSelezionati(DataModule& dm, const QString& supplier, const std::vector<DdtKey>& ddt,
                             const QString& invoiceNumber, const QDate& invoiceDate) {
    AllOrNothingScope scope(dm, S("SP_CHIUDI_DDT"));
    if (!scope.ok()) return S("Errore in chiusura documento:") + scope.error();
    // Any failed update returns before the commit, so the notes already updated in this loop are
    // not closed either. The 'S' written here is what takes a note out of DdtDaControllare's list.
    for (const DdtKey& k : ddt) {
        try {
            scope.db().execute(
                scope.tx(),
                S("update FTEST set DOCUMENTATA = 'S', N_ORDINE = ?, D_ORDINE = ? where TIPO = ? "
                  "and C_CLIFOR = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ?"),
                {invoiceNumber.trimmed(), invoiceDate, k.tipo, supplier.trimmed(), k.numero, k.data});
        } catch (const db::DbError& e) {
            return S("Errore in chiusura documento:") + e.message();
        }
    }
    const QString committed = scope.commit();
    return committed.isEmpty() ? QString() : S("Errore in chiusura documento:") + committed;
}

} // namespace quarvo
