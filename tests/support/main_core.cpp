#include "app/db/ProcessExit.h"
#include "app/util/SanitizerOptions.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Services draw reports and PDFs with QPainter, which needs a GUI application (never a widget).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    quarvo::test::initTestProcess();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return quarvo::db::ProcessExitStatus(RUN_ALL_TESTS());
}
