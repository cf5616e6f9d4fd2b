#pragma once
// The canvas size kept between runs: application "plvcfg", section "cnvs", key "frmsize", in a
// per-user INI file.

#include <QString>

namespace plova {

// The stored value, "0" when the key is missing.
QString ReadStoredSize();
void WriteStoredSize(const QString& value);

} // namespace plova
