#pragma once
// Where the program keeps its own files (the saved slot lists, the help text).

#include <QString>

namespace plova {

// Beside the executable when that folder is writable (a portable install), else the per-user data
// folder. PLOVA_PROGRAM_DIR in the environment, or an override set here, wins over both.
QString ProgramFolder();
// Tests point the program's folder at a scratch directory; an empty dir removes the override.
void SetProgramFolderOverride(const QString& dir);

} // namespace plova
