/*
 * Sorts what is dragged over a slot box: data with at least one local file is accepted here and
 * ends in filesDropped, and everything else goes to QLineEdit. The enter, move and drop handlers
 * share the test in DroppedFiles, so they agree on what counts as files.
 */
#include "app/slot_box.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace plova {

QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        // toLocalFile() is empty for a URL that is not a local file, such as an http one.
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            files << QFileInfo(path).absoluteFilePath();
    }
    return files;
}

// Text dropped on the box is still edited in as a line edit does; files fill it.
void SlotBox::dragEnterEvent(QDragEnterEvent* e) {
    if (!DroppedFiles(e->mimeData()).isEmpty()) {
        e->acceptProposedAction();
        return;
    }
    QLineEdit::dragEnterEvent(e);
}

void SlotBox::dragMoveEvent(QDragMoveEvent* e) {
    if (!DroppedFiles(e->mimeData()).isEmpty()) {
        e->acceptProposedAction();
        return;
    }
    QLineEdit::dragMoveEvent(e);
}

void SlotBox::dropEvent(QDropEvent* e) {
    const QStringList files = DroppedFiles(e->mimeData());
    if (files.isEmpty()) {
        QLineEdit::dropEvent(e);
        return;
    }
    e->acceptProposedAction();
    emit filesDropped(number_, files);
}

} // namespace plova
