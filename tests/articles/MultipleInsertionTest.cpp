/*
 * Exercises the entry of a series of articles whose codes are a prefix plus a progressive number.
 * NextProgressive proposes the number from the codes already in FART2, CheckMultiIns validates the
 * starting data, and RunMultipleInsertion hands one code after another to a callback until that
 * returns an empty string. AdvanceProgressive is the step from one number to the next. The tests
 * compare both the returned texts and the rows left in the table.
 */
#include "articles/MultipleInsertion.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class MultipleInsertionTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        // Messages are shared by the whole program, so those of an earlier test are dropped here.
        Messages::clear();
    }
    void article(const QString& code) {
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values (?, 'ARTICOLO')"), {code});
    }
    // The prefix is matched literally, and the codes are trimmed so that padding cannot upset the
    // comparison.
    QStringList codes(const QString& prefix) const {
        QStringList out;
        for (const auto& r :
             tdb->query(QStringLiteral("select CODART from FART2 where CODART starting with ? "
                                       "order by CODART"),
                        {prefix}))
            out << r.text(QStringLiteral("CODART")).trimmed();
        return out;
    }
};

TEST_F(MultipleInsertionTest, NextProgressiveFollowsTheHighestCodeOfThePrefix) {
    article(QStringLiteral("AB0007"));
    article(QStringLiteral("AB0012"));
    article(QStringLiteral("ABC_9"));
    article(QStringLiteral("X_01"));
    article(QStringLiteral("XA99"));
    QString error;
    // The width comes from what follows the prefix: AB0012 leaves "012" after AB0 and gives "013",
    // but "12" after AB00 and gives "13". With no code to follow, as for ZZ, the number starts at
    // 1 on six digits.
    EXPECT_EQ(NextProgressive(*dm, QStringLiteral("AB0"), error), QStringLiteral("013"));
    EXPECT_EQ(NextProgressive(*dm, QStringLiteral("AB00"), error), QStringLiteral("13"));
    EXPECT_EQ(NextProgressive(*dm, QStringLiteral("ZZ"), error), QStringLiteral("000001"));
    // "_" is a character of the code, not a wildcard: XA99 does not count for "X_".
    EXPECT_EQ(NextProgressive(*dm, QStringLiteral("X_"), error), QStringLiteral("02"));
    // The highest AB code is ABC_9: its rest is no number.
    EXPECT_FALSE(NextProgressive(*dm, QStringLiteral("AB"), error));
    EXPECT_EQ(error, QStringLiteral("'C_9' non e' un valore intero valido"));
    EXPECT_FALSE(NextProgressive(*dm, QStringLiteral("  "), error));
    EXPECT_EQ(error, QStringLiteral("Valorizzare il prefisso di cui trovare l'ultimo progressivo"));
}

TEST_F(MultipleInsertionTest, TheSpecExampleAB0012GivesOnePastIt) {
    article(QStringLiteral("AB0007"));
    article(QStringLiteral("AB0012"));
    QString error;
    EXPECT_EQ(NextProgressive(*dm, QStringLiteral("AB"), error), QStringLiteral("0013"));
}

TEST_F(MultipleInsertionTest, AdvanceKeepsTheWidthAndNeverCutsALongerNumber) {
    EXPECT_EQ(AdvanceProgressive(QStringLiteral("0099"), 4), QStringLiteral("0100"));
    // 99 + 1 needs three digits, so the width of 2 gives way. It is a minimum, filled with zeros,
    // as in 7 to "008".
    EXPECT_EQ(AdvanceProgressive(QStringLiteral("99"), 2), QStringLiteral("100"));
    EXPECT_EQ(AdvanceProgressive(QStringLiteral("7"), 3), QStringLiteral("008"));
}

TEST_F(MultipleInsertionTest, ChecksShowTheLastFailureThenTheProgressive) {
    tdb->exec(QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA) values ('22', 'AL', 22)"));
    // Prefix, VAT code and Clavoro are all wrong at first, and one failure is reported at a time.
    // Each correction uncovers the next: prefix, then VAT code, then Clavoro, and the progressive
    // once those three are right.
    MultiInsRec rec;
    rec.Clavoro = QStringLiteral("X");
    rec.CodIva = QStringLiteral("99");
    EXPECT_EQ(CheckMultiIns(*dm, rec).field, MultiInsField::Prefix);
    EXPECT_EQ(CheckMultiIns(*dm, rec).message, QStringLiteral("Codice Articolo richiesto"));
    rec.Prefisso = QStringLiteral("AB");
    EXPECT_EQ(CheckMultiIns(*dm, rec).message, QStringLiteral("Iva errata "));
    rec.CodIva = QStringLiteral("22");
    EXPECT_EQ(CheckMultiIns(*dm, rec).message, QStringLiteral("Articolo fantasma \"S\" o \"N\" !!!"));
    rec.Clavoro = QStringLiteral("N");
    rec.Progressivo = QStringLiteral("1A");
    EXPECT_EQ(CheckMultiIns(*dm, rec).message, QStringLiteral("Attenzione !Il progressivo non e' un'intero"));
    rec.Progressivo = QStringLiteral("0099");
    EXPECT_TRUE(CheckMultiIns(*dm, rec).ok());
}

TEST_F(MultipleInsertionTest, TheLoopNumbersOnCommitsEachAndDropsTheCancelledOne) {
    MultiInsRec rec;
    // The blank after AB must not reach the codes: the first one offered is AB0099.
    rec.Prefisso = QStringLiteral("AB ");
    rec.Progressivo = QStringLiteral("0099");
    QStringList offered;
    // The callback stands in for the card: it writes through the same data module as the loop, and
    // its result decides whether the row stays. The fourth call inserts AB0102 and returns an
    // empty string, so that insert is undone, while the first three were already committed and
    // remain.
    const QString last = RunMultipleInsertion(*dm, rec, [&](const MultiInsRec& r) {
        offered << MultiInsCode(r);
        // The card writes the row; the fourth is typed and then cancelled.
        const QString failure = dm->ExecSql(
            QStringLiteral("card"), QStringLiteral("insert into FART2 (CODART, DESCART) values (?, 'X')"),
            {MultiInsCode(r)});
        EXPECT_EQ(failure, QString());
        return offered.size() < 4 ? MultiInsCode(r) : QString();
    });
    EXPECT_EQ(offered, (QStringList{"AB0099", "AB0100", "AB0101", "AB0102"}));
    // The result is the last code kept, not the last one offered.
    EXPECT_EQ(last, QStringLiteral("AB0101"));
    EXPECT_EQ(codes(QStringLiteral("AB")), (QStringList{"AB0099", "AB0100", "AB0101"}));
}

TEST_F(MultipleInsertionTest, ACardCancelledAtOnceSavesNothing) {
    MultiInsRec rec;
    rec.Prefisso = QStringLiteral("AB");
    rec.Progressivo = QStringLiteral("99");
    int calls = 0;
    // An empty answer to the first call ends the loop, so there is no second call and no code to
    // return.
    EXPECT_EQ(RunMultipleInsertion(*dm, rec,
                                   [&](const MultiInsRec&) {
                                       ++calls;
                                       return QString();
                                   }),
              QString());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(codes(QStringLiteral("AB")).isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
