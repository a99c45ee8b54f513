#include "warehouse/FifoQueue.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"

namespace quarvo {

namespace {

QString fit(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

} // namespace

QString FifoPlan::SortKey(const QString& type, const QString& number, const QDate& date,
                          const QString& customer, int row) {
    return fit(type, 4) + date.toString(QStringLiteral("yyyyMMdd")) + fit(number, 40) + fit(customer, 30) +
           QString::number(row).rightJustified(4, QLatin1Char('0'));
}

int FifoPlan::CompareKey(const FifoUnload& a, const FifoUnload& b) {
    const int c = QString::compare(SortKey(a.type, a.number, a.date, a.customer, a.row),
                                   SortKey(b.type, b.number, b.date, b.customer, b.row), Qt::CaseSensitive);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

bool FifoPlan::AddSorted(const QString& article, const QString& type, const Decimal& quantity,
                         const QString& number, const QDate& date, const QString& customer, int row,
                         const Decimal& residual, int line) {
    if (count() >= MaxEntries) {
        Messages::error(QStringLiteral("Fatal error FIFO DOC Overflow !"));
        return false;
    }
    FifoUnload entry{true, article, quantity, type, number, date, customer, row, residual, line};
    auto at = entries_.begin();
    while (at != entries_.end() && CompareKey(*at, entry) < 0)
        ++at;
    entries_.insert(at, std::move(entry));
    return true;
}

Decimal FifoPlan::SumQtaCliArt(const QString& customer, const QString& article) const {
    Decimal sum;
    for (const FifoUnload& e : entries_)
        if (e.customer == customer && e.article == article) sum = sum + e.quantity;
    return sum;
}

Decimal FifoPlan::PlannedOnRow(const QString& article, const QString& customer, const QString& type,
                               const QString& number, const QDate& date, int row) const {
    Decimal sum;
    for (const FifoUnload& e : entries_)
        if (e.active && e.article == article && e.customer == customer && e.type == type &&
            e.number == number && e.date == date && e.row == row)
            sum = sum + e.quantity;
    return sum;
}

int FifoPlan::DropLine(int line) {
    const auto before = entries_.size();
    std::erase_if(entries_, [line](const FifoUnload& e) { return e.line == line; });
    return static_cast<int>(before - entries_.size());
}

bool SourceDocuments::AddDoc(const QString& code1, const QString& code2, const QDate& date,
                             const QString& code3) {
    if (count() >= MaxEntries) {
        Messages::error(QStringLiteral("Fatal error DOCS_IN Overflow !"));
        return false;
    }
    docs_.push_back({code1, code2, date, code3});
    return true;
}

bool SourceDocuments::HasDoc(const QString& code1, const QString& code2, const QDate& date,
                             const QString& code3) const {
    for (const SourceDocument& d : docs_)
        if (d.code1 == code1 && d.code2 == code2 && d.date == date && d.code3 == code3) return true;
    return false;
}

QString InsertFifoRow(DataModule& dm, const QString& article, const QString& customer, const QDate& date,
                      const QString& number, int row, const QString& type, const Decimal& quantity) {
    return dm.ExecSql(
        QStringLiteral("InsertFifoRow"),
        QStringLiteral("insert into FIFOCL (CODART, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                       "TIPO, QTA, QTARESIDUA) values (?, ?, ?, ?, ?, ?, ?, ?)"),
        {article, customer, QDateTime(date, QTime(0, 0)), number, row, type, QVariant::fromValue(quantity),
         QVariant::fromValue(quantity)});
}

bool PlanFifoUnload(DataModule& dm, const QString& customer, const QString& article, const Decimal& needed,
                    const FifoPlan& alreadyPlanned, FifoPlan& plan) {
    std::vector<db::Row> rows;
    try {
        rows =
            dm.ReadRows(QStringLiteral("select * from FIFOCL where C_CLIFOR = ? and CODART = ? "
                                       "and QTARESIDUA > 0 order by D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO"),
                        {customer, article});
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore lettura fifo:") + e.message());
        return false;
    }
    Decimal need = needed;
    bool eligible = false;
    for (const db::Row& r : rows) {
        const QString type = r.text(QStringLiteral("TIPO"));
        const QString number = r.text(QStringLiteral("N_DOCUMENTO"));
        const QDate date = r.dateTime(QStringLiteral("D_DOCUMENTO")).date();
        const int row = static_cast<int>(r.integer(QStringLiteral("PROGRESSIVO")));
        // What earlier lines of the document already take from this very row.
        const Decimal available = r.decimal(QStringLiteral("QTARESIDUA")) -
                                  alreadyPlanned.PlannedOnRow(article, customer, type, number, date, row);
        if (!(available > Decimal())) continue;
        eligible = true;
        if (!(need > Decimal())) break;
        const Decimal take = available < need ? available : need;
        need = need - take;
        plan.AddSorted(article, type, take, number, date, customer, row, available - take);
    }
    return eligible;
}

bool ScaricaFifoDoc(DataModule& dm, const QString& type, const QString& number, const QString& customer,
                    const QDate& date, int row, const Decimal& quantity, QString& error) {
    const QString failure = dm.ExecSql(
        QStringLiteral("ScaricaFifoDoc"),
        QStringLiteral("update FIFOCL set QTARESIDUA = QTARESIDUA - ? where C_CLIFOR = ? and TIPO = ? "
                       "and D_DOCUMENTO = ? and N_DOCUMENTO = ? and PROGRESSIVO = ?"),
        {QVariant::fromValue(quantity), customer, type, QDateTime(date, QTime(0, 0)), number, row});
    if (failure.trimmed().isEmpty()) return true;
    error = QStringLiteral("Errore aggiornamento coda FIFO 0002");
    return false;
}

bool ApplyFifoUnload(DataModule& dm, const FifoPlan& plan) {
    bool allApplied = true;
    for (int i = 0; i < plan.count(); ++i) {
        const FifoUnload& e = plan.at(i);
        if (!e.active) continue;
        QString error;
        if (!ScaricaFifoDoc(dm, e.type, e.number, e.customer, e.date, e.row, e.quantity, error)) {
            Messages::error(QStringLiteral("Scarico FIFO, errore:") + error);
            allApplied = false;
        }
    }
    return allApplied;
}

namespace {

const QString keyCondition = QStringLiteral(" where CODART = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and "
                                            "N_DOCUMENTO = ? and PROGRESSIVO = ? and TIPO = ?");

db::Params keyParams(const FifoRowKey& key) {
    return {key.article, key.customer, key.date, key.number, key.row, key.type};
}

} // namespace

QString CorrectFifoResidual(DataModule& dm, const FifoRowKey& key, const Decimal& residual) {
    db::Params params{QVariant::fromValue(residual)};
    for (const QVariant& v : keyParams(key))
        params.push_back(v);
    return dm.ExecSql(QStringLiteral("Modifica"),
                      QStringLiteral("update FIFOCL set QTARESIDUA = ?") + keyCondition, params);
}

QString DeleteFifoRow(DataModule& dm, const FifoRowKey& key) {
    return dm.ExecSql(QStringLiteral("Elimina"), QStringLiteral("delete from FIFOCL") + keyCondition,
                      keyParams(key));
}

QString EmptyFifoQueue(DataModule& dm) {
    return dm.ExecSql(QStringLiteral("Svuota"), QStringLiteral("delete from FIFOCL"));
}

} // namespace quarvo
