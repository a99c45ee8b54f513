/*
 * Keeps the daily takings in FCORRISP and posts each new day to the cash first note in FPNCA. A
 * TakingsDay holds its values in two maps keyed by column name, and the two column lists drive
 * reading, blank days, number checks and writing alike. SaveTakingsDay checks the numbers,
 * recomputes the total and writes the cash rows and the day in one transaction scope. It does not
 * call CheckGiorno, so the caller runs that first. Closing a month marks its rows, and a later new
 * day in that month is refused.
 */
#include "accounting/DailyTakings.h"

#include "accounting/AccountingNumbers.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/data/TransactionScope.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"

#include <QHash>

namespace quarvo {

namespace {

// Gives each listed column an entry, even when blank or zero. Year, month and day columns are not
// read back, since SaveTakingsDay derives them from the date.
TakingsDay dayOf(const db::Row& row) {
    TakingsDay d;
    d.data = row.date(S("CO_DATA"));
    for (const QString& c : TakingsTextColumns())
        d.text[c] = row.text(c).trimmed();
    for (const QString& c : TakingsNumericColumns())
        d.num[c] = row.decimal(c);
    return d;
}

bool filled(const QString& s) {
    return !s.trimmed().isEmpty();
}

// A VAT group is right when its rate and amount are both 0 or both not.
bool groupMismatched(const TakingsDay& d, const QString& rate, const QString& amount) {
    // The temporary byte arrays live until the end of the full expression, long enough for n() to
    // read through the pointers.
    return d.n(rate.toLatin1().constData()).isZero() != d.n(amount.toLatin1().constData()).isZero();
}

// A pair of two zeros is not a mismatch, so CheckGiorno needs this separate test to find that
// nothing was filled in.
bool groupEmpty(const TakingsDay& d, const QString& rate, const QString& amount) {
    return d.n(rate.toLatin1().constData()).isZero() && d.n(amount.toLatin1().constData()).isZero();
}

} // namespace

// A column without an entry reads as empty text, and n() likewise gives zero, so the checks and
// sums also work on a partly filled day.
QString TakingsDay::t(const char* column) const {
    const auto it = text.find(QString::fromLatin1(column));
    return it == text.end() ? QString() : it->second;
}

Decimal TakingsDay::n(const char* column) const {
    const auto it = num.find(QString::fromLatin1(column));
    return it == num.end() ? Decimal(0) : it->second;
}

// The names serve both as map keys and as SQL column names. SaveTakingsDay builds its statement
// and its parameters by walking this list and then the numeric one, so their order ties values to
// columns.
const QStringList& TakingsTextColumns() {
    static const QStringList c = {S("CO_DESCRI"),        S("CO_FATT_RANGE_DA"), S("CO_FATT_RANGE_A"),
                                  S("CO_FATT_COD_IVA1"), S("CO_FATT_COD_IVA2"), S("CO_FATT_COD_IVA3"),
                                  S("CO_RIC_RANGE_DA"),  S("CO_RIC_RANGE_A"),   S("CO_RIC_COD_IVA1"),
                                  S("CO_RIC_COD_IVA2"),  S("CO_MIF_COD_IVA"),   S("CO_FNP_NUM_RANGE"),
                                  S("CO_FNP_COD_IVA1"),  S("CO_FNP_COD_IVA2"),  S("CO_FNP_COD_IVA3"),
                                  S("CO_AUC_NUM_RANGE"), S("CO_MESE_CHIUSO")};
    return c;
}

const QStringList& TakingsNumericColumns() {
    static const QStringList c = {
        S("CO_TOTALE"),        S("CO_FATT_IVA1"),     S("CO_FATT_IVA2"),     S("CO_FATT_IVA3"),
        S("CO_FATT_IVA4"),     S("CO_FATT_IMPORTO1"), S("CO_FATT_IMPORTO2"), S("CO_FATT_IMPORTO3"),
        S("CO_FATT_IMPORTO4"), S("CO_RIC_IVA1"),      S("CO_RIC_IVA2"),      S("CO_RIC_IMPORTO1"),
        S("CO_RIC_IMPORTO2"),  S("CO_MIF_IVA"),       S("CO_MIF_IMPORTO"),   S("CO_NON_IMPON"),
        S("CO_ESENTI"),        S("CO_FNP_IVA1"),      S("CO_FNP_IVA2"),      S("CO_FNP_IVA3"),
        S("CO_FNP_IMPORTO1"),  S("CO_FNP_IMPORTO2"),  S("CO_FNP_IMPORTO3"),  S("CO_AUC_IMPORTO"),
        S("CO_POS_IMPORTO")};
    return c;
}

QString TakingsCaption(const QString& column) {
    static const QHash<QString, QString> captions{{S("CO_FATT_IVA1"), S("Fatture: % Iva 1")},
                                                  {S("CO_FATT_IMPORTO1"), S("Fatture: importo 1")},
                                                  {S("CO_FATT_IVA2"), S("Fatture: % Iva 2")},
                                                  {S("CO_FATT_IMPORTO2"), S("Fatture: importo 2")},
                                                  {S("CO_RIC_IVA1"), S("Ricevute: % Iva 1")},
                                                  {S("CO_RIC_IMPORTO1"), S("Ricevute: importo 1")},
                                                  {S("CO_RIC_IVA2"), S("Ricevute: % Iva 2")},
                                                  {S("CO_RIC_IMPORTO2"), S("Ricevute: importo 2")},
                                                  {S("CO_MIF_IVA"), S("Misuratore fiscale: % Iva")},
                                                  {S("CO_MIF_IMPORTO"), S("Misuratore fiscale: importo")},
                                                  {S("CO_NON_IMPON"), S("Operazioni non imponibili")},
                                                  {S("CO_ESENTI"), S("Operazioni esenti")},
                                                  {S("CO_FNP_IVA1"), S("Fatture non pagate: % Iva 1")},
                                                  {S("CO_FNP_IMPORTO1"), S("Fatture non pagate: importo 1")},
                                                  {S("CO_FNP_IVA2"), S("Fatture non pagate: % Iva 2")},
                                                  {S("CO_FNP_IMPORTO2"), S("Fatture non pagate: importo 2")},
                                                  {S("CO_AUC_IMPORTO"), S("Autoconsumo")},
                                                  {S("CO_POS_IMPORTO"), S("Operazioni POS")}};
    // A column without a caption is shown under its own name, as happens with CO_FATT_IVA3.
    return captions.value(column, column);
}

NumberFormat TakingsNumberFormat(DataModule& dm, const QString& column) {
    // The kind of number is read from the name: CO_FATT_IVA1 and CO_MIF_IVA are rates, while
    // CO_MIF_IMPORTO and the other amounts take the format of the currency ValutaDitta() returns.
    if (column.contains(S("_IVA"))) return VatRateFormat();
    return CurrencyAmountFormat(dm, ValutaDitta());
}

// Stops at the first number that does not fit, in the order of the column list, and returns its
// column beside the message.
std::optional<TakingsCheckFailure> CheckTakingsNumbers(DataModule& dm, const TakingsDay& day) {
    for (const QString& c : TakingsNumericColumns()) {
        // The total is the program's own sum of the amounts.
        if (c == QLatin1String("CO_TOTALE")) continue;
        const auto it = day.num.find(c);
        // An absent entry has nothing to check, because SaveTakingsDay writes zero for it.
        if (it == day.num.end()) continue;
        const QString error = NumberFitError(TakingsCaption(c), it->second, TakingsNumberFormat(dm, c));
        if (!error.isEmpty()) return TakingsCheckFailure{error, c};
    }
    return std::nullopt;
}

TakingsDay NewTakingsDay(const QDate& date) {
    TakingsDay d;
    d.data = date;
    for (const QString& c : TakingsTextColumns())
        d.text[c] = QString();
    for (const QString& c : TakingsNumericColumns())
        d.num[c] = Decimal(0);
    d.setT("CO_DESCRI", S("INCASSO CORRISPETTIVI"));
    // TakingsMonthClosed looks for 'S', so a new day starts out as open.
    d.setT("CO_MESE_CHIUSO", S("N"));
    return d;
}

QDate ProposedTakingsDate(DataModule& dm) {
    const auto row = dm.ReadOne(S("select max(CO_DATA) as LAST_DAY from FCORRISP"));
    // max() over an empty table gives a null, which leads to the day after today. Otherwise the
    // latest recorded day counts: 31 March proposes 1 April, even if earlier days are absent.
    if (row && !row->isNull(S("LAST_DAY"))) return row->date(S("LAST_DAY")).addDays(1);
    return Clock::today().addDays(1);
}

// Unpaid invoices are part of the total and are taken out of the cash later. Self-consumption and
// POS amounts are not added, as they do not raise the takings: 100 invoiced, 50 from the fiscal
// meter and 30 unpaid make 180, whatever the POS amount is.
Decimal ComputeTotale(const TakingsDay& d) {
    Decimal total(0);
    for (const char* c : {"CO_FATT_IMPORTO1", "CO_FATT_IMPORTO2", "CO_FATT_IMPORTO3", "CO_FATT_IMPORTO4",
                          "CO_RIC_IMPORTO1", "CO_RIC_IMPORTO2", "CO_MIF_IMPORTO", "CO_NON_IMPON", "CO_ESENTI",
                          "CO_FNP_IMPORTO1", "CO_FNP_IMPORTO2", "CO_FNP_IMPORTO3"})
        total += d.n(c);
    return total;
}

Decimal UnpaidAmount(const TakingsDay& d) {
    return d.n("CO_FNP_IMPORTO1") + d.n("CO_FNP_IMPORTO2") + d.n("CO_FNP_IMPORTO3");
}

bool RangeReversed(const QString& from, const QString& to) {
    bool fromOk = false;
    bool toOk = false;
    const qlonglong a = from.trimmed().toLongLong(&fromOk);
    const qlonglong b = to.trimmed().toLongLong(&toOk);
    // Invoice numbers are numbers: "10" to "9" is reversed, "9" to "10" is not.
    if (fromOk && toOk) return b < a;
    // Reached when at least one side is not a whole number. Empty text sorts first, so a start
    // without an end counts as reversed, while an end without a start does not.
    return to.trimmed() < from.trimmed();
}

// Returns the first failure with the column to go to, so the order of the checks decides what the
// operator sees. Self-consumption and the fiscal meter come first, then invoices, receipts and
// unpaid invoices.
std::optional<TakingsCheckFailure> CheckGiorno(const TakingsDay& d) {
    auto fail = [](const char* message, const char* column) {
        return std::optional<TakingsCheckFailure>(TakingsCheckFailure{S(message), S(column)});
    };
    const Decimal auc = d.n("CO_AUC_IMPORTO");
    // A filled number range demands an amount other than zero, and a blank range forbids an amount
    // above zero.
    if (filled(d.t("CO_AUC_NUM_RANGE")) ? auc.isZero() : auc > Decimal(0))
        return fail(" Valore Importo per AutoConsumo non Corretto !", "CO_AUC_IMPORTO");
    if (d.n("CO_MIF_IVA").isZero() != d.n("CO_MIF_IMPORTO").isZero())
        return fail(" Valori Iva-Importo per Misuratore Fiscale  non Corretti !", "CO_MIF_IVA");
    struct Group {
        const char* prefix; // FATT, RIC
        const char* reversed;
        const char* none;
        const char* one;
        const char* two;
    };
    // The prefix builds the column names: FATT leads to CO_FATT_RANGE_DA, CO_FATT_IVA1 and
    // CO_FATT_IMPORTO1. A new entry here works only if its columns follow the same pattern.
    static const Group groups[] = {
        {"FATT", " Incogruenza Range Numeri Fatture ", " Nessuna Coppia Iva-Importo Valorizzata per FATTURE ",
         " Valori Iva-Importo 1 FATTURE  non corretti", " Valori Iva-Importo 2 FATTURE  non corretti"},
        {"RIC", " Incogruenza Range Numeri Ricevute ",
         " Nessuna Coppia Iva-Importo Valorizzata per RICEVUTE ",
         " Valori Iva-Importo 1 RICEVUTE non corretti", " Valori Iva-Importo 2 RICEVUTE  non corretti"}};
    for (const Group& g : groups) {
        const QString p = S("CO_") + S(g.prefix);
        const QString from = d.text.count(p + S("_RANGE_DA")) ? d.text.at(p + S("_RANGE_DA")) : QString();
        const QString to = d.text.count(p + S("_RANGE_A")) ? d.text.at(p + S("_RANGE_A")) : QString();
        // With neither end of the range filled, the group counts as unused and its rates and
        // amounts are not looked at.
        if (!filled(from) && !filled(to)) continue;
        // Named so that the bytes stay alive while fail() reads them through the pointer.
        const QByteArray da = (p + S("_RANGE_DA")).toLatin1();
        if (RangeReversed(from, to)) return fail(g.reversed, da.constData());
        // Tested before the mismatches, because two pairs of zeros would pass both of those. One
        // filled pair is enough: 22 with 100 in the first and zeros in the second is accepted.
        if (groupEmpty(d, p + S("_IVA1"), p + S("_IMPORTO1")) &&
            groupEmpty(d, p + S("_IVA2"), p + S("_IMPORTO2"))) {
            TakingsCheckFailure f{S(g.none), p + S("_IVA1")};
            return f;
        }
        if (groupMismatched(d, p + S("_IVA1"), p + S("_IMPORTO1")))
            return TakingsCheckFailure{S(g.one), p + S("_IVA1")};
        if (groupMismatched(d, p + S("_IVA2"), p + S("_IMPORTO2")))
            return TakingsCheckFailure{S(g.two), p + S("_IVA2")};
    }
    // Unpaid invoices have a single range field, so there is no order of two ends to test; the
    // pair checks are those of the groups above.
    if (filled(d.t("CO_FNP_NUM_RANGE"))) {
        if (groupEmpty(d, S("CO_FNP_IVA1"), S("CO_FNP_IMPORTO1")) &&
            groupEmpty(d, S("CO_FNP_IVA2"), S("CO_FNP_IMPORTO2")))
            return fail(" Nessuna Coppia Iva-Importo Valorizzata per FAtt.NON PAGATE", "CO_FNP_IVA1");
        if (groupMismatched(d, S("CO_FNP_IVA1"), S("CO_FNP_IMPORTO1")))
            return fail(" Valori Iva-Importo 1 FATTURE NON PAGATE non corretti", "CO_FNP_IVA1");
        if (groupMismatched(d, S("CO_FNP_IVA2"), S("CO_FNP_IMPORTO2")))
            return fail(" Valori Iva-Importo 2 FATTURE NON PAGATE non corretti", "CO_FNP_IVA2");
    }
    return std::nullopt;
}

// Enters the whole total as incoming, then takes out the parts that bring no cash. A total of 1000
// with 50 self-consumption, 300 POS and 150 unpaid leaves 500 in the cash account. It opens no
// scope of its own: after a failure, rows already inserted are undone only by the caller's scope.
QString PassaInNotaCassa(DataModule& dm, const TakingsDay& day, const QString& subAccount) {
    const Decimal total = ComputeTotale(day);
    struct Row {
        bool when;
        const char* description;
        const char* document;
        Decimal amount;
        // True puts the amount in IMPORTO_ATTIVO and zero in IMPORTO_PASSIVO, false the other way
        // round.
        bool in;
        const char* error;
    };
    // The takings row is written even for a total of zero, while the other three need an amount
    // above zero.
    const Row rows[] = {
        {true, "INCASSO GIORNALIERO", " ", total, true,
         " Errore inserimento Incasso GIornaliero in Prima nota Cassa:"},
        {day.n("CO_AUC_IMPORTO") > Decimal(0), "AUTOCONSUMO GIORNALIERO", " ", day.n("CO_AUC_IMPORTO"), false,
         " Errore inserimento AutoConsumo GIornaliero in Prima nota Cassa:"},
        {day.n("CO_POS_IMPORTO") > Decimal(0), "ACCREDITI POS", "AC-POS", day.n("CO_POS_IMPORTO"), false,
         " Errore inserimento Accrediti POS in Prima nota Cassa:"},
        {UnpaidAmount(day) > Decimal(0), "FATTURE SOSPESE", " ", UnpaidAmount(day), false,
         " Errore inserimento Fatture Sospese in Prima nota Cassa:"},
    };
    for (const Row& r : rows) {
        if (!r.when) continue;
        const QVariant amount = QVariant::fromValue(r.amount);
        const QVariant zero = QVariant::fromValue(Decimal(0));
        // The amount is bound twice: T_DOCUMENTO receives it whatever the direction, and one of
        // the two IMPORTO columns receives it again. The three dates are all the day of the
        // takings.
        const QString error = dm.ExecSql(
            S("PassainNotaCAssa"),
            S("insert into FPNCA (CONTO, C_SOTTOCONTO, DATA_MOVIMENTO, DATA_VALUTA, DATA_DOCUMENTO, "
              "DESCRIZIONE1, "
              "DESCRIZIONE2, C_CLIENTE, C_FORNITORE, N_PROTOCOLLO, N_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, "
              "IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA, TIPO, BANCA_CODICE_SWIFT, BANCA_ABI_CAB, "
              "BANCA_COD_BBAN, N_DIST, N_SORG) values ('CASSA', ?, ?, ?, ?, ?, ' ', ' ', ' ', ' ', ?, ?, ?, "
              "?, "
              "' ', ' ', ?, ' ', ' ', ' ', ' ', ' ', 0)"),
            {subAccount.trimmed(), day.data, day.data, day.data, S(r.description), S(r.document), amount,
             r.in ? amount : zero, r.in ? zero : amount, ValutaDitta()});
        if (!error.trimmed().isEmpty()) return S(r.error) + error.trimmed();
    }
    return QString();
}

// An invalid originalDate means a new day; a valid one names the row to overwrite, so the date
// itself can be changed. The day is taken by value because the total is set on it here, and the
// caller's copy keeps its old total.
QString SaveTakingsDay(DataModule& dm, TakingsDay day, const QDate& originalDate, const QString& subAccount) {
    const bool isNew = !originalDate.isValid();
    if (!day.data.isValid()) return S("Errore in inserimento Corrispettivi:data non valida");
    if (const auto refused = CheckTakingsNumbers(dm, day)) return refused->message;
    if (isNew && TakingsMonthClosed(dm, day.data.year(), day.data.month())) return MonthClosedText;
    // The sub-account is needed only for the cash rows, which only a new day writes, so an update
    // does not look it up.
    if (isNew && !GetDSottoconto(dm, ContoCassa(), subAccount.trimmed())) return S("Conto-sottoconto errato");
    // Whatever total the caller passed is replaced before anything is written, so the stored
    // figure that TotaliMese sums agrees with the day's amounts.
    day.setN("CO_TOTALE", ComputeTotale(day));
    // The day and its cash rows are kept or dropped together.
    AllOrNothingScope scope(dm, S("TAKINGS_DAY"));
    if (!scope.ok()) return scope.error();
    if (isNew) {
        const QString error = PassaInNotaCassa(dm, day, subAccount);
        if (!error.isEmpty()) return error;
    }
    QStringList cols = TakingsTextColumns() + TakingsNumericColumns();
    db::Params p;
    for (const QString& c : TakingsTextColumns())
        p.push_back(day.text[c].trimmed());
    for (const QString& c : TakingsNumericColumns())
        p.push_back(QVariant::fromValue(day.num.count(c) ? day.num.at(c) : Decimal(0)));
    cols << S("CO_ANNO") << S("CO_MESE") << S("CO_GIORNO") << S("CO_DATA");
    // Year, month and day come from the date itself, which keeps the month queries in step with
    // CO_DATA. The time is fixed at midnight because ReadTakingsDay and the update below find a
    // day by equality. The values must follow the order of the four columns just added.
    p.insert(p.end(), {day.data.year(), day.data.month(), day.data.day(), QDateTime(day.data, QTime(0, 0))});
    QString error;
    if (isNew) {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << S("?");
        error = dm.ExecSql(S("Errore in inserimento Corrispettivi"),
                           S("insert into FCORRISP (") + cols.join(S(", ")) + S(") values (") +
                               marks.join(u',') + S(")"),
                           p);
    } else {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + S(" = ?");
        // The where clause needs the old date, since the set list may already carry a new one. It
        // is pushed last because its mark is the last in the statement.
        p.push_back(QDateTime(originalDate, QTime(0, 0)));
        error = dm.ExecSql(S("Errore in inserimento Corrispettivi"),
                           S("update FCORRISP set ") + sets.join(S(", ")) + S(" where CO_DATA = ?"), p);
    }
    // The commit is the last step. If the day's own statement failed it is skipped, and the cash
    // rows written above go with it.
    if (error.trimmed().isEmpty()) error = scope.commit();
    return error.trimmed().isEmpty() ? QString() : error;
}

std::optional<TakingsDay> ReadTakingsDay(DataModule& dm, const QDate& date) {
    const auto row =
        dm.ReadOne(S("select * from FCORRISP where CO_DATA = ?"), {QDateTime(date, QTime(0, 0))});
    if (!row) return std::nullopt;
    return dayOf(*row);
}

// Selects by the stored year and month, in day order. Days without a row are simply absent, so the
// position in the result is not the day number.
std::vector<TakingsDay> ReadTakingsMonth(DataModule& dm, int year, int month) {
    std::vector<TakingsDay> out;
    for (const db::Row& row : dm.ReadRows(
             S("select * from FCORRISP where CO_ANNO = ? and CO_MESE = ? order by CO_GIORNO"), {year, month}))
        out.push_back(dayOf(row));
    return out;
}

// A single row marked 'S' closes the month, and a month without rows counts as open.
bool TakingsMonthClosed(DataModule& dm, int year, int month) {
    return dm
        .ReadOne(
            S("select first 1 1 from FCORRISP where CO_ANNO = ? and CO_MESE = ? and CO_MESE_CHIUSO = 'S'"),
            {year, month})
        .has_value();
}

// P adds up the same self-consumption, unpaid and POS amounts that PassaInNotaCassa enters as
// outgoing, so 10000 in and 4000 out leave a balance of 6000. The coalesce around each sum matters
// because one null term would make the whole addition null, as for a month without rows.
TakingsMonthTotals TotaliMese(DataModule& dm, int year, int month) {
    TakingsMonthTotals t;
    const auto row =
        dm.ReadOne(S("select coalesce(sum(CO_TOTALE), 0) as A, coalesce(sum(CO_AUC_IMPORTO), 0) + "
                     "coalesce(sum(CO_FNP_IMPORTO1), 0) + coalesce(sum(CO_FNP_IMPORTO2), 0) + "
                     "coalesce(sum(CO_FNP_IMPORTO3), 0) + "
                     "coalesce(sum(CO_POS_IMPORTO), 0) as P from FCORRISP where CO_ANNO = ? and CO_MESE = ?"),
                   {year, month});
    if (row) {
        t.attivo = row->decimal(S("A"));
        t.passivo = row->decimal(S("P"));
    }
    t.saldo = t.attivo - t.passivo;
    return t;
}

int DaysOfMonth(int year, int month) {
    // Follows the calendar, leap years included: February 2024 gives 29 and February 2023 gives
    // 28.
    return QDate(year, month, 1).daysInMonth();
}

// Compares only the day number: for April, 30 passes and 29 is refused. It does not look at which
// days are recorded.
std::optional<QString> CheckCloseMonth(int year, int month, int currentDay) {
    if (currentDay != DaysOfMonth(year, month)) return MonthIncompleteText;
    return std::nullopt;
}

// Marks the month's existing rows in one statement. CheckCloseMonth is not called here, so the
// caller asks it beforehand.
QString CloseTakingsMonth(DataModule& dm, int year, int month) {
    const QString error = dm.ExecSql(
        S("CloseMonth"), S("update FCORRISP set CO_MESE_CHIUSO = 'S' where CO_ANNO = ? and CO_MESE = ?"),
        {year, month});
    if (error.trimmed().isEmpty()) return QString();
    return S("Errore chiusura Mese ") + QString::number(month) + S("/") + QString::number(year) + S("\r\n") +
           error;
}

} // namespace quarvo
