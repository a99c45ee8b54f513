// The document types read by code, the types a new installation starts with, and what opening a
// document of a type without its numbering series says.
#include "app/data/DocumentTypes.h"

#include "app/data/Lookups.h"
#include "app/data/Numbering.h"
#include "app/db/SchemaRunner.h"
#include "app/records/FirmRecords.h"
#include "app/shell/MainMenuModel.h"
#include "app/util/Messages.h"
#include "documents/DeliveryNoteSession.h"
#include "documents/DocumentTypeRows.h"
#include "documents/InvoiceSession.h"
#include "support/TestDatabase.h"
#include "warehouse/StockCausals.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// Fixture for the tests that write rows through tdb and read them back through dm, both supplied
// by DataModuleTest. The starter tests further down use other fixtures because they need no
// hand-made type.
class DocumentTypesTest : public test::DataModuleTest {
protected:
    // A type as the document-type card saves it.
    void type(const QString& code, const QString& description, const QString& series) const {
        // Only the code, the description and the series vary. The fixed values are the ones
        // TypeIsFoundByItsCodeOnly expects back (USCITA 'S', TIPDOC_IVA 2, FLGINT1 1, GEST_AGE 'N'
        // and the DATAREG moment), so changing one here means changing the assertion there.
        // TIPOFORM 'BOL' also sends these types to the delivery note session in the last test.
        tdb->exec(
            QStringLiteral(
                "insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, TIPOFORM, MENU, MENORD, INCONTO, CF, "
                "MOVISCAD, MOVIMAG, CAUSALE, IVA, PREZZI, NUME, RIGACONAI, AGGIORNAVENDUTO, TIPOSTAMPA, "
                "CQ, USCITA, BOLLE, FATTURA, RESO, NOTA, TIPDOC_IVA, GEST_AGE, FLGINT1, DATAREG) values "
                "(?, ?, 'BOL', 'BOL', 'BU', 100, 'VE', 'C', 'N', 'S', 'VEN', 'S', 'S', ?, 'S', 'S', 'G', "
                "'X', 'S', 'S', 'N', 'N', 'N', 2, 'N', 1, '2024-03-01 10:00:00')"),
            {code, description, series});
    }
};

TEST_F(DocumentTypesTest, TypeIsFoundByItsCodeOnly) {
    type(QStringLiteral("DDT"), QStringLiteral("DDT A CLIENTE"), QStringLiteral("BOLLE"));
    // A double quote and an apostrophe inside the code would break a lookup that pasted the code
    // into a statement or a filter as quoted text. Both types must be found like any other.
    type(QStringLiteral("B\"L"), QStringLiteral("DDT CON VIRGOLETTE"), QStringLiteral("BOLLE"));
    type(QStringLiteral("D'T"), QStringLiteral("DDT CON APOSTROFO"), QStringLiteral("BOLLE"));

    const auto ddt = GetTipoDoc(*dm, QStringLiteral("DDT"));
    ASSERT_TRUE(ddt);
    // Fixed-width columns come without their padding.
    EXPECT_EQ(ddt->DESCRIZIONE, QStringLiteral("DDT A CLIENTE"));
    EXPECT_EQ(ddt->NUME, QStringLiteral("BOLLE"));
    EXPECT_EQ(ddt->USCITA, QStringLiteral("S"));
    EXPECT_EQ(ddt->TIPDOC_IVA, 2);
    EXPECT_EQ(ddt->FLGINT1, 1);
    EXPECT_EQ(ddt->Gest_age, QStringLiteral("N"));
    EXPECT_EQ(ddt->DATAREG, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));

    struct Case {
        const char* code;
        const char* description; // nullptr: not found
    } cases[] = {
        {"B\"L", "DDT CON VIRGOLETTE"},
        {"D'T", "DDT CON APOSTROFO"},
        {"ddt", nullptr},
        {"ZZZ", nullptr},
        {"DDTX", nullptr},
        {"", nullptr},
    };
    // The codes that must not be found each rule out a looser match: "ddt" a case-blind one,
    // "DDTX" one that accepts a stored code as a mere beginning, and the empty code one that falls
    // back to some row.
    for (const Case& c : cases) {
        const auto found = GetTipoDoc(*dm, QString::fromUtf8(c.code));
        if (c.description) {
            ASSERT_TRUE(found) << c.code;
            EXPECT_EQ(found->DESCRIZIONE, QString::fromUtf8(c.description));
        } else {
            EXPECT_FALSE(found) << c.code;
        }
    }
    // Lookups that found a type and lookups that found none have both run by now, and neither kind
    // may leave a transaction open on the data module.
    EXPECT_FALSE(dm->InTransaction());
}

// ---- the types a new installation starts with ----

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// The rows of a select, each as "COLUMN=value" joined by "|", leaving out the moments of insertion.
QStringList dump(db::Database& d, const char* sql) {
    // The rows are turned into plain text while the transaction is open, so the returned list
    // depends on neither the transaction nor the database.
    auto tx = d.begin(true);
    QStringList out;
    for (const db::Row& r : d.query(*tx, S(sql))) {
        QStringList cells;
        for (int i = 0; i < r.columnCount(); ++i) {
            const QString c = r.columnName(i);
            // Two databases filled at different moments can never agree on these columns, and one
            // of them left in would make each comparison of dumps fail.
            if (c == QLatin1String("DATAREG") || c.startsWith(QLatin1String("TE_DATA_"))) continue;
            // A null is spelled out so that it differs from an empty text: a null prefix gives
            // "ND_PREFISSO=<null>", an empty one "ND_PREFISSO=". Trimming removes the padding of
            // fixed-width columns, and with it the difference between blanks and an empty text.
            cells << c + S("=") + (r.isNull(c) ? S("<null>") : r.text(c).trimmed());
        }
        out << cells.join(S("|"));
    }
    tx->commit();
    return out;
}

// What the starter rows of the sale documents are made of (orders and received documents come
// with migrations of their own, and so does the production orders' series).
const char* const StarterSelects[] = {
    "select * from FTIPDOC where coalesce(TIPOFORM, '') not in ('ORD', 'COE', 'MOR') order by CODICE",
    "select * from FNUMDOC where ND_CODICE not in ('XTR', 'ORDC', 'ORDF', 'XOP') order by ND_CODICE",
    "select * from TECAU where TE_CODICE_CAUSALE = 'VEN'",
    "select * from TBCAU where TC_CODICE_CAUSALE = 'VEN'",
    "select * from TECAU where TE_CODICE_CAUSALE = 'VPR'",
    "select * from TBCAU where TC_CODICE_CAUSALE = 'VPR'",
    "select * from FCTDI order by CTDI_TDI1",
};

const QString StarterMigration = S("0033_starter_document_types.sql");

// A database file made by the schema as the program makes one on its first start.
class ProgramMadeDatabase {
public:
    // The database goes into a subfolder of the temporary folder, which has to be created before
    // createDatabase can put a file there.
    ProgramMadeDatabase() {
        db::ConnectionParams p;
        p.path = dir_.filePath(S("IBDB/ODRESTA.GDB"));
        QDir().mkpath(dir_.filePath(S("IBDB")));
        db::SchemaRunner(test::sourceSchemaDir()).createDatabase(db_, p);
    }
    db::Database& db() { return db_; }

private:
    // Declared before db_ on purpose of order: members are destroyed in reverse, so the database
    // object goes first and the folder holding its file is removed afterwards.
    QTemporaryDir dir_;
    db::Database db_;
};

TEST(StarterDocumentTypes, ANewInstallationOpensADeliveryNoteAndItsInvoicesWithoutASaying) {
    // Messages are kept in a store shared by the whole process. Clearing it first keeps texts left
    // by an earlier test out of the final check that nothing was said.
    Messages::clear();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
        QDir(dir.path()).mkpath(S(sub));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(dir.filePath(S("quarvo")), {}));
    // A database that cannot be made or opened stops the test here, before the lookups that depend
    // on it.
    ASSERT_NO_THROW(dm.DB1());

    // Where the menu puts them and what ties them together.
    struct Expected {
        const char* code;
        const char* submenu;
        const char* tipoForm;
        const char* series;
        const char* documentato;
        const char* documenta;
        const char* moviMag;
        int sdiType; // TIPDOC_IVA, 0: none
    } expected[] = {
        {"DDT", "DDT1", "BOL", "DDT", "N", "", "S", 0},
        {"FTD", "FatturaDiretta1", "FAT", "FATTURE", "S", "DDT", "N", 24},
        {"FTI", "FatturaDiretta1", "FAT", "FATTURE", "S", "", "S", 1},
        {"NCC", "Acliente2", "FAT", "FATTURE", "S", "", "N", 4},
    };
    const DocTypesRead menu = ReadDocumentTypesForMenu(dm);
    ASSERT_TRUE(menu.error.isEmpty()) << menu.error.toStdString();
    const DocMenuPlan plan = BuildDocumentMenuPlan(menu.rows);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.code);
        const auto type = GetTipoDoc(dm, S(e.code));
        ASSERT_TRUE(type);
        EXPECT_EQ(type->TIPOFORM, S(e.tipoForm));
        EXPECT_EQ(type->NUME, S(e.series));
        EXPECT_EQ(type->DOCUMENTATO, S(e.documentato));
        EXPECT_EQ(type->DOCUMENTA, S(e.documenta));
        EXPECT_EQ(type->MOVIMAG, S(e.moviMag));
        EXPECT_EQ(type->TIPDOC_IVA, e.sdiType);
        EXPECT_EQ(type->TIPOSTAMPA, S("P")); // printed to a PDF
        EXPECT_EQ(type->FLGINT1, 2);         // paid by the customer
        EXPECT_TRUE(GetNumerazione(dm, type->NUME)) << "series " << e.series;
        // Only types that move stock need a causal. In the table above these are DDT and FTI; FTD
        // and NCC have MOVIMAG "N" and skip the check.
        if (type->MOVIMAG == QLatin1String("S")) {
            EXPECT_TRUE(GetCausale(dm, type->CAUSALE));
        }
        if (e.sdiType > 0) {
            QString sdi;
            EXPECT_TRUE(GetVatDocTypeDescription(dm, e.sdiType, sdi));
            // The number is padded to two digits with a zero, so 1 must give a description
            // beginning "TD01 " and 24 one beginning "TD24 ". The space after it keeps a longer
            // code from passing. DDT has 0 and is not looked up.
            EXPECT_TRUE(sdi.startsWith(QStringLiteral("TD%1 ").arg(e.sdiType, 2, 10, QLatin1Char('0'))))
                << sdi.toStdString();
        }
        // The supervisor's card takes each as it stands.
        EXPECT_EQ(CheckTipoDoc(dm, *ReadTipoDocRow(dm, S(e.code))).message, QString());
        // The entry is searched for by submenu and code together, so a type listed under the wrong
        // submenu fails. Its position in the plan is left unchecked.
        const bool listed = std::any_of(plan.entries.begin(), plan.entries.end(), [&](const DocMenuEntry& m) {
            return m.submenu == S(e.submenu) && m.code.trimmed() == S(e.code);
        });
        EXPECT_TRUE(listed);
    }

    {
        DeliveryNoteSession ddt(dm);
        ASSERT_TRUE(ddt.StartNew(*GetTipoDoc(dm, S("DDT"))));
        EXPECT_EQ(ddt.docNumber(), S("FSV1"));
        EXPECT_GT(ddt.stockTransNum(), 0);
        // The value follows the type's DOCUMENTATO column: "N" for the delivery note, "S" for the
        // three invoice types opened below.
        EXPECT_EQ(ddt.field(S("DOCUMENTATA")), S("N"));
        EXPECT_EQ(ddt.field(S("CAUSALE")), S("VEN"));
        ddt.Close();
    }
    for (const char* code : {"FTD", "FTI", "NCC"}) {
        SCOPED_TRACE(code);
        InvoiceSession invoice(dm);
        ASSERT_TRUE(invoice.StartNew(*GetTipoDoc(dm, S(code))));
        // Only the prefix is compared. The three types share the FATTURE series, so the digits
        // behind it are not pinned to a value here.
        EXPECT_TRUE(invoice.docNumber().startsWith(S("FSV")));
        EXPECT_EQ(invoice.field(S("DOCUMENTATA")), S("S"));
        invoice.Close();
    }
    // Joining all the texts makes a failure print every message shown, not just the last.
    EXPECT_EQ(Messages::shownTexts().join(QStringLiteral(" // ")).toStdString(), "");
    EXPECT_FALSE(dm.InTransaction());
    Messages::clear();
}

class StarterMigrationTest : public test::DataModuleTest {};

TEST_F(StarterMigrationTest, AnOlderDatabaseGetsTheRowsOfANewOneAndKeepsItsOwn) {
    // A type the firm made itself under one of the starter codes, and a series of its own.
    tdb->exec(
        S("insert into FTIPDOC (CODICE, DESCRIZIONE, NUME) values ('NCC', 'NOTA DELLA DITTA', 'NOTE')"));
    tdb->exec(
        S("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) values ('DDT', 'B', "
          "41, 7)"));
    tdb->applyMigration(StarterMigration);
    tdb->applyMigration(StarterMigration); // a second run adds nothing
    // The rows compared below are also touched by later migrations. The new database already holds
    // their effect, so the older one must go through them before the two can be equal.
    tdb->applyMigration(S("0084_deferred_invoice_takes_order_row_notes.sql"));
    tdb->applyMigration(S("0117_starter_quote_type.sql"));
    tdb->applyMigration(S("0128_starter_production_deposit_causal.sql"));
    tdb->applyMigration(S("0125_starter_depot_plan_type.sql"));
    tdb->applyMigration(S("0124_starter_purchase_proposal_type.sql"));
    // The returned-goods migration makes its link table too.
    tdb->exec(S("drop table FTRANSIM"));
    tdb->applyMigration(S("0130_transit_goods_import.sql"));
    tdb->applyMigration(S("0131_transit_goods_export.sql"));
    tdb->applyMigration(S("0132_starter_internal_production_order_type.sql"));

    ProgramMadeDatabase fresh;
    auto older = tdb->attach();
    for (const char* sql : StarterSelects) {
        SCOPED_TRACE(sql);
        QStringList got = dump(*older, sql);
        QStringList want = dump(fresh.db(), sql);
        if (QString::fromLatin1(sql).contains(QLatin1String("FTIPDOC"))) {
            // The firm's own NCC stays as it was.
            ASSERT_EQ(got.size(), want.size());
            // Both lists are ordered by CODICE and have the same size, so the index found in one
            // serves for the other. The bar after the code keeps a longer code starting with NCC
            // from matching. When nothing matches, the index equals the size and the next
            // assertion stops the test before at() is reached.
            const auto ncc =
                static_cast<int>(std::find_if(got.begin(), got.end(),
                                              [](const QString& r) { return r.contains(S("CODICE=NCC|")); }) -
                                 got.begin());
            ASSERT_LT(ncc, got.size());
            EXPECT_TRUE(got.at(ncc).contains(S("DESCRIZIONE=NOTA DELLA DITTA"))) << got.at(ncc).toStdString();
            got.removeAt(ncc);
            want.removeAt(ncc);
        }
        if (QString::fromLatin1(sql).contains(QLatin1String("FNUMDOC"))) {
            // DDT has to be the first series in ND_CODICE order, since the first row is removed
            // from both lists. The whole row is compared: prefix B, counter 41 and 7 must survive
            // the migrations untouched.
            EXPECT_EQ(got.first(), S("ND_CODICE=DDT|ND_PREFISSO=B|ND_PROGRESSIVO=41|ND_FITTIZIO=7"));
            got.removeFirst();
            want.removeFirst();
        }
        EXPECT_EQ(got, want);
    }
}

// ---- a type without its series ----

TEST_F(DocumentTypesTest, ATypeWithoutItsSeriesSaysSoOnceAndOpensNothing) {
    type(QStringLiteral("DDT"), QStringLiteral("DDT A CLIENTE"), QStringLiteral("MANCANTE"));
    // A null series name ends up as nothing between the two colons of the expected message,
    // "per::".
    type(QStringLiteral("DDV"), QStringLiteral("DDT SENZA NUMERAZIONE"), QString());
    tdb->exec(QStringLiteral("insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, TIPOFORM, CF, MOVISCAD, "
                             "MOVIMAG, IVA, PREZZI, DOCUMENTATO, NUME, GEST_AGE, FLGINT1) values ('FTX', "
                             "'FATTURA', 'FAT', 'FAT', 'C', '+', 'N', 'S', 'S', 'S', 'MANCANTE', 'N', 2)"));
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"DDT", "FATAL:Numerazione per:MANCANTE: non codificata !"},
        {"DDV", "FATAL:Numerazione per:: non codificata !"},
        {"FTX", "FATAL:Numerazione per:MANCANTE: non codificata !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case must show exactly one message. Without clearing, the texts of the case before
        // would be joined in front of this one.
        Messages::clear();
        const auto t = GetTipoDoc(*dm, QString::fromLatin1(c.code));
        ASSERT_TRUE(t);
        bool opened = false;
        // TIPOFORM picks the session: DDT and DDV are "BOL" and go to the delivery note, FTX is
        // "FAT" and goes to the invoice. Both have to refuse in the same way.
        if (t->TIPOFORM == QLatin1String("BOL")) {
            DeliveryNoteSession session(*dm);
            opened = session.StartNew(*t);
        } else {
            InvoiceSession session(*dm);
            opened = session.StartNew(*t);
        }
        EXPECT_FALSE(opened);
        // No "Risorsa Numerazioni in uso da altro utente" after it: nobody else holds the series.
        EXPECT_EQ(Messages::shownTexts().join(QStringLiteral(" // ")).toStdString(), c.message);
        EXPECT_FALSE(dm->InTransaction());
    }
    // The failed openings must not have created the missing series as a side effect.
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from FNUMDOC where ND_CODICE = 'MANCANTE'")).empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
