#include "app/db/ProcessExit.h"
#include "app/framework/forms/TypedTextFilter.h"
#include "app/framework/forms/grid/WholeHeadings.h"
#include "app/util/SanitizerOptions.h"
#include "support/ModalDriver.h"
#include "support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    quarvo::test::initTestProcess();
    QApplication app(argc, argv);
    // As the program does at start.
    quarvo::InstallTypedTextFilter(app);
    quarvo::InstallWholeHeadings(app);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new quarvo::test::ModalStepsCheck);
    return quarvo::db::ProcessExitStatus(RUN_ALL_TESTS());
}
