// One QApplication for the whole test program, on the offscreen platform, with the user's
// folders and the settings store pointed at a scratch directory.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "app/desktop.h"

namespace {

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        scratch_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(scratch_->isValid());
        const QByteArray root = scratch_->path().toUtf8();
        qputenv("HOME", root + "/home");
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_RUNTIME_DIR", root + "/runtime");
        QDir().mkpath(scratch_->path() + "/home"); // the pickers of a first run start there
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           scratch_->path() + "/config");
        plova::ApplyDesktopFont(*app_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[10] = "test_app";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> scratch_;
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace
