/*
 * Checks where settings are kept and how they move between their stores and memory. Values of the
 * firm are text rows in FIMPOST, and values of one workstation are lines of qquarvo.ini in the
 * program folder; the catalog tells which is which. Loading lays the stored values over the start
 * values and reports those it refuses. Saving takes a mixed list, sends each value to its own
 * store, updates the settings in memory and gives one change notice, or does none of this if a
 * value is refused.
 */
#include "app/shell/FirmSettings.h"

#include "app/util/IniFile.h"
#include "app/util/Messages.h"
#include "app/util/SettingsCatalog.h"
#include "app/util/SettingsChanges.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string_view>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class FirmSettingsTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        // Settings() is shared by the whole program and these tests change it. The copy is taken
        // after the base set-up and put back before the base tear-down.
        saved_ = Settings();
    }
    void TearDown() override {
        Settings() = saved_;
        test::DataModuleTest::TearDown();
    }
    QString iniPath() const { return tdb->programFolder() + QStringLiteral("qquarvo.ini"); }
    QByteArray iniBytes() const {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString stored(const char* key) const {
        const auto rows = tdb->query(QStringLiteral("select VALORE from FIMPOST where NOME = ?"),
                                     {QString::fromLatin1(key)});
        // The marker tells a setting without a row from one stored as empty text. The saving test
        // uses it to show that a workstation setting stays out of the table.
        return rows.empty() ? QStringLiteral("<none>") : rows.front().text(QStringLiteral("VALORE"));
    }
    ProgramSettings saved_;
};

// A new installation and an upgraded database start with the values the program had built in.
TEST_F(FirmSettingsTest, NewAndUpgradedDatabasesHoldEveryFirmSettingAtItsStartValue) {
    // A default-constructed ProgramSettings holds the start values, and SettingText turns them
    // into the text form kept in the table.
    const ProgramSettings start;
    auto expectStartValues = [&](const char* which) {
        int firm = 0;
        for (const SettingDef& def : SettingsCatalog()) {
            if (def.home != SettingHome::Firm) continue;
            ++firm;
            // An upgraded firm keeps the VAT code its articles had by default (its own codes may
            // have it); a new one starts with a code of its starter VAT codes.
            const QString expected =
                which == std::string_view("upgraded") && def.key == "DefaultCodIvaArticolo"
                    ? QStringLiteral("42P")
                    : SettingText(def, start);
            EXPECT_EQ(stored(def.key.toLatin1().constData()), expected)
                << which << " " << def.key.toStdString();
        }
        // The equal count shows that the table holds no rows beyond the firm settings of the
        // catalog.
        EXPECT_EQ(tdb->query(QStringLiteral("select NOME from FIMPOST")).size(), static_cast<size_t>(firm))
            << which;
    };
    expectStartValues("new");
    tdb->exec(QStringLiteral("delete from FIMPOST"));
    tdb->applyMigration(QStringLiteral("0045_firm_settings_start_values.sql"));
    tdb->applyMigration(QStringLiteral("0057_recovery_contact_setting.sql"));
    tdb->applyMigration(QStringLiteral("0099_label_printer_settings.sql"));
    tdb->applyMigration(QStringLiteral("0101_full_receipt_editor_setting.sql"));
    tdb->applyMigration(QStringLiteral("0112_order_and_receiving_switches.sql"));
    // The web import's migration makes its staging tables too.
    for (const char* table :
         {"UM_ARTICOLI", "UM_TORD", "UM_ORDF", "UM_DORD", "UM_CAT0", "UM_CAT1", "FART2ID"})
        tdb->exec(QStringLiteral("drop table ") + QLatin1String(table));
    tdb->applyMigration(QStringLiteral("0122_web_import_staging_tables.sql"));
    tdb->applyMigration(QStringLiteral("0164_web_server_certificate_setting.sql"));
    expectStartValues("upgraded");
}

TEST_F(FirmSettingsTest, LoadingTakesTheFirmsValuesAndKeepsStartValuesForRefusedOnes) {
    tdb->exec(QStringLiteral("update FIMPOST set VALORE = '1' where NOME = 'SwDistintaBase'"));
    tdb->exec(QStringLiteral("update FIMPOST set VALORE = '22X' where NOME = 'DefaultCodIvaArticolo'"));
    tdb->exec(QStringLiteral("update FIMPOST set VALORE = '255,0,0' where NOME = 'PanelColor'"));
    tdb->exec(QStringLiteral("update FIMPOST set VALORE = 'forse' where NOME = 'SwProduzione'"));
    tdb->exec(QStringLiteral("update FIMPOST set VALORE = '70000' where NOME = 'MailSmtpPort'"));
    // A name the catalog does not know is passed over: it is missing from the problems expected
    // below.
    tdb->exec(QStringLiteral("insert into FIMPOST (NOME, VALORE) values ('SwFuturo', '1')"));
    ProgramSettings s;
    const QStringList problems = LoadFirmSettings(*dm, s);
    EXPECT_TRUE(s.SwDistintaBase);
    EXPECT_EQ(s.DefaultCodIvaArticolo, QStringLiteral("22X"));
    EXPECT_EQ(s.PanelColor, (Rgb{255, 0, 0}));
    EXPECT_FALSE(s.SwProduzione);
    // 70000 is above the highest port, 65535, so the start value 25 stays. In the same way "forse"
    // leaves SwProduzione off.
    EXPECT_EQ(s.MailSmtpPort, 25);
    EXPECT_EQ(
        problems,
        QStringList({QStringLiteral("Impostazione \"Porta del server di posta\": il valore deve essere un "
                                    "numero intero da 1 a 65535: 70000"),
                     QStringLiteral("Impostazione \"Produzione\": valore non ammesso (0 o 1): forse")}));
}

TEST_F(FirmSettingsTest, SavingStoresFirmValuesAndWritesThisWorkstationsFileKeepingItsOtherLines) {
    QFile ini(iniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The file holds what a careless rewrite would lose: a path with a semicolon and a comma, a
    // line without an equals sign, and a key in lower case.
    ini.write("SERVERPATH=C:\\dati;x,y\\ODRESTA.GDB\r\nvarie senza uguale\r\ntextprinter=/dev/lp9\r\n");
    ini.close();
    int notices = 0;
    // The connection is kept so that it can be cut below: the lambda refers to a local counter,
    // which must not be touched once the test has ended.
    const QMetaObject::Connection counting =
        QObject::connect(&SettingsChangeNotices(), &SettingsChanges::changed, [&notices] { ++notices; });
    ProgramSettings& s = Settings();
    ASSERT_EQ(SaveSettings(*dm, iniPath(),
                           {{QStringLiteral("SwDistintaBase"), QStringLiteral("1")},
                            {QStringLiteral("DefaultUmArticolo"), QStringLiteral("KG")},
                            {QStringLiteral("TEXTPRINTER"), QStringLiteral("ufficio")},
                            {QStringLiteral("TEXTPRINTERCODEPAGE"), QStringLiteral("CP858")},
                            {QStringLiteral("PDFFOLDER"), QStringLiteral("/srv/pdf")}},
                           s),
              QString());
    // Five values were saved to two stores, but listeners are told once.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(stored("SwDistintaBase"), QStringLiteral("1"));
    EXPECT_EQ(stored("DefaultUmArticolo"), QStringLiteral("KG"));
    EXPECT_EQ(stored("TEXTPRINTER"), QStringLiteral("<none>"));
    EXPECT_TRUE(s.SwDistintaBase);
    EXPECT_EQ(s.TextPrinter, QStringLiteral("ufficio"));
    // In memory the folder gains a closing slash, while the file keeps it as it was typed.
    EXPECT_EQ(s.PdfFolder, QStringLiteral("/srv/pdf/"));
    // The key is found whatever its case, and its line changes in place with its old spelling.
    // Keys not yet in the file are added at the end, in the order they were given.
    EXPECT_EQ(iniBytes(),
              QByteArray("SERVERPATH=C:\\dati;x,y\\ODRESTA.GDB\r\nvarie senza uguale\r\n"
                         "textprinter=ufficio\r\nTEXTPRINTERCODEPAGE=CP858\r\nPDFFOLDER=/srv/pdf\r\n"));

    // A refused value stores nothing of the rest.
    EXPECT_EQ(
        SaveSettings(*dm, iniPath(),
                     {{QStringLiteral("SwAgenti"), QStringLiteral("1")},
                      {QStringLiteral("TEXTPRINTER"), QStringLiteral("altra")},
                      {QStringLiteral("DescArtWidth"), QStringLiteral("500")}},
                     s),
        QStringLiteral("Impostazione \"Larghezza descrizione articolo\": il valore deve essere un numero "
                       "intero da 10 a 200: 500"));
    // The width of 500 is the last value in the list, after two good ones. That neither of them
    // was stored shows that all values are checked before the first is written.
    EXPECT_EQ(stored("SwAgenti"), QStringLiteral("0"));
    EXPECT_FALSE(s.SwAgenti);
    EXPECT_EQ(s.TextPrinter, QStringLiteral("ufficio"));
    EXPECT_TRUE(iniBytes().contains("textprinter=ufficio\r\n"));
    EXPECT_EQ(notices, 1);
    QObject::disconnect(counting);
    // A line break cannot reach the file.
    EXPECT_FALSE(
        SaveSettings(*dm, iniPath(), {{QStringLiteral("TEXTPRINTER"), QStringLiteral("a\nSERVERPATH=x")}}, s)
            .isEmpty());
}

// Without a file, the one made for this workstation still names the database it uses; the next
// start reads the workstation's settings from it.
TEST_F(FirmSettingsTest, AFileMadeForTheWorkstationKeepsTheDatabaseAndIsReadAtTheNextStart) {
    // The test is about making the file, so none may exist yet.
    ASSERT_FALSE(QFile::exists(iniPath()));
    const QString database = Settings().DbPath;
    ASSERT_EQ(SaveSettings(*dm, iniPath(),
                           {{QStringLiteral("TEXTPRINTERCODEPAGE"), QStringLiteral("ISO-8859-15")},
                            {QStringLiteral("SIBLINGPROGRAM"), QStringLiteral("/opt/invio/invia")}},
                           Settings()),
              QString());
    // Dropping the data module and resetting the settings imitates a program start: what is found
    // below must come from the file or from the start values.
    dm.reset();
    Settings() = ProgramSettings();
    dm = std::make_unique<DataModule>();
    ASSERT_TRUE(dm->DataModuleCreate(tdb->programFile(), {}));
    EXPECT_TRUE(Settings().IniFound);
    EXPECT_EQ(Settings().DbPath, database);
    EXPECT_EQ(Settings().TextPrinterCodePage, QStringLiteral("ISO-8859-15"));
    EXPECT_EQ(Settings().SiblingProgram, QStringLiteral("/opt/invio/invia"));
    // The printer and the PDF folder were not among the saved values, so they have their defaults,
    // the folder being below the program's own.
    EXPECT_EQ(Settings().TextPrinter, QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(Settings().PdfFolder, tdb->programFolder() + QStringLiteral("PDFDocs/"));
    // The path kept in the new file must also work: the database is reached through it without an
    // exception.
    EXPECT_NO_THROW(dm->DB1());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
