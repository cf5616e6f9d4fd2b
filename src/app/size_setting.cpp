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

void WriteStoredSize(const QString& value) {
    QSettings s = Store();
    s.setValue(kKey, value);
    s.sync();
}

} // namespace plova
