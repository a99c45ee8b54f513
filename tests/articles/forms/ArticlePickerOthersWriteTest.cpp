// The article picker's list scrolled to its end while another workstation writes: its first screen
// shown, the other workstation commits an article that sorts above the screen, or removes the
// first row shown, and the list read on lists every article once, in its order, whether it is read
// on by the walk that read the first screen or read again from the last row shown (after a search
// that found nothing ended the read).
#include "articles/forms/ArticlePicker.h"

#include "app/framework/QueryTableModel.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ListDifference.h"
#include "support/FormDriver.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class ArticlePickerOthersWrite : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        ArticlePicker::ForgetPosition();
        Settings().SwArtZoomRicorda = false; // the picker opens in description order
        // 3,000 articles K00000 ... K02999, three to a description ("PEZZO 00000" ...), of type M
        // but for the first and last hundred (A and Z).
        tdb->exec(QStringLiteral(
            "execute block as declare i int = 0; begin while (i < 3000) do begin "
            "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values ('K' || lpad(:i, 5, "
            "'0'), 'PEZZO ' || lpad(:i / 3, 5, '0'), 'A', iif(:i < 100, 'A', iif(:i >= 2900, 'Z', 'M'))); "
            "i = i + 1; end end"));
    }
    void TearDown() override {
        ArticlePicker::ForgetPosition();
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
    static QueryTableModel* listOf(ArticlePicker* p) {
        return qobject_cast<QueryTableModel*>(part<QTableView>(p, "articlesView")->model());
    }
    static void waitForList(ArticlePicker* p) {
        ASSERT_TRUE(QTest::qWaitFor([p] { return !p->searching(); }, test::kPatienceMs));
    }
    // Scrolls to the end of the list, a part at a time as the view asks for it.
    static void scrollToTheEnd(ArticlePicker* p) {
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
        waitForList(p);
    }
    static QStringList shown(ArticlePicker* p) {
        QStringList codes;
        for (int r = 0; r < listOf(p)->rowCount(); ++r)
            codes << listOf(p)->raw(r, QStringLiteral("CODART")).toString().trimmed();
        return codes;
    }
    // Every article (each has the words searched), in the picker's order: its column, then the
    // code, the same way.
    QStringList scan(const ArticlePicker* p) const {
        const QString way = p->descending() ? QStringLiteral(" desc") : QString();
        QStringList out;
        for (const db::Row& r :
             tdb->query(QStringLiteral("select CODART from FART2 order by ") +
                        PickerColumnName(p->sortColumn()) + way + QStringLiteral(", CODART") + way))
            out << r.text(QStringLiteral("CODART")).trimmed();
        return out;
    }
};

TEST_F(ArticlePickerOthersWrite, TheListScrolledToItsEndListsEveryArticleOnce) {
    enum class Way { ReadOn, ReadAgain };
    const struct {
        const char* what;
        int column; // clicked once (-1: none, the description order it opens in), or twice backwards
        bool backwards;
        const char* words;
        Way way;
    } cases[] = {
        // A letter: a walk of the list's order, cut at its limit and walked on past it.
        {"description, \"p\"", -1, false, "p", Way::ReadOn},
        {"type backwards, \"p\"", ArticlePicker::TypeColumn, true, "p", Way::ReadOn},
        // After a search that found nothing, the list is read again from the last row shown.
        {"code, every article", ArticlePicker::CodeColumn, false, "", Way::ReadAgain},
        {"type, \"pezzo\"", ArticlePicker::TypeColumn, false, "pezzo", Way::ReadAgain},
    };
    enum class Write { Above, FirstRemoved, LastRedescribed, LastMoved };
    for (const auto& c : cases)
        for (const Write what :
             {Write::Above, Write::FirstRemoved, Write::LastRedescribed, Write::LastMoved}) {
            const bool removeFirst = what == Write::FirstRemoved;
            const std::string name =
                std::string(c.what) + (what == Write::FirstRemoved      ? ", first row removed"
                                       : what == Write::Above           ? ", above"
                                       : what == Write::LastRedescribed ? ", last re-described"
                                                                        : ", last moved on");
            QStringList expected;
            QStringList got;
            std::optional<db::Row> firstRow; // as it was
            QString written;
            QString redescribed;
            whenModal<ArticlePicker>([&](ArticlePicker* p) {
                waitForList(p);
                if (c.column >= 0) clickTitle(p, c.column);
                if (c.backwards) clickTitle(p, c.column);
                if (*c.words) {
                    part<QLineEdit>(p, "wordsEdit")->setText(QString::fromLatin1(c.words));
                    p->applyWords();
                    waitForList(p);
                }
                ASSERT_EQ(listOf(p)->rowCount(), 60) << name;
                ASSERT_TRUE(listOf(p)->canFetchMore(QModelIndex())) << name;
                expected = scan(p);
                if (c.way == Way::ReadAgain) {
                    // No code, description or type begins so: the read ends, the rows stay.
                    QTest::keyClicks(part<QTableView>(p, "articlesView"), QStringLiteral("%"));
                    waitForList(p);
                    ASSERT_EQ(listOf(p)->rowCount(), 60) << name;
                }
                // Another workstation: an article of the first row's value just before it in the
                // list's order, or the first row shown removed.
                const QString first = listOf(p)->raw(0, QStringLiteral("CODART")).toString().trimmed();
                firstRow =
                    tdb->query(QStringLiteral("select * from FART2 where CODART = ?"), {first}).front();
                auto other = tdb->attach();
                auto tx = other->begin();
                const QString last = listOf(p)->raw(59, QStringLiteral("CODART")).toString().trimmed();
                if (what == Write::LastRedescribed || what == Write::LastMoved) {
                    // An office worker corrects the description of the last article shown: its
                    // words written again, in its place or further on in the list's order.
                    redescribed = last;
                    firstRow =
                        tdb->query(QStringLiteral("select * from FART2 where CODART = ?"), {last}).front();
                    other->execute(
                        *tx,
                        what == Write::LastRedescribed
                            ? QStringLiteral("update FART2 set DESCART = trim(DESCART) || '.' where "
                                             "CODART = ?")
                            : QStringLiteral("update FART2 set DESCART = 'PEZZO ' || iif(PRODUZ_PROPRIA "
                                             "= 'A', '00000', '99999'), PRODUZ_PROPRIA = iif("
                                             "PRODUZ_PROPRIA = 'A', 'Z', 'A') where CODART = ?"),
                        {last});
                } else if (removeFirst) {
                    other->execute(*tx, QStringLiteral("delete from FART2 where CODART = ?"), {first});
                } else {
                    written = p->descending() ? QStringLiteral("L") : QStringLiteral("J");
                    other->execute(
                        *tx,
                        QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) "
                                       "select ?, DESCART, MOVIMENTA, PRODUZ_PROPRIA from FART2 where "
                                       "CODART = ?"),
                        {written, first});
                }
                tx->commit();
                scrollToTheEnd(p);
                got = shown(p);
                QTest::mouseClick(part<QPushButton>(p, "cancelButton"), Qt::LeftButton);
            });
            EXPECT_FALSE(ArticlePicker::SelectArticolo()) << name;
            if (!redescribed.isEmpty()) {
                // Listed once, where it was first met; the others in their order.
                EXPECT_EQ(got.count(redescribed), 1) << name;
                got.removeAll(redescribed);
                expected.removeAll(redescribed);
            }
            EXPECT_EQ(test::ListDifference(got, expected), "") << name;
            // As it was for the next case.
            if (!redescribed.isEmpty())
                tdb->exec(QStringLiteral("update FART2 set DESCART = ?, PRODUZ_PROPRIA = ? where CODART = ?"),
                          {firstRow->value(QStringLiteral("DESCART")),
                           firstRow->value(QStringLiteral("PRODUZ_PROPRIA")), redescribed});
            else if (!written.isEmpty())
                tdb->exec(QStringLiteral("delete from FART2 where CODART = ?"), {written});
            else if (firstRow)
                tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) "
                                         "values (?, ?, ?, ?)"),
                          {firstRow->value(QStringLiteral("CODART")),
                           firstRow->value(QStringLiteral("DESCART")),
                           firstRow->value(QStringLiteral("MOVIMENTA")),
                           firstRow->value(QStringLiteral("PRODUZ_PROPRIA"))});
        }
    EXPECT_TRUE(Messages::shownTexts().isEmpty())
        << Messages::shownTexts().join(QLatin1Char('\n')).toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
