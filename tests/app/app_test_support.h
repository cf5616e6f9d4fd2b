#pragma once
// What the window tests share: a scratch program folder and settings store per test, a reporter
// that records instead of waiting on a person, and a screen pass of known outcome.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_paths.h"
#include "app/screen_drawing.h"
#include "app/size_setting.h"
#include "model/messages.h"

namespace plova::test {

class RecordingReporter final : public Reporter {
public:
    void Report(std::string_view title, std::string_view text) override {
        messages.emplace_back(std::string(title), std::string(text));
    }
    std::vector<std::pair<std::string, std::string>> messages;
};

// Draws a fixed picture (grey bands every 50 pixels) and leaves DrawnBottom where it is told.
class FakeDrawing final : public ScreenDrawing {
public:
    QImage Draw(PlovaState& st, const SlotSet& slotFiles, Reporter&, const ScaleFactors& scale,
                const VirtualChanged& onVirtual) override {
        ++runs;
        drawn = slotFiles;
        if (during) during();
        const ScreenTwips twips{scale.ScreenTwipsPerPixelX, scale.ScreenTwipsPerPixelY};
        QImage page(twips.Size(11907, 16840), QImage::Format_RGB32);
        page.fill(Qt::white);
        for (int y = 0; y < page.height(); y += 50)
            for (int x = 0; x < page.width(); ++x) page.setPixel(x, y, qRgb(128, 128, 128));
        if (onVirtual) onVirtual(page);
        st.DrawnBottom = drawnBottom;
        return page;
    }
    std::function<void()> during; // looks at the windows while the pass runs
    int runs = 0;
    SlotSet drawn;
    float drawnBottom = 100;
};

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void StoreSize(const QString& value) {
    QString error;
    ASSERT_TRUE(WriteStoredSize(value, error)) << error.toStdString();
}

inline void ClearStoredSize() {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "plova", "plvcfg");
    s.clear();
    s.sync();
}

// A fresh program folder and settings store; the process's current folder is put back after.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(programDir_.isValid());
        ASSERT_TRUE(dataDir_.isValid());
        savedCwd_ = QDir::currentPath();
        SetProgramFolderOverride(programDir_.path());
        ClearStoredSize();
    }
    void TearDown() override {
        SetProgramFolderOverride(QString());
        QDir::setCurrent(savedCwd_);
    }
    QString ProgramFile(const QString& name) const { return programDir_.filePath(name); }
    QString DataFile(const QString& name) const { return dataDir_.filePath(name); }

    QTemporaryDir programDir_;
    QTemporaryDir dataDir_; // slot files live here
    QString savedCwd_;
};

} // namespace plova::test
