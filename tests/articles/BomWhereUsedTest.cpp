/*
 * Two ways of finding the parents of a component are compared on the same kind of data.
 * ReadImplosione takes a date and returns only lines valid on it whose parent is in the article
 * master, while PrepareImplosionePrint takes no date and returns formatted text lines for every
 * direct parent. The fixture adds no rows by itself, so each test builds the bill it needs.
 */
#include "articles/BomWhereUsed.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

const QDate WhereUsedToday(2026, 6, 15);

class BomWhereUsedTest : public test::DataModuleTest {
protected:
    void article(const char* code, const char* description) {
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values (?, ?)"),
                  {QString::fromLatin1(code), QString::fromLatin1(description)});
    }
    // The sequence is 1 for each line, so it plays no part in the order of the results.
    void line(const char* parent, const char* component, const char* quantity, QDate to = QDate(4999, 1, 1)) {
        tdb->exec(
            QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, "
                           "DB_QTA_UTILIZZO, DB_DATA_INI_VAL, DB_DATA_FIN_VAL) values (?, ?, 1, ?, ?, ?)"),
            {QString::fromLatin1(parent), QString::fromLatin1(component),
             QVariant::fromValue(Decimal::fromString(QString::fromLatin1(quantity))),
             QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QDateTime(to, QTime(0, 0))});
    }
};

TEST_F(BomWhereUsedTest, TheParentsValidTodayThatAreInTheMaster) {
    article("VITE", "VITE M6");
    article("TELAIO", "TELAIO");
    article("CARRELLO", "CARRELLO");
    article("VECCHIO", "VECCHIO");
    line("TELAIO", "VITE", "4");
    line("CARRELLO", "VITE", "8");
    line("VECCHIO", "VITE", "2", WhereUsedToday.addDays(-3));
    // SPARITO has a valid line but no article row, so it is dropped, just as VECCHIO is for having
    // ended three days earlier.
    line("SPARITO", "VITE", "1");
    QStringList parents;
    // The code is passed with a trailing blank and must still match VITE. Parents come back in
    // code order, CARRELLO before TELAIO, although they were inserted the other way round.
    for (const WhereUsedLine& w : ReadImplosione(*dm, QStringLiteral("VITE "), WhereUsedToday))
        parents << w.line.DB_CODICE_PADRE + QLatin1Char('=') + w.DESCRIZIONE;
    EXPECT_EQ(parents, (QStringList{"CARRELLO=CARRELLO", "TELAIO=TELAIO"}));
    EXPECT_TRUE(ReadImplosione(*dm, QStringLiteral("TELAIO"), WhereUsedToday).empty());
}

TEST_F(BomWhereUsedTest, ThePrintListsEveryDirectParentWhateverItsValidity) {
    article("VITE", "VITE M6");
    article("TELAIO", "TELAIO SALDATO");
    line("TELAIO", "VITE", "4.5");
    // VECCHIO is expired and also has no article row here. The print lists it all the same, with
    // an empty description.
    line("VECCHIO", "VITE", "2", WhereUsedToday.addDays(-3));
    const auto lines = PrepareImplosionePrint(*dm, QStringLiteral("VITE"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines,
              (QStringList{ImplosioneTextLine(1, QStringLiteral("TELAIO"), QStringLiteral("TELAIO SALDATO"),
                                              Decimal::fromString(QStringLiteral("4.5"))),
                           ImplosioneTextLine(1, QStringLiteral("VECCHIO"), QString(), Decimal(2))}));
    // The layout is spelled out once by hand, because the check above builds its expectation with
    // ImplosioneTextLine itself and would not notice a change of widths. TELAIO is padded to 26
    // characters and the description to 40, so the columns line up in a fixed-width font.
    EXPECT_EQ(lines->at(0), QStringLiteral("1 - ") + QStringLiteral("TELAIO").leftJustified(26) +
                                QStringLiteral("   ") + QStringLiteral("TELAIO SALDATO").leftJustified(40) +
                                QStringLiteral(" 4.5       "));
    // Nothing stays behind in the scratch table.
    EXPECT_TRUE(dm->ReadRows(QStringLiteral("select 1 from FDBPR")).empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
