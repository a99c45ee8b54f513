#include "app/shell/DeadlinePanel.h"
#include "app/util/Clock.h"
// The batch's pending documents live in the same program as the panel's rows: both headers in one
// source keep their names apart (two classes of one name would share their inline code).
#include "einvoice/EInvoiceBatch.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace quarvo;
using quarvo::test::DataModuleTest;

namespace {
namespace QUARVO_TEST_FILE {

class DeadlinePanelDb : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(QStringLiteral("insert into FTTBKI (tk_codtab, tk_codalf) values (7, 'TPDOCUMENTO')"));
        sdiType("TD01", 1);
        sdiType("TD24", 2);
        sdiType("TD04", 4);
    }
    void sdiType(const char* code, int kind) {
        tdb->exec(QStringLiteral("insert into FDTBKI (dk_codtab, dk_codalf, dk_integer3, dk_date1, dk_date2) "
                                 "values (7, ?, ?, ?, ?)"),
                  {QString::fromLatin1(code), kind, QDate(2019, 1, 1), QDate(2070, 12, 31)});
    }
    void head(const char* tipo, const char* number, const QDate& d, int rifRegf, const char* party = "C1") {
        tdb->exec(
            QStringLiteral(
                "insert into FTESS (tipo, c_clifor, documentata, d_documento, n_documento, rif_regf) "
                "values (?, ?, 'N', ?, ?, ?)"),
            {QString::fromLatin1(tipo), QString::fromLatin1(party), d, QString::fromLatin1(number), rifRegf});
    }
    void converted(const char* tipo, const char* number, const QDate& d, const char* party = "C1") {
        tdb->exec(
            QStringLiteral(
                "insert into FATT_FE (sdi_progre, tipo, c_clifor, documentata, d_documento, n_documento) "
                "values (?, ?, ?, 'N', ?, ?)"),
            {QStringLiteral("A") + QString::fromLatin1(number), QString::fromLatin1(tipo),
             QString::fromLatin1(party), d, QString::fromLatin1(number)});
    }
    DeadlinePanelState refresh(const QDateTime& now) { return RefreshEInvoiceDeadlines(*dm, now); }
};

TEST_F(DeadlinePanelDb, ShowsTheOldestPendingDocumentOfEachKind) {
    const QDateTime now(QDate(2024, 3, 20), QTime(10, 30));
    // Immediate invoice nine days old, not converted yet: -2, red.
    head("FTI", "12", QDate(2024, 3, 11), 1);
    // Older documents that do not count: already converted, provisional, excluded types,
    // without an SDI type, older than two months.
    head("FTX", "5", QDate(2024, 3, 1), 1);
    converted("FTX", "5", QDate(2024, 3, 1));
    head("FTI", "FSV0001", QDate(2024, 3, 2), 1);
    head("FAU", "7", QDate(2024, 3, 3), 1);
    head("FPF", "8", QDate(2024, 3, 4), 1);
    head("FTI", "9", QDate(2024, 3, 5), 0);
    head("FTI", "3", QDate(2024, 1, 10), 1);
    // Deferred invoice of the current month: date and type, no countdown.
    head("FDI", "20", QDate(2024, 3, 6), 24);
    // Note of the previous month: 24 days old.
    head("NCC", "2", QDate(2024, 2, 25), 4);

    const DeadlinePanelState st = refresh(now);
    EXPECT_TRUE(st.error.isEmpty()) << st.error.toStdString();
    EXPECT_EQ(st.immediate.type, QStringLiteral("FTI"));
    EXPECT_EQ(st.immediate.date, QStringLiteral("11.03.2024"));
    EXPECT_EQ(st.immediate.countdown, QStringLiteral("-2"));
    EXPECT_TRUE(st.immediate.red);

    EXPECT_EQ(st.deferred.type, QStringLiteral("FDI"));
    EXPECT_EQ(st.deferred.date, QStringLiteral("06.03.2024"));
    EXPECT_EQ(st.deferred.countdown, QString());
    EXPECT_FALSE(st.deferred.red);

    EXPECT_EQ(st.notes.type, QStringLiteral("NCC"));
    EXPECT_EQ(st.notes.countdown, QStringLiteral("13"));
    EXPECT_TRUE(st.notes.red);
}

TEST_F(DeadlinePanelDb, AFailingQueryLeavesThePanelEmptyWithItsMessage) {
    // A malformed SDI code makes the number cast fail for the whole query.
    sdiType("TDXX", 1);
    head("FTI", "12", QDate(2024, 3, 11), 1);
    const DeadlinePanelState st = refresh(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    EXPECT_FALSE(st.error.isEmpty());
    EXPECT_TRUE(st.immediate.type.isEmpty());
    EXPECT_TRUE(st.immediate.countdown.isEmpty());
}

TEST(DeadlineCountdown, ImmediateAndDeferredRules) {
    constexpr auto Immediate = EInvoiceKind::Immediate, Deferred = EInvoiceKind::Deferred,
                   Notes = EInvoiceKind::Notes;
    struct Case {
        EInvoiceKind kind;
        QDate date;
        QDateTime now;
        const char* countdown;
        bool red;
    } cases[] = {
        // An immediate invoice of today reads -11; red from the eighth day (-3).
        {Immediate, QDate(2024, 3, 20), QDateTime(QDate(2024, 3, 20), QTime(23, 59)), "-11", false},
        {Immediate, QDate(2024, 3, 12), QDateTime(QDate(2024, 3, 19), QTime(23, 59)), "-4", false},
        {Immediate, QDate(2024, 3, 12), QDateTime(QDate(2024, 3, 20), QTime(0, 0)), "-3", true},
        {Notes, QDate(2024, 3, 12), QDateTime(QDate(2024, 3, 20), QTime(8, 0)), "-3", true},
        // A deferred invoice of a month before: day of the month - 15, red from the 12th.
        {Deferred, QDate(2024, 2, 28), QDateTime(QDate(2024, 3, 11), QTime(9, 0)), "-4", false},
        {Deferred, QDate(2024, 2, 28), QDateTime(QDate(2024, 3, 12), QTime(9, 0)), "-3", true},
        {Deferred, QDate(2023, 12, 28), QDateTime(QDate(2024, 1, 2), QTime(9, 0)), "-13", false},
    };
    for (const Case& c : cases) {
        const DeadlinePanelState st = ComputeDeadlinePanel({{c.kind, QStringLiteral("T"), c.date}}, c.now);
        const DeadlineRow& row = c.kind == Immediate  ? st.immediate
                                 : c.kind == Deferred ? st.deferred
                                                      : st.notes;
        const int kind = static_cast<int>(c.kind);
        EXPECT_EQ(row.countdown, QString::fromLatin1(c.countdown))
            << kind << " " << c.date.toString().toStdString();
        EXPECT_EQ(row.red, c.red) << kind << " " << c.date.toString().toStdString();
    }
}

TEST(DeadlineCountdown, OnlyTheFirstRowOfAKindIsShown) {
    const DeadlinePanelState st =
        ComputeDeadlinePanel({{EInvoiceKind::Immediate, QStringLiteral("AAA"), QDate(2024, 3, 10)},
                              {EInvoiceKind::Immediate, QStringLiteral("BBB"), QDate(2024, 3, 10)},
                              {EInvoiceKind::Immediate, QStringLiteral("CCC"), QDate(2024, 3, 15)}},
                             QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
    EXPECT_EQ(st.immediate.type, QStringLiteral("AAA"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
