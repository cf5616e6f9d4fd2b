#include "app/app_paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace plova {
namespace {

TEST(ProgramFolder, BesideTheExecutableUnlessToldOtherwise) {
    const QByteArray env = qgetenv("PLOVA_PROGRAM_DIR");
    qunsetenv("PLOVA_PROGRAM_DIR");
    SetProgramFolderOverride(QString());
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath()) << "a writable folder";

    QTemporaryDir a, b;
    qputenv("PLOVA_PROGRAM_DIR", a.path().toUtf8());
    EXPECT_EQ(ProgramFolder(), a.path());
    SetProgramFolderOverride(b.path());
    EXPECT_EQ(ProgramFolder(), b.path());

    SetProgramFolderOverride(QString());
    if (env.isEmpty())
        qunsetenv("PLOVA_PROGRAM_DIR");
    else
        qputenv("PLOVA_PROGRAM_DIR", env);
}

} // namespace
} // namespace plova
