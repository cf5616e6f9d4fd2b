#pragma once
// One file picker group: a drive list, a folder list, a file list with its pattern and a pattern
// box, plus the group's small button. The main window places the widgets and wires the button.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QWidget;

namespace plova {

class CommandButton;

// On this platform the "drives" are the root and the mounted volumes holding folders.
struct DriveEntry {
    QString root;    // "/", "/media/usb"
    QString display; // as the list shows it: the root, then the volume label in brackets if any
};
// A mounted volume as the system lists it.
struct VolumeInfo {
    QString root;
    QByteArray fileSystemType;
    QString name; // the volume label, if any
    bool ready = true;
};
// The drives a user picks from: "/" first, then the volume holding the home folder and the
// removable or user-mounted volumes (under /media, /run/media, /mnt), by root; not the system's
// tmpfs, bind and pseudo mounts.
std::vector<DriveEntry> SelectDrives(const std::vector<VolumeInfo>& volumes,
                                     const QString& homeVolume);
// SelectDrives over the volumes mounted now.
std::vector<DriveEntry> ListDrives();

// A folder path and a file name joined with exactly one separator (a root keeps its own).
QString JoinFolderFile(const QString& folder, const QString& name);
// Whether a file name matches a pattern as the file list matches it.
bool MatchesPattern(const QString& pattern, const QString& name);
// Whether the file list takes this pattern ("*.dat", "a*;*.txt"); empty is taken and matches none.
bool PatternAccepted(const QString& pattern);

// Each drive's current folder, shared by the three groups as the process shares it.
class DriveFolders {
public:
    QString CurrentFolder(const QString& root) const;
    void SetCurrentFolder(const QString& root, const QString& folder) { folders_[root] = folder; }

private:
    QHash<QString, QString> folders_;
};

class FilePicker : public QObject {
    Q_OBJECT
public:
    using FailureSink = std::function<void(const QString& text)>;

    // kind 1..3. The widgets are made as children of parent; the picker starts on the process's
    // current folder and its drive.
    FilePicker(int kind, DriveFolders& drives, QWidget* parent, FailureSink onFailure);

    int kind() const { return kind_; }
    QComboBox* driveList() const { return driveList_; }
    QListWidget* folderList() const { return folderList_; }
    QListWidget* fileList() const { return fileList_; }
    QLineEdit* patternBox() const { return patternBox_; }
    CommandButton* groupButton() const { return groupButton_; }

    QString DriveText() const; // the drive list's entry as shown
    QString DriveRoot() const;
    QString Folder() const { return folder_; }           // full path
    QString FilePattern() const { return filePattern_; } // the pattern the file list uses
    QStringList Files() const;                           // names shown in the file list

    // As a user's choice would, without a word when it fails (the caller decides to report).
    bool SetDrive(const QString& entryOrRoot);
    bool SetFolder(const QString& path);
    void SetPatternText(const QString& text); // the pattern box; its change handling follows
    void Reread();                            // folder and file lists read the disk again

    // Clicking a file of the list at row (what a mouse click does).
    void ClickFile(int row);

signals:
    void fileClicked(int kind, const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnDriveActivated(int index);
    void OnFolderActivated(QListWidgetItem* item);
    void OnPatternChanged(const QString& text);
    void FillDriveList();
    void FillFolderList();
    void FillFileList();
    void Fail(const QString& text) {
        if (onFailure_) onFailure_(text);
    }

    int kind_;
    DriveFolders& drives_;
    FailureSink onFailure_;
    std::vector<DriveEntry> driveEntries_;
    int driveIndex_ = 0;
    QString folder_;
    QString filePattern_;
    QComboBox* driveList_;
    QListWidget* folderList_;
    QListWidget* fileList_;
    QLineEdit* patternBox_;
    CommandButton* groupButton_;
};

} // namespace plova
