#pragma once
// The saved slot lists "stock1.txt" .. "stock3.txt": one file per file kind, carrying that kind's
// picker group (drive, folder, pattern) and its six slot boxes, nine lines in all. No widgets here,
// so that the headless commands can read them too.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "model/slot_set.h"

namespace plova {

inline constexpr int kFileKinds = 3; // 1 format, 2 numeric, 3 comment
inline constexpr int kSlotCount = 6; // A..F

// kind 1..3
QString SlotListFileName(int kind);
QString DefaultPattern(int kind);

struct PickerLines {
    QString drive, folder, pattern;
};

// What one start of drawing stores: per kind, the picker lines and the six slot lines.
struct SavedLists {
    std::array<PickerLines, kFileKinds> pickers;
    std::array<std::array<QString, kSlotCount>, kFileKinds> boxes; // [kind-1][slot-1]
};

// The slot lines as they are stored: a slot whose format box is empty is stored empty in all
// three lists, whatever its other boxes hold.
SavedLists ListsToSave(const std::array<PickerLines, kFileKinds>& pickers,
                       const std::array<std::array<QString, kSlotCount>, kFileKinds>& boxes);

// One file's bytes: nine lines, each ended by CR LF, UTF-8.
QByteArray SlotListBytes(const PickerLines& picker, const std::array<QString, kSlotCount>& boxes);

// The most of a list file that is read: nine lines of paths fit many times over, and a list
// that is a huge file costs no more than this.
inline constexpr qsizetype kMaxSlotListBytes = 64 * 1024;

// The lines of a list's bytes (CR LF, LF or CR end a line), decoded as UTF-8 when valid, else
// CP932.
QStringList SlotListLines(const QByteArray& bytes);

// The lines of a list file. Only a regular file is read (a FIFO or a device in its place is
// refused without waiting), and only its first kMaxSlotListBytes, cut after the last line end
// in them. nullopt when the file cannot be read, with the reason in one line when asked for.
std::optional<QStringList> ReadSlotListFile(const QString& path, QString* reason = nullptr);

// Writes the three lists into folder so that a failure or a crash at any moment leaves either
// the old three or the new three, never a mix: the new files are written whole beside the old
// ones ("stockN.txt.new"), then a commit mark "stock.commit" is made, then they are renamed over
// the old ones and the mark goes. A write cut short before the mark is dropped by the next
// write; one cut short after it is finished by the next write, and SlotListPathToRead reads
// through it in the meantime. The whole write holds the lists' lock (list_lock.h). Every write
// and every commit is checked; on failure the old lists stay and error names the file and the
// reason.
bool WriteSavedLists(const QString& folder, const SavedLists& lists, QString& error);

// The file to read for a kind (1..3): the new file of a write that was cut short after its
// commit mark, else the list file itself. Reading never changes the folder.
QString SlotListPathToRead(const QString& folder, int kind);

struct ListRead {
    QString path;                     // the file read (see SlotListPathToRead)
    std::optional<QStringList> lines; // nullopt when it could not be read
    QString reason;                   // why not
};

// The three lists as one write left them: read under the lists' lock (list_lock.h), so that a
// write by another process is never seen half-way. nullopt with error when a writer holds the
// lock past the wait.
std::optional<std::array<ListRead, kFileKinds>> ReadSavedLists(const QString& folder,
                                                               QString& error);

} // namespace plova
