/*
 * Collects schedule rows due in a period, keeps running totals in euro and lays them out as a
 * printed report. SaldoPrecedente gives the balance before a date, BuildScheduleReportData takes
 * it as its opening value and computes the figures row by row, and ScheduleReport::build only
 * places those finished figures on the page. The running values depend on the order in which the
 * list's query returns its rows, as nothing is sorted here. ScheduleAmountInEuro is shared by the
 * opening balance and the running values, so the two are on the same footing.
 */
#include "accounting/ScheduleReport.h"

#include "accounting/LedgerReportParts.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "partners/PartnerLookups.h"

#include <QHash>

namespace quarvo {

using report::AddColumnHeadings;
using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

QString FixedTwo(const Decimal& value) {
    return value.toString(2);
}

// Only lira amounts are converted: 193627 lire become 100.00 euro. An amount in another currency
// code is returned as it is, and so enters the sums at face value. A zero returns early because
// there is nothing to convert.
Decimal ScheduleAmountInEuro(DataModule& dm, const QString& valuta, const Decimal& amount) {
    if (valuta.trimmed() != CurrencyService::LiraCode || amount.isZero()) return amount;
    return CurrencyService(dm).ToEuro(CurrencyService::LiraCode, S("T"), Decimal::fromString(S("1936.27")),
                                      amount);
}

// The range ends the day before the given date. Called with the first day of the period, it leaves
// rows due on that day to the report, so they are not counted twice. Rows without a due date do
// not match the range.
Decimal SaldoPrecedente(DataModule& dm, const QDate& date) {
    Decimal saldo;
    const auto rows = dm.ReadRows(S("select IMPORTO_ATTIVO, IMPORTO_PASSIVO, VALUTA from FSCAD "
                                    "where D_SCADENZA between ? and ?"),
                                  {BlankDate(), date.addDays(-1)});
    for (const db::Row& r : rows) {
        const QString valuta = r.text(S("VALUTA"));
        // Both sides in euro: a lira row's passive amount counts as its active one does.
        saldo += ScheduleAmountInEuro(dm, valuta, r.decimal(S("IMPORTO_ATTIVO")));
        saldo -= ScheduleAmountInEuro(dm, valuta, r.decimal(S("IMPORTO_PASSIVO")));
    }
    return saldo;
}

// Each printed row carries the totals as they stand after it. With an opening of 50, a row of 100
// active and then one of 30 passive give balances of 150 and 120, active totals of 100 and 100,
// and passive totals of 0 and 30. The opening enters the balance but not the two totals.
ScheduleReportData BuildScheduleReportData(DataModule& dm, const db::SqlFragment& query,
                                           const Decimal& opening, const QDate& from, const QDate& to) {
    ScheduleReportData data;
    data.from = from;
    data.to = to;
    data.opening = opening;
    data.saldo = opening;
    // Remembers the partners already looked up, since one may recur on many rows.
    QHash<QString, PartyAddress> parties;
    const auto party = [&](bool customer, const QString& code) -> const PartyAddress& {
        // The prefix keeps a customer and a supplier with the same code apart: code 100 becomes
        // C100 or F100.
        const QString key = (customer ? S("C") : S("F")) + code;
        auto it = parties.find(key);
        if (it == parties.end()) {
            const auto found =
                customer ? customers::GetIndirizzo(dm, code) : suppliers::GetIndirizzo(dm, code);
            // A partner that is not found is stored as a blank address, so it prints empty and is
            // not looked up again.
            it = parties.insert(key, found.value_or(PartyAddress{}));
        }
        return *it;
    };
    for (const db::Row& r : dm.ReadRows(query.sql, query.params)) {
        const QDate due = r.date(S("D_SCADENZA"));
        // Both ends of the period are included. The null test comes first because a row without a
        // due date has no place in a period.
        if (r.isNull(S("D_SCADENZA")) || due < from || due > to) continue;
        ScheduleReportRow row;
        row.scadenza = due;
        const QString cliente = r.text(S("C_CLIENTE")).trimmed();
        const QString fornitore = r.text(S("C_FORNITORE")).trimmed();
        // The customer comes first and the supplier second, so on a row holding both, the
        // supplier's code, name and place overwrite the customer's. Reversing the pairs would
        // change what prints.
        for (const auto& [customer, code] : {std::pair{true, cliente}, std::pair{false, fornitore}}) {
            if (code.isEmpty()) continue;
            // The reference points into the hash, and a later insertion may invalidate it; the
            // fields are therefore copied before the next call.
            const PartyAddress& a = party(customer, code);
            row.code = code;
            row.name = a.name.trimmed();
            row.place = (a.address + S(" ") + a.place).trimmed();
        }
        row.descrizione1 = r.text(S("DESCRIZIONE1")).trimmed();
        row.descrizione2 = r.text(S("DESCRIZIONE2")).trimmed();
        row.nDocumento = r.text(S("N_DOCUMENTO")).trimmed();
        row.dataDocumento = r.isNull(S("DATA_DOCUMENTO")) ? QDate() : r.date(S("DATA_DOCUMENTO"));
        row.tDocumento = r.decimal(S("T_DOCUMENTO"));
        // The row keeps its amounts in its own currency while the running values take the euro
        // ones: a lira row prints 193627.00 as active but raises the total by 100.00.
        row.attivo = r.decimal(S("IMPORTO_ATTIVO"));
        row.passivo = r.decimal(S("IMPORTO_PASSIVO"));
        const QString valuta = r.text(S("VALUTA"));
        const Decimal a = ScheduleAmountInEuro(dm, valuta, row.attivo);
        const Decimal p = ScheduleAmountInEuro(dm, valuta, row.passivo);
        data.totAttivo += a;
        data.totPassivo += p;
        data.saldo += a;
        data.saldo -= p;
        // Copied only after the row's own amounts were added, so the last row agrees with the
        // closing values in data.
        row.totAttivo = data.totAttivo;
        row.totPassivo = data.totPassivo;
        row.saldo = data.saldo;
        data.rows.push_back(std::move(row));
    }
    return data;
}

ScheduleReport::ScheduleReport(ScheduleReportData data, const QDate& printDate, const QString& versionText,
                               const QString& versionNumber)
    : data_(std::move(data)), printDate_(printDate), versionText_(versionText),
      versionNumber_(versionNumber) {}

// Headings and detail bands share the same horizontal positions, from 0 to 277. Moving or widening
// a column means changing it in both places, and shifting the columns after it.
ReportDocument ScheduleReport::build() const {
    ReportDocument doc = NewLedgerReport(S("SCADENZARIO"), printDate_, versionText_, 80);
    const auto right = int(Qt::AlignRight | Qt::AlignVCenter);
    const ReportFont small = ReportFont::normal(7);
    ReportBand& h = doc.pageHeader;
    h.add(ReportText::at({0, 6, 80, 7}, S("SCADENZARIO"), ReportFont::bolded(12)));
    h.add(ReportText::at({80, 6, 60, 7}, DottedDateText(data_.from) + S(" - ") + DottedDateText(data_.to),
                         ReportFont::bolded(9)));
    h.add(ReportText::at({160, 6, 60, 7}, S("Totale Saldo Precedente:"), ReportFont::bolded(9), right));
    h.add(ReportText::at({220, 6, 30, 7}, FixedTwo(data_.opening), ReportFont::bolded(9), right));
    h.add(ReportText::at({205, 15, 72, 5}, S("______________ Scalari ______________"), small,
                         int(Qt::AlignHCenter | Qt::AlignVCenter)));
    AddColumnHeadings(h,
                      {{"D.Scad.", 0, 16},
                       {"Codice", 16, 16},
                       {"Ragione Sociale ", 32, 50},
                       {"Descrizione ", 82, 50},
                       {"N.Docum.", 132, 16},
                       {"D.Docum.", 148, 16},
                       {"Tot.Docum.", 164, 20, true},
                       {"Attivo", 184, 20, true},
                       {"Passivo Doc.", 204, 20, true},
                       {"Tot.Attivo", 224, 18, true},
                       {"Tot.Passivo", 242, 18, true},
                       {"TOTALE", 260, 17, true}},
                      22, 5, ReportFont::bolded(7));
    for (const ScheduleReportRow& r : data_.rows) {
        // A band of 9 holds two text lines of 4, at 0 and at 4. The place on the second line may
        // run across the first description's column, as it ends at 132, just where the second
        // description begins.
        ReportBand b(9);
        b.add(ReportText::at({0, 0, 16, 4}, DateText(r.scadenza), small));
        b.add(ReportText::at({16, 0, 16, 4}, r.code, small));
        b.add(ReportText::at({32, 0, 50, 4}, r.name, small));
        b.add(ReportText::at({32, 4, 100, 4}, r.place, small));
        b.add(ReportText::at({82, 0, 50, 4}, r.descrizione1, small));
        b.add(ReportText::at({132, 4, 50, 4}, r.descrizione2, small));
        b.add(ReportText::at({132, 0, 16, 4}, r.nDocumento, small));
        b.add(ReportText::at({148, 0, 16, 4}, DateText(r.dataDocumento), small));
        b.add(ReportText::at({164, 0, 20, 4}, FixedTwo(r.tDocumento), small, right));
        b.add(ReportText::at({184, 0, 20, 4}, FixedTwo(r.attivo), small, right));
        b.add(ReportText::at({204, 0, 20, 4}, FixedTwo(r.passivo), small, right));
        b.add(ReportText::at({224, 0, 18, 4}, FixedTwo(r.totAttivo), small, right));
        b.add(ReportText::at({242, 0, 18, 4}, FixedTwo(r.totPassivo), small, right));
        b.add(ReportText::at({260, 0, 17, 4}, FixedTwo(r.saldo), ReportFont::bolded(7), right));
        doc.detail.push_back(std::move(b));
    }
    SetLedgerPageFooter(doc, versionNumber_);
    return doc;
}

} // namespace quarvo
