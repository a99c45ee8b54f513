/*
 * Runs the article stock form against three seeded SALDIMAG rows and checks what it lists, totals,
 * writes and prints. The article reaches the form in two ways: typed into the form itself, or
 * handed over with setArticle. The tests act on the widgets and the keyboard, then compare the
 * form's own figures with what is read back from the database. The list of shown messages is
 * shared by all these steps, so it is emptied wherever a count or a last text has to belong to one
 * step.
 */
#include "warehouse/forms/ArticleStockForm.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::editing;
using test::part;
using test::press;
using test::typeInto;

// Compared whole with each shown text, so the line breaks, doubled spaces and trailing blanks are
// part of the match.
const QString EditWarning = QStringLiteral(
    "Attenzione, questa operazione \r\ned  eventuali  successive non  \r\ngenerano movimenti !        ");

class ArticleStockFormTest : public test::DataModuleTest {
protected:
    // The base set-up goes first, since the inserts below go through its tdb.
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, UMACQ, UMTEC, CNVACQTEC) values "
                                 "('VITE', 'VITE M6', 'CF', 'PZ', 100)"));
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('DADO', 'DADO M6')"));
        // On hand, VITE has 10 in SEDE and 4 in F001, in all 14, and DADO has 7. Every row also
        // gets 1 in SA_QTA_TERZI, a value that a correction of another column must leave alone.
        for (const auto& [article, warehouse, type, qty] :
             {std::tuple{"VITE", "SEDE", "I", 10}, std::tuple{"VITE", "F001", "F", 4},
              std::tuple{"DADO", "SEDE", "I", 7}})
            tdb->exec(
                QStringLiteral("insert into SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_QTA_GIAC, "
                               "SA_QTA_TERZI, SA_QTA_IMPEGNATA) values (?, ?, ?, ?, 1, 0)"),
                {QLatin1String(article), QLatin1String(warehouse), QLatin1String(type), qty});
        // Emptied last, so that warnings() counts from the start of the test body.
        Messages::clear();
    }
    int warnings() { return static_cast<int>(Messages::shownTexts().count(EditWarning)); }
    // Reads the table and not the form, so a match proves that the correction was stored. The
    // column name goes in through arg() because a placeholder can stand only for a value.
    Decimal stock(const char* column, const char* warehouse) {
        return tdb
            ->query(QStringLiteral("select %1 as Q from SALDIMAG where SA_CODICE_ART = 'VITE' and "
                                   "SA_CODICE_MAG = ?")
                        .arg(QLatin1String(column)),
                    {QLatin1String(warehouse)})
            .at(0)
            .decimal(QStringLiteral("Q"));
    }
};

TEST_F(ArticleStockFormTest, TheArticleChosenInTheFormListsItsRowsWithTheirTotal) {
    ArticleStockForm f(ArticleStockForm::Entry::ChosenHere);
    test::showActive(&f);
    EXPECT_FALSE(f.mainQuery().isOpen()); // nothing until an article is chosen
    auto* code = part<QLineEdit>(&f, "eCodArt");
    auto* open = part<QPushButton>(&f, "BBOpen");

    // One form goes through all the cases in turn: the refused codes come first, and a valid code
    // must still list its rows after them.
    const struct {
        const char* typed;
        const char* message; // null: the rows are listed
        int rows;
    } cases[] = {
        {"", " Nessun Codice articolo selezionato", 0},
        {"NOPE", "ATTENZIONE!Articolo non esistente in ANAGRAFICA ARTCOLI", 0},
        {"vite", nullptr, 2},
        {"dado", nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Messages::clear();
        // The old code is selected and deleted first, otherwise the keys would add to the text of
        // the case before.
        code->setFocus();
        code->selectAll();
        QTest::keyClick(code, Qt::Key_Delete);
        QTest::keyClicks(code, QLatin1String(c.typed));
        open->click();
        // With a null message the last text must be empty: a listing that works says nothing.
        EXPECT_EQ(Messages::lastText(), c.message ? QLatin1String(c.message) : QString());
        // A query that is not open counts as 0 rows, so a refusal may leave it closed or empty.
        EXPECT_EQ(f.mainQuery().isOpen() ? static_cast<int>(f.mainQuery().rows().size()) : 0, c.rows);
    }
    // The last case, "dado", still stands in the form here.
    EXPECT_EQ(part<QLineEdit>(&f, "edescriart")->text(), QStringLiteral("DADO M6"));
    EXPECT_EQ(f.totalOnHand(), Decimal(7));

    // The total follows the rows listed.
    code->setText(QStringLiteral("VITE"));
    open->click();
    // 10 in SEDE plus 4 in F001; the label shows the same sum with two decimals.
    EXPECT_EQ(f.totalOnHand(), Decimal(14));
    EXPECT_EQ(part<QLabel>(&f, "totalLabel")->text(), QStringLiteral("Totale Qta in Giacenza: 14.00"));
}

TEST_F(ArticleStockFormTest, CorrectionsWriteTheRowWithoutAMovementAfterOneWarning) {
    ArticleStockForm f(ArticleStockForm::Entry::Named);
    f.setArticle(QStringLiteral("VITE"), QStringLiteral("VITE M6"));
    test::showActive(&f);
    // The caller has already named the article, so the panel for choosing one is disabled.
    EXPECT_FALSE(part<QWidget>(&f, "articlePanel")->isEnabled());
    EXPECT_EQ(part<QLineEdit>(&f, "edAcq")->text(), QStringLiteral("CF"));
    EXPECT_EQ(part<QLineEdit>(&f, "edTec")->text(), QStringLiteral("PZ"));
    ASSERT_EQ(f.mainQuery().rows().size(), 2u);
    auto* row = part<GridEditRow>(&f, "masterEditRow");

    // New rows are refused without a word.
    press(&f, Qt::Key_F8);
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(warnings(), 0);

    // Two corrections of the same showing: one warning, the rows written, no movement.
    const struct {
        const char* column;
        const char* typed;
    } edits[] = {{"SA_QTA_GIAC", "12,5"}, {"SA_QTA_IMPEGNATA", "3"}};
    // Each pass goes to the SEDE row by its warehouse code, opens it with the first F9 and stores
    // it with the second.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.column);
        f.reopenAt(QStringLiteral("SA_CODICE_MAG"), QStringLiteral("SEDE"));
        press(&f, Qt::Key_F9);
        ASSERT_TRUE(editing(f));
        // Only some columns take a correction: the third-party quantity and the warehouse code
        // stay closed even while the row is being edited.
        EXPECT_FALSE(row->isEditableColumn(QStringLiteral("SA_QTA_TERZI")));
        EXPECT_FALSE(row->isEditableColumn(QStringLiteral("SA_CODICE_MAG")));
        typeInto(row, QLatin1String(e.column), QLatin1String(e.typed));
        press(&f, Qt::Key_F9);
        ASSERT_FALSE(editing(f)) << Messages::lastText().toStdString();
    }
    // Two corrections were made since the form was shown, but the warning came only with the
    // first.
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(stock("SA_QTA_GIAC", "SEDE"), Decimal::fromString("12.5"));
    EXPECT_EQ(stock("SA_QTA_IMPEGNATA", "SEDE"), Decimal(3));
    EXPECT_EQ(stock("SA_QTA_TERZI", "SEDE"), Decimal(1));
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from FMOVI")).empty());
    // "12,5" was typed with a decimal comma and is stored as 12.5; with the 4 of F001 the total is
    // 16.5.
    EXPECT_EQ(f.totalOnHand(), Decimal::fromString("16.5"));

    // Leaving with an open correction writes it; one that cannot be written keeps the form open.
    press(&f, Qt::Key_F9);
    typeInto(row, QStringLiteral("SA_QTA_GIAC"), QStringLiteral("dieci"));
    // "dieci" is not a number, so the row cannot be written and the form refuses to close, with
    // the edit still open for the next attempt.
    f.reject();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Modifica in corso , terminarla o annullarla!"));
    typeInto(row, QStringLiteral("SA_QTA_GIAC"), QStringLiteral("11"));
    f.reject();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(stock("SA_QTA_GIAC", "SEDE"), Decimal(11));

    // A new showing warns again.
    test::showActive(&f);
    // The count goes from 1 to 2, because showing the form again makes the next correction warn
    // anew.
    press(&f, Qt::Key_F9);
    EXPECT_EQ(warnings(), 2);
    press(&f, Qt::Key_F10);
}

TEST_F(ArticleStockFormTest, WithoutAnArticleTheNamedEntryListsEveryRowAndPrintsNothing) {
    std::vector<QString> previewed;
    // The previewer is set for the whole program and holds a reference to the local vector, so it
    // is reset below before the vector goes.
    report::SetReportPreviewer([&](const report::ReportDocument& d) { previewed.push_back(d.name); });
    ArticleStockForm f(ArticleStockForm::Entry::Named);
    f.setArticle(QString(), QString());
    // With no article there is no filter: both VITE rows and the DADO row are listed, without the
    // form being shown.
    EXPECT_EQ(f.mainQuery().rows().size(), 3u);
    part<QPushButton>(&f, "BBpreview")->click();
    EXPECT_TRUE(previewed.empty());
    ArticleStockForm one(ArticleStockForm::Entry::Named);
    one.setArticle(QStringLiteral("VITE"), QStringLiteral("VITE M6"));
    part<QPushButton>(&one, "BBpreview")->click();
    report::SetReportPreviewer({});
    // The one entry comes from the second form; the click on the form without an article added
    // nothing.
    EXPECT_EQ(previewed, std::vector<QString>{QStringLiteral("STAMPA GIACENZE")});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
