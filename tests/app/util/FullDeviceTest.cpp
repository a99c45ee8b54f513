// The tests of an output that takes no byte, run where /dev/full is a file or missing: each fails
// saying so, and nothing is written there or made in its place. Each runs in a mount namespace of
// its own, so the machine's /dev is never touched.
#include "support/FullDevice.h"
#include "support/TestSpooler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace QUARVO_TEST_FILE {

using namespace quarvo;

// Runs the arguments after the first two with /dev/full replaced: by the file $2 ("file"), or by
// nothing ("missing": /dev becomes a folder in memory holding every entry of the real one, mounted
// on the folder $2 meanwhile, but full). Says "/dev/full made" when the run left one in its place.
const char* const WithoutTheFullDevice = R"(set -e
mode=$1
stand_in=$2
shift 2
if [ "$mode" = file ]; then
  mount --bind "$stand_in" /dev/full
else
  mount --rbind /dev "$stand_in"
  mount -t tmpfs -o mode=0755 quarvo-dev /dev
  for entry in "$stand_in"/* "$stand_in"/.[!.]*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    name=${entry##*/}
    [ "$name" != full ] || continue
    if [ -L "$entry" ]; then
      cp -P "$entry" /dev/
    elif [ -d "$entry" ]; then
      mkdir "/dev/$name"
      mount --rbind "$entry" "/dev/$name"
    else
      : >"/dev/$name"
      mount --bind "$entry" "/dev/$name"
    fi
  done
fi
set +e
"$@"
status=$?
if [ "$mode" = missing ] && { [ -e /dev/full ] || [ -L /dev/full ]; }; then echo "/dev/full made"; fi
exit $status
)";

// unshare's options that give a process a mount namespace of its own here, where it may mount on
// `folder` (as root, or in a user namespace of its own); empty when neither may.
QStringList privateMounts(const QString& folder) {
    for (const QStringList& options :
         {QStringList{QStringLiteral("--mount")},
          QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                      QStringLiteral("--mount")}}) {
        QProcess probe;
        probe.start(QStringLiteral("unshare"),
                    options + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                          QStringLiteral("mount -t tmpfs none \"$0\""), folder});
        if (probe.waitForFinished(-1) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return options;
    }
    return {};
}

TEST(FullDevice, WhereItIsAFileOrMissingEachTestSaysSoAndNothingIsWrittenOrMade) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("full"));
    const QByteArray held = "a file, not the full device\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(held), held.size());
    }
    const QString folder = dir.filePath(QStringLiteral("dev"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList unshare = privateMounts(folder);
    if (unshare.isEmpty()) GTEST_SKIP() << "no mount namespace of its own may be made here (unshare)";

    const struct {
        const char* program;
        const char* test;
        bool spooler; // the test runs only with a print spooler
    } tests[] = {
        {"test_app_util", "FileErrors.TheCauseIsToldInItalian", false},
        {"test_articles", "PriceListTest.TheRawOutputOnADeviceSaysWhichAndWhy", false},
        {"test_documents_forms", "SummaryInvoiceRunTest.ATextPrintThatStopsSaysWhereAndWhyAndNothingIsKept",
         false},
        {"test_output_forms", "TextPrintRoads.EachFailedPrintSaysWhy", true},
        {"test_output_text", "TextPrintTest.ADeviceThatFailsSaysWhichAndWhy", false},
    };
    const struct {
        const char* mode;
        QString standIn;
        const char* found;
    } machines[] = {
        {"file", file, "it is a regular file"},
        {"missing", folder, "there is nothing by that name"},
    };
    const bool spooler = test::spoolerAvailable();
    for (const auto& machine : machines) {
        for (const auto& t : tests) {
            if (t.spooler && !spooler) continue;
            SCOPED_TRACE(std::string(t.test) + " where /dev/full is " +
                         (*machine.mode == 'f' ? "a file" : "missing"));
            QProcess run;
            run.setProcessChannelMode(QProcess::MergedChannels);
            run.start(QStringLiteral("unshare"),
                      unshare + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                            QString::fromLatin1(WithoutTheFullDevice), QStringLiteral("sh"),
                                            QString::fromLatin1(machine.mode), machine.standIn,
                                            QDir(QCoreApplication::applicationDirPath())
                                                .absoluteFilePath(QString::fromLatin1(t.program)),
                                            QStringLiteral("--gtest_filter=") + QString::fromLatin1(t.test)});
            ASSERT_TRUE(run.waitForFinished(-1));
            const QString said = QString::fromLocal8Bit(run.readAll());
            EXPECT_NE(run.exitCode(), 0) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("[  FAILED  ] ") + QString::fromLatin1(t.test)))
                << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromLatin1(test::NoFullDeviceSaid) +
                                      QStringLiteral(" (character device 1, 7): ") +
                                      QString::fromLatin1(machine.found)))
                << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("/dev/full made"))) << said.toStdString();
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), held);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
