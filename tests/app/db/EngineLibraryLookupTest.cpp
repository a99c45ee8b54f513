// The engine's searches for ICU stay in the folder of the ICU the program already uses.
#include "app/db/EngineLibraryLookup.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace quarvo;
using namespace quarvo::db::fb;

TEST(EngineLibraryLookupTest, IcuNamesWithoutAFolderGoToTheIcuFolderAndOthersAreKept) {
    // The trailing slash is needed, as the expected paths are the folder followed directly by the
    // library name.
    const std::string folder = "/usr/lib/icu/";
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"libicuuc.so.52", "/usr/lib/icu/libicuuc.so.52"},
        {"libicui18n.so.7_2", "/usr/lib/icu/libicui18n.so.7_2"},
        {"libicuuc.so", "/usr/lib/icu/libicuuc.so"},
        {"/opt/icu/libicuuc.so.72", "/opt/icu/libicuuc.so.72"},
        {"libfbintl.so", "libfbintl.so"},
        {"libicu", "/usr/lib/icu/libicu"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngineLibraryPath(c.name, folder), c.expected) << c.name;
    // With no ICU folder known, the name stays as it was.
    EXPECT_EQ(EngineLibraryPath("libicuuc.so.52", std::string()), "libicuuc.so.52");
}

TEST(EngineLibraryLookupTest, TheEngineFindsIcuWhileAMissedVersionIsLookedForInTheIcuFolderOnly) {
    // The engine's first attachment loads its ICU through the lookup: UTF8 text goes both ways.
    test::TestDatabase tdb;
    tdb.exec(QStringLiteral("create table T_TEXT (T varchar(20))"));
    tdb.exec(QStringLiteral("insert into T_TEXT values (?)"), {QStringLiteral("perché è così")});
    // Upper-casing the accented letters shows that character rules work, beyond a plain round trip
    // of the text.
    EXPECT_EQ(tdb.query(QStringLiteral("select upper(T) as T from T_TEXT")).at(0).text(QStringLiteral("T")),
              QStringLiteral("PERCHÉ È COSÌ"));

    // Placed after the text check, so that check still runs where no ICU folder is found.
    if (LoadedIcuFolder().empty()) GTEST_SKIP() << "no ICU in this process";
    // This version is expected to be absent, so the load fails and its error text reveals which
    // path was tried.
    EXPECT_EQ(dlopen("libicuuc.so.1", RTLD_LAZY), nullptr);
    const char* error = dlerror();
    ASSERT_NE(error, nullptr);
    // Searching backwards from position 0 can match only at the start, so the error must begin
    // with the full path in the ICU folder.
    EXPECT_EQ(std::string(error).rfind(LoadedIcuFolder() + "libicuuc.so.1", 0), 0u) << error;
}
