#pragma once
// Where the program keeps its own files (the saved slot lists, the help text).

#include <QString>

namespace plova {

// A file of this name beside the executable makes the install portable: the program keeps its
// lists there.
inline constexpr char kPortableMark[] = "plova.portable";

// Beside the executable for a portable install (the mark, or lists already there, which are
// read where they are: nothing is moved), else the per-user data folder. PLOVA_PROGRAM_DIR in
// the environment, or an override set here, wins over both.
QString ProgramFolder();
// Whether the executable's folder holds the portable mark or saved slot lists.
bool IsPortableFolder(const QString& exeDir);
// ~/.local/share/plova, or where XDG_DATA_HOME points.
QString UserDataFolder();
// Tests point the program's folder at a scratch directory; an empty dir removes the override.
void SetProgramFolderOverride(const QString& dir);

} // namespace plova
