#include "app/saved_lists.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <memory>

#include "app/app_paths.h"
#include "app/saved_slot_set.h"
#include "model/text_codec.h"

namespace plova {

QString SlotListFileName(int kind) {
    return QStringLiteral("stock%1.txt").arg(kind);
}

QString DefaultPattern(int kind) {
    return kind == 3 ? QStringLiteral("*.txt") : QStringLiteral("*.dat");
}

SavedLists ListsToSave(const std::array<PickerLines, kFileKinds>& pickers,
                       const std::array<std::array<QString, kSlotCount>, kFileKinds>& boxes) {
    SavedLists lists;
    lists.pickers = pickers;
    for (int s = 0; s < kSlotCount; ++s) {
        if (boxes[0][s].isEmpty()) continue;
        for (int k = 0; k < kFileKinds; ++k) lists.boxes[k][s] = boxes[k][s];
    }
    return lists;
}

QByteArray SlotListBytes(const PickerLines& picker, const std::array<QString, kSlotCount>& boxes) {
    QByteArray out;
    auto line = [&out](const QString& s) {
        out += s.toUtf8();
        out += "\r\n";
    };
    line(picker.drive);
    line(picker.folder);
    line(picker.pattern);
    for (const QString& b : boxes) line(b);
    return out;
}

std::optional<QStringList> ReadSlotListFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string text = DecodeText(view, DetectEncoding(view));

    QStringList lines;
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString cur;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c == u'\r' || c == u'\n') {
            lines << cur;
            cur.clear();
            if (c == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) lines << cur; // a last line without its line end
    return lines;
}

bool WriteSavedLists(const QString& folder, const SavedLists& lists, QString& error) {
    std::array<std::unique_ptr<QSaveFile>, kFileKinds> files;
    for (int k = 0; k < kFileKinds; ++k) {
        const QString path = QDir(folder).filePath(SlotListFileName(k + 1));
        files[k] = std::make_unique<QSaveFile>(path);
        const QByteArray bytes = SlotListBytes(lists.pickers[k], lists.boxes[k]);
        if (!files[k]->open(QIODevice::WriteOnly) || files[k]->write(bytes) != bytes.size()) {
            error = path + ": " + files[k]->errorString();
            for (auto& f : files)
                if (f) f->cancelWriting(); // the temporary files go, the old lists stay
            return false;
        }
    }
    for (int k = 0; k < kFileKinds; ++k) {
        if (!files[k]->commit()) {
            error = files[k]->fileName() + ": " + files[k]->errorString();
            for (int j = k + 1; j < kFileKinds; ++j) files[j]->cancelWriting();
            return false;
        }
    }
    return true;
}

bool ReadSavedSlotSet(const std::string& dir, SlotSet& out, std::string& error) {
    const QString folder = dir.empty() ? ProgramFolder() : QString::fromStdString(dir);
    SlotSet read;
    for (int k = 1; k <= kFileKinds; ++k) {
        const QString path = QDir(folder).filePath(SlotListFileName(k));
        std::optional<QStringList> lines = ReadSlotListFile(path);
        if (!lines) {
            error = "cannot read the saved slot list " + path.toStdString() +
                    (QFile::exists(path) ? "" : ": no such file");
            return false;
        }
        for (int s = 0; s < kSlotCount; ++s) {
            const int at = 3 + s;
            const std::string v = at < lines->size() ? (*lines)[at].toStdString() : std::string();
            SlotFiles& slot = read[static_cast<std::size_t>(s)];
            (k == 1 ? slot.format : k == 2 ? slot.numeric : slot.comment) = v;
        }
    }
    out = read;
    return true;
}

} // namespace plova
