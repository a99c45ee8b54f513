// The barcodes kept per article: supplier links checked and saved, internal numbers given and
// deleted, and what each refusal names (nothing written then).
#include "articles/Barcodes.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "warehouse/LabelQueue.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The tests start from two suppliers, F1 and F2, and two articles, A100 and A200, with no link and
// no internal number. The helpers return a whole table as text, so a row too many fails a
// comparison just as a missing one does.
class BarcodesTest : public DataModuleTest {
protected:
    // The base set-up runs first, because the inserts need the test database it prepares. A
    // supplier gets a row in both FANAF and FCTAN; F9, used below as the unknown one, has neither.
    void SetUp() override {
        DataModuleTest::SetUp();
        for (const char* sql :
             {"insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'FERRAMENTA SPA')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F1', '10')",
              "insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F2', 'BULLONERIA SRL')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (2, 'F2', '10')",
              "insert into FART2 (CODART, DESCART) values ('A100', 'VITE M6')",
              "insert into FART2 (CODART, DESCART) values ('A200', 'DADO M6')"})
            tdb->exec(QString::fromLatin1(sql));
        // The last test compares the whole list of shown messages, so one left from before would
        // make it fail.
        Messages::clear();
    }
    // Rows come by barcode, then supplier, not in the order they were saved: 4006381333931 stands
    // before 8001234567895 in the expected lists even when saved last. Trimming keeps column
    // padding out of the comparison.
    QStringList links() {
        QStringList out;
        for (const auto& r : tdb->query("select BF_CODART, BF_CODFOR, BF_BARCO from FBARCOFOR "
                                        "order by BF_BARCO, BF_CODFOR"))
            out << r.text("BF_CODART").trimmed() + "/" + r.text("BF_CODFOR").trimmed() + "/" +
                       r.text("BF_BARCO").trimmed();
        return out;
    }
    QStringList internals() {
        QStringList out;
        for (const auto& r : tdb->query("select BC_CODART, BC_INTERNO from FBARCODES order by BC_CODART"))
            out << r.text("BC_CODART").trimmed() + "/" + r.text("BC_INTERNO").trimmed();
        return out;
    }
};

TEST_F(BarcodesTest, LinksAreSavedWithTheirSupplierOrNone) {
    // The blanks around each value are deliberate: the save trims them and writes the result back
    // into the link it was given.
    SupplierBarcodeLink link{" A100 ", " F1 ", " 8001234567895 "};
    // A save returns a refusal, or nothing when the link was written. The last argument is the
    // link as it was opened; std::nullopt means a new one.
    ASSERT_FALSE(SaveSupplierBarcodeLink(*dm, link, std::nullopt));
    EXPECT_EQ(link, (SupplierBarcodeLink{"A100", "F1", "8001234567895"}));
    // The same barcode on the same article for a second supplier, and one with no supplier.
    SupplierBarcodeLink second{"A100", "F2", "8001234567895"};
    ASSERT_FALSE(SaveSupplierBarcodeLink(*dm, second, std::nullopt));
    SupplierBarcodeLink unassigned{"A200", "", "4006381333931"};
    ASSERT_FALSE(SaveSupplierBarcodeLink(*dm, unassigned, std::nullopt));
    // The empty supplier is replaced in the caller's link too, so `unassigned` now equals its
    // stored row and can serve below as the link that was opened.
    EXPECT_EQ(unassigned.supplier, NoBarcodeSupplier);
    EXPECT_EQ(links(), QStringList({"A200/NON_ASSEGNATO/4006381333931", "A100/F1/8001234567895",
                                    "A100/F2/8001234567895"}));

    // A change rewrites the row it was opened on; one left as it was writes nothing new.
    SupplierBarcodeLink changed{"A200", "F2", "4006381333931"};
    // The opened link finds the row to rewrite: the NON_ASSEGNATO row becomes the F2 one, and the
    // table still holds three rows.
    ASSERT_FALSE(SaveSupplierBarcodeLink(*dm, changed, unassigned));
    SupplierBarcodeLink same = changed;
    ASSERT_FALSE(SaveSupplierBarcodeLink(*dm, same, changed));
    EXPECT_EQ(links(),
              QStringList({"A200/F2/4006381333931", "A100/F1/8001234567895", "A100/F2/8001234567895"}));
    // Deleting returns an error text, empty on success. The supplier counts in finding the row:
    // the F1 link with the same article and barcode stays.
    ASSERT_EQ(DeleteSupplierBarcodeLink(*dm, second), QString());
    EXPECT_EQ(links(), QStringList({"A200/F2/4006381333931", "A100/F1/8001234567895"}));
}

TEST_F(BarcodesTest, ALinkIsRefusedOnTheFieldAtFaultAndNothingIsWritten) {
    // This accepted link is the one row every refusal below must leave as it is; it also makes the
    // barcode A100's for the first case.
    SupplierBarcodeLink first{"A100", "F1", "8001234567895"};
    ASSERT_FALSE(SaveSupplierBarcodeLink(*dm, first, std::nullopt));
    // Each case is wrong in one respect only, so the field named can have just one cause. The long
    // barcode has 33 characters, one past the limit of 32.
    const struct {
        const char* name;
        SupplierBarcodeLink link;
        BarcodeField field;
        QString message;
    } refused[] = {
        {"another article's",
         {"A200", "F2", "8001234567895"},
         BarcodeField::Barcode,
         "barcode:8001234567895 gia' assegnato a:A100"},
        {"empty", {"A200", "F1", "   "}, BarcodeField::Barcode, "Barcode EAN richiesto"},
        {"blank inside",
         {"A200", "F1", "800 1234"},
         BarcodeField::Barcode,
         "Barcode EAN errato: spazi non ammessi"},
        {"tab inside",
         {"A200", "F1", "800\t1234"},
         BarcodeField::Barcode,
         "Barcode EAN errato: spazi non ammessi"},
        {"control character",
         {"A200", "F1", QString("800") + QChar(2) + "1234"},
         BarcodeField::Barcode,
         "Barcode EAN errato: caratteri di controllo non ammessi"},
        {"too long",
         {"A200", "F1", QString(33, '1')},
         BarcodeField::Barcode,
         "Barcode EAN troppo lungo: al massimo 32 caratteri"},
        {"unknown supplier", {"A200", "F9", "4006381333931"}, BarcodeField::Supplier, "Fornitore errato !"},
        {"unknown article",
         {"NESSUNO", "F1", "4006381333931"},
         BarcodeField::Article,
         "Articolo inesistente !"},
        {"no article", {"", "F1", "4006381333931"}, BarcodeField::Article, "Articolo inesistente !"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // The save may rewrite the link it is given, so it gets a copy of the constant case.
        SupplierBarcodeLink link = c.link;
        const auto refusal = SaveSupplierBarcodeLink(*dm, link, std::nullopt);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->field, c.field);
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(links(), QStringList({"A100/F1/8001234567895"}));
        // A refusal must not leave a transaction open on the data module, where later work would
        // fall into it.
        EXPECT_FALSE(dm->InTransaction());
    }
}

// The database itself keeps a barcode to one article, whoever writes the link; a barcode whose
// links were all deleted may go to another article.
TEST_F(BarcodesTest, TheDatabaseKeepsABarcodeToOneArticleUntilItsLinksAreGone) {
    SupplierBarcodeLink first{"A100", "F1", "8001234567895"};
    ASSERT_FALSE(SaveSupplierBarcodeLink(*dm, first, std::nullopt));
    // A plain insert goes round the checks of SaveSupplierBarcodeLink, so the error text can only
    // come from the database. The supplier differs from the first link's: article and barcode
    // alone are in conflict.
    EXPECT_NE(dm->ExecSql(QString(), "insert into FBARCOFOR (BF_CODART, BF_CODFOR, BF_BARCO) values "
                                     "('A200', 'F2', '8001234567895')"),
              QString());
    EXPECT_EQ(links(), QStringList({"A100/F1/8001234567895"}));

    // This was the barcode's only link, so the deletion frees it for A200.
    ASSERT_EQ(DeleteSupplierBarcodeLink(*dm, first), QString());
    SupplierBarcodeLink moved{"A200", "F2", "8001234567895"};
    EXPECT_FALSE(SaveSupplierBarcodeLink(*dm, moved, std::nullopt));
    // Its former article no longer has it.
    SupplierBarcodeLink back{"A100", "F1", "8001234567895"};
    // The same refusal as before the move, now the other way round: the owner named is the article
    // that holds the barcode at present.
    const auto refusal = SaveSupplierBarcodeLink(*dm, back, std::nullopt);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, QString("barcode:8001234567895 gia' assegnato a:A200"));
    EXPECT_EQ(links(), QStringList({"A200/F2/8001234567895"}));
}

TEST_F(BarcodesTest, InternalNumbersAreGivenOncePerArticleAndKeptWhileLabelsWait) {
    // The code is trimmed here as well, and the number is filled with zeros to six digits.
    const InternalBarcodeAssignment a = AssignInternalBarcode(*dm, " A100 ");
    ASSERT_EQ(a.error, QString());
    EXPECT_EQ(a.barcode, "000001");
    // A second request gives no new number: it is refused with the one the article already has.
    EXPECT_EQ(AssignInternalBarcode(*dm, "A100").error, "L'articolo A100 ha gia' il barcode interno 000001");
    EXPECT_EQ(AssignInternalBarcode(*dm, "NESSUNO").error, "Articolo inesistente !");
    EXPECT_EQ(internals(), QStringList({"A100/000001"}));

    // Past the last six-digit number: said, nothing written.
    tdb->exec("alter sequence G_BARCODE_INTERNO restart with 999999");
    EXPECT_EQ(AssignInternalBarcode(*dm, "A200").error, "GetMAxBarcodeInt:Overflow");
    // The overflow is shown as well as returned. It is the only text in the list, so the two
    // refusals above were returned without being shown.
    EXPECT_EQ(Messages::shownTexts(), QStringList({"GetMAxBarcodeInt:Overflow"}));
    EXPECT_EQ(internals(), QStringList({"A100/000001"}));

    // Labels of the article in the queue print its barcode: it stays until they are gone.
    const LabelQueueAddition queued = AddToQueue(*dm, "A100", 3);
    ASSERT_EQ(queued.error, QString());
    EXPECT_EQ(DeleteInternalBarcode(*dm, "A100", "000001"),
              "La coda etichette contiene etichette dell'articolo A100 che stampano questo barcode: "
              "eliminarle o stamparle prima");
    EXPECT_EQ(internals(), QStringList({"A100/000001"}));
    ASSERT_EQ(DeleteLabelRows(*dm, {queued.key}), QString());
    // The same call that was refused succeeds once the queue rows are gone.
    EXPECT_EQ(DeleteInternalBarcode(*dm, "A100", "000001"), QString());
    EXPECT_TRUE(internals().isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
