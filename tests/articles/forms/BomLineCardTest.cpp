// The bill-of-materials line card: the component's columns, the checks and the store.

#include "articles/forms/BomLineCard.h"

#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Tests the card on which one bill line is entered or changed. The fixture stores four articles
// that differ in their procurement code, and each test opens a card, fills its boxes as a user
// would and confirms. A confirmed card is checked in DISBASE; a refused one by its message and by
// the table staying as it was. The clock is fixed for the length of a test.
const QDateTime Now(QDate(2026, 6, 15), QTime(9, 30));

class BomLineCardTest : public DataModuleTest {
protected:
    // P serves as the parent. A alone has phantom "S" and unit "KG" instead of the defaults, so a
    // stored line shows whether these columns came from the component.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(Now);
        article("P", "P");
        article("A", "A", "S", "KG");
        article("GEN", "G");
        article("EXT", "E");
    }
    // The card goes first, before the clock and the database setup it was opened with.
    void TearDown() override {
        card.reset();
        Clock::reset();
        DataModuleTest::TearDown();
    }
    // The conversion factor is 2 for each article, a value that a stored line can be recognised
    // by.
    void article(const char* code, const char* movimenta, const char* phantom = "N",
                 const char* unit = "NR") {
        tdb->exec("insert into FART2 (CODART, DESCART, MOVIMENTA, CLAVORO, UMTEC, CNVACQTEC) values (?, ?, "
                  "?, ?, ?, 2)",
                  {code, QString("DESC ") + code, movimenta, phantom, unit});
    }
    // Destroys the card of an earlier call, so references to that one must not be used again.
    // Clearing the messages after showing leaves those of the test's own actions.
    BomLineCard& insert(const char* parent = "P") {
        card = std::make_unique<BomLineCard>();
        EXPECT_TRUE(card->prepareInsert(parent));
        showActive(card.get());
        Messages::clear();
        return *card;
    }
    QComboBox* procurement() const { return part<QComboBox>(card.get(), "procurementCombo"); }
    // Counts the lines of all parents, so a line stored under a wrong parent is noticed too.
    int stored() const { return static_cast<int>(tdb->query("select 1 from DISBASE").size()); }
    std::unique_ptr<BomLineCard> card;
};

TEST_F(BomLineCardTest, ThePickedComponentBringsItsColumnsAndTheLineIsStored) {
    BomLineCard& c = insert();
    c.setComponent("A");
    EXPECT_EQ(part<QLineEdit>(&c, "componentDescription")->text(), "DESC A");
    EXPECT_EQ(procurement()->currentText(), "A");
    // A decimal comma is accepted: "2,5" is stored as 2.5.
    part<QLineEdit>(&c, "quantityEdit")->setText("2,5");
    press(&c, Qt::Key_F9);
    EXPECT_EQ(c.result(), QDialog::Accepted);
    const auto rows = tdb->query("select * from DISBASE");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("DB_CODICE_FIGLIO").trimmed(), "A");
    EXPECT_EQ(rows[0].integer("DB_SEQUENZA"), 1);
    EXPECT_EQ(rows[0].decimal("DB_QTA_UTILIZZO"), Decimal::fromString("2.5"));
    // Phantom, unit and conversion factor were not entered on the card; they are the S, KG and 2
    // of article A.
    EXPECT_EQ(rows[0].text("DB_FANTASMA").trimmed(), "S");
    EXPECT_EQ(rows[0].text("DB_UDM").trimmed(), "KG");
    EXPECT_EQ(rows[0].decimal("DB_FAT_CNV"), Decimal(2));
    // A new line with no end date entered is stored as valid until 4999-01-01.
    EXPECT_EQ(rows[0].dateTime("DB_DATA_FIN_VAL"), QDateTime(QDate(4999, 1, 1), QTime(0, 0)));
}

TEST_F(BomLineCardTest, RefusedLinesKeepTheCardOpenAndStoreNothing) {
    struct Case {
        const char* component;
        const char* choose; // procurement chosen after the pick; "" keeps the card's
        const char* message;
    } cases[] = {
        {"", "", " componente errato !"},
        {"EXT", "", " Gestione produttiva errata !"},
        {"GEN", "", "Attenzione ! Per il generico inserito non esistono specifici "},
        {"P", "", "Distinta di:P Ciclica per:P"},
    };
    for (const Case& k : cases) {
        // A fresh card for each case keeps the choices of the refused one from leaking into the
        // next.
        BomLineCard& c = insert();
        if (*k.component) c.setComponent(k.component);
        if (*k.choose) procurement()->setCurrentText(k.choose);
        EXPECT_FALSE(c.confirm()) << k.component;
        EXPECT_EQ(Messages::lastText(), k.message) << k.component;
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(stored(), 0);
    }
    // The external-processing article goes once "P" is chosen; the generic only offers "G".
    BomLineCard& c = insert();
    // Both picks are made on the same card, so the second must replace the procurement choices of
    // the first: 1 for the generic, then 2.
    c.setComponent("GEN");
    EXPECT_EQ(procurement()->count(), 1);
    c.setComponent("EXT");
    EXPECT_EQ(procurement()->count(), 2);
    // With two choices none is preselected, which is why confirming "EXT" right after the pick was
    // refused above.
    EXPECT_EQ(procurement()->currentIndex(), -1);
    procurement()->setCurrentText("P");
    EXPECT_TRUE(c.confirm());
    EXPECT_EQ(stored(), 1);
}

TEST_F(BomLineCardTest, NumbersAreTakenAsTypedOrRefusedByName) {
    struct Case {
        const char* box;
        const char* typed;
        const char* message;
    } cases[] = {
        {"quantityEdit", "0,0000001", "Qta Utilizzo: al massimo 6 decimali"},
        {"quantityEdit", "2 kg", "Qta Utilizzo: \"2 kg\" non è un numero"},
        {"scrapEdit", "0.00001", "% Scarto: al massimo 4 decimali"},
        {"useEdit", "1.234,5", "%Impiego: \"1.234,5\" non è un numero"},
    };
    for (const Case& k : cases) {
        BomLineCard& c = insert();
        // A valid component comes first, so that the number is what stops the confirmation.
        c.setComponent("A");
        // The expected messages contain an accented letter, so the literals are read as UTF-8.
        part<QLineEdit>(&c, k.box)->setText(QString::fromUtf8(k.typed));
        EXPECT_FALSE(c.confirm()) << k.typed;
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(k.message));
        // The refused box gets the focus, so the user can correct it at once.
        EXPECT_EQ(c.focusWidget(), part<QWidget>(&c, k.box)) << k.typed;
        EXPECT_EQ(stored(), 0);
    }
}

TEST_F(BomLineCardTest, AStoredLineIsChangedAndAMismatchedProcurementCannotBeConfirmed) {
    tdb->exec(
        "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, DB_QTA_UTILIZZO, DB_GEST_PROD, "
        "DB_DATA_INI_VAL, DB_DATA_FIN_VAL) values ('P', 'A', 3, 1, 'P', '2020-01-01', '4999-01-01')");
    // Sequence 4 carries procurement "G", which does not fit article A; sequence 3 with "P" does.
    tdb->exec(
        "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, DB_QTA_UTILIZZO, DB_GEST_PROD, "
        "DB_DATA_INI_VAL, DB_DATA_FIN_VAL) values ('P', 'A', 4, 1, 'G', '2020-01-01', '4999-01-01')");
    card = std::make_unique<BomLineCard>();
    // The edited line is found by parent, component and sequence together; the two stored lines
    // differ only in the sequence.
    ASSERT_TRUE(card->prepareEdit({"P", "A", 3}));
    part<QLineEdit>(card.get(), "quantityEdit")->setText("7");
    EXPECT_TRUE(card->confirm());
    EXPECT_EQ(
        tdb->query("select DB_QTA_UTILIZZO from DISBASE where DB_SEQUENZA = 3")[0].decimal("DB_QTA_UTILIZZO"),
        Decimal(7));

    card = std::make_unique<BomLineCard>();
    ASSERT_TRUE(card->prepareEdit({"P", "A", 4}));
    // The mismatch leaves the list without a single choice, so there is nothing to confirm with
    // and the line is refused.
    EXPECT_EQ(procurement()->count(), 0);
    Messages::clear();
    EXPECT_FALSE(card->confirm());
    EXPECT_EQ(Messages::lastText(), " Gestione produttiva errata !");

    card = std::make_unique<BomLineCard>();
    Messages::clear();
    // No line has sequence 9, so preparing fails with a message and the card is not opened.
    EXPECT_FALSE(card->prepareEdit({"P", "A", 9}));
    EXPECT_EQ(Messages::lastText(), "Errore di riposizionamento 01");
}

} // namespace QUARVO_TEST_FILE
} // namespace
