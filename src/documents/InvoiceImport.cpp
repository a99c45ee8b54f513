/*
 * Brings one delivery note into the open invoice: it reads the note's head and lines, writes them
 * as invoice lines and carries the invoice's running total along. ImportDeliveryNote opens an
 * AllOrNothingScope, lets a NoteImport do the work, then commits, or rolls back and restores the
 * session's source notes and header value lists. New lines pass through NoteImport::append, which
 * numbers and inserts them and adds them with VAT to the total. CollectHeaderValues shares the
 * session's lists between two uses: gathering the values of the notes, and later filling a blank
 * head field from a list that holds a single value.
 */
#include "documents/InvoiceImport.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/CodeTables.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentLineStore.h"
#include "documents/DocumentValues.h"
#include "documents/InvoiceSession.h"
#include "documents/NewLineDefaults.h"
#include "partners/Banks.h"
#include "partners/BillingMonths.h"
#include "partners/Destinations.h"
#include "partners/PaymentTerms.h"

#include <algorithm>
#include <functional>

namespace quarvo {

using docvalue::dec;
using docvalue::S;

namespace {

// The values a grouped or an expense line takes from its first line.
// A group of lines stands as its first line under the group's counter-account.
DocumentLine recordOf(const db::Row& r, qint64 account) {
    DocumentLine line = LineFromRow(r);
    line.Contropartita = account;
    return line;
}

// The parameters are bound by position: type, party, date, number. Both queries in run pass them
// in this order.
const QString NoteKeySql = S("TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

// The decimals of FTESS.TOT_DOCUMENTO.
constexpr int TotalDecimals = 4;

// One import: the invoice it writes into and the note it reads.
class NoteImport {
public:
    NoteImport(InvoiceSession& s, const PickedNote& note) : s_(s), dm_(s.dm()), note_(note) {}

    bool run(const InvoiceImportOptions& options);

private:
    // An amount left at zero means the note has no such expense; run then writes no line for it.
    struct Expense {
        Decimal amount;
        QString type, vatCode, description;
        Decimal rate;
        qint64 account = 0;
    };

    // The values every line of the import shares, naming the note (its line `noteLine` for a
    // copied line); `values` adds its own.
    QString append(LineValues values, const Decimal& amount, const Decimal& rate,
                   const DocumentLine* line = nullptr, qint64 noteLine = 0);
    // For lines that are not a one-to-one copy, namely a closed group or an expense. The caller
    // gives amount and quantity, which replace those in `line`.
    QString appendRecord(DocumentLine line, const Decimal& amount, const Decimal& qty);
    QString addDescriptive(const QString& text);
    QString copyLine(const db::Row& r, qint64 account);
    Expense readExpense(const db::Row& head, const char* amount, const char* type, const char* code);
    // Both the stored rate and the rate used for the running total come through here, so under a
    // declaration of intent a line adds its bare amount to the total.
    Decimal lineVat(const Decimal& vat) const { return intent_ ? Decimal() : vat; }
    QString lineVatCode(const QString& code) const;

    InvoiceSession& s_;
    DataModule& dm_;
    PickedNote note_;
    // Set in run before the first line is appended, because lineVat and lineVatCode decide by it.
    bool intent_ = false;
    bool national_ = true;
    // Starts from the head's TOT_DOCUMENTO, so a second note adds to what the first one left; run
    // writes it back after the lines.
    Decimal totDocument_;
};

QString NoteImport::lineVatCode(const QString& code) const {
    if (!intent_) return code;
    // Under a declaration of intent the line carries the customer's exemption code, or none.
    const auto& e = s_.rules().exemption();
    return e.exempt ? e.vatCode.trimmed() : QString();
}

QString NoteImport::append(LineValues values, const Decimal& amount, const Decimal& rate,
                           const DocumentLine* line, qint64 noteLine) {
    // Asked for again at each append, so the descriptive, copied, grouped and expense lines are
    // numbered in the order they are written.
    const int number = s_.NextLineNumber();
    LineValues v{{S("TIPO"), s_.field(S("TIPO"))},
                 {S("C_CLIFOR"), s_.field(S("C_CLIFOR"))},
                 // The lines share the head's key, whatever the type's DOCUMENTATO.
                 {S("DOCUMENTATA"), s_.field(S("DOCUMENTATA"))},
                 {S("D_DOCUMENTO"), s_.head().date(S("D_DOCUMENTO"))},
                 {S("N_DOCUMENTO"), s_.field(S("N_DOCUMENTO"))},
                 {S("PROGRESSIVO"), number}};
    // Every line names the note it comes from (its line `noteLine` when copied from one).
    LineValues references = NewLineDefaults(S("FDETS"));
    // A `noteLine` of 0 goes with lines that have no single origin in the note: descriptive lines,
    // groups and expenses.
    SetSourceOrder(references, note_.tipo, note_.number, note_.date.startOfDay(), noteLine);
    SetLineHead(references, s_.field(S("CAUSALE")), s_.startNumber());
    v.insert(v.end(), references.begin(), references.end());
    v.insert(v.end(), values.begin(), values.end());
    const QString err = InsertLineWithDefaults(dm_, S("FDETS"), v, &s_.rules(), line);
    // The total moves only after a successful insert. Dividing by 100 shifts the rate by two
    // places, hence its scale plus two: 5.5 needs three decimals for 0.055.
    if (err.isEmpty()) {
        // The rate as an exact fraction, and the running total at the decimals of its column: a
        // quotient at the default division scale would carry 15 decimals into every later sum.
        const Decimal fraction =
            Decimal::divide(rate, Decimal(100), std::min(rate.scale() + 2, Decimal::MaxScale));
        // With a running total of 100, an amount of 50 at rate 22 gives the fraction 0.22; 50 *
        // 1.22 = 61 is added and 161 is kept at four decimals.
        totDocument_ = KeepLineAmount(amount * (fraction + Decimal(1)) + totDocument_).round(TotalDecimals);
        // A sum is kept at fewer decimals when it would not fit at its own: a total that cannot
        // keep its column's decimals is beyond what the column holds.
        if (totDocument_.scale() < TotalDecimals) throw DecimalError("Decimal overflow in addition");
    }
    return err;
}

// The same text goes into the short and the extended description. Amount and rate are zero, so the
// running total does not change.
QString NoteImport::addDescriptive(const QString& text) {
    return append({{S("DESCART"), text}, {S("DESCR_ESTESA"), text}}, Decimal(), Decimal());
}

QString NoteImport::appendRecord(DocumentLine line, const Decimal& amount, const Decimal& qty) {
    const Decimal vat = lineVat(line.Iva);
    line.ListNetto = KeepLineAmount(line.ListNetto);
    line.Iva = vat;
    line.CodIva = lineVatCode(line.CodIva);
    line.Qta = qty;
    line.Importo = KeepLineAmount(amount);
    // Agents are dropped here whatever the agents mode, unlike in copyLine, which drops them only
    // for mode "N".
    ClearLineAgents(line.Agenti);
    return append({}, KeepLineAmount(amount), vat, &line);
}

// Copies one note line as it stands, except for the VAT under a declaration of intent, the
// counter-account chosen by run and the agents. Its PROGRESSIVO is passed on, so the invoice line
// names the exact note line it came from.
QString NoteImport::copyLine(const db::Row& r, qint64 account) {
    const Decimal vat = lineVat(r.decimal(S("IVA")));
    const Decimal amount = KeepLineAmount(r.decimal(S("IMPORTO")));
    DocumentLine line = LineFromRow(r);
    line.Iva = vat;
    line.CodIva = lineVatCode(r.text(S("COD_IVA")));
    line.Importo = amount;
    line.Contropartita = account;
    if (s_.agentsMode() == QLatin1String("N")) ClearLineAgents(line.Agenti);
    return append({}, amount, vat, &line, r.integer(S("PROGRESSIVO")));
}

// Reads one expense through the names of its three head columns, so the exempt and the taxed one
// share the code. A null, zero or negative amount returns an empty Expense before any lookup is
// made.
NoteImport::Expense NoteImport::readExpense(const db::Row& head, const char* amount, const char* type,
                                            const char* code) {
    Expense e;
    if (head.isNull(S(amount)) || head.decimal(S(amount)).sign() <= 0) return e;
    e.amount = head.decimal(S(amount));
    e.type = head.text(S(type)).trimmed();
    e.vatCode = head.text(S(code)).trimmed();
    QString vatDescription;
    FindVatCode(dm_, e.vatCode, vatDescription, e.rate);
    GetGenericTableDescriptionByChar2(dm_, S("FABOLSPES"), e.type, s_.field(S("NAZIONALITA")), e.description);
    GetGenericTableChartAccount(dm_, 11, e.type, e.account);
    return e;
}

// Tells whether a line must start a new group. Codes are compared trimmed and prices and discounts
// as numbers; the counter-account must match too, since the merged line can carry only one.
// Quantity and amount are not compared because they are summed.
bool LineLeavesGroup(const db::Row& line, const db::Row& group) {
    for (const char* c : {"CODART", "COD_IVA"})
        if (line.text(S(c)).trimmed() != group.text(S(c)).trimmed()) return true;
    for (const char* c : {"LIST_NETTO", "SCONTO_P1", "SCONTO_P2", "SCONTO_P3"})
        if (line.decimal(S(c)) != group.decimal(S(c))) return true;
    return line.integer(S("CONTROPARTITA")) != group.integer(S("CONTROPARTITA"));
}

// Grouping reads the lines by article, unit price, VAT rate and line number.
Decimal unitPrice(const db::Row& r) {
    // The price really charged per unit: IMPORTO 90 for QTA 10 gives 9, whatever LIST_NETTO says.
    // A zero quantity falls back to LIST_NETTO, which avoids a division by zero.
    const Decimal qty = r.decimal(S("QTA"));
    return qty.isZero() ? r.decimal(S("LIST_NETTO")) : r.decimal(S("IMPORTO")) / qty;
}

// Does the whole import inside the caller's transaction. Returning false makes ImportDeliveryNote
// undo everything, so the early returns below need no clean-up of their own. Database errors not
// caught here are reported by the caller.
bool NoteImport::run(const InvoiceImportOptions& options) {
    const QString party = s_.field(S("C_CLIFOR"));
    const QDate invoiceDate = s_.head().date(S("D_DOCUMENTO"));
    const auto& type = s_.type();
    const bool invoice = type.TIPOSHORT.trimmed() == QLatin1String("FAT");
    std::optional<db::Row> head;
    std::vector<db::Row> lines;
    try {
        head = dm_.ReadOne(S("select * from FTESS where ") + NoteKeySql,
                           {note_.tipo, note_.party, note_.date, note_.number});
        // Thrown inside the try so that a missing note takes the same path as a failed read:
        // message, then false.
        if (!head) throw db::DbError(S("Bolla non trovata: ") + note_.tipo + S(" ") + note_.number);
        lines = dm_.ReadRows(S("select * from FDETS where ") + NoteKeySql +
                                 S(" and DOCUMENTATA = 'N' order by PROGRESSIVO"),
                             {note_.tipo, note_.party, note_.date, note_.number});
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
    national_ = s_.field(S("NAZIONALITA")) == QLatin1String("N");
    // Checked at the invoice's date, the date the exemption is read at.
    intent_ = DeclarationOfIntentValid(dm_, party, invoiceDate);

    // Before the head is stored its values are compared with the notes' at save.
    if (s_.mode() == InvoiceSession::Mode::New)
        CollectHeaderValues(s_, true, head->text(S("CO_PAGAMENTO")), head->decimal(S("SCONTO")),
                            head->text(S("BANCA_AGENZIA_CODICE")), head->text(S("BANCA_APPOGGIO")));
    const Expense exempt = readExpense(*head, "SPESE_NOIVA", "TIP_SPESAN", "COD_IVAN");
    const Expense taxed = readExpense(*head, "SPESE_IVA", "TIP_SPESAI", "COD_IVAI");
    // Registered before the lines are written; if the import fails later, the caller puts the
    // former list back.
    s_.AddSourceNote({note_.tipo, note_.number, note_.date});
    totDocument_ = s_.head().decimal(S("TOT_DOCUMENTO"));

    // A note without lines counts as a success: it stays among the notes taken, and the user is
    // only informed.
    if (lines.empty()) {
        Messages::info(S("Bolla senza dettagli !"));
        return true;
    }
    // Grouping merges neighbouring lines only, so lines of one article and price must first be
    // brought together. The line number as last key keeps the note's order among equals. Without
    // grouping the lines keep the PROGRESSIVO order of the query.
    if (options.groupEqualArticles)
        std::stable_sort(lines.begin(), lines.end(), [](const db::Row& a, const db::Row& b) {
            const QString ca = a.text(S("CODART")), cb = b.text(S("CODART"));
            if (ca != cb) return ca < cb;
            const Decimal pa = unitPrice(a), pb = unitPrice(b);
            if (pa != pb) return pa < pb;
            if (a.decimal(S("IVA")) != b.decimal(S("IVA"))) return a.decimal(S("IVA")) < b.decimal(S("IVA"));
            return a.integer(S("PROGRESSIVO")) < b.integer(S("PROGRESSIVO"));
        });

    const auto fail = [](const QString& err) {
        Messages::error(err);
        return false;
    };
    QString err = addDescriptive(S(">DDT n.") + note_.number.trimmed() + S(" del ") + DateText(note_.date));
    if (!err.isEmpty()) return fail(S("Errore inserimento dettagli nel docuemnto :") + err);
    // `err` is empty at this point, so a destination that is not found simply adds no line, while
    // a failed lookup or insert ends the import.
    if (options.withDestination && !note_.destination.trimmed().isEmpty()) {
        try {
            const auto d = type.CF.trimmed() == QLatin1String("F")
                               ? GetDestinazioneFornitore(dm_, party, note_.destination.trimmed())
                               : GetDestinazioneCliente(dm_, party, note_.destination.trimmed());
            if (d) err = addDescriptive(S(" Dest.:") + d->INDIRIZZO.trimmed() + S(" ") + d->CITTA.trimmed());
        } catch (const db::DbError& e) {
            err = e.message();
        }
        if (!err.isEmpty()) return fail(S("Errore inserimento dettagli nel docuemnto :") + err);
    }

    std::optional<db::Row> group;
    Decimal groupAmount, groupQty;
    QString lastReference = S("---");
    // Writes the open group as one line and empties it; without an open group it does nothing and
    // succeeds. It shows its own error message, so callers just return false.
    const auto closeGroup = [&]() -> bool {
        if (!group) return true;
        const QString e =
            appendRecord(recordOf(*group, group->integer(S("CONTROPARTITA"))), groupAmount, groupQty);
        group.reset();
        if (e.isEmpty()) return true;
        Messages::error(S("Errore inserimento dettaglio:") + e);
        return false;
    };
    // Each row is taken as a copy because its counter-account is overwritten below.
    for (db::Row line : lines) {
        const QString code = line.text(S("CODART")).trimmed();
        // An invoice drops lines with neither article nor price unless the setting is 1. Other
        // document types keep them.
        if (invoice && Settings().RigheZeroInFattura != 1 && code.isEmpty() &&
            line.decimal(S("LIST_NETTO")).isZero())
            continue;
        qint64 account = 0;
        if (invoice && !code.isEmpty()) {
            std::optional<records::TFART2Record> article;
            try {
                article = GetArticolo(dm_, code);
            } catch (const db::DbError& e) {
                return fail(e.message());
            }
            // On an invoice, lines of an article marked "T" here are left out entirely, so they
            // add nothing to the total either.
            if (article && article->PRODUZ_PROPRIA.trimmed() == QLatin1String("T")) continue;
            // The note line's own counter-account wins; the article's is looked up only when that
            // is 0. An unknown article, a zero price or a document that requires no
            // counter-account leaves 0.
            if (article && s_.counterAccountRequired() && !line.decimal(S("LIST_NETTO")).isZero()) {
                account = line.integer(S("CONTROPARTITA"));
                if (account == 0) GetArticleCounterAccount(dm_, national_, type, *article, account);
            }
        }
        // Must come before the grouping: LineLeavesGroup compares this value and closeGroup reads
        // it back from the group's first row. It also replaces the note's account with 0 where
        // none was chosen.
        line.set(S("CONTROPARTITA"), static_cast<int>(account));
        if (Settings().SwRifOrdineInFattura && invoice && !code.isEmpty()) {
            QString reference = S("---");
            if (!line.text(S("TIPORD")).trimmed().isEmpty())
                GetCustomerOrderReference(
                    dm_, line.text(S("TIPORD")).trimmed(), line.text(S("C_CLIFOR")).trimmed(),
                    line.text(S("NUMORD")).trimmed(), line.date(S("DATAORD")), reference);
            if (reference.trimmed().isEmpty()) reference = S("---");
            // A reference line is written only on a change, and "---" stands for no order. Lines
            // with references A, A and none give " Vs.Rif.Ord.A", nothing, then "---". As the
            // start value is "---" too, a note without orders gets no such line.
            if (reference != lastReference) {
                // A reference line that cannot be written is left out.
                (void)addDescriptive(reference == QLatin1String("---") ? reference
                                                                       : S(" Vs.Rif.Ord.") + reference);
                lastReference = reference;
            }
        }
        // Equal neighbours add up in the open group: QTA 2 with IMPORTO 20 and QTA 3 with IMPORTO
        // 30 become one line of QTA 5 and IMPORTO 50. A differing line closes the group and opens
        // its own. Lines without an article code are never merged and go to copyLine.
        if (options.groupEqualArticles && !code.isEmpty()) {
            if (group && !LineLeavesGroup(line, *group)) {
                groupAmount = groupAmount + line.decimal(S("IMPORTO"));
                groupQty = groupQty + line.decimal(S("QTA"));
                continue;
            }
            if (!closeGroup()) return false;
            group = line;
            groupAmount = line.decimal(S("IMPORTO"));
            groupQty = line.decimal(S("QTA"));
            continue;
        }
        err = copyLine(line, account);
        if (!err.isEmpty()) return fail(S("Errore inserimento dettaglio:") + err);
    }
    // The last group is still open when the loop ends; without this call its line would be lost.
    if (!closeGroup()) return false;

    // Expense lines: the taxed one carries its taxable amount; the VAT comes from the totals.
    bool ok = true;
    // The exempt expense goes first, at rate zero but with its own VAT code. A failed insert does
    // not stop the loop, yet it makes run return false, so the caller rolls the import back.
    for (const Expense* e : {&exempt, &taxed}) {
        if (e->amount.sign() <= 0) continue;
        const bool isTaxed = e == &taxed;
        DocumentLine r;
        r.DescArt = r.DescrEstesa = e->description;
        r.UnMisura = S("NR.");
        r.ListNetto = e->amount;
        r.Iva = isTaxed ? e->rate : Decimal();
        r.CodIva = e->vatCode;
        r.Contropartita = e->account;
        if (!appendRecord(r, e->amount, Decimal(1)).isEmpty()) ok = false;
    }
    s_.setField(S("TOT_DOCUMENTO"), dec(totDocument_));
    return ok;
}

void takeSingle(InvoiceSession& s, QStringList& list,
                const std::function<void(const QString&, const QString&)>& set) {
    // With several entries the notes disagree and no value can be chosen; with none there is
    // nothing to take. In both cases field and list stay as they are.
    if (list.size() != 1) return;
    const QString entry = list.front();
    // Entries read "code=description" and are split at the first "=", so a description may contain
    // one itself: "P1=a=b" gives "P1" and "a=b". An entry without "=", such as a discount, is all
    // code.
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    set(eq < 0 ? entry : entry.left(eq), eq < 0 ? QString() : entry.mid(eq + 1));
    list.clear();
    (void)s;
}

// An entry is held once however many notes bring it, so a list of size one means that the values
// collected agree. takeSingle relies on this.
void addOrRemove(QStringList& list, const QString& entry, bool add) {
    if (add) {
        if (!list.contains(entry)) {
            list.append(entry);
            list.sort();
        }
    } else {
        list.removeAll(entry);
    }
}

} // namespace

QString TooManyNotesText() {
    return S("Raggiunto il numero massimo di ") + QString::number(InvoiceSession::MaxSourceNotes) +
           S(" bolle per fattura !");
}

QString NoteAlreadyTakenText(const PickedNote& note) {
    return S("Bolla n.") + note.number.trimmed() + S(" del ") + DateText(note.date) +
           QStringLiteral(" già acquisita nel documento !");
}

bool ImportDeliveryNote(InvoiceSession& session, const PickedNote& note,
                        const InvoiceImportOptions& options) {
    // Taken twice, its lines would be invoiced twice.
    if (session.HasSourceNote({note.tipo, note.number, note.date})) {
        Messages::error(NoteAlreadyTakenText(note));
        return false;
    }
    if (static_cast<int>(session.sourceNotes().size()) >= InvoiceSession::MaxSourceNotes) {
        Messages::error(TooManyNotesText());
        return false;
    }
    // The two checks above come first, so a refused note opens no transaction and changes nothing
    // in the session.
    AllOrNothingScope scope(session.dm(), S("INV_IMPORT_NOTE"));
    if (!scope.ok()) {
        Messages::error(scope.error());
        return false;
    }
    // An import undone leaves neither the note among those taken nor its values in the lists.
    const std::vector<NoteKey> notesBefore = session.sourceNotes();
    const HeaderValueLists valuesBefore = session.headerValues();
    NoteImport import(session, note);
    bool ok = false;
    try {
        ok = import.run(options);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
    // The import counts as done only after the commit; a failed commit is treated like a failed
    // run and also restores the session lists.
    if (ok) {
        const QString err = scope.commit();
        if (!err.isEmpty()) {
            Messages::error(err);
            ok = false;
        }
    }
    if (!ok) {
        // The rollback covers the database only; the source notes and header values live in the
        // session and have to be put back by hand.
        scope.rollback();
        session.RestoreSourceNotes(notesBefore);
        session.headerValues() = valuesBefore;
    }
    // Runs after a failure as well, so that the session's lines are read again once the rollback
    // is done. The taxable total is refreshed only when the import stands.
    session.RefreshLines();
    if (ok) session.RefreshTaxableTotal();
    return ok;
}

// With `fromNotes` true, each value given is added to its list. With false, a value given is
// removed from its list, and a blank one is taken from the list if that holds exactly one entry.
// Codes the lookups do not find change nothing. A database error is shown and ends the work,
// leaving the values already handled in place.
void CollectHeaderValues(InvoiceSession& s, bool fromNotes, const QString& payment, const Decimal& discount,
                         const QString& agency, const QString& bank) {
    DataModule& dm = s.dm();
    HeaderValueLists& lists = s.headerValues();
    try {
        const QString pay = payment.trimmed();
        if (!pay.isEmpty()) {
            if (const auto p = GetPagamento(dm, pay))
                addOrRemove(lists.payments, pay + S("=") + p->D_PAGAMENTO.trimmed(), fromNotes);
        } else if (!fromNotes) {
            takeSingle(s, lists.payments, [&](const QString& code, const QString&) {
                // The field is set before the rule check, so that CheckPayment runs with the new
                // code in the head; the bank below follows the same order.
                s.setField(S("CO_PAGAMENTO"), code);
                s.rules().CheckPayment();
            });
        }
        const QString b = bank.trimmed();
        if (!b.isEmpty()) {
            QString name;
            if (codetables::GetDescrBanca(dm, b, name))
                addOrRemove(lists.banks, b + S("=") + name.trimmed(), fromNotes);
        } else if (!fromNotes) {
            takeSingle(s, lists.banks, [&](const QString& code, const QString&) {
                s.setField(S("BANCA_APPOGGIO"), code);
                s.rules().CheckBank();
            });
        }
        const QString a = agency.trimmed();
        if (!a.isEmpty()) {
            QString description, abicab, bic;
            // The agency is looked up under the bank passed in the same call, so both arguments
            // must belong together.
            if (GetAgenzia(b, a, description, abicab, bic))
                addOrRemove(lists.agencies, a + S("=") + description.trimmed(), fromNotes);
        } else if (!fromNotes) {
            takeSingle(s, lists.agencies, [&](const QString& code, const QString& description) {
                s.setField(S("BANCA_AGENZIA"), description);
                s.setField(S("BANCA_AGENZIA_CODICE"), code);
            });
        }
        if (!discount.isZero()) {
            addOrRemove(lists.discounts, discount.normalized().toString().trimmed(), fromNotes);
        } else if (!fromNotes) {
            takeSingle(s, lists.discounts, [&](const QString& value, const QString&) {
                // A text that does not parse as a number gives a discount of zero.
                s.setField(S("SCONTO"), dec(Decimal::parse(value).value_or(Decimal())));
            });
        }
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
}

bool DeclarationOfIntentValid(DataModule& dm, const QString& customer, const QDate& date) {
    try {
        const BillingMonthsRow r = GetFanmf(dm, customer);
        if (!r.found || r.row.A_LETT_INTENTO != 1) return false;
        const QDate from = r.row.A_D_INIZ_L_INTENTO.date();
        const QDate to = r.row.A_D_FINE_L_INTENTO.date();
        // Both ends are inclusive and a missing one leaves the period open: with a start and no
        // end, the start day and later days are valid, the day before is not. A customer not
        // found, or a flag other than 1, has been ruled out above.
        return (!from.isValid() || date >= from) && (!to.isValid() || date <= to);
    } catch (const db::DbError& e) {
        // A failed read is shown and counts as no declaration, so the import goes on with the
        // normal VAT.
        Messages::error(e.message());
        return false;
    }
}

} // namespace quarvo
