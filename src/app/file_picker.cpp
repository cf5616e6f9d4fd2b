/*
 * Lets the user choose a file through linked lists: a drive, a folder, and the files there that
 * match a pattern. SetDrive finds a folder for the drive and passes it to SetFolder, which moves
 * the process's current folder, records it in the given DriveFolders and refills the folder and
 * file lists. A pattern change refills only the file list. Choosing a file ends in ClickFile,
 * which emits its full path with the picker's kind. A drive or folder the user picks but that
 * cannot be opened is reported through Fail.
 */
#include "app/file_picker.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>

#include "app/command_button.h"
#include "app/saved_lists.h"

namespace plova {

namespace {

// File systems that hold no user files, wherever they are mounted.
bool IsPseudoFileSystem(const QByteArray& type) {
    static const QSet<QByteArray> pseudo{
        "proc",     "sysfs",      "devtmpfs",    "devpts",   "cgroup",   "cgroup2", "mqueue",
        "autofs",   "securityfs", "debugfs",     "tracefs",  "pstore",   "bpf",     "fusectl",
        "configfs", "hugetlbfs",  "binfmt_misc", "squashfs", "efivarfs", "nsfs"};
    return pseudo.contains(type);
}

// Where desktops mount removable media and users mount their own volumes.
bool IsUserMountPlace(const QString& root) {
    // The closing slash keeps "/mnt" itself and names such as "/mntold" out; only mounts below
    // these folders count.
    for (const char* place : {"/media/", "/run/media/", "/mnt/"})
        if (root.startsWith(QLatin1String(place))) return true;
    return false;
}

// Splits "*.dat;*.txt" into name filters; "*.*" takes every name, with or without a dot.
QStringList NameFilters(const QString& pattern) {
    // "*.dat; *.txt" gives two filters; a pattern of blanks and semicolons gives none, which
    // FillFileList shows as no files.
    QStringList out;
    for (const QString& part : pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p.isEmpty()) continue;
        out << (p == QStringLiteral("*.*") ? QStringLiteral("*") : p);
    }
    return out;
}

bool IsUnder(const QString& path, const QString& root) {
    // Adding a slash to "/" would give "//", which no ordinary path starts with; elsewhere the
    // slash keeps "/mnt/ab" from counting as under "/mnt/a".
    if (root == QStringLiteral("/")) return path.startsWith(u'/');
    return path == root || path.startsWith(root + u'/');
}

bool ReadableFolder(const QString& path) {
    QFileInfo fi(path);
    return fi.isDir() && fi.isReadable() && fi.isExecutable();
}

} // namespace

// "/" is put first whatever the volumes say, so the list is never empty and index 0 exists. The
// home volume needs no user mount place; the others do. Of volumes with the same root the first is
// kept, and the entries after "/" are sorted by root.
std::vector<DriveEntry> SelectDrives(const std::vector<VolumeInfo>& volumes,
                                     const QString& homeVolume) {
    std::vector<DriveEntry> drives{{QStringLiteral("/"), QStringLiteral("/")}};
    std::vector<DriveEntry> kept;
    for (const VolumeInfo& v : volumes) {
        if (!v.ready || v.root == QStringLiteral("/") || IsPseudoFileSystem(v.fileSystemType))
            continue;
        if (v.root != homeVolume && !IsUserMountPlace(v.root)) continue;
        DriveEntry e{v.root, v.root};
        if (!v.name.isEmpty()) e.display += QStringLiteral(" [%1]").arg(v.name);
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const DriveEntry& d) { return d.root == e.root; }))
            kept.push_back(e);
    }
    std::sort(kept.begin(), kept.end(),
              [](const DriveEntry& a, const DriveEntry& b) { return a.root < b.root; });
    drives.insert(drives.end(), kept.begin(), kept.end());
    return drives;
}

std::vector<DriveEntry> ListDrives() {
    std::vector<VolumeInfo> volumes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !QFileInfo(v.rootPath()).isDir()) continue; // a file bind-mounted
        volumes.push_back({v.rootPath(), v.fileSystemType(), v.name(), v.isReady()});
    }
    return SelectDrives(volumes, QStorageInfo(QDir::homePath()).rootPath());
}

QString JoinFolderFile(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool MatchesPattern(const QString& pattern, const QString& name) {
    if (!PatternAccepted(pattern)) return false;
    return QDir::match(NameFilters(pattern), name);
}

bool PatternAccepted(const QString& pattern) {
    // An empty pattern passes, so the user can clear the box before typing; it simply lists
    // nothing.
    for (QChar c : pattern) {
        if (c == u'/' || c.category() == QChar::Other_Control) return false;
        if (c == u'|' || c == u'<' || c == u'>' || c == u'"') return false;
    }
    return true;
}

// The remembered folder may have gone since, hence the test. With nothing usable remembered for
// "/mnt/a", a current folder "/mnt/a/x" is taken, while "/home/u" gives "/mnt/a".
QString DriveFolders::CurrentFolder(const QString& root) const {
    auto it = folders_.find(root);
    if (it != folders_.end() && ReadableFolder(*it)) return *it;
    const QString cwd = QDir::currentPath();
    return IsUnder(cwd, root) ? cwd : root;
}

FilePicker::FilePicker(int kind, DriveFolders& drives, QWidget* parent, FailureSink onFailure)
    : kind_(kind), drives_(drives), onFailure_(std::move(onFailure)),
      driveList_(new QComboBox(parent)), folderList_(new QListWidget(parent)),
      fileList_(new QListWidget(parent)), patternBox_(new QLineEdit(parent)),
      groupButton_(new CommandButton(QString(), parent)) {
    driveEntries_ = ListDrives();
    FillDriveList();
    // Start on the drive that holds the current folder (the longest root that contains it).
    const QString cwd = QDir::currentPath();
    // With "/" and "/mnt/usb" listed and "/mnt/usb/x" current, both contain it and the longer root
    // wins.
    for (int i = 0; i < int(driveEntries_.size()); ++i)
        if (IsUnder(cwd, driveEntries_[i].root) &&
            driveEntries_[i].root.size() >= driveEntries_[driveIndex_].root.size())
            driveIndex_ = i;
    driveList_->setCurrentIndex(driveIndex_);
    folder_ = cwd;
    filePattern_ = DefaultPattern(kind);
    patternBox_->setText(filePattern_);
    FillFolderList();
    FillFileList();

    // Connected after the first filling, so that setText above does not run OnPatternChanged and
    // fill the file list twice.
    connect(driveList_, &QComboBox::activated, this, &FilePicker::OnDriveActivated);
    connect(folderList_, &QListWidget::itemActivated, this, &FilePicker::OnFolderActivated);
    connect(patternBox_, &QLineEdit::textChanged, this, &FilePicker::OnPatternChanged);
    connect(fileList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { ClickFile(fileList_->row(it)); });
    connect(fileList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* it) { ClickFile(fileList_->row(it)); });
    fileList_->installEventFilter(this);
    driveList_->installEventFilter(this);
}

// Keyboard users: Space on a file fills the target box as a click does (Enter activates the
// item, which does the same); Enter on the drive list chooses the drive shown.
bool FilePicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the keypad carries KeypadModifier, so that one counts as plain too.
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    if (watched == fileList_ && key->key() == Qt::Key_Space && plain) {
        ClickFile(fileList_->currentRow());
        return true;
    }
    if (watched == driveList_ && plain &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        OnDriveActivated(driveList_->currentIndex());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString FilePicker::DriveText() const {
    return driveEntries_[driveIndex_].display;
}
QString FilePicker::DriveRoot() const {
    return driveEntries_[driveIndex_].root;
}

QStringList FilePicker::Files() const {
    QStringList names;
    for (int i = 0; i < fileList_->count(); ++i) names << fileList_->item(i)->text();
    return names;
}

bool FilePicker::SetDrive(const QString& entryOrRoot) {
    // "/mnt/usb [DATA]" is cut to "/mnt/usb". The whole text is compared with the displays first,
    // so a root that itself holds " [" is still found by its display.
    const QString root = entryOrRoot.section(QStringLiteral(" ["), 0, 0);
    int found = -1;
    for (int i = 0; i < int(driveEntries_.size()); ++i)
        if (driveEntries_[i].display == entryOrRoot) found = i;
    for (int i = 0; found < 0 && i < int(driveEntries_.size()); ++i)
        if (driveEntries_[i].root == root) found = i;
    // Tested again, since a volume may have been unmounted after the list was made.
    if (found < 0 || !QStorageInfo(driveEntries_[found].root).isReady() ||
        !ReadableFolder(driveEntries_[found].root))
        return false;
    const QString folder = drives_.CurrentFolder(driveEntries_[found].root);
    // Has to come before SetFolder, which records the folder under DriveRoot(), the root at
    // driveIndex_.
    driveIndex_ = found;
    driveList_->setCurrentIndex(found);
    if (!SetFolder(folder)) SetFolder(driveEntries_[found].root);
    return true;
}

bool FilePicker::SetFolder(const QString& path) {
    const QString abs = QDir(path).absolutePath();
    // An empty path is refused because QDir would take it as the current folder. On false nothing
    // has changed.
    if (path.isEmpty() || !ReadableFolder(abs)) return false;
    folder_ = QDir::cleanPath(abs);
    // Process wide: relative paths follow it from here on, and CurrentFolder falls back on it.
    QDir::setCurrent(folder_);
    drives_.SetCurrentFolder(DriveRoot(), folder_);
    FillFolderList();
    FillFileList();
    return true;
}

void FilePicker::SetPatternText(const QString& text) {
    if (patternBox_->text() == text)
        OnPatternChanged(text); // the box would not report an unchanged text
    else
        patternBox_->setText(text);
}

void FilePicker::Reread() {
    if (!ReadableFolder(folder_)) {
        // The folder went away: fall back to the nearest folder that is still there.
        QString up = folder_;
        while (!ReadableFolder(up) && up != QStringLiteral("/")) up = QFileInfo(up).absolutePath();
        // Unlike SetFolder, this leaves the process's current folder and the remembered one alone.
        folder_ = up;
    }
    FillFolderList();
    FillFileList();
}

void FilePicker::ClickFile(int row) {
    // currentRow() is -1 when nothing is current, so Space in an empty list ends here.
    if (row < 0 || row >= fileList_->count()) return;
    fileList_->setCurrentRow(row);
    emit fileClicked(kind_, JoinFolderFile(folder_, fileList_->item(row)->text()));
}

void FilePicker::OnDriveActivated(int index) {
    if (index == driveIndex_) return;
    const DriveEntry chosen = driveEntries_[index];
    if (!SetDrive(chosen.display)) {
        // The box already shows the refused drive, while the failed SetDrive left driveIndex_
        // alone. Setting the index from code does not emit activated, so this does not come back
        // here.
        driveList_->setCurrentIndex(driveIndex_); // stay where we were
        Fail(QStringLiteral("ドライブ %1 は使用できません。").arg(chosen.display));
    }
}

void FilePicker::OnFolderActivated(QListWidgetItem* item) {
    // Copied out first: SetFolder refills the list, which deletes item.
    const QString path = item->data(Qt::UserRole).toString();
    if (path == folder_) return;
    if (!SetFolder(path)) {
        // Reads the subfolders anew, so one that has been removed leaves the list.
        FillFolderList();
        Fail(QStringLiteral("フォルダ %1 を開けません。").arg(path));
    }
}

// Runs at every change of the text, so the files follow a half-typed pattern, and a refused
// character brings the default back at once.
void FilePicker::OnPatternChanged(const QString& text) {
    if (!PatternAccepted(text)) {
        patternBox_->setText(DefaultPattern(kind_)); // its change handling takes the pattern
        return;
    }
    filePattern_ = text;
    FillFileList();
}

void FilePicker::FillDriveList() {
    driveList_->clear();
    const QIcon icon = driveList_->style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const DriveEntry& d : driveEntries_) driveList_->addItem(icon, d.display);
}

// Like a folder tree opened down to the current folder: the folders above it, the folder
// itself, then its subfolders one step further in.
void FilePicker::FillFolderList() {
    folderList_->clear();
    const QIcon open = folderList_->style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = folderList_->style()->standardIcon(QStyle::SP_DirClosedIcon);
    QStringList chain;
    // For "/home/u" the chain is "/", "/home", "/home/u" at depths 0 to 2, and its subfolders get
    // depth 3, six spaces.
    for (QString p = folder_;; p = QFileInfo(p).absolutePath()) {
        chain.prepend(p);
        if (p == QStringLiteral("/") || p.isEmpty()) break;
    }
    int depth = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& p : chain) {
        const QString name = p == QStringLiteral("/") ? p : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(open, QString(depth * 2, u' ') + name, folderList_);
        // The full path goes along as data, since the text is indented and holds only the last
        // name.
        item->setData(Qt::UserRole, p);
        current = item;
        ++depth;
    }
    const QStringList subs =
        QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& s : subs) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, u' ') + s, folderList_);
        item->setData(Qt::UserRole, JoinFolderFile(folder_, s));
    }
    folderList_->setCurrentItem(current);
    folderList_->scrollToItem(current);
}

void FilePicker::FillFileList() {
    fileList_->clear();
    const QStringList filters = NameFilters(filePattern_);
    // QDir takes an empty filter list as every file, so a pattern without filters has to stop here
    // to list none.
    if (filters.isEmpty()) return;
    QDir dir(folder_);
    dir.setNameFilters(filters);
    // Hidden files are left out, as QDir::Hidden is not set.
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    fileList_->addItems(dir.entryList());
}

} // namespace plova
