#pragma once
// The canvas size kept between runs: application "plvcfg", section "cnvs", key "frmsize", in a
// per-user INI file.

#include <QString>

namespace plova {

// The stored value, "0" when the key is missing.
QString ReadStoredSize();
// Stores value; false when the INI file could not be written (the old file then stays as it
// was), with error naming the file and the reason.
bool WriteStoredSize(const QString& value, QString& error);

} // namespace plova
