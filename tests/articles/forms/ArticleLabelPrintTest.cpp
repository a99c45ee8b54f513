// The article list's label entry writes to the label printer of the settings.

#include "articles/forms/ArticleLabelPrint.h"

#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// The printer is just a path in the settings, so a file in a temporary folder can take its place
// and be read back.
class ArticleLabelPrintTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        Messages::clear();
        // Without the folder the paths below would lead elsewhere, so the test stops here.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        InitGlobalSettings(Settings());
        DataModuleTest::TearDown();
    }
    // Lives as long as the fixture and removes the folder with the written label when it is
    // destroyed.
    QTemporaryDir dir;
};

TEST_F(ArticleLabelPrintTest, TheLabelGoesToTheLabelPrinterAndAFailureIsShown) {
    tdb->exec(
        "insert into FART2 (CODART, DESCART, UNMISURA, PRODUZ_PROPRIA) values ('A1', 'ANTA', 'NR', 'C')");
    Settings().ArticleLabelPrinter = dir.filePath(QStringLiteral("zebra.zpl"));
    ASSERT_TRUE(StampaEtichettaArticolo(QStringLiteral("A1"), QStringLiteral("ANTA")));
    QFile f(Settings().ArticleLabelPrinter);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray label = f.readAll();
    EXPECT_TRUE(label.startsWith("^XA^CI13^MTT"));
    EXPECT_EQ(label.count("^FDA1"), 4); // barcode and clear text, both halves
    // Success is silent; SetUp cleared the messages, so one found here would come from this print.
    EXPECT_TRUE(Messages::shownTexts().isEmpty());

    // The folders of this path do not exist, so opening it for writing fails. The result is false
    // and the operator is told.
    Settings().ArticleLabelPrinter = dir.filePath(QStringLiteral("no/such/dir"));
    EXPECT_FALSE(StampaEtichettaArticolo(QStringLiteral("A1"), QStringLiteral("ANTA")));
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore apertura stampante")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
