// The operator ends the program ("Fine lavoro. Conferma ?" answered yes) while a print waits for a
// printer, the serial label printer or the spooler: on every road the print says it was stopped at
// the end of the program, not by the operator, and no box opens once the end is confirmed.
#include "app/data/DataModule.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/OutsideWait.h"
#include "app/util/ProgramEnd.h"
#include "app/util/Settings.h"
#include "app/util/TextOutput.h"
#include "articles/PriceListTextOutput.h"
#include "warehouse/DepotPlanPrint.h"
#include "warehouse/forms/LabelPort.h"

#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/PipePrinter.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"
#include "support/WindowWaits.h"
#include "warehouse/forms/LabelPty.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// A road's printers and the site's commands, in the test's own folder.
struct EndKit {
    QTemporaryDir dir;
    QString printer;
    std::optional<PipePrinter> device;
    std::optional<LabelPty> line;
    QByteArray savedPath = qgetenv("PATH");

    ~EndKit() {
        qputenv("PATH", savedPath);
        text::SetQueueLister({});
    }

    // An executable script `name` in the folder.
    QString script(const char* name, const char* body) const {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    // The spooler knows the one queue QUARVO_FINE, and takes its jobs through `command`.
    void queueThrough(const char* command) {
        text::SetQueueLister([] { return QStringList{L("QUARVO_FINE")}; });
        Settings().RawQueueCommand = script("quarvo-lp", command);
        printer = L("QUARVO_FINE");
    }
};

struct EndRoad {
    const char* name;
    // False when this machine lacks what the road needs.
    std::function<bool(EndKit&)> setUp;
    // Prints; what the road said (its answer, or why the text print stopped).
    std::function<QString(EndKit&)> print;
    std::function<QString(const EndKit&)> says;
    // What the wait says before the operator ends the program (empty: whatever it says).
    QString waitsFor;
};

const QByteArray kLabel("^XA^FO20,20^FDPERNO D.8^FS^XZ\r\n");
const char* const kHangs = "#!/bin/sh\nwhile :; do sleep 1; done\n";

QString depotPlanPrint(EndKit& k) {
    PrintDepotPlanText(k.printer, {L("PIANIFICA")});
    return text::TextPrint().TextPrintErrorText;
}

const EndRoad kRoads[] = {
    {"TheDepotPlanToAPrinterSwitchedOff",
     [](EndKit& k) {
         k.device.emplace(k.dir.filePath(L("lp0")), PipePrinter::Kind::NobodyReads);
         k.printer = k.device->path();
         return true;
     },
     depotPlanPrint,
     [](const EndKit& k) {
         return L("stampa interrotta alla chiusura del programma: la stampante \"") + k.printer +
                L("\" non rispondeva");
     },
     {}},
    {"ARawPrintToAPrinterOutOfPaper",
     [](EndKit& k) {
         k.device.emplace(k.dir.filePath(L("lp0")), PipePrinter::Kind::ReaderFull);
         k.printer = k.device->path();
         return true;
     },
     [](EndKit& k) { return SendRawToPrinter(k.printer, kLabel); },
     [](const EndKit& k) {
         return L("Errore invio dati alla stampante\r\nStampa interrotta alla chiusura del programma: la "
                  "stampante \"") +
                k.printer + L("\" non riceveva i dati");
     },
     {}},
    {"TheDepotPlanToAQueueWhosePrintCommandHangs",
     [](EndKit& k) {
         k.queueThrough(kHangs);
         return true;
     },
     depotPlanPrint,
     [](const EndKit&) {
         return L("Errore chiusura stampante\r\nStampa interrotta alla chiusura del programma mentre il "
                  "comando di stampa \"") +
                Settings().RawQueueCommand +
                L("\" attendeva il gestore delle code: controllare se la stampa è nella coda "
                  "\"QUARVO_FINE\"");
     },
     {}},
    {"ALabelTheQueueTookBeforeItsCommandHung",
     [](EndKit& k) {
         k.queueThrough("#!/bin/sh\n"
                        "echo 'request id is QUARVO_FINE-1 (1 file(s))'\n"
                        "while :; do sleep 1; done\n");
         return true;
     },
     [](EndKit& k) { return SendRawToPrinter(k.printer, kLabel); },
     // Printed: the queue has it.
     [](const EndKit&) { return QString(); }, L("La stampa è già nella coda \"QUARVO_FINE\"")},
    {"TheDepotPlanToAQueueWhileTheSpoolerDoesNotAnswer",
     [](EndKit& k) {
         // The spooler's status command, found first, never answers.
         k.script("lpstat", kHangs);
         qputenv("PATH", QFile::encodeName(k.dir.path()) + ':' + k.savedPath);
         k.printer = L("QUARVO_FINE");
         return true;
     },
     depotPlanPrint,
     [](const EndKit&) {
         return L("stampa interrotta alla chiusura del programma: il gestore delle code di stampa non "
                  "rispondeva (coda \"QUARVO_FINE\")");
     },
     {}},
    {"ALabelToASerialPrinterHoldingTheLine",
     [](EndKit& k) {
         k.line.emplace();
         if (!k.line->ok()) return false;
         k.line->freeze();
         k.printer = k.line->slavePath();
         return true;
     },
     [](EndKit& k) { return SendLabelCommand(k.printer, QByteArray("N\rQ0001\rE\r")); },
     [](const EndKit& k) {
         return L("Errore scrittura dispositivo !\nStampa interrotta alla chiusura del programma: la "
                  "stampante delle etichette \"") +
                k.printer + L("\" non riceveva i dati.");
     },
     {}},
};

class PrintAtTheEnd : public DataModuleTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        saved = Settings();
        Messages::clear();
    }
    void TearDown() override {
        Settings() = saved;
        ResumeOutsideWaits();
        ForgetProgramEnd();
        Messages::clear();
        DataModuleTest::TearDown();
    }
    ProgramSettings saved;
};

TEST_P(PrintAtTheEnd, SaysItStoppedAtTheEndAndOpensNoBox) {
    const EndRoad& road = kRoads[GetParam()];
    EndKit kit;
    ASSERT_TRUE(kit.dir.isValid());
    if (!road.setUp(kit)) GTEST_SKIP() << "no socat for a serial line";
    Settings().PrinterAnswerTimeout = 3600;
    MainWindow w;
    w.show();
    QCoreApplication::processEvents();
    w.FinishStartUp();
    Messages::clear();
    WindowWaits waits(300);
    ModalSteps<DatabaseWaitDialog> steps(
        {[&](DatabaseWaitDialog* d) {
            if (!road.waitsFor.isEmpty()) {
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return !d->isVisible() || WindowWaits::text(d).contains(road.waitsFor); },
                    kPatienceMs));
            }
            Messages::setNextAnswer(Messages::Answer::Yes);
            w.close();
            // The wait stops without an answer of its own.
            EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, kPatienceMs));
        }},
        L("OutsideWaitDialog"));
    std::optional<QString> said;
    QTimer::singleShot(0, [&] { said = road.print(kit); });
    // The program's own loop, which the end leaves with 0.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(kPatienceMs);
    const int exitCode = QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(steps.answered(), 1u);
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(*said, road.says(kit));
    EXPECT_EQ(Messages::shownTexts(), QStringList{L("Fine lavoro. Conferma ?")});
    EXPECT_FALSE(w.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Roads, PrintAtTheEnd, ::testing::Range(size_t(0), std::size(kRoads)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(kRoads[info.param].name);
                         });

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
