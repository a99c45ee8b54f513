/*
 * Turns delivery notes not yet invoiced into summary invoices, one billing group at a time.
 * ReadBillingGroups gathers the open notes by customer, payment, bank and, for some kinds,
 * destination or codes. BuildGroup takes one such group, prepares the customer's data, reads the
 * notes and builds one invoice for all of them or one for each. Lines, marks on the notes, totals,
 * print and installments of an invoice belong to one transaction scope, so a failure takes its
 * records back together. Failures set aborted_; tally_ and outputs_ gather the invoices kept.
 */
#include "documents/SummaryInvoiceBuilder.h"

#include "accounting/ScheduleService.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/records/DocumentHeadRow.h"
#include "app/util/DateHelpers.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextOutput.h"
#include "articles/ArticleServices.h"
#include "documents/ConaiLines.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentTotals.h"
#include "documents/DocumentWriter.h"
#include "documents/EInvoiceData.h"
#include "documents/LineAgents.h"
#include "documents/NewLineDefaults.h"
#include "partners/Destinations.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"
#include "partners/VatExemptions.h"

#include <QThread>

#include <algorithm>
#include <set>
#include <tuple>

namespace quarvo {

namespace {

bool blank(const QString& v) {
    return v.trimmed().isEmpty();
}

QString twoDecimals(const Decimal& d) {
    return d.round(2).toString(2);
}

// The start of a day as the records hold dates; made through the db layer, which keeps the few
// last made (every line of a run carries the same few days).
QDateTime dayStart(const QDate& d) {
    return db::wallClockDateTime(d, QTime(0, 0));
}

// The tables, joins and conditions the group query and the delivery-note query share.
struct Selection {
    // The values in params must follow the placeholders as they appear in from and then in where.
    // Text with a placeholder can therefore be added to from only while no value of where has been
    // pushed.
    QString from;
    QString where;
    db::Params params;
};

// The delivery-note lines of the run, FDETS D with the invoice type FTIPDOC F: their own
// conditions (number, dates, not invoiced, a type the invoice type draws from) and the customer
// filter.
Selection LineSelection(const SummaryRunParams& p) {
    Selection s;
    // The join has no condition on D: it brings in the single row of the run's invoice type, whose
    // columns then serve as patterns for the types of the lines. Its placeholder comes first in
    // the statement, so its value is pushed first.
    s.from = S("FDETS D join FTIPDOC F on F.CODICE = ? and F.TIPOSHORT = 'FAT'");
    s.params.push_back(p.type.CODICE.trimmed());
    // Each of the four type columns is a like pattern, so one holding 'DD%' would take the types
    // DDT and DDX. The test against a blank leaves out columns not filled in, and the trims keep
    // the padding of fixed-width columns from spoiling the match.
    s.where = S("D.N_DOCUMENTO not starting with 'FSV' and D.D_DOCUMENTO between ? and ? and "
                "D.DOCUMENTATA = 'N' and ("
                "(F.DOCUMENTA > ' ' and trim(D.TIPO) like trim(F.DOCUMENTA)) or "
                "(F.COLLEGATO > ' ' and trim(D.TIPO) like trim(F.COLLEGATO)) or "
                "(F.COLLEGATO1 > ' ' and trim(D.TIPO) like trim(F.COLLEGATO1)) or "
                "(F.COLLEGATO2 > ' ' and trim(D.TIPO) like trim(F.COLLEGATO2)))");
    s.params.push_back(p.from);
    s.params.push_back(p.to);
    // An empty customer means no filter, so the run covers every customer.
    if (!p.customer.isEmpty()) {
        s.where += S(" and D.C_CLIFOR = ?");
        s.params.push_back(p.customer);
    }
    return s;
}

bool KindHasCodes(SummaryKind kind) {
    return kind == SummaryKind::B2BCodes || kind == SummaryKind::PublicAdministration;
}

// The heads of the notes D (lines, or notes with the lines' key columns), FTESS S, with their
// e-invoice extension X for the kinds grouped by codes, and the conditions on the customer (the
// summary kind of his FCLI1 row) and on the codes.
void AddHeads(const SummaryRunParams& p, Selection& s) {
    // The head is reached from its lines by its key; "+ 0" keeps the run's date range, which the
    // engine would carry over to the head by the equality, from choosing the heads' date index:
    // with that index every group read every head of the month.
    s.from += S(" join FTESS S on S.TIPO = D.TIPO and S.C_CLIFOR = D.C_CLIFOR and "
                "S.N_DOCUMENTO = D.N_DOCUMENTO and S.D_DOCUMENTO + 0 = D.D_DOCUMENTO");
    // An inner join: for these kinds a note without an extension row is left out. None of the
    // joins added here holds a placeholder, so the values already in params keep their places.
    if (KindHasCodes(p.kind))
        s.from += S(" join FTESS_DEXT X on X.TIPO = S.TIPO and X.C_CLIFOR = S.C_CLIFOR and "
                    "X.D_DOCUMENTO = S.D_DOCUMENTO and X.N_DOCUMENTO = S.N_DOCUMENTO");
    // The where clause is empty when the call comes from NoteRows, whose line conditions sit
    // inside its subquery, and already filled when it comes from readNotes.
    if (!s.where.isEmpty()) s.where += S(" and ");
    // The customer's FCLI1 value decides which kind takes his notes: 1 goes with B2BDestination
    // and 2 with B2BCodes. The other two kinds take customers with neither value, including those
    // without an FCLI1 row.
    if (p.kind == SummaryKind::B2BDestination || p.kind == SummaryKind::B2BCodes) {
        s.where += S("exists (select 1 from FCLI1 C where C.FC_C_CLIFOR = D.C_CLIFOR and "
                     "C.FC_FRIEPI_TRIEP0 = ?)");
        s.params.push_back(p.kind == SummaryKind::B2BDestination ? 1 : 2);
    } else {
        s.where += S("not exists (select 1 from FCLI1 C where C.FC_C_CLIFOR = D.C_CLIFOR and "
                     "C.FC_FRIEPI_TRIEP0 in (1, 2))");
    }
    // At least one of the three codes must be filled in; null and blank both count as missing.
    if (p.kind == SummaryKind::PublicAdministration)
        s.where += S(" and (coalesce(trim(X.CODICECIG), '') <> '' or coalesce(trim(X.CODICECUP), '') <> '' "
                     "or coalesce(trim(X.CODICECOMMCONV), '') <> '')");
}

// The lines narrowed to their delivery notes (their key columns) before the heads are joined:
// what is asked of a note depends on its head only, and a note of twenty lines is then looked at
// once, not twenty times.
Selection NoteRows(const SummaryRunParams& p, Selection lines) {
    // The subquery takes the alias D and keeps the four key columns, so AddHeads can join to it
    // just as it joins to the lines themselves. The values of the inner conditions go in before
    // AddHeads adds its own, because the subquery comes first in the text.
    Selection s;
    s.from = S("(select distinct D.TIPO, D.C_CLIFOR, D.D_DOCUMENTO, D.N_DOCUMENTO from ") + lines.from +
             S(" where ") + lines.where + S(") D");
    s.params = std::move(lines.params);
    AddHeads(p, s);
    return s;
}

QString PaCondition(bool pa) {
    // An office row with code SPLPAY does not count: a customer whose rows are all of that code
    // falls on the "not exists" side. The text begins with "and", so the where clause it is added
    // to must already hold a condition.
    return (pa ? S(" and exists") : S(" and not exists")) +
           S(" (select 1 from FANAC_PA P where P.C_CLIFOR = S.C_CLIFOR and P.CODUFFICIO <> 'SPLPAY')");
}

// Column equal to the value, or blank / null when the value is blank.
void MatchOrBlank(Selection& s, const QString& column, const QString& value) {
    // An equality never matches null, so a group read with a null payment or bank would find none
    // of its notes again. Null and blank are treated alike here. Should the query return one group
    // for each, the first to be built takes the notes of both, and the second finds none and makes
    // no invoice.
    if (blank(value)) {
        s.where += QStringLiteral(" and (%1 is null or trim(%1) = '')").arg(column);
    } else {
        s.where += QStringLiteral(" and %1 = ?").arg(column);
        s.params.push_back(value);
    }
}

} // namespace

SummarySwitches SummarySwitchesFromSettings() {
    // The builder looks at these switches in its run parameters and not in the settings, so a
    // caller can also fill them in by hand.
    SummarySwitches sw;
    sw.fatturaPA = Settings().SwFatturePA;
    sw.rifOrdineInFattura = Settings().SwRifOrdineInFattura;
    sw.speseIncasso = Settings().SwSpeseIncasso;
    sw.fatturaRigheAZero = Settings().RigheZeroInFattura;
    return sw;
}

std::vector<BillingGroup> ReadBillingGroups(DataModule& dm, const SummaryRunParams& p) {
    // Notes are narrowed to their keys first, as this query goes over the whole run; readNotes,
    // which asks for one group, joins the lines directly.
    Selection s = NoteRows(p, LineSelection(p));
    QString kindColumns;
    QString groupBy = S("S.C_CLIFOR, S.CO_PAGAMENTO, S.BANCA_APPOGGIO, S.BANCA_ABI_CAB");
    // Every kind returns the same four extra columns, blank where the kind does not group by them,
    // so the loop below reads one row shape. What goes into the grouping decides how invoices are
    // split: two notes with different CIG codes give two groups under B2BCodes and one under B2B.
    switch (p.kind) {
    case SummaryKind::B2BCodes:
    case SummaryKind::PublicAdministration:
        kindColumns = S("' ' as LUOGODEST, X.CODICECIG, X.CODICECUP, X.CODICECOMMCONV");
        groupBy += S(", X.CODICECIG, X.CODICECUP, X.CODICECOMMCONV");
        break;
    case SummaryKind::B2BDestination:
        kindColumns = S("S.L_DESTINAZIONE as LUOGODEST, ' ' as CODICECIG, ' ' as CODICECUP, "
                        "' ' as CODICECOMMCONV");
        groupBy += S(", S.L_DESTINAZIONE");
        break;
    case SummaryKind::B2B:
        kindColumns = S("' ' as LUOGODEST, ' ' as CODICECIG, ' ' as CODICECUP, ' ' as CODICECOMMCONV");
        break;
    }
    s.where += PaCondition(p.kind == SummaryKind::PublicAdministration);
    // The remaining bank columns are taken with min() so that they do not split a group. Two notes
    // with the same bank and ABI/CAB but different IBANs stay in one group, which carries the
    // lower IBAN in sort order.
    const QString sql =
        S("select S.C_CLIFOR, S.CO_PAGAMENTO, S.BANCA_APPOGGIO, S.BANCA_ABI_CAB, ") + kindColumns +
        S(", min(S.BANCA_AGENZIA) as BANCA_AGENZIA, min(S.BANCA_AGENZIA_CODICE) as BANCA_AGENZIA_CODICE, "
          "min(S.BANCA_CIN) as BANCA_CIN, min(S.BANCA_IBAN) as BANCA_IBAN, min(S.BANCA_N_CC) as BANCA_N_CC, "
          "min(S.BANCA_SWIFT) as BANCA_SWIFT, min(S.BANCA_COD_BBAN) as BANCA_COD_BBAN, "
          "min(S.RIF_BANCA) as RIF_BANCA, min(S.BANCA_CODICE_ISO) as BANCA_CODICE_ISO from ") +
        s.from + S(" where ") + s.where + S(" group by ") + groupBy +
        // Not asked for by the run, but a stable order makes the run repeatable.
        S(" order by 1, 2, 3, 4");
    std::vector<BillingGroup> groups;
    for (const db::Row& r : dm.ReadRows(sql, s.params)) {
        BillingGroup g;
        g.customer = r.text(S("C_CLIFOR")).trimmed();
        g.payment = r.text(S("CO_PAGAMENTO"));
        g.bank = r.text(S("BANCA_APPOGGIO"));
        g.abiCab = r.text(S("BANCA_ABI_CAB"));
        g.destination = r.text(S("LUOGODEST"));
        g.cig = r.text(S("CODICECIG"));
        g.cup = r.text(S("CODICECUP"));
        g.convention = r.text(S("CODICECOMMCONV"));
        g.agency = r.text(S("BANCA_AGENZIA"));
        g.agencyCode = r.text(S("BANCA_AGENZIA_CODICE"));
        g.cin = r.text(S("BANCA_CIN"));
        g.iban = r.text(S("BANCA_IBAN"));
        g.account = r.text(S("BANCA_N_CC"));
        g.swift = r.text(S("BANCA_SWIFT"));
        g.bban = r.text(S("BANCA_COD_BBAN"));
        g.rifBanca = r.text(S("RIF_BANCA"));
        g.isoCode = r.text(S("BANCA_CODICE_ISO"));
        groups.push_back(g);
    }
    return groups;
}

int CountInvoiceRates(const std::vector<records::TFDETSRecord>& lines) {
    std::set<Decimal> rates;
    for (const auto& l : lines) {
        // Text lines have no article and no amount, and their zero rate would count as one more.
        // Lines at 22, 22 and 10 with a text line give 2, not 3. A line with an amount counts even
        // without an article.
        if (blank(l.CODART) && l.IMPORTO.isZero()) continue;
        rates.insert(l.IVA);
    }
    return static_cast<int>(rates.size());
}

// ---- one group ----

struct SummaryInvoiceBuilder::Group {
    BillingGroup g;
    // A working copy of the customer's card: startGroup replaces its payment and bank with those
    // of the group, and the head of the invoice is filled from it.
    records::TFANACRecord customer;
    records::TFPAGARecord payment;
    VatExemptionAtDate vat;
    bool weights = false;
    bool destinationOption = false;
    QString lastTypeText;
};

struct SummaryInvoiceBuilder::Invoice {
    // Empty until the writer asks for a number through the hook in buildInvoice.
    QString number;
    // Counts the lines written so far and has to stay in step with the line numbers given by the
    // writer; closeInvoice brings the two together after the CONAI lines.
    int lines = 0;
    int notes = 0;
    Decimal weight;
    bool agents = false;
    bool counterAccount = false;
    records::TFTESSRecord head;
    Decimal total;
    bool printed = true;
    // Set before the print is called, so a print that throws halfway still has its output
    // discarded.
    bool outputWritten = false;
    // Writes the invoice's head and lines, under a savepoint inside the invoice's own.
    DocumentWriter* writer = nullptr;
};

SummaryInvoiceBuilder::SummaryInvoiceBuilder(DataModule& dm, const SummaryRunParams& params,
                                             SummaryInvoiceOutput output)
    : dm_(dm), p_(params), out_(std::move(output)) {
    // The default wait between two tries at a number is one second. It can be replaced, or emptied
    // for no wait at all, as drawInvoiceNumber tests it before calling.
    numberingPause = [] { QThread::msleep(1000); };
}

// Returns false in every case, so a step can end with "return fail(...)". An empty message is for
// a stop the operator chose himself: nothing is shown, but the run is still marked as aborted.
bool SummaryInvoiceBuilder::fail(const QString& message) {
    if (!message.isEmpty()) Messages::error(message);
    aborted_ = true;
    return false;
}

void SummaryInvoiceBuilder::write(const QString& line) {
    if (log) log(line);
}

// For the invoice being given up. Those already kept are in outputs_ and are handled by
// DiscardOutputs.
void SummaryInvoiceBuilder::discardOutput(const Invoice& inv) {
    if (inv.outputWritten && out_.discardOutput) out_.discardOutput(inv.head);
}

void SummaryInvoiceBuilder::DiscardOutputs() {
    // The full heads are gone by now, so a head with the key fields alone is rebuilt for each
    // invoice. The customer and number come from outputs_; type and date are the same for the
    // whole run.
    if (!out_.discardOutput) return;
    for (const auto& [customer, number] : outputs_) {
        records::TFTESSRecord head;
        head.TIPO = p_.type.CODICE.trimmed();
        head.C_CLIFOR = customer;
        head.DOCUMENTATA = S("S");
        head.D_DOCUMENTO = dayStart(p_.invoiceDate);
        head.N_DOCUMENTO = number;
        out_.discardOutput(head);
    }
}

bool SummaryInvoiceBuilder::BuildGroup(const BillingGroup& group) {
    // The customer, his payment terms, VAT regime and the currency are asked for by every step of
    // an invoice: read once per group, and let go with it.
    LookupMemo lookups(dm_);
    Group grp;
    // A database error thrown in any step ends here as a message and an aborted run. By then the
    // scope and the writer in buildInvoice have already been unwound.
    try {
        if (!startGroup(group, grp)) return false;
        // Without grouping each pass invoices the first open note and marks its lines, so the next
        // read no longer returns it. Three notes give three invoices and a fourth read that comes
        // back empty and ends the loop. If the lines were not marked, the same note would come
        // back without end.
        for (;;) {
            const std::vector<SummaryNote> notes = readNotes(grp);
            if (notes.empty()) return true;
            if (!buildInvoice(grp, notes)) return false;
            // Grouped, the invoice took every note of the group: none is left to look for.
            if (p_.grouped) return true;
        }
    } catch (const db::DbError& e) {
        return fail(e.message());
    }
}

bool SummaryInvoiceBuilder::startGroup(const BillingGroup& g, Group& grp) {
    grp.g = g;
    const QString code = g.customer.trimmed();
    // Set before the first check that can fail, so the run's position already names this customer
    // when the group stops there. The name and the note are filled in as they become known.
    position_ = SummaryPosition{code, QString(), QString(), QDate()};
    // The exemption is looked up for the date of the invoice, not for the dates of the notes.
    grp.vat = GetCustomerVatExemption(dm_, code, p_.invoiceDate);
    const auto customer = customers::GetCliente(dm_, code);
    if (!customer) return fail(S("Cliente :") + code + S(" non esistente !"));
    grp.customer = *customer;
    const QString name = grp.customer.RAGIONESOCIALE.trimmed();
    position_.customerName = name;
    if (showCustomer) showCustomer(name);

    // The payment on the notes wins over the one on the card. When the notes have none, the
    // operator decides: yes keeps the card's payment, any other answer stops the run without a
    // further message.
    if (!blank(g.payment)) {
        grp.customer.PAGAMENTO = g.payment;
    } else if (Messages::ask(S("Attenzione il cliente :") + code + S(":") + name +
                             S(" ha DDT con pagamento\r\nnon valorizzato, assumere quello di anagrafica "
                               "(o annullare la generazione) ?")) != Messages::Answer::Yes) {
        return fail(QString());
    }
    // A payment code that is not found gives an empty record instead of a failure.
    grp.payment = GetPagamento(dm_, grp.customer.PAGAMENTO.trimmed()).value_or(records::TFPAGARecord{});

    // The group's bank replaces the card's even where it is blank, so the check below judges what
    // the notes carry and the invoice does not mix two banks.
    grp.customer.BANCA_APPOGGIO = g.bank;
    grp.customer.BANCA_ABI_CAB = g.abiCab;
    grp.customer.BANCA_AGENZIA = g.agency;
    grp.customer.BANCA_AGENZIA_CODICE = g.agencyCode;
    grp.customer.BANCA_CIN = g.cin;
    grp.customer.BANCA_IBAN = g.iban;
    grp.customer.BANCA_SWIFT = g.swift;
    grp.customer.BANCA_CODICE_ISO = g.isoCode;
    grp.customer.BANCA_N_CC = g.account;
    grp.customer.BANCA_COD_BBAN = g.bban;

    // ControllaBancaCliente: the message names the last item missing.
    if (grp.payment.TRAMITE_BANCA.trimmed() != QLatin1String("N")) {
        // Payments marked N do not go through a bank and skip the check. Those with B also need
        // the CIN and the account number, unless a foreign code already names the account.
        const bool accountNeeded = grp.payment.RIMESSA_DIRETTA.trimmed() == QLatin1String("B");
        // The IBAN typed on the card without a branch on file names the account by itself: its ABI
        // and CAB, or (a foreign one) the whole code.
        const bool foreign = ForeignIbanCode(grp.customer.BANCA_IBAN, grp.customer.BANCA_COD_BBAN);
        const bool branchOnFile = !blank(grp.customer.BANCA_AGENZIA_CODICE);
        // Later tests overwrite earlier ones, so one item is reported at a time. With ABI/CAB and
        // the supporting bank both missing, the message names the bank. With a foreign code and no
        // branch on file, neither agency nor bank is asked for.
        QString missing;
        if (blank(grp.customer.BANCA_ABI_CAB) && !foreign) missing = S("ABI e CAB della banca");
        if (branchOnFile || !missing.isEmpty()) {
            if (blank(grp.customer.BANCA_AGENZIA)) missing = S("agenzia della banca");
            if (blank(grp.customer.BANCA_APPOGGIO)) missing = S("banca d'appoggio");
        }
        if (accountNeeded && !foreign && blank(grp.customer.BANCA_CIN)) missing = S("CIN del conto");
        if (accountNeeded && !foreign && blank(grp.customer.BANCA_N_CC))
            missing = S("numero del conto corrente");
        if (!missing.isEmpty())
            return fail(S("Informazioni su Pagamento :") + grp.payment.D_PAGAMENTO +
                        S(": \r\nassenti in Anagrafica "
                          "\r\n  Cliente: ") +
                        code + S("\r\n  Ragione sociale: ") + name + S("\r\n  Dato mancante: ") + missing);
    }

    // Without an FCLI1 row both options stay off, so the invoice shows neither weights nor
    // destinations.
    if (const auto r = dm_.ReadOne(S("select FC_INFATT_LDESTMERCE, FC_INFATT_PESI from FCLI1 where "
                                     "FC_C_CLIFOR = ?"),
                                   {code})) {
        grp.destinationOption = r->integer(S("FC_INFATT_LDESTMERCE")) == 1;
        grp.weights = r->integer(S("FC_INFATT_PESI")) == 1;
    }

    QString suffix;
    if (p_.kind == SummaryKind::B2BCodes || p_.kind == SummaryKind::PublicAdministration)
        suffix = S(" - Cig: ") + g.cig.trimmed() + S(" - Cup: ") + g.cup.trimmed() + S(" - Com.Conv.: ") +
                 g.convention.trimmed();
    else if (p_.kind == SummaryKind::B2BDestination)
        suffix = S(" - Luogo Dest.Merce: ") + g.destination.trimmed();
    write(S("CLIENTE: ") + code + S(" ") + name + S(" - Pag.: ") + g.payment.trimmed() + S(" ") +
          suffix.trimmed());
    return true;
}

std::vector<SummaryNote> SummaryInvoiceBuilder::readNotes(const Group& grp) {
    // The list is read on the first call and kept for the life of the builder, so the other groups
    // add the types to their own query without reading them again.
    if (!noteTypes_) {
        // The types of the run's lines, their heads and customers aside: a wider list changes
        // nothing below, where the whole selection applies, and needs no join per line.
        const Selection t = LineSelection(p_);
        noteTypes_ = QStringList();
        for (const db::Row& r :
             dm_.ReadRows(S("select distinct D.TIPO from ") + t.from + S(" where ") + t.where, t.params))
            noteTypes_->push_back(r.text(S("TIPO")));
    }
    // No type means no line in the whole run; leaving here also avoids an empty "in ()" below.
    if (noteTypes_->isEmpty()) return {};
    Selection lines = LineSelection(p_);
    lines.where += S(" and D.TIPO in (") + QStringList(noteTypes_->size(), S("?")).join(S(", ")) + S(")");
    for (const QString& t : *noteTypes_)
        lines.params.push_back(t);
    lines.where += S(" and D.C_CLIFOR = ?");
    lines.params.push_back(grp.g.customer);
    Selection s = std::move(lines);
    AddHeads(p_, s);
    // These conditions must mirror the grouping in ReadBillingGroups. A column grouped there but
    // not matched here would let one invoice take the notes of another group.
    MatchOrBlank(s, S("S.CO_PAGAMENTO"), grp.g.payment);
    MatchOrBlank(s, S("S.BANCA_APPOGGIO"), grp.g.bank);
    MatchOrBlank(s, S("S.BANCA_ABI_CAB"), grp.g.abiCab);
    if (p_.kind == SummaryKind::B2BDestination) MatchOrBlank(s, S("S.L_DESTINAZIONE"), grp.g.destination);
    if (p_.kind == SummaryKind::B2BCodes || p_.kind == SummaryKind::PublicAdministration) {
        MatchOrBlank(s, S("X.CODICECIG"), grp.g.cig);
        MatchOrBlank(s, S("X.CODICECUP"), grp.g.cup);
        MatchOrBlank(s, S("X.CODICECOMMCONV"), grp.g.convention);
    }
    if (p_.sw.fatturaPA) s.where += PaCondition(p_.kind == SummaryKind::PublicAdministration);
    // The group's few lines come as they are, and are gathered into notes here: the engine's
    // sorts (one to group, one to order) cost more, run once per group, than the rows they save.
    std::vector<SummaryNote> notes;
    for (const db::Row& r :
         dm_.ReadRows(S("select F.DESCRIZIONE, D.TIPO, D.D_DOCUMENTO, D.N_DOCUMENTO from ") + s.from +
                          S(" where ") + s.where,
                      s.params))
        notes.push_back({r.text(S("DESCRIZIONE")), r.text(S("TIPO")).trimmed(), r.date(S("D_DOCUMENTO")),
                         r.text(S("N_DOCUMENTO")).trimmed()});
    // By date and number (the invoice type's description is the same on every row), one per note.
    const auto key = [](const SummaryNote& n) { return std::tie(n.date, n.number, n.tipo); };
    // A note of three lines arrives as three equal rows. unique() removes neighbours only, so the
    // sort must come first and both must use the same key. Without grouping, this order also
    // decides which note gets the next invoice number.
    std::sort(notes.begin(), notes.end(),
              [&](const SummaryNote& a, const SummaryNote& b) { return key(a) < key(b); });
    notes.erase(std::unique(notes.begin(), notes.end(),
                            [&](const SummaryNote& a, const SummaryNote& b) { return key(a) == key(b); }),
                notes.end());
    return notes;
}

DrawnNumber SummaryInvoiceBuilder::drawInvoiceNumber() {
    // The series is the NUME of the invoice type. The callback runs between tries, and its
    // argument is not needed.
    return DrawNumDoc(dm_, p_.type.NUME.trimmed(), DocNumberKind::Definitive, 5, [this](int) {
        if (numberingPause) numberingPause();
    });
}

QString SummaryInvoiceBuilder::numberingFailureText(const DrawnNumber& draw) const {
    // Gives the text for the operator. An unreadable table passes on its own reason, the other
    // failures name the invoice type, and a draw without failure gives an empty text.
    switch (draw.failure) {
    case DrawnNumber::Failure::None:
        break;
    case DrawnNumber::Failure::SeriesMissing:
        return S("FATAL:Numerazione assente per:") + p_.type.DESCRIZIONE;
    case DrawnNumber::Failure::TableUnreadable:
        return draw.reason;
    case DrawnNumber::Failure::NotDrawn:
        return S("Errore in generazione documento:") + p_.type.DESCRIZIONE;
    }
    return {};
}

bool SummaryInvoiceBuilder::buildInvoice(Group& grp, const std::vector<SummaryNote>& all) {
    std::vector<SummaryNote> notes = all;
    // Without grouping the invoice takes the first note alone; BuildGroup comes back for the
    // others. The list is never empty here, because BuildGroup stops before calling with none.
    if (!p_.grouped) notes.resize(1);
    if (showNotes) showNotes(notes);

    // The invoice is whole or not at all: a failure undoes it back to here.
    AllOrNothingScope scope(dm_, S("SUMMARY_INVOICE"));
    if (!scope.ok()) return fail(scope.error());

    Invoice inv;
    inv.agents = p_.type.Gest_age.trimmed() != QLatin1String("N");
    inv.counterAccount = p_.type.CONTROPARTITA.trimmed() == QLatin1String("S");
    DocumentToWrite doc(HeadRowTable::Documents);
    // Runs before a number exists: the head is complete but for the number columns, which the
    // writer fills once the hook below has drawn one.
    prepareInvoice(grp, inv, doc);
    // Declared after the scope: an invoice left half-written is undone by the writer first.
    DocumentWriter writer(scope.db(), scope.tx());
    inv.writer = &writer;
    DocumentWriterHooks hooks;
    // Why no number was drawn, told once the writer has given the invoice up.
    QString numberingFailure;
    // The writer calls this while it begins the document. The drawn number also goes into
    // inv.head, since the later updates and reads look the invoice up by it. The lambda holds
    // references to locals of this method, so the hooks must not outlive the call.
    hooks.drawNumber = [&](QString& error) -> std::optional<QString> {
        const DrawnNumber draw = drawInvoiceNumber();
        if (!draw.number) {
            numberingFailure = numberingFailureText(draw);
            error = S("Errore in lettura numero documento !");
            return std::nullopt;
        }
        inv.number = *draw.number;
        write(S("Fattura (") + p_.type.CODICE.trimmed() + S(") n.:") + inv.number);
        inv.head.N_DOCUMENTO = inv.number;
        inv.head.TRANSNUM = inv.number;
        return inv.number;
    };
    // When no number was drawn, two messages follow each other: first the precise reason kept by
    // the hook, then the writer's general one.
    if (const docsteps::StepResult head = writer.begin(doc, hooks); !head.ok) {
        if (!numberingFailure.isEmpty()) Messages::error(numberingFailure);
        return fail(head.message);
    }

    int done = 0;
    for (const SummaryNote& note : notes) {
        // aborted_ is read straight after the events are handled, so a stop asked for meanwhile
        // takes effect before the next note is touched. Leaving here without a commit undoes the
        // notes already taken into this invoice.
        if (processEvents) processEvents();
        if (aborted_) return fail(S("Stampa interrotta !"));
        if (!addNote(grp, inv, note)) return false;
        if (noteDone) noteDone(++done);
    }
    // An invoice not kept leaves no PDF behind.
    try {
        if (!closeInvoice(grp, inv)) {
            discardOutput(inv);
            return false;
        }
    } catch (...) {
        discardOutput(inv);
        throw;
    }
    // The totals of the run are updated after the commit, so an invoice that could not be
    // committed is not counted and its output is removed.
    const QString e = scope.commit();
    if (!e.isEmpty()) {
        discardOutput(inv);
        return fail(e);
    }
    // The counter is tested before it goes up, so the first invoice alone sets the first number,
    // while the last number moves on with each invoice.
    if (tally_.invoices++ == 0) tally_.firstNumber = inv.number;
    tally_.lastNumber = inv.number;
    tally_.notes += inv.notes;
    tally_.total += inv.total;
    if (!inv.printed) tally_.unprinted << inv.number;
    // Remembered so that DiscardOutputs can later remove what was written for invoices already
    // kept.
    if (inv.outputWritten && out_.discardOutput) outputs_.emplace_back(inv.head.C_CLIFOR, inv.number);
    // A failed print keeps the invoice and stops the run after it.
    return !aborted_;
}

void SummaryInvoiceBuilder::prepareInvoice(Group& grp, Invoice& inv, DocumentToWrite& doc) {
    // Fills two things that must agree: inv.head, which the later steps use as the key of the
    // invoice, and doc, from which the writer makes the records.
    records::TFTESSRecord& h = inv.head;
    const records::TFANACRecord& c = grp.customer;
    h.TIPO = p_.type.CODICE.trimmed();
    h.C_CLIFOR = grp.g.customer;
    h.DOCUMENTATA = S("S");
    h.D_DOCUMENTO = dayStart(p_.invoiceDate);
    h.CO_PAGAMENTO = c.PAGAMENTO;
    h.RIF_BANCA = grp.g.rifBanca;
    h.VALUTA = ValutaDitta();
    if (p_.type.RIGACONAI.trimmed() == QLatin1String("S") &&
        p_.type.TIPOSTAMPA.trimmed() == QLatin1String("M"))
        h.NOTA1 = S("Contributo CONAI assolto, ove dovuto.");
    h.RIF_REGF = p_.sdiNumber;
    h.DAT_REGF = h.D_DOCUMENTO;

    // SpeseIncasso: the collection expenses of the customer's nationality.
    if (c.BOLLI_SPESE.trimmed() == QLatin1String("S") && p_.sw.speseIncasso) {
        h.TIP_SPESAN = h.COD_IVAN = h.TIP_SPESAI = h.COD_IVAI = S(" ");
        // The key is the nationality followed by INCASSO, so nationality N looks up NINCASSO. A
        // missing entry gives zero expenses and does not stop the invoice.
        const QString item = c.NAZIONALITA.trimmed() + S("INCASSO");
        QString description;
        Decimal amount, rate;
        if (!GetGenericTableFloats(dm_, S("FABOLSPES"), item, description, amount, rate))
            amount = rate = Decimal();
        // An exempt customer has the expense in the column without VAT, under the code of his
        // exemption. For the others it goes in the VAT column with the rate found in the table.
        if (grp.vat.exempt) {
            h.SPESE_NOIVA = amount;
            h.TIP_SPESAN = item;
            h.PSPESE_IVA = grp.vat.replacingRate;
            h.COD_IVAN = grp.vat.vatCode;
        } else {
            h.SPESE_IVA = amount;
            h.TIP_SPESAI = item;
            QString code;
            // The replacement applies only to an expense at the replaced rate. If the regime puts
            // 4 in place of 22, an expense at 22 goes out at 4 with the regime's code, while one
            // at 10 keeps 10 and looks for its own code.
            if (grp.vat.substitute && rate == grp.vat.replacedRate) {
                rate = grp.vat.replacingRate;
                code = grp.vat.vatCode;
            } else {
                int count = 0;
                QString found, vatDescription;
                // A code is taken only when exactly one exists for the rate. With none or several
                // the choice would be arbitrary, so it stays blank.
                if (FindVatCodeForRate(dm_, rate, count, found, vatDescription) && count == 1) code = found;
            }
            h.PSPESE_IVA = rate;
            h.COD_IVAI = code;
        }
    }

    // The invoice's head from the blanks: what the run knows set, no parcel and no weight unit;
    // the number (N_DOCUMENTO, TRANSNUM) is the writer's to set once drawn. The bank is the
    // group's, which took the customer's own.
    SetHeadBank(doc.head, c, PartyBankSide::Party);
    doc.head.set(S("TIPO"), h.TIPO)
        .set(S("C_CLIFOR"), h.C_CLIFOR)
        .set(S("DOCUMENTATA"), h.DOCUMENTATA)
        .set(S("D_DOCUMENTO"), p_.invoiceDate)
        .set(S("CO_PAGAMENTO"), h.CO_PAGAMENTO)
        .set(S("RIF_BANCA"), h.RIF_BANCA)
        .set(S("N_COLLI"), 0)
        .set(S("UM_PESO"), S(" "))
        .set(S("SPESE_NOIVA"), dec(h.SPESE_NOIVA))
        .set(S("SPESE_IVA"), dec(h.SPESE_IVA))
        .set(S("PSPESE_IVA"), dec(h.PSPESE_IVA))
        .set(S("TIP_SPESAN"), h.TIP_SPESAN)
        .set(S("COD_IVAN"), h.COD_IVAN)
        .set(S("TIP_SPESAI"), h.TIP_SPESAI)
        .set(S("COD_IVAI"), h.COD_IVAI)
        .set(S("VALUTA"), h.VALUTA)
        .set(S("NOTA1"), h.NOTA1)
        .set(S("RIF_REGF"), h.RIF_REGF)
        .set(S("DAT_REGF"), p_.invoiceDate);
    // These columns receive the drawn number in the head; lineNumberColumns below does the same
    // for every line.
    doc.headNumberColumns = {S("N_DOCUMENTO"), S("TRANSNUM")};
    doc.headError = S("Errore in scrittura testata !");
    doc.headReason = false;

    // Every line: invoiced, no order reference; a line of the invoice's own (a text) refers to
    // no delivery note, a note's line names its note.
    doc.lineTable = S("FDETS");
    doc.lineColumns = LineTableColumns(doc.lineTable);
    doc.lineCommon = NewLineSourceColumns();
    doc.lineCommon.insert(doc.lineCommon.begin(), {S("DOCUMENTATA"), S("S")});
    doc.lineNumberColumns = {S("N_DOCUMENTO"), S("TRANSNUM")};
    doc.lineError = S("Errore inserimento riga ");
    doc.lineReason = false;
    // The CONAI notice closes the lines of an invoice printed in text mode (the others carry it
    // in their head's note), after a blank line.
    doc.conai = p_.sw.gestioneEstesa && p_.type.RIGACONAI.trimmed() == QLatin1String("S") &&
                p_.type.TIPOSTAMPA.trimmed() == QLatin1String("T");
    doc.conaiBlankFirst = true;
}

void SummaryInvoiceBuilder::applyVatRegime(const Group& grp, DocumentLine& line) const {
    // An exempt customer's lines go to rate zero, but the exemption code is given only to lines
    // with a price above zero, so text and reference lines do not get one. Under a substitute
    // regime only lines with the replaced code change; a line with another code keeps both code
    // and rate.
    if (grp.vat.exempt) {
        line.Iva = Decimal();
        if (line.ListNetto > Decimal()) line.CodIva = grp.vat.vatCode;
    } else if (grp.vat.substitute && !blank(line.CodIva) &&
               line.CodIva.trimmed() == grp.vat.replacedVatCode.trimmed()) {
        line.CodIva = grp.vat.vatCode;
        line.Iva = grp.vat.replacingRate;
    }
}

bool SummaryInvoiceBuilder::insertNoteLine(Invoice& inv, const DocumentLine& line, const SummaryNote& note,
                                           const QString& error) {
    // The two extra columns tie the line to its delivery note. A refused line stops the run with
    // the writer's message.
    const docsteps::StepResult step = inv.writer->append(
        {line, {{S("DA_DOCUMENTO"), note.date}, {S("NU_DOCUMENTO"), note.number}}, {}, error});
    return step.ok || fail(step.message);
}

// InsertDescri
bool SummaryInvoiceBuilder::insertDescri(Invoice& inv, const QString& text) {
    // Counted before the line is written, so an error text built by the caller names the line that
    // failed. An empty text is allowed and gives a blank line. On failure the writer's message is
    // shown here and the caller adds its own through fail().
    ++inv.lines;
    ++linesWritten_;
    DocumentLine l;
    l.DescArt = text;
    l.DescrEstesa = text;
    if (const docsteps::StepResult step = inv.writer->append({l, {}, {}, {}}); !step.ok) {
        Messages::error(step.message);
        return false;
    }
    return true;
}

bool SummaryInvoiceBuilder::addNote(Group& grp, Invoice& inv, const SummaryNote& note) {
    // The steps keep an order: what is read from the note's open head comes first, then its
    // reference line and its own lines. The head is marked as invoiced last, since the earlier
    // queries look for it with DOCUMENTATA 'N'.
    const QString customer = grp.g.customer;
    Decimal weight;
    if (grp.weights) {
        // A weight that cannot be worked out counts as zero and does not stop the invoice.
        if (!GetDocumentWeight(dm_, customer, note.number, note.date, weight)) weight = Decimal();
        inv.weight += weight;
    }
    // An invoice for one note takes over its destination, means of transport and carriage terms. A
    // grouped invoice does not, as its notes may differ. The invoice's head was written by
    // begin(), so this is an update.
    if (!p_.grouped) {
        const auto src = dm_.ReadOne(S("select L_DESTINAZIONE, A_MEZZO, PORTO from FTESS where TIPO = ? and "
                                       "C_CLIFOR = ? and DOCUMENTATA = 'N' and D_DOCUMENTO = ? and "
                                       "N_DOCUMENTO = ?"),
                                     {note.tipo, customer, note.date, note.number});
        if (!src)
            return fail(S("Errore interno rilettura testata 0000\r\nTipo:") + note.tipo + S("\r\n Clifor:") +
                        customer + S("\r\n Documentata:N\r\n Data:") + DateText(note.date) + S("\r\n Num:") +
                        note.number);
        const QString err =
            dm_.ExecSql(S("head"),
                        S("update FTESS set L_DESTINAZIONE = ?, A_MEZZO = ?, PORTO = ? where TIPO = ? and "
                          "C_CLIFOR = ? and "
                          "DOCUMENTATA = 'S' and D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                        {src->value(S("L_DESTINAZIONE")), src->value(S("A_MEZZO")), src->value(S("PORTO")),
                         inv.head.TIPO, customer, p_.invoiceDate, inv.number});
        if (!err.isEmpty()) return fail(S("Errore in scrittura testata fattura.(DESTINAZ.MEZZO)"));
        inv.head.L_DESTINAZIONE = src->text(S("L_DESTINAZIONE"));
    }
    position_.noteNumber = note.number;
    position_.noteDate = note.date;
    write(S("---- Bolla n.") + note.number + S(" del:") + DateText(note.date));

    if (!p_.sw.gestioneEstesa && note.description != grp.lastTypeText) {
        if (!insertDescri(inv, S("--") + note.description + S("--")))
            return fail(S("Errore in scrittura dettagli prog:") + QString::number(inv.lines));
        grp.lastTypeText = note.description;
    }

    if (inv.lines == 0) {
        // The invoice's e-invoice extension comes from its first delivery note, with the group's
        // codes.
        const auto ext = dm_.ReadOne(S("select first 1 * from FTESS_DEXT where TIPO = ? and C_CLIFOR = ? and "
                                       "D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                                     {note.tipo, customer, note.date, note.number});
        if (ext) {
            records::TFTESS_DEXTRecord row;
            row.tipo = inv.head.TIPO;
            row.c_clifor = customer;
            row.d_documento = dayStart(p_.invoiceDate);
            row.n_documento = inv.number;
            row.coddest = ext->text(S("CODDEST"));
            row.tipodocrif = ext->text(S("TIPODOCRIF"));
            row.rifnumriga = ext->text(S("RIFNUMRIGA"));
            row.iddocumento = ext->text(S("IDDOCUMENTO"));
            // The note's date as it holds it: none stays none (a record's unset date would be
            // stored as 30/12/1899).
            row.data = ext->isNull(S("DATA")) ? QDateTime() : dayStart(ext->date(S("DATA")));
            row.numitem = ext->text(S("NUMITEM"));
            row.codicecommconv = grp.g.convention;
            row.codicecup = grp.g.cup;
            row.codicecig = grp.g.cig;
            if (!InsertEInvoiceExtension(dm_, S("ext"), row).isEmpty())
                return fail(S("Errore in scrittura estensione di testata prog:") +
                            QString::number(inv.lines));
        }
    }

    ++inv.lines;
    ++linesWritten_;
    ++inv.notes;

    QString destination;
    if (grp.destinationOption) {
        if (const auto d = GetDestinazioneCliente(dm_, customer, grp.g.destination.trimmed()))
            destination = S(">Dest.:") + d->INDIRIZZO + S(" ") + d->CITTA;
    }
    // The line that introduces the note. Both descriptions start equal and get the weight, rounded
    // to two decimals, when the customer wants it. With the destination option the short one ends
    // in dots, while the extended one carries the address.
    DocumentLine ref;
    ref.DescArt = S(">DDT n.") + note.number + S(" del ") + DateText(note.date);
    ref.DescrEstesa = ref.DescArt;
    if (grp.weights) {
        ref.DescArt = ref.DescArt.trimmed() + S(" - Peso Kg.") + twoDecimals(weight);
        ref.DescrEstesa = ref.DescrEstesa.trimmed() + S(" - Peso Kg.") + twoDecimals(weight);
    }
    if (grp.destinationOption) {
        ref.DescArt = ref.DescArt.trimmed() + S(" ...");
        ref.DescrEstesa = ref.DescrEstesa.trimmed() + S(" ") + destination.trimmed();
    }
    applyVatRegime(grp, ref);
    if (!insertNoteLine(inv, ref, note, S("Errore in scrittura dettagli prog:") + QString::number(inv.lines)))
        return false;
    if (!carryLines(grp, inv, note)) return false;

    // The condition on 'N' finds the note's head while it is still open. Being in the invoice's
    // scope, the mark disappears with the invoice if a later step fails.
    const QString headErr =
        dm_.ExecSql(S("Errore in aggiornam. testata bolla.!"),
                    S("update FTESS set DOCUMENTATA = 'S' where TIPO = ? and C_CLIFOR = ? and "
                      "DOCUMENTATA = 'N' and D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                    {note.tipo, customer, note.date, note.number});
    if (!headErr.isEmpty()) return fail(S("Errore in aggiornam. testata bolla.!"));
    return true;
}

bool SummaryInvoiceBuilder::carryLines(Group& grp, Invoice& inv, const SummaryNote& note) {
    const QString customer = grp.g.customer;
    const db::Params key{note.tipo, customer, note.date, note.number};
    // The rows are all in memory before the loop starts, so marking lines inside it does not
    // disturb the reading.
    const std::vector<db::Row> lines =
        dm_.ReadRows(S("select * from FDETS where TIPO = ? and DOCUMENTATA = 'N' and C_CLIFOR = ? and "
                       "D_DOCUMENTO = ? and N_DOCUMENTO = ? order by PROGRESSIVO"),
                     key);
    // Dashes stand for "no order" and are also the starting value, so lines without an order at
    // the top of a note write nothing. Orders A, A, none, B give three text lines: the reference
    // to A, the dashes, the reference to B.
    QString lastReference = S("---");
    for (const db::Row& r : lines) {
        records::TFDETSRecord src;
        ReadFDETSRecord(r, src);
        const QString article = src.CODART.trimmed();
        // A line without an article counts as M, and an article that is not found has an empty
        // kind. T is the one kind that is not carried whatever its price.
        QString kind = S("M");
        const records::TFART2Record* art = nullptr;
        if (!article.isEmpty()) {
            // Articles are kept for the whole run, those not found included, so each code is
            // looked up once. The pointer refers to the entry in the map.
            auto known = articles_.find(article);
            if (known == articles_.end()) known = articles_.emplace(article, GetArticolo(dm_, article)).first;
            art = known->second ? &*known->second : nullptr;
            kind = art ? art->PRODUZ_PROPRIA.trimmed() : QString();
        }
        bool carried = kind != QLatin1String("T");

        if (p_.sw.rifOrdineInFattura) {
            QString reference = S("---");
            if (!blank(src.TIPORD) &&
                (!GetCustomerOrderReference(dm_, src.TIPORD.trimmed(), src.C_CLIFOR.trimmed(),
                                            src.NUMORD.trimmed(), src.DATAORD.date(), reference) ||
                 blank(reference)))
                reference = S("---");
            if (reference != lastReference) {
                const QString text =
                    reference == QLatin1String("---") ? reference : S(" Vs.Rif.Ord.") + reference;
                if (!insertDescri(inv, text))
                    return fail(S("Errore in scrittura dettagli prog:") + QString::number(inv.lines));
                lastReference = reference;
            }
        }

        // Lines at zero price stay out of the invoice unless the switch is 1 or the article is of
        // kind D. Such a line is still marked as invoiced further down, so the note does not stay
        // open because of it.
        if (carried && p_.sw.fatturaRigheAZero != 1 && src.LIST_NETTO.isZero() && kind != QLatin1String("D"))
            carried = false;

        if (carried) {
            // Zero means no account. For a priced line the note's own account comes first, then
            // the one found for the article. A line with neither stops the invoice, and a line at
            // zero price needs none.
            int account = 0;
            if (inv.counterAccount && !src.LIST_NETTO.isZero()) {
                account = src.CONTROPARTITA;
                if (account == 0) {
                    qint64 found = 0;
                    if (art && GetArticleCounterAccount(
                                   dm_, grp.customer.NAZIONALITA.trimmed() == QLatin1String("N"), p_.type,
                                   *art, found))
                        account = static_cast<int>(found);
                }
                if (account == 0)
                    return fail(S("Contropartita mancante per:") + article + S("\r\n doc tipo:") + note.tipo +
                                S("\r\n   cliente:") + customer + S("\r\n   data   :") + DateText(note.date) +
                                S("\r\n   numero :") + note.number);
            }
            ++inv.lines;
            ++linesWritten_;
            // The note's line as it is, with the invoice's counter-account and (when the invoice
            // keeps them) its agents.
            DocumentLine l = LineFromRow(r);
            if (article.isEmpty()) l.CodArt = S(" ");
            l.Contropartita = account;
            l.Cdc = 0;
            if (!inv.agents) ClearLineAgents(l.Agenti);
            applyVatRegime(grp, l);
            if (!insertNoteLine(inv, l, note, S("Errore in inserimento dettaglio fatt.!"))) return false;
        }

        // Every line of the note, carried or not, is marked as invoiced by this invoice.
        try {
            db::Transaction* tx = dm_.transaction();
            // The key with PROGRESSIVO and the 'N' mark must match exactly one line. Zero would
            // mean that the line was taken or changed since it was read, more than one that the
            // key is not unique; in both cases the invoice is given up.
            const qint64 n = dm_.DB1().execute(
                *tx,
                S("update FDETS set DOCUMENTATA = 'S', DA_DOCUMENTO = ?, NU_DOCUMENTO = ? where TIPO = ? and "
                  "C_CLIFOR = ? and DOCUMENTATA = 'N' and D_DOCUMENTO = ? and N_DOCUMENTO = ? and "
                  "PROGRESSIVO = ?"),
                {p_.invoiceDate, inv.number, note.tipo, customer, note.date, note.number, src.PROGRESSIVO});
            if (n != 1) return fail(S("Errore interno rilettura dettaglio 0001!"));
        } catch (const db::DbError& e) {
            Messages::error(S("Errore:") + e.message());
            return fail(S("Errore in aggiornam. dettaglio bolla.!"));
        }
    }
    return true;
}

bool SummaryInvoiceBuilder::closeInvoice(Group& grp, Invoice& inv) {
    // The closing steps follow a fixed order: extra lines first, then finish(), then the totals
    // over all lines, the print and the installments, which need the totals.
    const QString tipoStampa = p_.type.TIPOSTAMPA.trimmed();
    const bool text = tipoStampa == QLatin1String("T");
    const docsteps::StepResult conai = inv.writer->appendConai();
    // The lines after the CONAI ones go on from the number of the last of them.
    linesWritten_ += inv.writer->lastProgressive() - inv.lines;
    inv.lines = inv.writer->lastProgressive();
    if (!conai.ok) {
        Messages::error(conai.message);
        return fail(ConaiLinesError());
    }
    // The total needs a weight above zero, so an invoice whose weights all failed or were nil does
    // not show it. An empty line sets it apart.
    if (grp.weights && inv.weight > Decimal() && p_.sw.gestioneEstesa) {
        if (!insertDescri(inv, QString()) ||
            !insertDescri(inv, S(">> Totale pesi DDT Kg.") + twoDecimals(inv.weight)))
            return fail(S("Errore inserimento dettagli descrittivi !"));
    }
    // Without print flags on the exemption nothing is printed. Otherwise either of the two invoice
    // flags is enough, provided there are notes to show.
    const ExemptionPrintFlags flags = grp.vat.print.value_or(ExemptionPrintFlags{});
    if ((grp.vat.exempt || grp.vat.substitute) && (flags.invoice || flags.ddtInvoice) &&
        !grp.vat.notes.isEmpty()) {
        // Two empty entries put two blank lines before the notes.
        QStringList texts{QString(), QString()};
        texts += grp.vat.notes;
        for (const QString& t : texts)
            if (!insertDescri(inv, t))
                return fail(S("Errore inserimento descrizioni esenzione/regime sostitutivo IVA:") +
                            S("Errore inserimento riga "));
    }
    // The invoice's lines are all written.
    if (const docsteps::StepResult written = inv.writer->finish(); !written.ok) return fail(written.message);

    // The rate check and the totals need the amounts only; a text printout needs whole lines.
    std::vector<records::TFDETSRecord> lines;
    // The lines are read back from the table, so those the writer added by itself, such as the
    // CONAI ones, take part in the count and the totals.
    for (const db::Row& r :
         dm_.ReadRows((text ? S("select * from FDETS") : S("select CODART, IMPORTO, IVA from FDETS")) +
                          S(" where TIPO = ? and C_CLIFOR = ? and DOCUMENTATA = 'S' and D_DOCUMENTO = ? and "
                            "N_DOCUMENTO = ? order by PROGRESSIVO"),
                      {inv.head.TIPO, inv.head.C_CLIFOR, p_.invoiceDate, inv.number})) {
        records::TFDETSRecord l;
        if (text) {
            ReadFDETSRecord(r, l);
        } else {
            l.CODART = r.text(S("CODART"));
            l.IMPORTO = r.decimal(S("IMPORTO"));
            l.IVA = r.decimal(S("IVA"));
        }
        lines.push_back(l);
    }
    // The totals have five rate slots: a sixth rate would give wrong totals and schedule.
    if (CountInvoiceRates(lines) > DocumentTotals::NMaxAliquote)
        return fail(S("Cliente :") + grp.g.customer + S(" Troppe aliquote !"));

    // The stored head is read again because inv.head lacks part of it: the bank columns went
    // straight into the writer's document, and the installments below need them.
    records::TFTESSRecord head;
    ReadFTESSRecord(
        dm_.ReadOne(S("select * from FTESS where TIPO = ? and C_CLIFOR = ? and DOCUMENTATA = 'S' and "
                      "D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                    {inv.head.TIPO, inv.head.C_CLIFOR, p_.invoiceDate, inv.number}),
        head);
    records::TFLUDERecord destination;
    // Only an invoice for a single note has a destination of its own. If it is not on file the
    // record stays empty, and the print goes on.
    if (!p_.grouped && !blank(head.L_DESTINAZIONE)) {
        const bool customerSide = p_.type.CF.trimmed() == QLatin1String("C");
        const auto d = customerSide
                           ? GetDestinazioneCliente(dm_, head.C_CLIFOR, head.L_DESTINAZIONE.trimmed())
                           : GetDestinazioneFornitore(dm_, head.C_CLIFOR, head.L_DESTINAZIONE.trimmed());
        if (d) destination = *d;
    }

    Decimal totDoc, totImp;
    bool printed = true;
    // The totals of the lines alone, when no print gives them.
    const auto computeTotals = [&] {
        // Fills the two totals in any case and returns whether the head could be taken in; on
        // false both callers give up the invoice.
        DocumentTotals calc(dm_, 7);
        const bool ok = calc.InitFromTess(head);
        for (const auto& l : lines)
            calc.AddDettaglio(l);
        calc.ComputeTotals();
        totDoc = calc.TotDocumento();
        totImp = calc.TotImponibile();
        return ok;
    };
    // The totals on the invoice's head (`more`: further assignments of fixed values).
    const auto storeTotals = [&](const QString& more) {
        // Writes whatever totDoc and totImp hold at the moment of the call, so they must be set
        // first. The extra text goes inside the set clause and must not hold placeholders, as no
        // value would be bound to them.
        return dm_
            .ExecSql(S("Errore in aggiornamento testata !"),
                     S("update FTESS set TOT_IMPONIBILE = ?, TOT_DOCUMENTO = ?") + more +
                         S(" where TIPO = ? and C_CLIFOR = ? and DOCUMENTATA = 'S' and D_DOCUMENTO = ? and "
                           "N_DOCUMENTO = ?"),
                     {QVariant::fromValue(totImp), QVariant::fromValue(totDoc), head.TIPO, head.C_CLIFOR,
                      p_.invoiceDate, inv.number})
            .isEmpty();
    };
    // For a printout that is not text the totals are worked out and stored before printing,
    // because the report receives both the head and the calculation. For a text printout the print
    // itself returns them, so they are stored afterwards.
    if (!text) {
        DocumentTotals calc(dm_);
        if (!calc.InitFromTess(head)) return fail(S("Errore in stampa !"));
        for (const auto& l : lines)
            calc.AddDettaglio(l);
        calc.ComputeTotals();
        totDoc = calc.TotDocumento();
        totImp = calc.TotImponibile();
        head.TOT_IMPONIBILE = totImp;
        head.TOT_DOCUMENTO = totDoc;
        // The stamp duty is cleared in the record as well as in the table, so the print shows what
        // is stored.
        head.BOLLI = Decimal();
        if (!storeTotals(S(", BOLLI = 0"))) return fail(S("Errore in aggiornamento testata !"));
        if (!p_.testMode && p_.print != SummaryPrint::None && out_.printReport) {
            inv.outputWritten = true;
            printed = out_.printReport(head, calc, p_.print == SummaryPrint::Preview);
        }
        // printed is still true when no print was asked for, so a run without printing queues its
        // mail too. A failed print or test mode queues none, and a queue error undoes the whole
        // invoice.
        if (printed && !p_.testMode && tipoStampa == QLatin1String("M") && out_.queueMail) {
            const QString mailErr = out_.queueMail(head);
            if (!mailErr.isEmpty()) return fail(S("Errore insert in Coda Mail:\r\n") + mailErr);
        }
    } else {
        // A print that succeeds supplies the totals. If it fails, or if no print is set, they are
        // worked out from the lines, so the head and the installments get their amounts either
        // way.
        if (out_.printText) {
            const TextPrintOutcome o = out_.printText(head, grp.customer, destination, lines);
            printed = o.ok;
            totDoc = o.totDocumento;
            totImp = o.totImponibile;
            // The invoice stays whole without its print: its totals come from its lines.
            if (!printed && !computeTotals()) return fail(S("Errore in stampa !"));
        } else if (!computeTotals()) {
            return fail(S("Errore in stampa !"));
        }
        if (!storeTotals(QString())) return fail(S("Errore in aggiornamento testata !"));
    }
    inv.printed = printed;
    inv.total = totDoc;

    const QString moviscad = p_.type.MOVISCAD.trimmed();
    // N leaves the schedule alone. A plus sign makes the entry active; any other value adds it as
    // not active.
    if (moviscad != QLatin1String("N")) {
        TRecXScad r;
        r.TipoCliFor = S("C");
        r.CodCliFor = head.C_CLIFOR;
        r.DataDoc = p_.invoiceDate;
        r.NumDoc = inv.number;
        r.TotDoc = totDoc;
        r.CodPagamento = head.CO_PAGAMENTO;
        r.ImportoRate = totDoc;
        r.Imponibile = totImp;
        // The tax is the difference between the totals: 122 with a taxable amount of 100 gives 22.
        r.Imposta = totDoc - totImp;
        r.Attivo = moviscad == QLatin1String("+");
        r.TipoDoc = head.TIPO;
        r.BancaSwift = head.BANCA_SWIFT;
        r.BancaAbiCab = head.BANCA_ABI_CAB;
        r.BancaBBAN = head.BANCA_COD_BBAN;
        if (processEvents) processEvents();
        // The error text is shared, so it is emptied first; otherwise the message below could
        // carry what an earlier invoice left there.
        ScadenzeErrorText().clear();
        if (!ScheduleService(dm_).addInstallments(r))
            return fail(S("Passaggio in scadenzario avvenuto con errori:!") + ScadenzeErrorText());
    }
    write(S("--- documenti elaborati:") + QString::number(inv.notes));
    write(S("--- Tot.fattura:") + twoDecimals(totDoc).rightJustified(20));
    if (!printed) {
        // The invoice is whole and stays in the run; the run stops so that the operator decides.
        write(S("--- stampa non riuscita"));
        Messages::error(text::WithReason(S("Errore in stampa !"),
                                         out_.printErrorText ? out_.printErrorText() : QString()) +
                        S("\r\nLa fattura n. ") + inv.number + S(" del ") + DateText(p_.invoiceDate) +
                        S(" di ") + grp.customer.RAGIONESOCIALE.trimmed() +
                        S(" e' completa ma non stampata."));
        // The method still returns true, so buildInvoice commits the invoice, counts it and lists
        // it as unprinted. It then returns false because of this flag, and no further invoice is
        // started.
        aborted_ = true;
    }
    return true;
}

} // namespace quarvo
