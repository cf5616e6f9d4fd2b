// Files dropped on the main window or on one of its slot boxes.

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <algorithm>

#include "app/main_window.h"
#include "app/slot_box.h"

namespace plova {

namespace {
// By file name, as the file lists sort them.
void SortByName(QStringList& paths) {
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        const QString na = QFileInfo(a).fileName(), nb = QFileInfo(b).fileName();
        const int c = na.compare(nb, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : na < nb;
    });
}
} // namespace

QStringList MainWindow::DropFiles(QStringList paths) {
    SortByName(paths);
    QStringList unplaced;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        SlotBox* target = nullptr;
        // Slot by slot, so that a format and a numeric file that both match "*.dat" land in
        // the same slot, one after the other.
        for (int s = 0; s < kSlotCount && !target; ++s)
            for (int k = 0; k < kFileKinds && !target; ++k)
                if (boxes_[k][s]->text().isEmpty() &&
                    MatchesPattern(pickers_[k]->patternBox()->text(), name))
                    target = boxes_[k][s];
        if (target)
            target->setText(path);
        else
            unplaced << path;
    }
    return unplaced;
}

// Into the box it was dropped on, the first file of the box's kind (or the first file when
// none matches its pattern: the user chose the box); the others as on the window.
void MainWindow::OnFilesDropped(int number, QStringList paths) {
    SlotBox* box = slotBox(number);
    if (paths.isEmpty() || !box) return;
    SortByName(paths);
    const QString pattern = pickers_[number / 10 - 1]->patternBox()->text();
    qsizetype first = 0;
    while (first < paths.size() && !MatchesPattern(pattern, QFileInfo(paths[first]).fileName()))
        ++first;
    box->setText(paths.takeAt(first < paths.size() ? first : 0));
    if (number == targetBox_) targetBox_ = 0;
    TellUnplaced(DropFiles(paths));
}

void MainWindow::TellUnplaced(const QStringList& paths) {
    if (paths.isEmpty()) return;
    QStringList names;
    for (const QString& p : paths) names << QDir::toNativeSeparators(p);
    ReportFailure(QStringLiteral("次のファイルを入れる空きの欄がありません。\n") +
                  names.join(u'\n'));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (!DroppedFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* e) {
    if (!DroppedFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
    const QStringList files = DroppedFiles(e->mimeData());
    if (files.isEmpty()) return;
    e->acceptProposedAction();
    TellUnplaced(DropFiles(files));
}

} // namespace plova
