/*
 * Prints accounting data on the text printer: the payment schedule, the first notes, the bank
 * receipt forms and the bank receipt list. Three of the functions drive a list object in a fixed
 * order: Init, SetPeriod, PrintRow for the rows, then EndList. The receipt forms write to the port
 * themselves and close it at the end. All of them rely on the shared state of text::TextPrint(),
 * whose error flag is checked inside the loops so that a failing printer stops them.
 */
#include "output/AccountingTextLists.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/records/AccountingRecords.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/TextHelpers.h"

#include "app/data/CurrencyService.h"
#include "app/util/TextOutput.h"
#include "output/text/AccountTextLists.h"
#include "output/text/BankReceiptTextList.h"
#include "output/text/RibaTextForm.h"
#include "partners/PaymentTerms.h"
#include <QHash>

namespace quarvo {

namespace {

// Ends the list and answers the output's error text, if any.
template <typename List> QString finish(List& list) {
    // EndList comes before the flag is read, so that an error raised while the list is being
    // closed is returned too.
    list.EndList();
    return text::TextPrint().TextPrintError ? text::TextPrint().TextPrintErrorText : QString();
}

// The customers and the suppliers (of personal type "10") the schedule's rows due between two
// dates name, with their names.
const QString PartyNamesDueSql =
    QStringLiteral("select distinct 'C' as KIND, S.C_CLIENTE as CODE, C.RAGIONESOCIALE from FSCAD S "
                   "join FANAC C on C.C_CLIFOR = S.C_CLIENTE where S.D_SCADENZA between ? and ? "
                   "union select distinct 'F', S.C_FORNITORE, F.RAGIONESOCIALE from FSCAD S "
                   "join FANAF F on F.C_CLIFOR = S.C_FORNITORE "
                   "join FCTAN T on T.CTAN_CCLIFOR = F.C_CLIFOR and T.CTAN_TP_PERSONAL = '10' "
                   "where S.D_SCADENZA between ? and ?");

} // namespace

QString PrintScheduleTextList(DataModule& dm, const db::SqlFragment& query, const Decimal& opening,
                              const QDate& from, const QDate& to) {
    text::ScheduleTextList list(dm);
    if (!list.Init({}, QByteArray(1, '\f'), {}, true, false)) return text::TextPrint().TextPrintErrorText;
    list.SetPeriod(DateText(from), DateText(to));
    list.SetSaldoPrecedente(opening);
    // The rows are printed as they are fetched: a year's schedule is never held whole in memory.
    const QString dueColumn = S("D_SCADENZA");
    try {
        dm.InReadTransaction([&](db::Transaction& tx) {
            // The names of every party due in the period in one statement, not one read per party.
            QHash<QString, QString> names;
            const auto parties = dm.DB1().open(tx, PartyNamesDueSql, {from, to, from, to});
            while (parties->next()) {
                const db::Row& p = parties->row();
                // The kind goes in front of the code so that a customer and a supplier with the
                // same code stay apart: code 100 gives C100 and F100.
                names.insert(p.text(S("KIND")) + p.text(S("CODE")).trimmed(), p.text(S("RAGIONESOCIALE")));
            }
            list.SetNames(std::move(names));
            const auto cursor = dm.DB1().open(tx, query.sql, query.params);
            cursor->readOnly(text::ScheduleRowColumns());
            while (cursor->next()) {
                const db::Row& r = cursor->row();
                if (r.isNull(dueColumn)) continue;
                const QDate due = r.date(dueColumn);
                // Both ends of the period count: for 1 to 31 March a row due on the 31st is
                // printed and one due on 1 April is not. The loop goes on after a row outside it,
                // as nothing here requires the query to be sorted by date.
                if (due < from || due > to) continue;
                // Only the columns the list prints are read from the row.
                if (!list.PrintRow(text::ScheduleRowOf(r)) || text::TextPrint().TextPrintError) break;
            }
        });
    } catch (const db::DbError& e) {
        // The port is closed before saying why the list stopped half-way.
        finish(list);
        return S("Errore in lettura dello scadenzario: ") + e.message();
    }
    return finish(list);
}

// Both tables are turned into the same AccountTextRow, so one list class prints bank and cash. The
// rows are loaded whole, which lets an empty selection be reported before the list is started.
QString PrintFirstNoteTextList(DataModule& dm, bool bank, const QString& sottoconto, const QDate& from,
                               const QDate& to) {
    const QString account = bank ? S("BANCA") : S("CASSA");
    db::SqlFragment q;
    // Only the table name is joined into the SQL, from two fixed words; the values are bound. The
    // cast drops the time of DATA_VALUTA, so a note of 15:30 on the last day still falls in the
    // period.
    q.add(S("select * from ") + (bank ? S("FPNBA") : S("FPNCA")) +
              S(" Q where cast(Q.DATA_VALUTA as date) between ? and ? and Q.CONTO = ?"),
          {from, to, account});
    if (!sottoconto.trimmed().isEmpty()) q.add(S(" and Q.C_SOTTOCONTO = ?"), {sottoconto.trimmed()});
    q.add(S(" order by Q.CONTO, Q.C_SOTTOCONTO, Q.DATA_MOVIMENTO, Q.DATA_VALUTA"));
    const std::vector<db::Row> rows = dm.ReadRows(q.sql, q.params);
    if (rows.empty()) return S("Movimenti inesistenti per la selezione richiesta !");
    text::FirstNoteTextList list(dm);
    if (!list.Init({}, QByteArray(1, '\f'), {}, true, false)) return text::TextPrint().TextPrintErrorText;
    list.SetPeriod(DateText(from), DateText(to));
    for (const db::Row& r : rows) {
        text::AccountTextRow row;
        if (bank) {
            records::TFPNBARecord rec;
            records::ReadFPNBARecord(r, rec);
            row = text::AccountRowOf(rec);
        } else {
            records::TFPNCARecord rec;
            records::ReadFPNCARecord(r, rec);
            row = text::AccountRowOf(rec);
        }
        if (!list.PrintRow(row) || text::TextPrint().TextPrintError) break;
    }
    return finish(list);
}

// Rows come sorted by customer and due date, so a receipt is complete when either changes. The
// open receipt gathers rows until then and flush prints it; the last one is flushed after the
// loop. Instalments of 100 and 50 euro for one customer and date thus give a single form of 150.
QString PrintBankReceiptForms(DataModule& dm, const QString& sottoconto, const QDate& from, const QDate& to) {
    const std::vector<db::Row> rows = dm.ReadRows(
        S("select * from FSCAD where D_SCADENZA between ? and ? and C_CLIENTE is not null and "
          "C_CLIENTE <> ' ' and CONTO = 'BANCA' and C_SOTTOCONTO = ? order by C_CLIENTE, D_SCADENZA"),
        {from, to, sottoconto.trimmed()});
    if (rows.empty()) return S("Archivio vuoto");
    if (!text::OpenLpt1()) return text::WithTextPrintReason(S("Errore inizializzazione stampante !"));
    // Short forms: 24 lines each.
    text::MyWrite(QByteArray("\x1B"
                             "C\x18"));
    CurrencyService currency(dm);
    const Decimal lireRate = Decimal::fromString(S("1936.27"));
    // Keeps the answer for each payment code, so that GetPagamento is asked once per code; a code
    // it does not find counts as not paid by receipt.
    QHash<QString, bool> byReceipt;
    int counter = 0;
    bool open = false;
    text::RibaReceipt receipt;
    QString failure;
    const auto flush = [&] {
        if (!open) return;
        text::PrintRibaForm(dm, receipt, counter, Clock::today());
        if (text::TextPrint().TextPrintError)
            failure = text::WithTextPrintReason(S("Errore in fase di stampa !"));
    };
    for (const db::Row& r : rows) {
        const QString terms = r.text(S("C_PAGAMENTO")).trimmed();
        auto known = byReceipt.constFind(terms);
        if (known == byReceipt.constEnd()) {
            const auto p = GetPagamento(dm, terms);
            known = byReceipt.insert(
                terms, p && p->RI_BA.trimmed().startsWith(QLatin1Char('S'), Qt::CaseInsensitive));
        }
        if (!*known) continue;
        const QString customer = r.text(S("C_CLIENTE"));
        const QDate due = r.date(S("D_SCADENZA"));
        if (!open || receipt.customer != customer || receipt.dueDate != due) {
            flush();
            // A failed form ends the loop, but the form length is still changed back and the port
            // closed below.
            if (!failure.isEmpty()) break;
            receipt = text::RibaReceipt{};
            receipt.customer = customer;
            receipt.dueDate = due;
            open = true;
        }
        // Amounts in lire are brought to euro before being summed, at 1936.27 lire to the euro:
        // 193627 lire count as 100.
        const bool lire = r.text(S("VALUTA")).trimmed() == CurrencyService::LiraCode;
        const auto inEuro = [&](const Decimal& v) {
            return lire ? currency.ToEuro(CurrencyService::LiraCode, S("T"), lireRate, v) : v;
        };
        receipt.amount = receipt.amount + inEuro(r.decimal(S("IMPORTO_ATTIVO")));
        const QString number = r.text(S("N_DOCUMENTO")).trimmed();
        if (!number.isEmpty() && receipt.documentCount < 2) {
            text::RibaDocument& d = receipt.documents[receipt.documentCount++];
            d.number = number;
            d.date = r.isNull(S("DATA_DOCUMENTO")) ? QDate() : r.date(S("DATA_DOCUMENTO"));
            d.amount = inEuro(r.decimal(S("T_DOCUMENTO")));
        }
    }
    if (failure.isEmpty()) flush();
    // Sets the form length to the code of the letter B, 66 lines, for whatever is printed next.
    text::MyWrite(QByteArray("\x1B"
                             "CB"));
    // The receipts count as printed only once the printer (or its queue) took them.
    if (!text::ClosePrinterPort() && failure.isEmpty()) failure = text::TextPrint().TextPrintErrorText;
    return failure;
}

// A customer's total is known only when the next customer's first row arrives, so it is handed to
// the list through SubtotalEuro just before that row. With rows of 100 and 50 for one customer and
// 30 for the next, the third PrintRow finds 150 and the running total goes on from 30.
QString PrintBankReceiptTextList(DataModule& dm, const QDate& from, const QDate& to) {
    // The inner join leaves out rows whose payment code is not in FPAGA; upper lets a small s
    // count as well.
    const std::vector<db::Row> rows = dm.ReadRows(
        S("select S.* from FSCAD S join FPAGA P on P.C_PAGAMENTO = S.C_PAGAMENTO where S.CONTO = 'BANCA' "
          "and S.D_SCADENZA between ? and ? and S.IMPORTO_ATTIVO > 0 and upper(P.RI_BA) starting with 'S' "
          "order by S.C_SOTTOCONTO, S.C_CLIENTE, S.D_SCADENZA, S.N_PROGRESSIVO"),
        {from, to});
    if (rows.empty()) return S("Archivio vuoto");
    text::BankReceiptTextList list(dm);
    if (!list.Init({}, QByteArray(1, '\f'), {}, true, false)) return text::TextPrint().TextPrintErrorText;
    list.SetPeriod(DateText(from), DateText(to));
    CurrencyService currency(dm);
    const Decimal lireRate = Decimal::fromString(S("1936.27"));
    QString lastSub, lastCustomer;
    Decimal customerTotal;
    bool first = true;
    records::TFSCADRecord rec;
    for (const db::Row& r : rows) {
        records::ReadFSCADRecord(r, rec);
        if (!first && rec.C_SOTTOCONTO != lastSub) list.BreakPage();
        if (!first && (rec.C_CLIENTE != lastCustomer || rec.C_SOTTOCONTO != lastSub)) {
            list.SubtotalEuro = customerTotal;
            customerTotal = Decimal();
        }
        first = false;
        lastSub = rec.C_SOTTOCONTO;
        lastCustomer = rec.C_CLIENTE;
        if (!list.PrintRow(rec)) {
            list.EndList();
            return QString();
        }
        list.SubtotalEuro = Decimal();
        if (text::TextPrint().TextPrintError) break;
        customerTotal = customerTotal + (rec.VALUTA.trimmed() == CurrencyService::LiraCode
                                             ? currency.ToEuro(CurrencyService::LiraCode, S("T"), lireRate,
                                                               rec.IMPORTO_ATTIVO)
                                             : rec.IMPORTO_ATTIVO);
    }
    // The last customer has no following row to carry its total, so it is written here, before the
    // list is ended.
    if (!text::TextPrint().TextPrintError && !customerTotal.isZero())
        text::MyWriteLn(QString(88, QLatin1Char(' ')) + S("EU ") + FormatNumberIt(customerTotal, 11, 2));
    return finish(list);
}

} // namespace quarvo
