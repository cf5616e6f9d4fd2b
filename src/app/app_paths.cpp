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

bool IsPortableFolder(const QString& exeDir) {
    if (exeDir.isEmpty()) return false;
    const QDir dir(exeDir);
    if (QFileInfo::exists(dir.filePath(QString::fromLatin1(kPortableMark)))) return true;
    for (int kind = 1; kind <= 3; ++kind)
        if (QFileInfo::exists(dir.filePath(QStringLiteral("stock%1.txt").arg(kind)))) return true;
    return false;
}

QString UserDataFolder() {
    // The same folder AppDataLocation names for the application "plova", also without an
    // application object.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/plova";
}

QString ProgramFolder() {
    if (!Override().isEmpty()) return Override();
    const QString env = qEnvironmentVariable("PLOVA_PROGRAM_DIR");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    const QString exeDir = ExecutableFolder();
    if (IsPortableFolder(exeDir)) return exeDir;
    // Made here so that the lists can be found again by the next run.
    const QString data = UserDataFolder();
    QDir().mkpath(data);
    return data;
}

void SetProgramFolderOverride(const QString& dir) {
    Override() = dir;
}

} // namespace plova
