// Finding a row of a list by the beginning of what it shows in a column: the database's answer
// is the row a scan of every row finds, in every kind of column the lists show.

#include "app/framework/ShownBeginning.h"
#include "app/framework/FilterProxyModel.h"
#include "app/framework/QueryTableModel.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// Values as the program's rows hold them, ordered as the database orders them.
int order(const QVariant& a, const QVariant& b) {
    const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    if (a.metaType().id() == QMetaType::QString) return QString::compare(a.toString(), b.toString());
    return FilterProxyModel::compareValues(a, b);
}

class ShownBeginningTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        tdb->exec("create table TSHOWN (ID integer not null primary key, AMOUNT numeric(18,4), "
                  "PRICE numeric(18,6), QTY numeric(15,3), N integer, CUT numeric(18,4), TOTAL bigint, "
                  "D double precision, DA double precision, DAT date, STAMP timestamp, STAMPDAY timestamp, "
                  "TIM time, CODE varchar(12), YN char(1))");
        dbase = tdb->attach();
    }
    void TearDown() override {
        dbase.reset();
        DbTest::TearDown();
    }
    // Every kind of column, as the lists show them: rounded to fewer decimals than held, without
    // trailing zeros, cut to whole numbers, with thousands or without, doubles, dates and times.
    static GridColumns columns() {
        return {{"AMOUNT", "Importo", 80, ColFormat::Amount},
                {"PRICE", "Prezzo", 80, ColFormat::Price},
                {"QTY", "Qta", 80, ColFormat::Quantity},
                {"N", "Numero", 80},
                {"CUT", "Intero", 80, ColFormat::Integer},
                {"TOTAL", "Totale", 80, ColFormat::Decimal, 0},
                {"D", "Reale", 80},
                {"DA", "Importo reale", 80, ColFormat::Amount, 2, false},
                {"DAT", "Data", 80},
                {"STAMP", "Ora registrazione", 80},
                {"STAMPDAY", "Giorno registrazione", 80, ColFormat::Date},
                {"TIM", "Ora", 80},
                {"CODE", "Codice", 80},
                {"YN", "Si/No", 80, ColFormat::YesNo}};
    }
    std::unique_ptr<db::Database> dbase;
};

// Amounts whose shown text rounds, carries or sits on a half, and dates the program shows as
// nothing, with every other kind of value: whatever is typed, the database finds the first row
// in the column's order that shows the text, and only that.
TEST_F(ShownBeginningTest, TheDatabaseFindsTheRowAScanFinds) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 rng(seed);
    const auto pick = [&rng](qint64 n) { return std::uniform_int_distribution<qint64>(0, n - 1)(rng); };
    const auto units = [&](int scale, int wholeDigits) -> qint64 {
        const qint64 one = static_cast<qint64>(std::pow(10, scale));
        qint64 u = 0;
        switch (pick(6)) {
        case 0:
            break;
        case 1: // below one
            u = 1 + pick(one);
            break;
        case 2: // a half, or next to one, where the shown decimals round
            u = pick(1000) * one + pick(100) * (one / 100) + std::max<qint64>(one / 200, 1) + pick(3) - 1;
            break;
        case 3: // just below a power of ten: shown carried to the next one
            u = static_cast<qint64>(std::pow(10, 1 + pick(wholeDigits - 1))) * one - 1 - pick(3);
            break;
        default:
            u = pick(static_cast<qint64>(std::pow(10, 1 + pick(wholeDigits)))) * one + pick(one);
        }
        return pick(3) == 0 ? -u : u;
    };
    const auto exact = [&](int scale, int wholeDigits) {
        return pick(12) == 0 ? QVariant()
                             : QVariant::fromValue(Decimal::fromUnits(units(scale, wholeDigits), scale));
    };
    const auto real = [&]() -> QVariant {
        static const double halves[] = {1.005, 2.675, 0.125, 1e15, 999999999999999.9, 5e-7, 0.0000005};
        switch (pick(5)) {
        case 0:
            return QVariant();
        case 1:
            return halves[pick(std::size(halves))] * (pick(2) ? 1 : -1);
        default:
            return std::uniform_real_distribution<double>(-1, 1)(rng) * std::pow(10.0, pick(20) - 4);
        }
    };
    const auto day = [&]() -> QDate {
        switch (pick(8)) {
        case 0:
            return QDate(1899, 12, 30); // the program's empty dates
        case 1:
            return QDate(1900, 1, 1);
        default: {
            const QDate month(pick(8) == 0 ? 1 + pick(999) : 1990 + pick(60), 1 + pick(12), 1);
            return month.addDays(pick(month.daysInMonth()));
        }
        }
    };
    const auto time = [&] { return QTime(pick(24), pick(60), pick(60), pick(1000)); };
    const auto text = [&] {
        const QString alphabet = QStringLiteral("AB1-. ");
        QString s;
        for (qint64 i = 0, n = 1 + pick(8); i < n; ++i)
            s += alphabet.at(pick(alphabet.size()));
        return s.trimmed().isEmpty() ? QStringLiteral("Z") : s.trimmed();
    };
    {
        auto tx = dbase->begin();
        for (int id = 1; id <= 1500; ++id) {
            const QDate d = day();
            const QDateTime stamp =
                pick(10) == 0 ? QDateTime(QDate(1900, 1, 1), QTime(0, 0)) : QDateTime(d, time());
            const char* const yesNo[] = {"S", "N", "1", "X"};
            dbase->execute(*tx, "insert into TSHOWN values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {id, exact(4, 12), exact(6, 11), exact(3, 11),
                            pick(12) == 0 ? QVariant() : QVariant(int(units(0, 9) % 2000000000)),
                            exact(4, 12), QVariant::fromValue(Decimal::fromUnits(units(0, 17), 0)), real(),
                            real(), pick(12) == 0 ? QVariant() : QVariant(d), stamp, QDateTime(day(), time()),
                            time(), text(), QString::fromLatin1(yesNo[pick(4)])});
        }
        tx->commit();
    }
    QueryTableModel m;
    m.setColumns(columns());
    m.setChunkSize(10);
    m.open(*dbase, "select * from TSHOWN");
    const std::vector<db::Row> all = tdb->query("select * from TSHOWN");

    const QString alphabet = QStringLiteral("0123456789.,-/: E+SNo'");
    int found = 0, tried = 0;
    for (int c = 0; c < m.columnCount(); ++c) {
        const bool number = IsNumberFormat(m.formatOf(c));
        for (int k = 0; k < 60; ++k) {
            const QString shown = m.shownText(all[pick(all.size())], c);
            QString typed;
            const qint64 how = pick(10);
            if (how < 6 && !shown.isEmpty()) {
                typed = shown.left(1 + pick(shown.size()));
                if (number && pick(2)) typed.remove(QLatin1Char(','));
            } else if (how < 8 || shown.isEmpty()) {
                for (qint64 i = 0, n = 1 + pick(5); i < n; ++i)
                    typed += alphabet.at(pick(alphabet.size()));
            } else {
                typed = shown + alphabet.at(pick(alphabet.size()));
            }
            if (typed.isEmpty()) continue;
            std::optional<QVariant> expected;
            for (const db::Row& r : all) {
                if (!ShownBegins(m.shownText(r, c), typed, number)) continue;
                const QVariant v = r.value(m.column(c).name);
                if (!expected || order(v, *expected) < 0) expected = v;
            }
            const std::optional<db::Row> row = m.firstRowShownFrom(c, typed);
            ++tried;
            const QString name = m.column(c).name;
            ASSERT_EQ(row.has_value(), expected.has_value())
                << name.toStdString() << " \"" << typed.toStdString() << "\" found "
                << (row ? m.shownText(*row, c).toStdString() : std::string("nothing"));
            if (!row) continue;
            ++found;
            EXPECT_EQ(order(row->value(name), *expected), 0)
                << name.toStdString() << " \"" << typed.toStdString()
                << "\": " << m.shownText(*row, c).toStdString();
        }
    }
    // The cases are mostly texts some row shows.
    EXPECT_GT(found, tried / 3);
}

} // namespace QUARVO_TEST_FILE
} // namespace
