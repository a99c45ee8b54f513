#include "articles/forms/ArticlePicker.h"

#include "app/db/SchemaRunner.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/WordCountRows.h"
#include "articles/forms/ArticleSupplierList.h"
#include "support/FormDriver.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class ArticlePickerTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        ArticlePicker::ForgetPosition();
        // 300 articles, every third one generic; A00007 is "VITE INOX", the others alternate.
        tdb->exec(QStringLiteral(
            "execute block as declare i int = 0; begin while (i < 300) do begin "
            "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA, PZ_IMPONIBILE) values "
            "('A' || lpad(:i, 5, '0'), iif(:i = 7, 'VITE INOX', trim(iif(mod(:i, 2) = 0, 'DADO', 'BULLONE')) "
            "|| ' ' || lpad(:i, 5, '0')), iif(mod(:i, 3) = 0, 'G', 'A'), 'C', 10.125); i = i + 1; end end"));
    }
    void TearDown() override {
        ArticlePicker::ForgetPosition();
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
    static QueryTableModel* listOf(ArticlePicker* p) {
        return qobject_cast<QueryTableModel*>(part<QTableView>(p, "articlesView")->model());
    }
    static QString currentCode(ArticlePicker* p) {
        auto* view = part<QTableView>(p, "articlesView");
        return listOf(p)->raw(view->currentIndex().row(), QStringLiteral("CODART")).toString().trimmed();
    }
    // Waits until the list asked for shows its first screen (it is read off the window's thread).
    static void waitForList(ArticlePicker* p) {
        ASSERT_TRUE(QTest::qWaitFor([p] { return !p->searching(); }, test::kPatienceMs));
    }
    // Reads the rest of the list, a part at a time as the view asks for it.
    static void readWhole(ArticlePicker* p) {
        QueryTableModel* list = listOf(p);
        while (list->canFetchMore(QModelIndex())) {
            const int had = list->rowCount();
            list->fetchMore(QModelIndex());
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return list->rowCount() > had || !list->canFetchMore(QModelIndex()); },
                                test::kPatienceMs));
        }
    }
    static void clickTitle(ArticlePicker* p, int column) {
        QHeaderView* header = part<QTableView>(p, "articlesView")->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
};

TEST_F(ArticlePickerTest, TheNonGenericPickerNeverListsAGenericArticleAndReadsAScreenAtATime) {
    QStringList codes;
    int firstRead = 0;
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        QueryTableModel* list = listOf(p);
        waitForList(p);
        firstRead = list->rowCount();
        readWhole(p);
        for (int r = 0; r < list->rowCount(); ++r)
            codes << list->raw(r, QStringLiteral("CODART")).toString().trimmed();
        EXPECT_FALSE(part<QPushButton>(p, "bestSupplierButton")->isVisible());
        QTest::mouseClick(part<QPushButton>(p, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(ArticlePicker::SelectArticoloNonGenerico());
    EXPECT_LT(firstRead, 300);
    EXPECT_EQ(codes.size(), 200);
    for (const QString& code : codes)
        EXPECT_NE(code.mid(1).toInt() % 3, 0) << code.toStdString();
    EXPECT_FALSE(ArticlePicker::GetArticolo(QStringLiteral("NONE")));
}

TEST_F(ArticlePickerTest, AFirstUseSortsByCodeAndTheSearchBoxGoesToTheFirstArticleThatBeginsSo) {
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        EXPECT_EQ(p->sortColumn(), PickerColumn::Code);
        EXPECT_EQ(p->titleColor(ArticlePicker::CodeColumn), QColor(Qt::red));
        auto* search = part<QLineEdit>(p, "searchEdit");
        auto* view = part<QTableView>(p, "articlesView");
        EXPECT_EQ(search->x(), view->frameWidth() + view->horizontalHeader()->sectionViewportPosition(0));
        EXPECT_TRUE(view->hasFocus());
        waitForList(p);
        // Typing on the list types into the search box.
        QTest::keyClicks(view, QStringLiteral("a0025"));
        EXPECT_EQ(search->text(), QStringLiteral("A0025"));
        waitForList(p);
        EXPECT_EQ(currentCode(p), QStringLiteral("A00250"));
        // No article begins so: the row stays.
        QTest::keyClicks(search, QStringLiteral("X"));
        waitForList(p);
        EXPECT_EQ(currentCode(p), QStringLiteral("A00250"));
        QTest::keyClick(search, Qt::Key_Backspace);
        waitForList(p);
        QTest::keyClick(search, Qt::Key_Return);
    });
    const auto picked = ArticlePicker::SelectArticolo();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->CODART.trimmed(), QStringLiteral("A00250"));
    EXPECT_EQ(picked->DESCART.trimmed(), QStringLiteral("DADO 00250"));
}

TEST_F(ArticlePickerTest, ASecondClickOnTheTitleSortsBackwardsAndThePickerReopensOnTheSameOrderAndArticle) {
    QString chosen;
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        waitForList(p);
        clickTitle(p, ArticlePicker::DescriptionColumn);
        waitForList(p);
        EXPECT_EQ(p->sortColumn(), PickerColumn::Description);
        EXPECT_FALSE(p->descending());
        EXPECT_EQ(p->titleColor(ArticlePicker::DescriptionColumn), QColor(Qt::red));
        auto* header = part<QTableView>(p, "articlesView")->horizontalHeader();
        EXPECT_EQ(header->visualIndex(ArticlePicker::DescriptionColumn), 0);
        clickTitle(p, ArticlePicker::DescriptionColumn);
        waitForList(p);
        EXPECT_TRUE(p->descending());
        EXPECT_EQ(p->titleColor(ArticlePicker::DescriptionColumn), QColor(Qt::darkGreen));
        EXPECT_EQ(currentCode(p), QStringLiteral("A00007")); // "VITE INOX" comes first backwards
        // The price is worked out, not sorted by.
        clickTitle(p, ArticlePicker::PriceColumn);
        EXPECT_TRUE(p->descending());
        EXPECT_EQ(listOf(p)->text(0, ArticlePicker::PriceColumn), QStringLiteral("10.13"));
        QTest::keyClick(part<QTableView>(p, "articlesView"), Qt::Key_Down);
        chosen = currentCode(p);
        QTest::mouseClick(part<QPushButton>(p, "selectButton"), Qt::LeftButton);
    });
    ASSERT_TRUE(ArticlePicker::SelectArticolo());
    EXPECT_EQ(chosen, QStringLiteral("A00298"));

    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        waitForList(p);
        EXPECT_EQ(p->sortColumn(), PickerColumn::Description);
        EXPECT_FALSE(p->descending());
        EXPECT_EQ(currentCode(p), chosen);
        QTest::mouseClick(part<QPushButton>(p, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(ArticlePicker::SelectArticolo());
}

TEST_F(ArticlePickerTest, TheWordsBoxKeepsTheArticlesWithThoseWords) {
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        auto* words = part<QLineEdit>(p, "wordsEdit");
        words->setFocus();
        QTest::keyClicks(words, QStringLiteral("ino vit"));
        QTest::keyClick(words, Qt::Key_Return); // applies the words, picks nothing
        EXPECT_TRUE(p->isVisible());
        waitForList(p);
        EXPECT_EQ(listOf(p)->rowCount(), 1);
        EXPECT_EQ(currentCode(p), QStringLiteral("A00007"));
        words->clear();
        QTest::keyClicks(words, QStringLiteral("bullone"));
        p->applyWords();
        waitForList(p);
        readWhole(p);
        EXPECT_EQ(listOf(p)->rowCount(), 149);
        QTest::mouseClick(part<QPushButton>(p, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(ArticlePicker::SelectArticolo());
}

// The saves leave their words' changes beside the totals; a search folds them into one total a
// word once its first screen is shown, and every count still equals its rows in the index.
TEST_F(ArticlePickerTest, ASearchFoldsTheWordCountsItReadsIntoTheirTotals) {
    const auto changes = [&] {
        return tdb->query(QStringLiteral("select count(*) as N from FART2_PAROLE_VARIAZIONI"))
            .front()
            .integer(QStringLiteral("N"));
    };
    ASSERT_GT(changes(), 0);
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        auto* words = part<QLineEdit>(p, "wordsEdit");
        words->setFocus();
        QTest::keyClicks(words, QStringLiteral("bullone"));
        p->applyWords();
        waitForList(p);
        EXPECT_TRUE(QTest::qWaitFor([&] { return changes() == 0; }, test::kPatienceMs));
        QTest::mouseClick(part<QPushButton>(p, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(ArticlePicker::SelectArticolo());
    auto other = tdb->attach();
    auto tx = other->begin(true);
    EXPECT_EQ(test::CountedWordRows(*other, *tx, QStringLiteral("FART2_PAROLE_CONTE")),
              test::IndexWordRows(*other, *tx));
    tx->commit();
}

// The words box finds a description whose letters have an upper case of two letters, typed
// either way: "straße" and "strasse" find "Tubo Straße", "fine" finds "Vite ﬁne corsa".
TEST_F(ArticlePickerTest, TheWordsBoxFindsLettersWhoseUpperCaseIsLonger) {
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values "
                             "('S00001', 'Tubo Straße', 'A', 'C')"));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values "
                             "('S00002', 'Vite ﬁne corsa', 'A', 'C')"));
    const struct {
        const char* typed;
        const char* code;
    } cases[] = {{"straße", "S00001"}, {"strasse", "S00001"}, {"fine", "S00002"}, {"ﬁne co", "S00002"}};
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        waitForList(p);
        auto* words = part<QLineEdit>(p, "wordsEdit");
        for (const auto& c : cases) {
            words->setFocus();
            words->selectAll();
            // Key by key, as a keyboard with those letters types them.
            for (const QChar ch : QString::fromUtf8(c.typed))
                QTest::sendKeyEvent(QTest::Click, words, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            p->applyWords();
            waitForList(p);
            EXPECT_EQ(listOf(p)->rowCount(), 1) << c.typed;
            EXPECT_EQ(currentCode(p), QString::fromLatin1(c.code)) << c.typed;
        }
        QTest::mouseClick(part<QPushButton>(p, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(ArticlePicker::SelectArticolo());
}

// A pick made while the list asked for is on its way acts on that list: the words typed and
// "&Seleziona" at once pick the article of those words. A beginning typed with a blank at its end
// locates the description that is that word alone, when the list is read from there and when the
// whole list is at hand.
TEST_F(ArticlePickerTest, APickWaitsForTheListAskedForAndABlankTypedLocatesAsTheDescriptionIsStored) {
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values "
                             "('A00900', 'VITE', 'A', 'C')"));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values "
                             "('A00901', 'VITE B', 'A', 'C')"));
    Settings().SwArtZoomRicorda = false; // description order, the search box in focus
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        waitForList(p);
        auto* search = part<QLineEdit>(p, "searchEdit");
        QTest::keyClicks(search, QStringLiteral("vite "));
        waitForList(p);
        EXPECT_EQ(currentCode(p), QStringLiteral("A00900"));
        auto* words = part<QLineEdit>(p, "wordsEdit");
        words->setFocus();
        QTest::keyClicks(words, QStringLiteral("vite"));
        p->applyWords();
        waitForList(p);
        ASSERT_TRUE(listOf(p)->allFetched());
        EXPECT_EQ(listOf(p)->rowCount(), 3);
        QTest::keyClicks(search, QStringLiteral("vite "));
        EXPECT_FALSE(p->searching()); // the whole list is here
        EXPECT_EQ(currentCode(p), QStringLiteral("A00900"));
        QTest::keyClicks(search, QStringLiteral("i"));
        EXPECT_EQ(currentCode(p), QStringLiteral("A00007"));
        words->selectAll();
        QTest::keyClicks(words, QStringLiteral("vite b"));
        QTest::mouseClick(part<QPushButton>(p, "selectButton"), Qt::LeftButton);
        EXPECT_TRUE(p->pickWaiting());
        ASSERT_TRUE(QTest::qWaitFor([p] { return !p->isVisible(); }, test::kPatienceMs));
    });
    const auto picked = ArticlePicker::SelectArticolo();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->CODART.trimmed(), QStringLiteral("A00901"));
}

// A code that no article of the list begins with picks nothing (Return beeps and the picker
// stays), also when the whole list is at hand and searched without a read (the articles of a few
// words); the row the operator then moves to is picked.
// The code box keeps a letter whose capital is two letters as it is: codes stored with ß (as a
// web shop sends them) are found as typed, and the capital ẞ finds the codes that begin with it.
TEST_F(ArticlePickerTest, ACodeTypedAsItIsStoredFindsItsArticle) {
    for (const char* code : {"GROSS2", "GROß2", "GROẞ1", "GROẞ3", "GRP1"})
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA) values (?, 'TUBO', 'A')"),
                  {QString::fromUtf8(code)});
    const struct {
        const char* typed;
        const char* shown; // in the box
        const char* picked;
    } cases[] = {
        {"groß2", "GROß2", "GROß2"}, {"GROß", "GROß", "GROß2"},   {"gross", "GROSS", "GROSS2"},
        {"GROẞ", "GROẞ", "GROẞ1"},   {"groẞ3", "GROẞ3", "GROẞ3"},
    };
    for (const auto& c : cases) {
        const std::string name = c.typed;
        ArticlePicker::ForgetPosition();
        QString shown;
        whenModal<ArticlePicker>([&](ArticlePicker* p) {
            waitForList(p);
            ASSERT_EQ(p->sortColumn(), PickerColumn::Code) << name;
            // Key by key, as a keyboard types them (keyClicks takes ASCII only).
            for (const QChar ch : QString::fromUtf8(c.typed))
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
            shown = part<QLineEdit>(p, "searchEdit")->text();
            waitForList(p);
            QTest::keyClick(part<QLineEdit>(p, "searchEdit"), Qt::Key_Return);
        });
        const auto picked = ArticlePicker::SelectArticolo();
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << name;
        ASSERT_TRUE(picked) << name;
        EXPECT_EQ(picked->CODART.trimmed(), QString::fromUtf8(c.picked)) << name;
    }
}

TEST_F(ArticlePickerTest, ACodeThatBeginsNoArticlePicksNothingAlsoWhenTheWholeListIsAtHand) {
    const struct {
        const char* words;
        const char* typed;
        const char* picked;     // on Return; null: nothing, the picker stays
        const char* nextPicked; // then on Down and Return
    } cases[] = {
        {"dado 0001", "a9", nullptr, "A00012"},
        {"dado 0001", "a00014", "A00014", nullptr},
        {"", "a9", nullptr, "A00001"},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.words) + " / " + c.typed;
        ArticlePicker::ForgetPosition();
        bool stayed = false;
        whenModal<ArticlePicker>([&](ArticlePicker* p) {
            waitForList(p);
            auto* view = part<QTableView>(p, "articlesView");
            if (*c.words) {
                part<QLineEdit>(p, "wordsEdit")->setText(QString::fromLatin1(c.words));
                p->applyWords();
                waitForList(p);
                EXPECT_TRUE(listOf(p)->allFetched()) << name;
            }
            QTest::keyClicks(view, QString::fromLatin1(c.typed));
            waitForList(p);
            QTest::keyClick(part<QLineEdit>(p, "searchEdit"), Qt::Key_Return);
            stayed = p->isVisible();
            if (stayed) {
                QTest::keyClick(view, Qt::Key_Down);
                QTest::keyClick(view, Qt::Key_Return);
            }
        });
        const auto picked = ArticlePicker::SelectArticolo();
        EXPECT_EQ(stayed, c.picked == nullptr) << name;
        ASSERT_TRUE(picked) << name;
        EXPECT_EQ(picked->CODART.trimmed(), QString::fromLatin1(c.picked ? c.picked : c.nextPicked)) << name;
    }
}

// A search is read on a connection of its own while the window goes on: a new key stops the
// search under way, in the database too, and so does closing the picker; the next search is not
// held up by it and no failure is told.
TEST_F(ArticlePickerTest, ANewKeyOrClosingThePickerStopsTheSearchUnderWay) {
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values "
                             "('Z00001', 'ATTESA LUNGA', 'A', 'C')"));
    // A search the database never ends by itself: the read of "ATTESA" in description order
    // loops before its first row.
    QFile source(test::sourceSchemaDir() + QStringLiteral("/procedures/FART2_PAROLE_DESCRITTI.sql"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    for (QString statement : db::splitSqlScript(QString::fromUtf8(source.readAll()))) {
        const QString start = QStringLiteral("BEGIN\n  da = ");
        ASSERT_TRUE(statement.contains(start));
        tdb->exec(
            statement.replace(start, QStringLiteral("BEGIN\n  WHILE (W1 = 'ATTESA') DO da = '';\n  da = ")));
    }
    Settings().SwArtZoomRicorda = false; // the picker opens in description order
    const auto searchInDatabase = [this] {
        return !tdb->query(QStringLiteral("select 1 from MON$STATEMENTS where MON$STATE = 1 and "
                                          "MON$ATTACHMENT_ID <> current_connection and MON$SQL_TEXT "
                                          "containing 'FART2_PAROLE_DESCRITTI'"))
                    .empty();
    };
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        waitForList(p);
        ASSERT_EQ(p->sortColumn(), PickerColumn::Description);
        auto* words = part<QLineEdit>(p, "wordsEdit");
        words->setFocus();
        QTest::keyClicks(words, QStringLiteral("attesa"));
        p->applyWords();
        ASSERT_TRUE(QTest::qWaitFor(searchInDatabase, test::kPatienceMs));
        EXPECT_TRUE(p->searching());
        // The window goes on meanwhile, and so does a new key: the search stops.
        words->selectAll();
        QTest::keyClicks(words, QStringLiteral("vite"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !searchInDatabase(); }, test::kPatienceMs));
        QTest::keyClick(words, Qt::Key_Return);
        waitForList(p);
        EXPECT_EQ(listOf(p)->rowCount(), 1);
        EXPECT_EQ(currentCode(p), QStringLiteral("A00007"));
        // A key that leaves the same words stops the search too, and the words ask for it again;
        // then the picker is closed while it searches.
        words->selectAll();
        QTest::keyClicks(words, QStringLiteral("attesa"));
        p->applyWords();
        ASSERT_TRUE(QTest::qWaitFor(searchInDatabase, test::kPatienceMs));
        QTest::keyClick(words, Qt::Key_Backspace);
        QTest::keyClicks(words, QStringLiteral("a"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !searchInDatabase(); }, test::kPatienceMs));
        p->applyWords();
        ASSERT_TRUE(QTest::qWaitFor(searchInDatabase, test::kPatienceMs));
        QTest::mouseClick(part<QPushButton>(p, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(ArticlePicker::SelectArticolo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !searchInDatabase(); }, test::kPatienceMs));
    // The next picker reads at once.
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        waitForList(p);
        EXPECT_EQ(listOf(p)->rowCount(), 60);
        QTest::mouseClick(part<QPushButton>(p, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(ArticlePicker::SelectArticolo());
    EXPECT_TRUE(Messages::shownTexts().isEmpty())
        << Messages::shownTexts().join(QLatin1Char('\n')).toStdString();
}

// "&Miglior Fornitore " shows the suppliers of the article the picker stands on; the picker stays.
TEST_F(ArticlePickerTest, BestSupplierShowsTheSuppliersOfTheCurrentArticle) {
    tdb->exec(QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'BIANCHI SPA')"));
    tdb->exec(
        QStringLiteral("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_IMPORTO) "
                       "values ('F1', 'B-7', 'A00007', 3, 3)"));
    QStringList seen;
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        waitForList(p);
        QTest::keyClicks(part<QTableView>(p, "articlesView"), QStringLiteral("a00007"));
        waitForList(p);
        ASSERT_EQ(currentCode(p), QStringLiteral("A00007"));
        auto* best = part<QPushButton>(p, "bestSupplierButton");
        EXPECT_TRUE(best->isVisible() && best->isEnabled());
        whenModal<ArticleSupplierList>([&](ArticleSupplierList* l) {
            seen << l->grid()->caption();
            for (int r = 0; r < l->grid()->visibleRowCount(); ++r) {
                l->grid()->setCurrentRow(r);
                seen << l->grid()->currentRecord()->text(QStringLiteral("CODFOR")).trimmed() +
                            QStringLiteral(" ") +
                            l->grid()->currentRecord()->text(QStringLiteral("FORDESCRI")).trimmed();
            }
            l->reject();
        });
        QTest::mouseClick(best, Qt::LeftButton);
        EXPECT_TRUE(p->isVisible());
        QTest::mouseClick(part<QPushButton>(p, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(ArticlePicker::SelectArticolo());
    EXPECT_EQ(seen, (QStringList{QStringLiteral(" Fornitori per Articolo:VITE INOX (A00007) "),
                                 QStringLiteral("F1 BIANCHI SPA")}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
