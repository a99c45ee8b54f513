/*
 * Checks the opening of a text printer and the running of outside programs, using ordinary files
 * in temporary folders as printers and common Unix commands as programs. The printer's path is
 * either passed in or asked of a chooser set for the whole process, so the test that sets one
 * removes it at the end. Results are judged by what is left on disk and by the messages shown.
 */
#include "app/util/SystemHelpers.h"
#include "app/util/Messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// A file that cannot be opened reads as empty, so a missing file fails the comparisons below,
// which all expect some bytes.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SystemHelpers, OpenTextPrinterSendsCondensedByteFirst) {
    QTemporaryDir dir;
    const QString path = dir.filePath("stampa.txt");
    {
        // Leaves longer content in the file, so an open that did not empty it would show up in the
        // final comparison.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous print that must go");
    }
    QFile out;
    Messages::clear();
    ASSERT_TRUE(OpenTextPrinter(out, path));
    out.write("RIGA 1\r\n");
    // Closing writes out QFile's buffer; before that the file on disk may still lack the line.
    out.close();
    EXPECT_EQ(readAll(path), QByteArray("\x0F"
                                        "RIGA 1\r\n"));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

TEST(SystemHelpers, OpenTextPrinterFailureIsReported) {
    QTemporaryDir dir;
    QFile out;
    Messages::clear();
    EXPECT_FALSE(OpenTextPrinter(out, dir.filePath("no/such/folder/lp0")));
    // After a failure the file stays closed, so the caller has nothing to close.
    EXPECT_FALSE(out.isOpen());
    EXPECT_EQ(Messages::lastText(), "Errore apertura stampante");
}

TEST(SystemHelpers, OpenTextPrinterAsksForThePrinter) {
    QTemporaryDir dir;
    QFile out;
    Messages::clear();
    SetTextPrinterChooser({});
    EXPECT_FALSE(OpenTextPrinter(out)); // nobody to ask: nothing chosen, no message

    // A chooser that returns false stands for a choice called off: nothing is opened, and no error
    // is shown.
    SetTextPrinterChooser([](QString& name) {
        name.clear();
        return false;
    });
    EXPECT_FALSE(OpenTextPrinter(out));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());

    const QString path = dir.filePath("lp.txt");
    // Captures the path by value, as the chooser is kept and called later from inside
    // OpenTextPrinter.
    SetTextPrinterChooser([path](QString& name) {
        name = path;
        return true;
    });
    ASSERT_TRUE(OpenTextPrinter(out));
    out.close();
    EXPECT_EQ(readAll(path), QByteArray("\x0F"));
    // Removed again so that later tests do not get this path.
    SetTextPrinterChooser({});
}

TEST(SystemHelpers, RunProgramAndWaitPassesArgumentsWithoutShell) {
    QTemporaryDir dir;
    // A name a shell would split, expand and run: it must arrive as one file name.
    const QString name = "a b;touch injected $(touch injected2) `x`";
    ASSERT_TRUE(RunProgramAndWait("touch", {name}, dir.path()));
    // The relative name ends up in the temporary folder, which shows that the third argument is
    // the program's working folder.
    EXPECT_TRUE(QFile::exists(dir.filePath(name)));
    EXPECT_FALSE(QFile::exists(dir.filePath("injected")));
    EXPECT_FALSE(QFile::exists(dir.filePath("injected2")));

    // It waits for the end: what the program writes is there on return.
    ASSERT_TRUE(RunProgramAndWait("sh", {"-c", "sleep 0.2; echo fatto > out.txt"}, dir.path()));
    // The script pauses 0.2 seconds before writing, so a call that came back early would find no
    // file here.
    EXPECT_EQ(readAll(dir.filePath("out.txt")), QByteArray("fatto\n"));

    // A program that fails still ran.
    EXPECT_TRUE(RunProgramAndWait("false", {}, dir.path()));
}

TEST(SystemHelpers, RunProgramAndWaitReportsAProgramThatCannotStart) {
    QTemporaryDir dir;
    // False means that the program never started, because it does not exist or its name is empty;
    // a failing exit code, as above, still gives true.
    EXPECT_FALSE(RunProgramAndWait(dir.filePath("zidivuruzuzo.exe"), {"x"}, dir.path()));
    EXPECT_FALSE(RunProgramAndWait("", {}, QString()));
}

} // namespace QUARVO_TEST_FILE
} // namespace
