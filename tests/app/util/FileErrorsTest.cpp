// Why a file could not be opened or written, told in Italian.
#include "app/util/FileErrors.h"
#include "support/FullDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

TEST(FileErrors, TheCauseIsToldInItalian) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("manca/fattura.xml"));
    QFile inMissingFolder(missing);
    // Opening for writing creates the file but not its parent folder. The text must therefore name
    // "manca", the folder that is absent, and not the file.
    ASSERT_FALSE(inMissingFolder.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileErrorText(inMissingFolder), QStringLiteral("la cartella ") +
                                                  dir.filePath(QStringLiteral("manca")) +
                                                  QStringLiteral(" non esiste"));

    QFile folder(dir.path());
    ASSERT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileErrorText(folder), QStringLiteral("il nome indica una cartella"));

    // A full disk: the bytes cannot reach it.
    ASSERT_TRUE(test::IsTheFullDevice());
    QFile full(QString::fromLatin1(test::FullDevicePath));
    // Unbuffered, so the failure shows in write() itself. With QFile's buffer the three bytes
    // would be accepted at first and the error would come only at the flush.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_NE(full.write("abc", 3), 3);
    EXPECT_TRUE(FileErrorText(full).contains(QStringLiteral("disco pieno")))
        << FileErrorText(full).toStdString();

    QFile fine(dir.filePath(QStringLiteral("ok.txt")));
    ASSERT_TRUE(fine.open(QIODevice::WriteOnly));
    // After a successful open the text is empty, so no cause is told where nothing failed.
    EXPECT_TRUE(FileErrorText(fine).isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
