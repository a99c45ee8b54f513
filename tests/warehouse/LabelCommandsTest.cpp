// The label printer's commands, byte for byte, and the label queue's reads and deletes.
#include "warehouse/LabelCommands.h"

#include "app/data/DataModule.h"
#include "app/util/Settings.h"
#include "articles/ArticleCard.h"
#include "warehouse/LabelQueue.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Shared input for both label layouts. The description has 34 characters with a blank as its 21st,
// so it splits into characters 1-20 and 22-34, and the count 3 appears as Q0003 in both layouts.
// The coded price is a fixed text here and is not worked out from any price.
LabelData sample() {
    LabelData d;
    d.internalBarcode = QStringLiteral("000042");
    d.article = QStringLiteral("VITE-M6");
    d.shopName = QStringLiteral("Calpenoro");
    d.description = QStringLiteral("VITE TESTA ESAGONALE M6X20 ZINCATA");
    d.count = 3;
    d.priceText = QStringLiteral("12.50");
    d.unit = QStringLiteral("PZ");
    d.codedPrice = QStringLiteral("000043071226");
    return d;
}

// The whole command is compared as one byte string, so a change in record order, padding or line
// ends fails the test. Speed 2 gives the record PB.
TEST(LabelCommands, MarcaArticoloIsSentRecordByRecordEachEndedByCr) {
    // The article is filled with blanks to 12 characters and each description line to 20, so
    // "M6X20 ZINCATA" gets seven blanks after it. In "\x02L" the hex escape ends before L, which
    // is no hex digit.
    const QByteArray expected = "\x02L\r"
                                "PB\r"
                                "H07\rQ0003\rD12\r"
                                "1911A0600730010000043071226\rD22\r"
                                "1911A0600730075Calpenoro\rA2\r"
                                "1a2103000460008000042\rA1\r"
                                "1911A0600290006VITE-M6     \rD11\r"
                                "1911A0600070006VITE TESTA ESAGONALE\r"
                                "1911A0600000006M6X20 ZINCATA       \rD22\r"
                                "1911A0800000096E. 12.50\r"
                                "D22\rE\r";
    EXPECT_EQ(BuildLabel45x25(sample(), 2, true), expected);

    // Speed 0 sends no speed record; without the price its record keeps blanks of its length;
    // long values are cut to their fields and a missing barcode leaves its record empty.
    LabelData other = sample();
    // With no barcode the 1a record is still sent, ending right after its fixed digits.
    other.internalBarcode.clear();
    // Seventeen characters against a field of 12: "ARTICOLO-LUN" is what remains. The shop name
    // below is cut to nine, "Bottega d".
    other.article = QStringLiteral("ARTICOLO-LUNGO-01");
    other.shopName = QStringLiteral("Bottega del Borgo");
    const QByteArray bare = BuildLabel45x25(other, 0, false);
    EXPECT_TRUE(bare.startsWith("\x02L\rH07\rQ0003\r"));
    EXPECT_TRUE(bare.contains("\r1911A0600730075Bottega d\r"));
    EXPECT_TRUE(bare.contains("\r1a2103000460008\rA1\r"));
    EXPECT_TRUE(bare.contains("\r1911A0600290006ARTICOLO-LUN\r"));
    EXPECT_TRUE(bare.contains("\r1911A0800000096E.      \rD22\rE\r"));
    // The copy still has its price text, so it is the false argument that keeps the price off the
    // label.
    EXPECT_FALSE(bare.contains("12.50"));
}

// The shop name comes from the third argument, in capitals here, and not from the label data,
// which holds "Calpenoro". This layout has no flag for the price and sends neither the coded price
// nor blanks after the description lines.
TEST(LabelCommands, SegnaPrezzoPrintsTheFixedShopNameAndAlwaysThePrice) {
    // Six blanks set the article against the right edge of a 22-character line: 9 for the shop, 6
    // blanks, 7 for VITE-M6.
    const QByteArray expected = "\x02L\r"
                                "H07\rQ0003\rD11\r"
                                "191100301200005CALPENORO      VITE-M6\r"
                                "1a0003000900015000042\r"
                                "191100300720005VITE TESTA ESAGONALE\r"
                                "191100300540005M6X20 ZINCATA\r"
                                "191100700190005Eu. 12.50\r"
                                "E\r";
    EXPECT_EQ(BuildLabelMn4(sample(), 0, QStringLiteral("CALPENORO")), expected);

    // Shop and article together make 9 + 21 = 30 characters, more than 22. The gap shrinks to
    // nothing and the code is sent whole, where the other layout would cut it. Speed 7 gives PG.
    LabelData longCode = sample();
    longCode.article = QStringLiteral("CODICE-ARTICOLO-LUNGO");
    longCode.internalBarcode.clear();
    const QByteArray sent = BuildLabelMn4(longCode, 7, QStringLiteral("CALPENORO"));
    EXPECT_TRUE(sent.startsWith("\x02L\rPG\rH07\r"));
    EXPECT_TRUE(sent.contains("\r191100301200005CALPENOROCODICE-ARTICOLO-LUNGO\r"));
    EXPECT_TRUE(sent.contains("\r1a0003000900015\r"));
}

// The cases follow the order of the choices: up to 20 characters stay on one line, then a blank in
// 21st place is dropped, then the last blank within 20 is used if the rest fits the second line,
// and otherwise the text is cut at 20.
TEST(LabelCommands, DescriptionSplitsIntoTwoLines) {
    const struct {
        const char* description;
        const char* line1;
        const char* line2;
    } cases[] = {
        {"DADO M6", "DADO M6", ""},
        {"12345678901234567890", "12345678901234567890", ""},
        // The 21st character is a blank: 1-20 and 22-35.
        {"ABCDEFGHIJ KLMNOPQRS TUVWXYZ 123456", "ABCDEFGHIJ KLMNOPQRS", "TUVWXYZ 123456"},
        // The last blank within 20 ends the first line.
        {"VITE TESTA ESAGONALE M6X20", "VITE TESTA ESAGONALE", "M6X20"},
        {"RONDELLA PIANA ZINCATA M8", "RONDELLA PIANA", "ZINCATA M8"},
        // The rest after that blank would not fit: cut at 20.
        {"TUBO RACCORDOFILETTATOINOXLUNGHISSIMO", "TUBO RACCORDOFILETTA", "TOINOXLUNGHISSIMO"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST", "UVWXYZ"},
    };
    // Qt treats a null and an empty string as equal, so a second line of either kind matches "".
    for (const auto& c : cases) {
        const auto [line1, line2] = SplitLabelDescription(QString::fromLatin1(c.description));
        EXPECT_EQ(line1, QString::fromLatin1(c.line1)) << c.description;
        EXPECT_EQ(line2, QString::fromLatin1(c.line2)) << c.description;
    }
}

// No command asks for more than ten labels, and a count of zero gives no batch at all. The count
// text is filled with zeros to four digits, the width used in the Q record.
TEST(LabelCommands, CountsGoInCommandsOfTenAndTheCodedPriceCarriesTheMonth) {
    EXPECT_EQ(LabelBatches(23), (std::vector<int>{10, 10, 3}));
    EXPECT_EQ(LabelBatches(10), (std::vector<int>{10}));
    EXPECT_TRUE(LabelBatches(0).empty());
    EXPECT_EQ(LabelCountText(23), QStringLiteral("0023"));
    EXPECT_EQ(LabelCountText(12345), QStringLiteral("1234"));
    // 7.12 -> 712 cents x 3 + 1957.
    EXPECT_EQ(CodedLabelPrice(Decimal::fromString("7.1234"), QDate(2026, 3, 9), 3, 1957),
              QStringLiteral("000040930326"));
}

class LabelDataTest : public DataModuleTest {
protected:
    // NewArticleRow fills the columns not set here. Prices are parsed from text so that they stay
    // exact decimals. A failed assertion ends only this helper, and the calling test goes on.
    void addArticle(const char* code, const char* description, const char* list, const char* standard) {
        records::TFART2Record a = NewArticleRow(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
        a.CODART = QLatin1String(code);
        a.DESCART = QLatin1String(description);
        a.PZ_LISTINO = Decimal::fromString(list);
        a.PZ_STD = Decimal::fromString(standard);
        a.UMACQ = QStringLiteral("PZ");
        ASSERT_EQ(InsertArticleRow(*dm, a), QString());
    }
};

// An article without a barcode row still gives label data, with the barcode empty; only an unknown
// article gives no result.
TEST_F(LabelDataTest, LabelDataComesFromTheArticleAndItsInternalBarcode) {
    addArticle("VITE-M6", "VITE M6", "12.5", "7.12");
    addArticle("DADO-M6", "DADO M6", "0.4", "0.1");
    tdb->exec("insert into FBARCODES (BC_CODART, BC_INTERNO) values ('VITE-M6', '000042')");

    const auto vite = ReadLabelData(*dm, QStringLiteral("VITE-M6"), QDate(2026, 12, 14));
    ASSERT_TRUE(vite);
    EXPECT_EQ(vite->internalBarcode, QStringLiteral("000042"));
    EXPECT_EQ(vite->description, QStringLiteral("VITE M6"));
    EXPECT_EQ(vite->priceText, QStringLiteral("12.50"));
    EXPECT_EQ(vite->shopName, QStringLiteral("Calpenoro"));
    // The factor 3 and the addend 1957 are not passed in this call, but the result agrees with
    // them: 4093, then 1226 for December 2026.
    EXPECT_EQ(vite->codedPrice, QStringLiteral("000040931226"));
    const auto dado = ReadLabelData(*dm, QStringLiteral("DADO-M6"), QDate(2026, 12, 14));
    ASSERT_TRUE(dado);
    EXPECT_EQ(dado->internalBarcode, QString());
    EXPECT_FALSE(ReadLabelData(*dm, QStringLiteral("NESSUNO"), QDate(2026, 12, 14)));
}

TEST_F(LabelDataTest, TheQueueIsReadByArticleAndDeletedOnlyByTheKeysGiven) {
    addArticle("VITE-M6", "VITE M6", "12.5", "7.12");
    addArticle("DADO-M6", "DADO M6", "0.4", "0.1");
    const QDateTime at(QDate(2026, 12, 14), QTime(10, 0));
    // This row and the DADO-M6 row share one instant, so only the order number in the key tells
    // them apart and fixes their sequence.
    const LabelQueueAddition first = AddToQueue(*dm, QStringLiteral("VITE-M6"), 23, at);
    ASSERT_EQ(first.error, QString());
    ASSERT_EQ(AddToQueue(*dm, QStringLiteral("DADO-M6"), 2, at).error, QString());
    const LabelQueueAddition third = AddToQueue(*dm, QStringLiteral("VITE-M6"), 1, at.addSecs(1));
    ASSERT_EQ(third.error, QString());
    // An unknown article is refused with a message and adds no row, as the count of three below
    // confirms.
    EXPECT_EQ(AddToQueue(*dm, QStringLiteral("NESSUNO"), 1, at).error,
              QStringLiteral("Articolo inesistente !"));

    const auto all = ReadLabelQueue(*dm);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, first.key);
    EXPECT_EQ(all[1].key.order, first.key.order + 1);
    EXPECT_EQ(all[1].row.article, QStringLiteral("DADO-M6"));
    EXPECT_EQ(all[0].row.description, QStringLiteral("VITE M6"));
    EXPECT_EQ(all[0].row.listPrice, Decimal::fromString("12.5"));
    EXPECT_EQ(all[0].row.unit, QStringLiteral("PZ"));
    EXPECT_EQ(all[0].row.pieces, 23);
    EXPECT_EQ(ReadLabelQueue(*dm, QStringLiteral("VITE-M6")).size(), 2u);

    // Changing the count leaves the key as it was: the same key still deletes the row in the next
    // step.
    ASSERT_EQ(SetLabelCount(*dm, third.key, 5), QString());
    ASSERT_EQ(DeleteLabelRows(*dm, {first.key, third.key}), QString());
    const auto left = ReadLabelQueue(*dm);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].row.article, QStringLiteral("DADO-M6"));
    ASSERT_EQ(EmptyLabelQueue(*dm), QString());
    EXPECT_TRUE(ReadLabelQueue(*dm).empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
