#include "app/app_paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace plova {
namespace {

// PLOVA_PROGRAM_DIR taken away for the test, put back after.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = qgetenv("PLOVA_PROGRAM_DIR");
        qunsetenv("PLOVA_PROGRAM_DIR");
        SetProgramFolderOverride(QString());
    }
    void TearDown() override {
        SetProgramFolderOverride(QString());
        if (env_.isEmpty())
            qunsetenv("PLOVA_PROGRAM_DIR");
        else
            qputenv("PLOVA_PROGRAM_DIR", env_);
    }
    QByteArray env_;
};

TEST_F(ProgramFolderTest, TheUserDataFolderUnlessTheInstallIsPortableOrToldOtherwise) {
    // The test program's folder is writable and holds neither mark nor lists: a build tree,
    // which a clean build deletes, is no place for the user's lists.
    ASSERT_FALSE(IsPortableFolder(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(ProgramFolder(), UserDataFolder());
    EXPECT_TRUE(UserDataFolder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")))
        << UserDataFolder().toStdString();
    EXPECT_TRUE(QDir(UserDataFolder()).exists()) << "made, so the next run finds it";

    QTemporaryDir a, b;
    qputenv("PLOVA_PROGRAM_DIR", a.path().toUtf8());
    EXPECT_EQ(ProgramFolder(), a.path());
    SetProgramFolderOverride(b.path());
    EXPECT_EQ(ProgramFolder(), b.path());
}

TEST_F(ProgramFolderTest, PortableByTheMarkOrByListsAlreadyThere) {
    const struct {
        const char* file;
        bool portable;
    } cases[] = {
        {nullptr, false},     {"plova.portable", true}, {"stock1.txt", true},
        {"stock3.txt", true}, {"stock4.txt", false},    {"plova.txt", false},
    };
    for (const auto& c : cases) {
        QTemporaryDir exe;
        if (c.file) {
            QFile f(QDir(exe.path()).filePath(c.file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(IsPortableFolder(exe.path()), c.portable) << (c.file ? c.file : "nothing");
    }
    EXPECT_FALSE(IsPortableFolder(QString()));
}

} // namespace
} // namespace plova
