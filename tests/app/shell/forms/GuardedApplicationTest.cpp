// The program's application object: an exception that escapes a handler is shown as
// "ERRORE INTERNO" with its cause and the program goes on; Qt's own texts speak Italian.
#include "app/shell/forms/GuardedApplication.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class ThrowingWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("guasto nel clic"); }
    void keyPressEvent(QKeyEvent*) override {
        throw db::DbError(QStringLiteral("Connessione al database interrotta"));
    }
    void customEvent(QEvent*) override { throw 42; }
};

// Runs in a child process: the test program's plain application is ended and the program's
// own takes its place. The child leaves through _Exit, never back through main().
[[noreturn]] void runUnderTheProgramsApplication() {
    qApp->~QApplication();
    static int argc = 1;
    static char name[] = "quarvo";
    static char* argv[] = {name, nullptr};
    auto* app = new GuardedApplication(argc, argv);
    Messages::clear();

    ThrowingWidget w;
    w.show();
    const std::function<void()> faults[] = {
        [&] { QTest::mouseClick(&w, Qt::LeftButton); },
        [&] { QTest::keyClick(&w, Qt::Key_A); },
        [&] { QCoreApplication::postEvent(&w, new QEvent(QEvent::User)); },
        [] { QTimer::singleShot(0, [] { throw std::logic_error("guasto nel timer"); }); },
    };
    for (const auto& fault : faults) {
        fault();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    const QStringList expected = {
        QStringLiteral("ERRORE INTERNO:guasto nel clic"),
        QStringLiteral("ERRORE INTERNO:Connessione al database interrotta"),
        QStringLiteral("ERRORE INTERNO:eccezione sconosciuta"),
        QStringLiteral("ERRORE INTERNO:guasto nel timer"),
    };
    const QStringList shown = Messages::shownTexts();
    std::fprintf(stderr, "SHOWN %s\n", shown.join(QLatin1Char('|')).toUtf8().constData());

    // Standard buttons in Italian.
    const bool loaded = app->installQtTranslations();
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    const QString cancel = box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
    std::fprintf(stderr, "CANCEL %s\n", cancel.toUtf8().constData());

    const bool ok = shown == expected && w.isVisible() && loaded && cancel == QLatin1String("Annulla");
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}

TEST(GuardedApplicationDeathTest, ExceptionsFromHandlersAreShownAndTheProgramGoesOn) {
    // A fresh run of this test program: no other test has touched its application.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runUnderTheProgramsApplication(), ::testing::ExitedWithCode(0),
                "SHOWN ERRORE INTERNO:guasto nel clic");
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
