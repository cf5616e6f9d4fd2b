#include "app/desktop.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <iostream>

#include "app/about_box.h"
#include "app/app_state.h"
#include "app/clipboard_export.h"
#include "app/main_window.h"
#include "app/output_commands.h"
#include "app/output_prompts.h"
#include "app/print_queues.h"
#include "app/print_target.h"
#include "app/usage_help_window.h"
#include "render/fonts.h"

namespace plova {

void ApplyDesktopFont(QApplication& app) {
    QFont f = app.font();
    f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                   QStringLiteral("Noto Sans CJK JP")});
    f.setPointSize(9);
    app.setFont(f);
}

int RunDesktopApp(int argc, char** argv, const SlotSet* view) {
    // Without a display Qt would stop the program with a long complaint; say it in one line.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::cerr << "plova: no display for the desktop program (DISPLAY is not set); "
                     "plova check and plova render work without one\n";
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("plova"));
    QApplication::setWindowIcon(ProgramIcon()); // every window
    // The desktop entry's name: window managers and clipboard managers match the program by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("plova"));
    ApplyDesktopFont(app);
    // Our windows speak Japanese; Qt's own dialogs (the file dialog of the PDF save) follow.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    InstallFaceSubstitutions();
    app.setQuitOnLastWindowClosed(false); // only "終了" ends the program
    DesktopState state;
    MainWindow main(state);
    SystemPrintTarget systemPrinter;
    CupsQueues queues;
    QueueCheckedTarget printer(systemPrinter, queues);
    DialogPrompts prompts;
    SystemClipboard clipboard;
    AttachOutputCommands(main, state, {&printer, &prompts, &clipboard});
    main.helpWindow()->SetOutput(&printer, &prompts);
    // exit, not quit: quit would first ask the windows to close, and ours take a close as
    // "back" or "exit" themselves.
    QObject::connect(
        &main, &MainWindow::exitRequested, &app, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    if (view) {
        // Drawn once the loop runs, so that its message boxes have one to wait in.
        QTimer::singleShot(0, &main, [&main, view] { main.View(*view); });
    } else {
        main.show();
    }
    return app.exec();
}

} // namespace plova
