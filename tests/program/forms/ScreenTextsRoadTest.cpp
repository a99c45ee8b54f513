// What a new installation shows, window by window, through every item of the main menu and the
// new-record card of every list and the F2 list of every code box it opens: titles without form codes,
// headings, captions and code lists in words, headings whole.
#include "app/data/PasswordHash.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/shell/Operators.h"

#include "support/ModalCloser.h"
#include "support/ProgramRoad.h"
#include "support/ScreenTexts.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

const QString kSupervisor = QStringLiteral("TRIVASOKEGN");

class ScreenTextsRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        SetPasswordHashCost(PasswordHashCost::Minimum);
        ASSERT_EQ(SetGuardPassword(*dm, GuardSupervisor, kSupervisor), QString());
        workInEuro();
        openMainWindow(true);
        Messages::clear();
    }
    void TearDown() override {
        Settings().SupervisorMaintMode = false;
        ProgramRoadTest::TearDown();
    }
};

// Every item the operator can reach: shown and enabled, in shown and enabled submenus.
void collectUsable(QMenu* menu, QList<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        if (a->menu())
            collectUsable(a->menu(), out);
        else
            out << a;
    }
}

TEST_F(ScreenTextsRoad, EveryWindowOfTheMainMenuSpeaksInWordsWithWholeHeadings) {
    QList<QAction*> usable;
    for (QAction* top : w->menuBar()->actions())
        if (top->menu() && top->isVisible() && top->isEnabled()) collectUsable(top->menu(), usable);
    QStringList faults;
    QSet<QString> looked; // each window once, under the first item that showed it
    int windows = 0;
    const auto look = [&](const QString& item, QWidget* window) {
        ++windows;
        QStringList found = ScreenTextFaults(window) + CutHeadings(window);
        for (const QString& f : found)
            if (!looked.contains(f)) {
                looked.insert(f);
                faults << item + QStringLiteral(": ") + f;
            }
    };
    for (QAction* a : usable) {
        if (a->objectName() == QLatin1String("Uscita1")) continue;
        const QString item = a->objectName();
        QSet<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) before << top;
        {
            ModalCloser closer(kSupervisor, [&](QWidget* window) {
                look(item, window);
                // A list's card for a new record, looked at and left in turn.
                if (qobject_cast<RecordListForm*>(window))
                    if (auto* insert = window->findChild<QAction*>(QStringLiteral("insertKeyAction")))
                        QTimer::singleShot(0, insert, &QAction::trigger);
                // The F2 list of each code box that can be used.
                for (LookupField* field : window->findChildren<LookupField*>())
                    if (field->isVisible() && field->isEnabled())
                        QTimer::singleShot(0, field, &LookupField::openLookup);
            });
            a->trigger();
            QCoreApplication::processEvents();
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.contains(top)) {
                look(item, top);
                top->close();
            }
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << item.toStdString();
    }
    look(QStringLiteral("main window"), w.get());
    EXPECT_GT(windows, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
