#include "app/size_setting.h"

#include <QSettings>

namespace plova {

namespace {
// The folder name keeps our INI file apart from other programs' in the user's config folder.
QSettings Store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("plova"),
                     QStringLiteral("plvcfg"));
}
const QString kKey = QStringLiteral("cnvs/frmsize");
} // namespace

QString ReadStoredSize() {
    return Store().value(kKey, QStringLiteral("0")).toString();
}

// QSettings writes through a temporary file and checks its own writes (measured with a file
// size limit and a full disk): a failed sync leaves the old file and says so in status().
bool WriteStoredSize(const QString& value, QString& error) {
    QSettings s = Store();
    s.setValue(kKey, value);
    s.sync();
    if (s.status() == QSettings::NoError) return true;
    error = s.fileName() + (s.status() == QSettings::AccessError
                                ? QStringLiteral(": cannot be written")
                                : QStringLiteral(": not a settings file that can be rewritten"));
    return false;
}

} // namespace plova
