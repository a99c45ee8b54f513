// The card of one stock limit: quantities the fields cannot take are refused naming the field
// and nothing is written; a row that cannot be read is told apart from a row that is not there.
#include "warehouse/forms/StockLimitCard.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"

#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Drives the stock limit card through its own fields and confirm button, then checks the messages,
// the focus and the rows of FSCXMAG. The fixture gives each test one article, VITE, and an emptied
// message log. Inserting opens a modal card, so a handler is queued with whenModal before the
// call; it types, clicks and, after a refusal, closes the card, and then the call's result is
// read. The modify calls queue no handler, because they must fail without a card to answer.
class StockLimitCardTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('VITE', 'VITE M6')"));
        Messages::clear();
    }
    // A count gives one row even on an empty table, so the result is dereferenced without a check.
    qint64 limitRows() const {
        return dm->ReadOne(QStringLiteral("select count(*) as N from FSCXMAG"))->integer(QStringLiteral("N"));
    }
};

TEST_F(StockLimitCardTest, AQuantityTheFieldCannotTakeIsRefusedNamingTheField) {
    struct Case {
        const char* minimum;
        const char* reorder;
        const char* message;
        const char* focused;
    };
    // The rows also fix the order of the checks: with -0,5 and -2 both fields are negative, yet
    // message and focus belong to the reorder quantity, so it is judged before the minimum.
    const Case cases[] = {
        {"10", "-5", "Qta Reintegro: non sono ammessi valori negativi", "MAXSCORTA"},
        {"-1", "50", "Scorta Minima: non sono ammessi valori negativi", "MINSCORTA"},
        {"-0,5", "-2", "Qta Reintegro: non sono ammessi valori negativi", "MAXSCORTA"},
        {"10", "1,23456", "Qta Reintegro: al massimo 4 decimali", "MAXSCORTA"},
        {"10", "dieci", "Errore in Conversione Qta Riordino", "MAXSCORTA"},
        {"", "50", "Errore in Conversione Scorta Minima", "MINSCORTA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minimum) + " / " + c.reorder);
        // Queued before InsertScorta, which returns once the card is closed. A refusal leaves the
        // card open, so the reject at the end is what lets the call return false.
        whenModal<StockLimitCard>([&](StockLimitCard* card) {
            part<QLineEdit>(card, "MINSCORTA")->setText(QLatin1String(c.minimum));
            part<QLineEdit>(card, "MAXSCORTA")->setText(QLatin1String(c.reorder));
            // Cleared after the typing, so the single message counted below comes from the click.
            Messages::clear();
            part<QPushButton>(card, "confirmButton")->click();
            ASSERT_EQ(Messages::shown().size(), 1u);
            EXPECT_EQ(Messages::lastText(), QLatin1String(c.message));
            EXPECT_EQ(card->focusWidget(), part<QLineEdit>(card, c.focused));
            EXPECT_TRUE(card->isVisible());
            card->reject();
        });
        StockLimitCard card;
        EXPECT_FALSE(card.InsertScorta(QStringLiteral("GF-CMP"), QStringLiteral("I"), QStringLiteral("SEDE"),
                                       QStringLiteral("VITE"), QStringLiteral("VITE M6")));
        // Checked after every pair, so a failure is reported under the trace of the case that
        // wrote the row.
        EXPECT_EQ(limitRows(), 0);
    }
    // Typed with a comma, both taken as typed.
    whenModal<StockLimitCard>([](StockLimitCard* card) {
        part<QLineEdit>(card, "MINSCORTA")->setText(QStringLiteral("12,5"));
        part<QLineEdit>(card, "MAXSCORTA")->setText(QStringLiteral("40"));
        part<QPushButton>(card, "confirmButton")->click();
    });
    StockLimitCard card;
    EXPECT_TRUE(card.InsertScorta(QStringLiteral("GF-CMP"), QStringLiteral("I"), QStringLiteral("SEDE"),
                                  QStringLiteral("VITE"), QStringLiteral("VITE M6")));
    const auto row = dm->ReadOne(QStringLiteral("select MINSCORTA, MAXSCORTA from FSCXMAG"));
    ASSERT_TRUE(row);
    // The comma is a decimal separator on entry: 12,5 must be stored as 12.5, not as 125 or 12.
    EXPECT_EQ(row->decimal(QStringLiteral("MINSCORTA")), Decimal::parse(QStringLiteral("12.5")));
    EXPECT_EQ(row->decimal(QStringLiteral("MAXSCORTA")), Decimal(40));
    // A row that is not there: the card's message alone.
    Messages::clear();
    // The insert above was for GF-CMP, so the same article in GF-CMP2 has no limit row to find.
    EXPECT_FALSE(card.ModifyScorta(QStringLiteral("GF-CMP2"), QStringLiteral("I"), QStringLiteral("SEDE"),
                                   QStringLiteral("VITE"), QStringLiteral("VITE M6")));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore di riposizionamento 01"));
}

TEST_F(StockLimitCardTest, ARowThatCannotBeReadIsToldWithTheReason) {
    // The table unreadable: the card's message, with the database's reason.
    tdb->exec(QStringLiteral("drop table FSCXMAG"));
    StockLimitCard card;
    EXPECT_FALSE(card.ModifyScorta(QStringLiteral("GF-CMP"), QStringLiteral("I"), QStringLiteral("SEDE"),
                                   QStringLiteral("VITE"), QStringLiteral("VITE M6")));
    // One message carries both parts: the card's text, a line break, then the database's reason
    // naming the table. For a missing row the text ends at 01, so the break is what tells the two
    // failures apart.
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore di riposizionamento 01\r\n")));
    EXPECT_TRUE(Messages::lastText().contains(QStringLiteral("FSCXMAG"), Qt::CaseInsensitive))
        << Messages::lastText().toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
