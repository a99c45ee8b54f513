// The program's date box typed from the keyboard as an office worker types a date.

#include "app/framework/forms/DateEdit.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        Messages::clear();
        auto* v = new QVBoxLayout(&form);
        before = new QLineEdit(&form);
        v->addWidget(before);
        date = new DateEdit(&form);
        date->setFieldName(QStringLiteral("Data cons.Rich."));
        v->addWidget(date);
        after = new QLineEdit(&form);
        v->addWidget(after);
        test::showActive(&form);
    }
    // Tab into the box, type, Tab out: what the operator does.
    void typeOver(const QString& text) {
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(date->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QWidget form;
    QLineEdit* before = nullptr;
    DateEdit* date = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(DateEditTest, AWholeDateTypedOverOneIsThatDateEveryTime) {
    date->setDate(QDate(2026, 3, 10));
    for (int time = 0; time < 2; ++time) {
        typeOver(QStringLiteral("22/12/2026"));
        EXPECT_EQ(date->date(), QDate(2026, 12, 22)) << "time " << time;
        EXPECT_EQ(date->text(), QStringLiteral("22/12/2026"));
        EXPECT_TRUE(after->hasFocus());
    }
    const struct {
        const char* typed;
        QDate expected;
    } cases[] = {
        {"22122026", QDate(2026, 12, 22)},
        {"1/3/2026", QDate(2026, 3, 1)},
        {"05.04.2027", QDate(2027, 4, 5)},
        {"7-8-2026", QDate(2026, 8, 7)},
        // Only the day typed: the rest of the date held stays.
        {"15", QDate(2026, 8, 15)},
    };
    for (const auto& c : cases) {
        typeOver(QString::fromLatin1(c.typed));
        EXPECT_EQ(date->date(), c.expected) << c.typed;
    }
    // A date typed and not yet left is taken when a form asks for it (a save by its key).
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("05/06/2027"));
    EXPECT_EQ(date->date(), QDate(2026, 8, 15));
    EXPECT_TRUE(date->takeTypedDate());
    EXPECT_EQ(date->date(), QDate(2027, 6, 5));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

TEST_F(DateEditTest, ATextThatIsNoDateIsRefusedNamingTheFieldAndTheDateStays) {
    date->setDate(QDate(2026, 3, 10));
    for (const char* typed : {"31/02/2026", "15/6/26"}) {
        Messages::clear();
        typeOver(QString::fromLatin1(typed));
        EXPECT_EQ(date->date(), QDate(2026, 3, 10)) << typed;
        EXPECT_EQ(date->text(), QStringLiteral("10/03/2026")) << typed;
        ASSERT_EQ(Messages::shownTexts().size(), 1) << typed;
        EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Data errata in \"Data cons.Rich.\"")))
            << Messages::lastText().toStdString();
        EXPECT_TRUE(date->hasFocus()) << typed;
    }
}

// Without a name of its own the box is named by the label the form shows for it.
TEST_F(DateEditTest, ARefusedDateNamesTheLabelOfItsRow) {
    QWidget other;
    auto* rows = new QFormLayout(&other);
    auto* first = new QLineEdit(&other);
    rows->addRow(QStringLiteral("Cliente"), first);
    auto* movement = new DateEdit(&other);
    rows->addRow(QStringLiteral("&Data Movimento:"), movement);
    // A label beside the box, in a row of its own.
    auto* line = new QWidget(&other);
    auto* h = new QHBoxLayout(line);
    auto* label = new QLabel(QStringLiteral("Data Valuta"), line);
    auto* buddied = new DateEdit(line);
    label->setBuddy(buddied);
    h->addWidget(label);
    h->addWidget(buddied);
    rows->addRow(line);
    EXPECT_EQ(movement->caption(), QStringLiteral("Data Movimento"));
    EXPECT_EQ(buddied->caption(), QStringLiteral("Data Valuta"));
    EXPECT_EQ(date->caption(), QStringLiteral("Data cons.Rich."));
    test::showActive(&other);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(movement->hasFocus());
    QTest::keyClicks(movement, QStringLiteral("31/02/2026"));
    QTest::keyClick(movement, Qt::Key_Tab);
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Data errata in \"Data Movimento\"")))
        << Messages::lastText().toStdString();
}

TEST_F(DateEditTest, TheEmptyDateShowsEmptyAndClearingGivesIt) {
    date->setDate(QDate(1899, 12, 30)); // a null column read back
    EXPECT_TRUE(date->isEmptyDate());
    EXPECT_EQ(date->text().trimmed(), QString());
    typeOver(QStringLiteral("22/12/2026"));
    EXPECT_EQ(date->date(), QDate(2026, 12, 22));
    date->setFocus();
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    EXPECT_TRUE(date->isEmptyDate());
    EXPECT_EQ(date->date(), QDate(1900, 1, 1));
    EXPECT_EQ(date->text().trimmed(), QString());
}

} // namespace QUARVO_TEST_FILE
} // namespace
