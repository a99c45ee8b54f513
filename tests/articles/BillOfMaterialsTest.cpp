/*
 * Checks how bills of materials are read at a day, checked for cycles, stored, copied and costed
 * against a test database. Articles and most lines are inserted by plain SQL, so a test can hold
 * bills the application would refuse; the functions under test then work on them through the data
 * module. New lines take the card's path instead: NewBomLine, ApplyComponent, then CheckBomLine or
 * InsertBomLine. The day and time are passed in, so no expected validity depends on the clock.
 * Settings and messages are shared by the whole program and are reset around each test.
 */
#include "articles/BillOfMaterials.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;

// The tests' today. `Now` is at eleven, not midnight, so that a validity start that kept the time
// of entry would be noticed.
const QDate BomToday(2026, 6, 15);
const QDateTime Now(BomToday, QTime(11, 0));

// Stores articles and lines directly and reads them back, so each test can set up exactly the bill
// it needs, valid or not.
class BillOfMaterialsTest : public test::DataModuleTest {
protected:
    // The company row goes in before the company currency is set up for FirmCode. Messages are
    // cleared last, so that whatever the set-up shows is not counted as a test's own.
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        tdb->exec(QStringLiteral("insert into FDITT (CODDITTA, VALUTA) values (1, 'EU')"));
        CurrencyService(*dm).InitCompanyCurrency(FirmCode);
        Messages::clear();
    }
    // The global settings outlive the fixture, so the defaults are put back for whichever test
    // runs next.
    void TearDown() override {
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
    // `standard` is stored in PZ_STD, `labour` in COSTOLA and `conversion` in CNVACQTEC, the three
    // figures the cost test works with. The price is 12.5 for every article. Figures are given as
    // text and bound as decimals, so none passes through a floating-point number.
    void article(const char* code, const char* movimenta = "P", const char* standard = "0",
                 const char* labour = "0", const char* conversion = "1") {
        tdb->exec(
            QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, CLAVORO, UMTEC, PZ_STD, COSTOLA, "
                           "CNVACQTEC, PZ_IMPONIBILE) values (?, ?, ?, 'S', 'KG', ?, ?, ?, 12.5)"),
            {QString::fromLatin1(code), QStringLiteral("DESC ") + QString::fromLatin1(code),
             QString::fromLatin1(movimenta), QVariant::fromValue(D(standard)), QVariant::fromValue(D(labour)),
             QVariant::fromValue(D(conversion))});
    }
    // A line as stored by hand (no check): cyclic bills of older data too.
    void line(const char* parent, const char* component, const char* quantity = "1", int sequence = 1,
              QDateTime from = QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
              QDateTime to = QDateTime(QDate(4999, 1, 1), QTime(0, 0))) {
        // The component needs no article of its own, which the tests of missing components rely
        // on. The default validity, from 2000 to 4999, covers all the days used here.
        tdb->exec(QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, "
                                 "DB_QTA_UTILIZZO, DB_GEST_PROD, DB_DATA_INI_VAL, DB_DATA_FIN_VAL) "
                                 "values (?, ?, ?, ?, 'P', ?, ?)"),
                  {QString::fromLatin1(parent), QString::fromLatin1(component), sequence,
                   QVariant::fromValue(D(quantity)), from, to});
    }
    // Keeps the order in which ReadDistinta gives the lines, so the expected lists check the
    // sequence as well as the choice of lines.
    QStringList components(const char* parent, const BomView& view) {
        QStringList out;
        for (const BomViewLine& l : ReadDistinta(*dm, QString::fromLatin1(parent), view))
            out << l.line.DB_CODICE_FIGLIO;
        return out;
    }
    // Counts the stored rows whatever their validity, without going through the code under test.
    int lineCount(const char* parent) const {
        return static_cast<int>(tdb->query(QStringLiteral("select 1 from DISBASE where DB_CODICE_PADRE = ?"),
                                           {QString::fromLatin1(parent)})
                                    .size());
    }
};

// Validity is a matter of days, whatever time of day older lines hold: a line counts from the
// day it starts to the day it ends, and the grid greys the others of today.
TEST_F(BillOfMaterialsTest, TheViewAtADayKeepsTheLinesValidOnThatDayAndCompleteKeepsAll) {
    article("P");
    article("NOW");
    article("OLD");
    article("NEXT");
    // Starts at ten this morning: in the view of today, and not grey at nine either, since only
    // the day counts.
    line("P", "NOW", "1", 1, QDateTime(BomToday, QTime(10, 0)));
    // Ends yesterday at midnight, the first moment of that day, and still counts for the whole of
    // yesterday.
    line("P", "OLD", "1", 2, QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
         QDateTime(BomToday.addDays(-1), QTime(0, 0)));
    line("P", "NEXT", "1", 3, QDateTime(BomToday.addDays(1), QTime(0, 0)));
    line("P", "ENDS", "1", 4, QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QDateTime(BomToday, QTime(0, 0)));
    // Ends yesterday at six in the evening: valid yesterday like OLD, and no longer today.
    line("P", "LATE", "1", 5, QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
         QDateTime(BomToday.addDays(-1), QTime(18, 0)));
    // ENDS, which stops today at midnight, is the line to follow: it is in the views of today and
    // of the days before, and gone from tomorrow's, where NEXT comes in.
    struct Case {
        BomView view;
        QStringList expected;
    } cases[] = {
        {{BomToday, false}, {"NOW", "ENDS"}},
        {{BomToday.addDays(-1), false}, {"OLD", "ENDS", "LATE"}},
        {{BomToday.addDays(-2), false}, {"OLD", "ENDS", "LATE"}},
        {{BomToday.addDays(1), false}, {"NOW", "NEXT"}},
        {{BomToday, true}, {"NOW", "OLD", "NEXT", "ENDS", "LATE"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(components("P", c.view), c.expected)
            << qPrintable(c.view.day.toString()) << c.view.complete;
    QStringList greyAtNine;
    // The complete view is read because the view at a day would already have left out the lines to
    // be greyed. At nine NOW has not reached its hour and ENDS is past its own, yet neither is
    // grey.
    for (const BomViewLine& l : ReadDistinta(*dm, QStringLiteral("P"), {BomToday, true}))
        if (IsOutOfValidity(l.line, QDateTime(BomToday, QTime(9, 0)))) greyAtNine << l.line.DB_CODICE_FIGLIO;
    EXPECT_EQ(greyAtNine, (QStringList{"OLD", "NEXT", "LATE"}));
}

TEST_F(BillOfMaterialsTest, AComponentMissingFromTheMasterIsShownWithoutDescriptionAndPrice) {
    article("P");
    article("KNOWN");
    line("P", "KNOWN", "1", 1);
    line("P", "GONE", "1", 2);
    // GONE has no row in FART2, but its line must still be listed, or nobody could see it to
    // correct it. Its price is absent rather than zero, which would look like a real price.
    const auto lines = ReadDistinta(*dm, QStringLiteral("P"), {BomToday, true});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].DESCRIZIONE, QStringLiteral("DESC KNOWN"));
    EXPECT_EQ(lines[0].PZ_IMPONIBILE, std::optional<Decimal>(D("12.5")));
    EXPECT_EQ(lines[1].DESCRIZIONE, QString());
    EXPECT_FALSE(lines[1].PZ_IMPONIBILE.has_value());
}

TEST_F(BillOfMaterialsTest, ACyclicBillIsReportedWithTheTraceOfTheWalk) {
    for (const char* c : {"A", "B", "C"})
        article(c);
    // Stored before cycles were refused.
    line("A", "B");
    // With the line above and the one below this makes the ring A, B, C, A. The expected trace has
    // one row a level, indented by two more dots each time, and the arrow ends the row that comes
    // back to A.
    line("B", "C");
    line("C", "A");
    EXPECT_EQ(CheckDistinta(*dm, QStringLiteral("A"), {BomToday, false}),
              (QStringList{"Distinta di:A Ciclica per:A", "==>>A:-:B", "..B:-:C", "....C:-:A-->"}));
    line("A", "D", "1", 2);
    // D hangs below the ring but its own bill holds only E. The check walks down from the article
    // asked for, so a cycle above it is not reported.
    line("D", "E");
    EXPECT_TRUE(CheckDistinta(*dm, QStringLiteral("D"), {BomToday, false}).isEmpty());
}

TEST_F(BillOfMaterialsTest, ALineThatWouldCloseACycleIsRefusedBeforeItIsStored) {
    for (const char* c : {"A", "B", "C", "X"})
        article(c);
    line("A", "B");
    // Ended in 2001, so a view of today would not follow it; the check has to, for C to be found
    // below A.
    line("B", "C", "1", 1, QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
         QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    BomLine closing = NewBomLine(*dm, QStringLiteral("C"), Now);
    ApplyComponent(closing, *GetArticolo(*dm, QStringLiteral("A")));
    // Also through a line no longer valid: the walks of other dates would never end.
    EXPECT_EQ(InsertBomLine(*dm, closing), QStringLiteral("Distinta di:C Ciclica per:A"));
    // The card's check gives the same message as the insertion, which therefore tests for cycles
    // by itself and does not depend on the card having been asked first.
    const auto check = CheckBomLine(*dm, closing, ProcurementChoices(QStringLiteral("P")));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->message, QStringLiteral("Distinta di:C Ciclica per:A"));
    EXPECT_EQ(lineCount("C"), 0);

    // The shortest cycle, an article in its own bill, needs no stored line to be found.
    BomLine self = NewBomLine(*dm, QStringLiteral("X"), Now);
    ApplyComponent(self, *GetArticolo(*dm, QStringLiteral("X")));
    EXPECT_EQ(InsertBomLine(*dm, self), QStringLiteral("Distinta di:X Ciclica per:X"));

    // Changing a line's component into one that reaches the parent is refused too.
    BomLine fine = NewBomLine(*dm, QStringLiteral("C"), Now);
    ApplyComponent(fine, *GetArticolo(*dm, QStringLiteral("X")));
    ASSERT_EQ(InsertBomLine(*dm, fine), QString());
    // The line is found by the key of `fine`, as stored, while the copy carries the new values. B
    // already holds C, so putting B into C's bill would close the ring.
    BomLine changed = fine;
    changed.DB_CODICE_FIGLIO = QStringLiteral("B");
    EXPECT_EQ(UpdateBomLine(*dm, fine.key(), changed), QStringLiteral("Distinta di:C Ciclica per:B"));
    // Starts again from the stored line, as the copy still has the refused component. A change of
    // quantity alone must pass the same check.
    changed = fine;
    changed.DB_QTA_UTILIZZO = D("4");
    EXPECT_EQ(UpdateBomLine(*dm, fine.key(), changed), QString());
    EXPECT_EQ(ReadBomLine(*dm, fine.key())->DB_QTA_UTILIZZO, D("4"));
}

TEST_F(BillOfMaterialsTest, ANewLineTakesTheNextSequenceAndTheCardDefaults) {
    article("P");
    // A bill without lines starts from 1.
    EXPECT_EQ(NextSequenza(*dm, QStringLiteral("P")), 1);
    line("P", "A", "1", 1);
    line("P", "B", "1", 2);
    line("P", "C", "1", 7);
    const BomLine l = NewBomLine(*dm, QStringLiteral("P"), Now);
    // One more than the highest sequence, 7 + 1, not the number of lines plus one, which would
    // give 4 and put the new line before C.
    EXPECT_EQ(l.DB_SEQUENZA, 8);
    EXPECT_EQ(l.DB_QTA_UTILIZZO, Decimal(1));
    EXPECT_EQ(l.DB_PERC_IMPIEGO, Decimal(100));
    EXPECT_EQ(l.DB_UDM, QStringLiteral("NR."));
    EXPECT_EQ(l.DB_GEST_PROD, QStringLiteral("P"));
    // Valid from the day it is entered, as a day: the time of entry is no part of it.
    EXPECT_EQ(l.DB_DATA_INI_VAL, QDateTime(BomToday, QTime(0, 0)));
    // The change date keeps the time of entry, unlike the start of validity.
    EXPECT_EQ(l.DB_DATA_VAR, Now);
    EXPECT_EQ(l.DB_DATA_FIN_VAL, QDateTime(QDate(4999, 1, 1), QTime(0, 0)));
    EXPECT_EQ(l.DB_OPERATORE, QStringLiteral("USER"));
}

TEST_F(BillOfMaterialsTest, TheCardChecksRefuseWhatCannotBeStored) {
    article("P");
    article("GEN", "G");
    article("VITE-A");
    article("EXT", "E");
    // Fills a line as the card does and returns the text of the refusal, empty if there is none. A
    // code without an article has nothing to apply, so it is written in the line as it is.
    const auto check = [&](const char* parent, const char* component, const QStringList& choices) {
        BomLine l = NewBomLine(*dm, QString::fromLatin1(parent), Now);
        if (auto a = GetArticolo(*dm, QString::fromLatin1(component)))
            ApplyComponent(l, *a);
        else
            l.DB_CODICE_FIGLIO = QString::fromLatin1(component);
        const auto result = CheckBomLine(*dm, l, choices);
        return result ? result->message : QString();
    };
    const QStringList pa{"P", "A"};
    EXPECT_EQ(check("P", "", pa), QStringLiteral(" componente errato !"));
    EXPECT_EQ(check("P", "NONE", pa), QStringLiteral(" componente errato !"));
    EXPECT_EQ(check("", "VITE-A", pa), QStringLiteral(" Distinta errato !"));
    // An external-processing article is offered "P" and "A" only: refused until one is chosen.
    EXPECT_EQ(check("P", "EXT", ProcurementChoices(QStringLiteral("E"))),
              QStringLiteral(" Gestione produttiva errata !"));
    EXPECT_EQ(ProcurementChoices(QStringLiteral("G")), QStringList{"G"});
    // The choice G is allowed, so this refusal is about the generic itself: no row in FGENSPEC
    // gives it a specific article yet.
    EXPECT_EQ(check("P", "GEN", ProcurementChoices(QStringLiteral("G"))),
              QStringLiteral("Attenzione ! Per il generico inserito non esistono specifici "));
    tdb->exec(QStringLiteral("insert into FGENSPEC (GS_GENERICO, GS_SPECIFICO, GS_PRIORITA, GS_RIFE, "
                             "GS_DATA_FIN_VAL) values ('GEN', 'VITE-A', 1, 'GENRIFGEN', '4999-12-31')"));
    // The same line passes as soon as one specific article is stored for GEN.
    EXPECT_EQ(check("P", "GEN", ProcurementChoices(QStringLiteral("G"))), QString());
    EXPECT_EQ(check("P", "VITE-A", pa), QString());
    // A stored line whose article changed kind can no longer be confirmed.
    EXPECT_EQ(ProcurementChoicesForLine(QStringLiteral("G"), QStringLiteral("P")), QStringList());
    // The stored kind, E, is not added to the choices: what is offered follows from the article.
    EXPECT_EQ(ProcurementChoicesForLine(QStringLiteral("A"), QStringLiteral("E")), (QStringList{"P", "A"}));
}

TEST_F(BillOfMaterialsTest, CopyReplacesTheBillWholeOrLeavesItAsItWas) {
    for (const char* c : {"SRC", "DST", "X", "Y", "Z"})
        article(c);
    line("SRC", "X", "2", 1);
    line("SRC", "Y", "3", 2);
    line("DST", "Z", "1", 1);
    // With the flag set the old bill is replaced, not added to: Z is gone from DST and only the
    // lines of SRC are left.
    ASSERT_TRUE(CopyDistinta(*dm, QStringLiteral("SRC"), QStringLiteral("DST"), true));
    EXPECT_EQ(components("DST", {BomToday, true}), (QStringList{"X", "Y"}));
    // Z is a component elsewhere but has no bill of its own, so there is nothing to replace and
    // the flag can be off.
    ASSERT_TRUE(CopyDistinta(*dm, QStringLiteral("SRC"), QStringLiteral("Z"), false));
    EXPECT_EQ(lineCount("Z"), 2);

    // SRC's bill holds X: copied onto X it would make X a component of itself.
    line("X", "Y", "1", 1);
    // Leaves in the list only what the failing copy shows.
    Messages::clear();
    EXPECT_FALSE(CopyDistinta(*dm, QStringLiteral("SRC"), QStringLiteral("X"), true));
    // The cause is shown first, then the general message of the copy.
    EXPECT_EQ(Messages::shownTexts(),
              (QStringList{"Distinta di:X Ciclica per:X", "Errore in duplicazione distinta !"}));
    // The deletion went back with the failed copy.
    EXPECT_EQ(components("X", {BomToday, true}), QStringList{"Y"});
}

TEST_F(BillOfMaterialsTest, CostoInIsComputedDownTheBillAndNotStored) {
    article("P", "P", "1", "0.5");
    article("A", "A", "2", "0", "1");
    // The conversion of 0 takes B out of the sum altogether: 4 x 3 x 0. C's conversion of 10 makes
    // its 1.5 count as 15.
    article("B", "A", "3", "0", "0");
    article("C", "A", "1.5", "0", "10");
    line("P", "A", "2", 1);
    line("P", "B", "4", 2);
    line("P", "C", "1", 3);
    line("P", "NONE", "1", 4);
    // 1 + 0.5 + 2 x 2 + 4 x 0 (conversion 0) + 1 x 15 ; the missing component counts 0.
    EXPECT_EQ(CalcCostoIn(*dm, QStringLiteral("P"), {BomToday, false}), std::optional<Decimal>(D("20.5")));
    // A missing component is reported but does not stop the calculation, whereas a missing article
    // at the top, below, gives no cost at all.
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Codice articolo:NONE: Non trovato !"));
    EXPECT_FALSE(CalcCostoIn(*dm, QStringLiteral("NONE"), {BomToday, false}).has_value());
    // The column was never filled by the fixture, so it is still null unless the calculation wrote
    // its result there.
    EXPECT_EQ(tdb->query(QStringLiteral("select COSTOIN from FART2 where CODART = 'P'"))
                  .at(0)
                  .isNull(QStringLiteral("COSTOIN")),
              true);
}

TEST_F(BillOfMaterialsTest, HeaderCostsAndListPrice) {
    article("P", "P", "1.234567", "2");
    const BomHeaderCosts costs = ShowCosti(GetArticolo(*dm, QStringLiteral("P")));
    // Rounded to five decimals, 1.234567 to 1.23457, and filled with blanks on the left to 25
    // characters so that the figures line up. The labour of 2 is not part of it.
    EXPECT_EQ(costs.costoStd, QStringLiteral("1.23457").rightJustified(25));
    EXPECT_EQ(costs.listino, QStringLiteral("12.50").rightJustified(25));
    // Without an article the costs read as zero, in the same width, rather than as an empty text.
    EXPECT_EQ(ShowCosti(std::nullopt).costoIn, QStringLiteral("0.00000").rightJustified(25));
    EXPECT_EQ(ParseListino(QStringLiteral(" 10.5 ")), std::optional<Decimal>(D("10.5")));
    EXPECT_FALSE(ParseListino(QStringLiteral("10,5x")).has_value());
    // Either decimal mark; never more decimals than the article keeps, never a guess.
    EXPECT_EQ(ParseListino(QStringLiteral("10,5")), std::optional<Decimal>(D("10.5")));
    // One reason each: seven decimals, both marks in one number, an exponent, and a word that
    // number parsers often accept.
    for (const char* refused : {"0.0000001", "1.234,5", "1e3", "NaN"})
        EXPECT_FALSE(ParseListino(QLatin1String(refused)).has_value()) << refused;
}

// The limit stops a climb through the bills from going on without end. Codes run from "0" to "34",
// so the 35 pushes fill the stack and the next one is refused.
TEST(BomClimbStackTest, ThirtyFiveLevelsAtMost) {
    BomClimbStack stack;
    for (int i = 0; i < BomClimbStack::MaxDepth; ++i)
        ASSERT_TRUE(stack.push(QString::number(i), QString()));
    EXPECT_FALSE(stack.push(QStringLiteral("36"), QString()));
    // The refused push left nothing behind: the top is still the last code accepted, and 34 levels
    // remain under it.
    EXPECT_EQ(stack.pop()->code, QStringLiteral("34"));
    EXPECT_EQ(stack.depth(), 34);
    stack.clear();
    // Taking from an empty stack gives no value, which lets a caller climb back until nothing is
    // left.
    EXPECT_FALSE(stack.pop().has_value());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
