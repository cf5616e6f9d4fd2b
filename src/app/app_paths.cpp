#include "app/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace plova {

namespace {
QString& Override() {
    static QString dir;
    return dir;
}

// The headless commands may run without an application object, so the executable's folder is
// also found through /proc.
QString ExecutableFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.exists() ? QFileInfo(exe.symLinkTarget()).absolutePath() : QString();
}
} // namespace

QString ProgramFolder() {
    if (!Override().isEmpty()) return Override();
    const QString env = qEnvironmentVariable("PLOVA_PROGRAM_DIR");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    const QString exeDir = ExecutableFolder();
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable()) return exeDir;
    // The same folder AppDataLocation names for the application "plova", also without an
    // application object; made here so that the lists can be found again by the next run.
    const QString data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/plova";
    QDir().mkpath(data);
    return data;
}

void SetProgramFolderOverride(const QString& dir) {
    Override() = dir;
}

} // namespace plova
