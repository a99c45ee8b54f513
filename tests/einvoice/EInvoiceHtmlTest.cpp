/*
 * Checks the readable page made from an e-invoice file, first as HTML in memory and then as a file
 * on disk. EInvoiceHtmlOf returns the page or an error text, and WriteEInvoiceHtml stores it below
 * the user's data folder, which the case redirects to a temporary one through XDG_DATA_HOME.
 */
#include "einvoice/EInvoiceHtml.h"

#include "support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The official sample invoices of both formats, shown through their official stylesheets: the
// page is HTML a person reads, not the file's markup.
TEST(EInvoiceHtml, TheOfficialSamplesShowAsInvoices) {
    const struct {
        const char* sample;
        const char* version;
        const char* buyer;
    } cases[] = {{"IT01234567890_FPA01.xml", "FPA12", "AMMINISTRAZIONE BETA"},
                 {"IT01234567890_FPR01.xml", "FPR12", "DITTA BETA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const EInvoiceHtml page =
            EInvoiceHtmlOf(test::sourceDir() + QStringLiteral("/fatturapa/") + QLatin1String(c.sample));
        // Leaves the case at once, as the content checks say nothing useful about a page that was
        // not made.
        ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        const QString html = QString::fromUtf8(page.html);
        EXPECT_TRUE(html.contains(QStringLiteral("<html"))) << html.left(300).toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("FATTURA ELETTRONICA")));
        EXPECT_TRUE(html.contains(QStringLiteral("Versione ") + QLatin1String(c.version)));
        EXPECT_TRUE(html.contains(QLatin1String(c.buyer)));
        EXPECT_TRUE(html.contains(QStringLiteral("DESCRIZIONE DELLA FORNITURA")));
        // A raw element name from the invoice would mean that the XML was passed on instead of
        // transformed.
        EXPECT_FALSE(html.contains(QStringLiteral("<Denominazione>")));
    }

    // The page goes to the user's own data folder (here the test's), readable by the user only.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // An unset variable and an empty one both read as empty here, and in both cases it is removed
    // again afterwards.
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const EInvoiceHtmlFile file =
        WriteEInvoiceHtml(test::sourceDir() + QStringLiteral("/fatturapa/IT01234567890_FPR01.xml"));
    // Restored before the first ASSERT on the result, since a failed ASSERT returns at once and
    // would leave the variable pointing at a folder that is deleted with home.
    if (savedHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedHome);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    EXPECT_TRUE(file.path.startsWith(home.path() + QStringLiteral("/"))) << file.path.toStdString();
    EXPECT_TRUE(file.path.endsWith(QStringLiteral("/fatture-elettroniche/IT01234567890_FPR01.html")));
    // Looks at the folder around the file: group and others may not read it, and others may not
    // write to it.
    EXPECT_EQ(QFileInfo(QFileInfo(file.path).absolutePath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QFile written(file.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("DITTA BETA"));

    const EInvoiceHtml missing = EInvoiceHtmlOf(QStringLiteral("/nowhere/IT01234567890_00001.xml"));
    EXPECT_TRUE(missing.html.isEmpty());
    // The error names the path as it was given, and the page stays empty.
    EXPECT_EQ(missing.error,
              QStringLiteral("File della fattura non leggibile: /nowhere/IT01234567890_00001.xml"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
