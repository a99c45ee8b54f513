/*
 * Numbers, checks and stores VAT codes, and verifies the starter rows of a new or upgraded
 * database. The fixture tests fill FCTCI through tdb and call the functions through dm; those that
 * depend on the exact set of codes empty the table first. The starter rows reach a database by two
 * ways, the first-start scripts and the upgrade migration, and the last test compares the two. The
 * starter codes also go through the same checks as codes typed by a user, so a stricter check can
 * make the installation test fail.
 */
#include "articles/VatCodes.h"

#include "app/data/Lookups.h"
#include "app/db/SchemaRunner.h"
#include "app/util/Messages.h"
#include "articles/Plants.h"
#include "articles/Warehouses.h"
#include "support/TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The upgrade script that brings the starter VAT codes, natures, plant and warehouse.
const QString StarterMigration = QStringLiteral("0017_vat_codes_plants_warehouses.sql");

// The rows a new installation starts with (test databases are made without them).
void addFirstStartRows(const test::TestDatabase& tdb) {
    for (const char* name : {"FCTCI_vat_codes.sql", "STABI_TABMAG_main.sql"}) {
        QFile script(test::sourceSchemaDir() + QStringLiteral("/firststart/") + QLatin1String(name));
        // A failed assertion ends only this helper, not the test that called it, and needs a
        // function returning void, which is why the helper returns nothing.
        ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << name;
        // The script is cut into single statements because exec gets one statement at a time. It
        // is read as UTF-8 to keep accented letters in the descriptions.
        for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
            tdb.exec(statement);
    }
}

class VatCodesTest : public test::DataModuleTest {
protected:
    void addCode(const QString& code, const QString& kind, int rate, int nonDeductible = 0) {
        tdb->exec(QStringLiteral(
                      "insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_RIND) values (?, ?, ?, ?)"),
                  {code, kind, rate, nonDeductible});
    }
};

// The next code is one more than the largest number after the prefix, A for rates and E for
// exemptions, and each prefix counts alone. Numbers are compared as numbers: sorted as text, A9
// would come after A10 and the next code would be A10, already taken. A leading zero is dropped,
// so A09 leads to A10. A code such as AX, with no number after the prefix, gives no proposal at
// all.
TEST_F(VatCodesTest, NewCodeFollowsTheLargestNumberOfItsPrefix) {
    struct Case {
        const char* name;
        QStringList rates;
        QStringList exemptions;
        bool exemption;
        std::optional<QString> expected;
    };
    QStringList tenRates;
    for (int i = 1; i <= 10; ++i)
        tenRates << QStringLiteral("A%1").arg(i);
    const std::vector<Case> cases = {
        {"A1..A10", tenRates, {}, false, QStringLiteral("A11")},
        {"first exemption", tenRates, {}, true, QStringLiteral("E1")},
        {"first rate", {}, {QStringLiteral("E3")}, false, QStringLiteral("A1")},
        {"beyond two digits",
         {QStringLiteral("A99"), QStringLiteral("A100"), QStringLiteral("A7")},
         {},
         false,
         QStringLiteral("A101")},
        {"leading zero", {QStringLiteral("A09")}, {}, false, QStringLiteral("A10")},
        {"a code of letters", {QStringLiteral("A1"), QStringLiteral("AX")}, {}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty table, or codes left by the previous one would raise the
        // largest number.
        tdb->exec(QStringLiteral("delete from FCTCI"));
        for (const QString& code : c.rates)
            addCode(code, VatRateKind, 22);
        for (const QString& code : c.exemptions)
            addCode(code, VatExemptionKind, 0);
        EXPECT_EQ(NextVatCode(*dm, c.exemption), c.expected);
    }
}

TEST_F(VatCodesTest, ChecksReportTheFirstFailureOfTheKind) {
    // This and the exemption below are accepted as they stand. The failing cases start from one of
    // them and change a single field, so the message can come only from that field.
    const VatCodeInput rate{false,
                            QStringLiteral("22"),
                            QStringLiteral("0"),
                            QString(),
                            QStringLiteral("IVA 22%"),
                            QStringLiteral("IVA 22%"),
                            QStringLiteral("IVA 22% ORDINARIA"),
                            QString()};
    const VatCodeInput exemption{true,
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("N3.1"),
                                 QStringLiteral("ART.8"),
                                 QStringLiteral("NON IMPONIBILE ART. 8"),
                                 QStringLiteral("ESPORTAZIONI"),
                                 QString()};
    struct Case {
        const char* name;
        VatCodeInput input;
        const char* message; // nullptr: accepted
        // Cases about the percentage itself leave this out and get the default.
        VatCodeField field = VatCodeField::Rate;
    };
    // Takes the input by value, so the shared base stays unchanged, and uses a pointer to member
    // to choose the field to replace. The text is UTF-8 because some values hold accented letters.
    auto with = [](VatCodeInput in, QString VatCodeInput::*member, const char* value) {
        in.*member = QString::fromUtf8(value);
        return in;
    };
    const std::vector<Case> cases = {
        {"rate", rate, nullptr},
        {"rate with a comma", with(rate, &VatCodeInput::rate, "4,5"), nullptr},
        {"exemption", exemption, nullptr},
        {"rate not a number", with(rate, &VatCodeInput::rate, "22%"), " % Iva errata !"},
        {"rate of 0", with(rate, &VatCodeInput::rate, "0"), " % Iva richiesta !"},
        {"rate with a non-deductible text", with(rate, &VatCodeInput::nonDeductible, "metà"),
         " % Indetraibilità errata !", VatCodeField::NonDeductible},
        {"exemption with a rate", with(exemption, &VatCodeInput::rate, "4"),
         " Per una esenzione, la % iva e'  = 0 !"},
        {"exemption non-deductible", with(exemption, &VatCodeInput::nonDeductible, "10"),
         " Per una esenzione, la % indetraibilità e' = 0 !", VatCodeField::NonDeductible},
        {"exemption without nature", with(exemption, &VatCodeInput::nature, " "),
         " Natura esenzione richiesta !", VatCodeField::Nature},
        {"exemption of an unknown nature", with(exemption, &VatCodeInput::nature, "N9"),
         " Natura esenzione errata !", VatCodeField::Nature},
        {"no legal reference", with(rate, &VatCodeInput::legalReference, ""),
         " Descrizione documenti richiesta !", VatCodeField::LegalReference},
        {"no documents reference", with(exemption, &VatCodeInput::documentsReference, " "),
         " Descrizione breve richiesta !", VatCodeField::DocumentsReference},
        {"no description", with(rate, &VatCodeInput::description, ""), " Descrizione estesa richiesta !",
         VatCodeField::Description},
        {"unknown stamp", with(exemption, &VatCodeInput::stamp, "ZZ"), " Bollo errato !",
         VatCodeField::Stamp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needs the database even for plain text checks, since the function takes dm along with
        // the input.
        const auto error = CheckVatCode(*dm, c.input);
        if (!c.message) {
            EXPECT_FALSE(error) << error->message.toStdString();
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, QString::fromUtf8(c.message));
        EXPECT_EQ(error->field, c.field);
    }
}

// The pair identifies a rate, so 22 with 0 and 22 with 40 can exist side by side and 22 with 50 is
// still free. Values are compared as numbers: 22.00 matches 22. The last argument names a code to
// ignore, which lets A1 keep its own pair when it is saved again.
TEST_F(VatCodesTest, RateAndNonDeductiblePairIsTakenByAnotherCodeOnly) {
    tdb->exec(QStringLiteral("delete from FCTCI"));
    addCode(QStringLiteral("A1"), VatRateKind, 22);
    addCode(QStringLiteral("A2"), VatRateKind, 22, 40);
    EXPECT_TRUE(VatRatePairTaken(*dm, Decimal(22), Decimal(0), QString()));
    EXPECT_TRUE(VatRatePairTaken(*dm, Decimal::fromString(QStringLiteral("22.00")), Decimal(40), QString()));
    EXPECT_FALSE(VatRatePairTaken(*dm, Decimal(22), Decimal(50), QString()));
    EXPECT_FALSE(VatRatePairTaken(*dm, Decimal(22), Decimal(0), QStringLiteral("A1")));
}

TEST_F(VatCodesTest, WritesKeepCodeKindAndPercentagesOnChange) {
    VatCode v = NewVatCode(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    v.CTCI_EIVA = QStringLiteral("E20");
    v.CTCI_TICO = VatExemptionKind;
    v.CTCI_DERI = QStringLiteral("ART.10");
    v.CTCI_DESB = QStringLiteral("ESENTE ART. 10");
    v.CTCI_DESC = QStringLiteral("ESENTE");
    v.CTCI_CLAT06 = QStringLiteral("N4");
    ASSERT_EQ(InsertVatCode(*dm, v), QString());
    // A second insert of the same code fails with a message and leaves the first row in place for
    // the update below.
    EXPECT_TRUE(InsertVatCode(*dm, v).startsWith(QStringLiteral("Errore in inserimento :")));

    v.CTCI_RIVA = Decimal(10); // the card never changes it; the update leaves it alone
    v.CTCI_DESC = QStringLiteral("ESENTE ART. 10 DPR 633/72");
    ASSERT_EQ(UpdateVatCode(*dm, v), QString());
    const auto read = GetVatCode(*dm, QStringLiteral("E20"), VatExemptionKind);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->CTCI_DESC, QStringLiteral("ESENTE ART. 10 DPR 633/72"));
    EXPECT_TRUE(read->CTCI_RIVA.isZero());
    EXPECT_EQ(read->CTCI_CLAT06, QStringLiteral("N4"));
    // The test doesn't set this column, so it must be filled on the way to the database.
    EXPECT_EQ(read->CTCI_OPINS, QStringLiteral("USER"));
    // The kind is part of the lookup: the code exists, but as an exemption, so asking for it as a
    // rate finds nothing.
    EXPECT_FALSE(GetVatCode(*dm, QStringLiteral("E20"), VatRateKind));

    ASSERT_EQ(DeleteVatCode(*dm, QStringLiteral("E20")), QString());
    EXPECT_FALSE(GetVatCode(*dm, QStringLiteral("E20"), VatExemptionKind));
}

// A new firm starts with codes that the card itself would accept: one code per rate, every
// exemption with a nature of the e-invoice, the exempt customers' "99"; and with its main
// plant and warehouse.
TEST_F(VatCodesTest, NewInstallationStartsWithCodesTheCardAcceptsAndItsMainWarehouse) {
    addFirstStartRows(*tdb);
    const auto rows = tdb->query(QStringLiteral("select * from FCTCI order by ctci_eiva"));
    // Stops the test if the scripts brought too few rows; the loop below would pass without a
    // single check on an empty table.
    ASSERT_GE(rows.size(), 15u);
    for (const db::Row& row : rows) {
        const QString code = row.text(QStringLiteral("CTCI_EIVA")).trimmed();
        SCOPED_TRACE(code.toStdString());
        const auto v = GetVatCode(*dm, code, row.text(QStringLiteral("CTCI_TICO")).trimmed());
        ASSERT_TRUE(v);
        // Filled by position, so the order must follow the members of VatCodeInput; CTCI_CLAT06
        // goes into the nature and CTCI_CLAT07 into the stamp.
        const VatCodeInput in{v->isExemption(),
                              v->CTCI_RIVA.toString(),
                              v->CTCI_RIND.toString(),
                              v->CTCI_CLAT06,
                              v->CTCI_DERI,
                              v->CTCI_DESB,
                              v->CTCI_DESC,
                              v->CTCI_CLAT07};
        const auto error = CheckVatCode(*dm, in);
        EXPECT_FALSE(error) << error->message.toStdString();
        if (!v->isExemption()) {
            // Its own code is excluded, since otherwise each row would clash with itself.
            EXPECT_FALSE(VatRatePairTaken(*dm, v->CTCI_RIVA, v->CTCI_RIND, code));
        }
    }
    for (int rate : {22, 10, 5, 4}) {
        int count = 0;
        QString code, description;
        ASSERT_TRUE(FindVatCodeForRate(*dm, Decimal(rate), count, code, description));
        // Exactly one code per rate makes the choice definite; two codes at 22 would give a count
        // of 2.
        EXPECT_EQ(count, 1) << rate;
    }
    QString description;
    EXPECT_TRUE(FindVatCodeDescription(*dm, VatExemptionKind, QStringLiteral("99"), Decimal(0), description));
    // The natures offered today are the detailed ones; the old generic ones stay valid items.
    const auto offered = tdb->query(QStringLiteral(
        "select d.dk_codalf from fdtbki d join fttbki t on t.tk_codtab = d.dk_codtab where t.tk_codalf = "
        "'FANATURAES' and d.dk_date1 <= current_date and d.dk_date2 >= current_date order by d.dk_codalf"));
    QStringList codes;
    for (const db::Row& r : offered)
        codes << r.text(QStringLiteral("dk_codalf")).trimmed();
    EXPECT_TRUE(codes.contains(QStringLiteral("N3.5")));
    EXPECT_FALSE(codes.contains(QStringLiteral("N3")));
    // Counts only the natures whose dates include today, so giving one a start or end date can
    // change this number without a change in the rows.
    EXPECT_EQ(codes.size(), 21);
    // The lookups above must succeed without showing the user a message.
    EXPECT_TRUE(Messages::shown().empty());

    // Plant and warehouse refer to each other: SEDE has GF-CMP as its default, and GF-CMP belongs
    // to SEDE. Renaming one in the script means changing both.
    const auto plant = GetStabilimento(*dm, QStringLiteral("SEDE"));
    ASSERT_TRUE(plant);
    EXPECT_EQ(plant->SB_MAGA_DEFAULT.trimmed(), QStringLiteral("GF-CMP"));
    const auto main = GetMagazzinoTipo(*dm, QStringLiteral("GF-CMP"), InternalWarehouse);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->TG_STABILIMENTO.trimmed(), QStringLiteral("SEDE"));
    EXPECT_EQ(main->TG_FLAG1.trimmed(), QStringLiteral("S"));
}

// An older database is imitated by emptying the starter tables of a current one before the
// migration runs.
TEST(VatCodesUpgrade, OlderDatabaseGetsTheStarterRowsUnlessItHasCodesOfItsOwn) {
    auto clear = [](test::TestDatabase& tdb) {
        tdb.exec(QStringLiteral("delete from FCTCI"));
        // The items go before their table entry, because the subquery finds them through it; in
        // the other order it would match nothing and the items would remain.
        tdb.exec(QStringLiteral("delete from FDTBKI where DK_CODTAB in "
                                "(select TK_CODTAB from FTTBKI where TK_CODALF = 'FANATURAES')"));
        tdb.exec(QStringLiteral("delete from FTTBKI where TK_CODALF = 'FANATURAES'"));
        tdb.exec(QStringLiteral("delete from TABMAG"));
        tdb.exec(QStringLiteral("delete from STABI"));
    };
    auto count = [](test::TestDatabase& tdb, const char* sql) {
        return tdb.query(QString::fromLatin1(sql)).front().integer(QStringLiteral("N"));
    };
    const char* natures = "select count(*) as N from FDTBKI d join FTTBKI t on t.TK_CODTAB = d.DK_CODTAB "
                          "where t.TK_CODALF = 'FANATURAES'";
    {
        test::TestDatabase fresh;
        addFirstStartRows(fresh);
        // The expected counts come from the scripts, not from fixed numbers, so a row added to the
        // scripts but not to the migration makes the test fail.
        const qint64 codes = count(fresh, "select count(*) as N from FCTCI");
        const qint64 natureItems = count(fresh, natures);
        test::TestDatabase older;
        clear(older);
        older.applyMigration(StarterMigration);
        EXPECT_EQ(count(older, "select count(*) as N from FCTCI"), codes);
        EXPECT_EQ(count(older, natures), natureItems);
        EXPECT_EQ(count(older, "select count(*) as N from TABMAG where TG_STABILIMENTO = 'SEDE' and "
                               "TG_CODICE_MAG = 'GF-CMP' and TG_TIPOMAG = 'I'"),
                  1);
    }
    // This firm already has one VAT code and one plant. The migration must add no codes, plants or
    // warehouses beside them.
    test::TestDatabase own;
    clear(own);
    own.exec(QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA) values ('20', 'AL', 20)"));
    own.exec(QStringLiteral("insert into STABI (SB_STABILIMENTO) values ('P1')"));
    own.applyMigration(StarterMigration);
    EXPECT_EQ(count(own, "select count(*) as N from FCTCI"), 1);
    EXPECT_EQ(count(own, "select count(*) as N from STABI"), 1);
    EXPECT_EQ(count(own, "select count(*) as N from TABMAG"), 0);
    // The list of natures is still brought in, because it was cleared and is not the firm's own
    // data. The 24 include items outside their dates, unlike the 21 offered today in the test
    // above.
    EXPECT_EQ(count(own, natures), 24);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
