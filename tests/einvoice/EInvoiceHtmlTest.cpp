#include "einvoice/EInvoiceHtml.h"

#include "support/TestDatabase.h"

#include <QFile>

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
        ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        const QString html = QString::fromUtf8(page.html);
        EXPECT_TRUE(html.contains(QStringLiteral("<html"))) << html.left(300).toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("FATTURA ELETTRONICA")));
        EXPECT_TRUE(html.contains(QStringLiteral("Versione ") + QLatin1String(c.version)));
        EXPECT_TRUE(html.contains(QLatin1String(c.buyer)));
        EXPECT_TRUE(html.contains(QStringLiteral("DESCRIZIONE DELLA FORNITURA")));
        EXPECT_FALSE(html.contains(QStringLiteral("<Denominazione>")));
    }

    const EInvoiceHtmlFile file =
        WriteEInvoiceHtml(test::sourceDir() + QStringLiteral("/fatturapa/IT01234567890_FPR01.xml"));
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    EXPECT_TRUE(file.path.endsWith(QStringLiteral("/IT01234567890_FPR01.html")));
    QFile written(file.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("DITTA BETA"));

    const EInvoiceHtml missing = EInvoiceHtmlOf(QStringLiteral("/nowhere/IT01234567890_00001.xml"));
    EXPECT_TRUE(missing.html.isEmpty());
    EXPECT_EQ(missing.error,
              QStringLiteral("File della fattura non leggibile: /nowhere/IT01234567890_00001.xml"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
