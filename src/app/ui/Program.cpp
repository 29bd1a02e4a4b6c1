#include "app/ui/Program.h"

#include "app/globals.h"
#include "app/ui/main.h"
#include "base/ExitSignals.h"
#include "dataclient/DataClientGlobal.h"
#include "db/DataMod.h"
#include "db/FbDatabase.h"
#include "uikit/WindowDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

namespace {

// What "Выход" does, from wherever the program stands: open dialogs are cancelled so their
// callers unwind, then the main window closes (views logged out, connection closed) and the
// event loop ends; the settings are written as the window goes.
void EndLikeExit() {
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    QTimer::singleShot(0, qApp, [] {
        if (TForm1 *form = MainForm())
            form->EndUnattended();
        QCoreApplication::exit(0);
    });
}

} // namespace

void ConfigureApplication() {
    QApplication::setApplicationName(ProductTitle());
    // Window captions stand as given; a display name would be appended to every one of them.
    QGuiApplication::setApplicationDisplayName(QLatin1String(""));
    FixDecimalPoint();
    // Qt's own texts (standard buttons, file and colour dialogs, edit menus) in Russian like ours.
    auto *translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    Dialogs::install(std::make_unique<WindowDialogs>());
}

int RunProgram(QApplication &app, const std::function<void(TForm1 &)> &started) {
    ConfigureApplication();
    fb::InstallClientSignalHandlers();
    ExitSignals::RouteToEventLoop([](int) { EndLikeExit(); });

    // The main window comes first: creating it must not touch the database.
    TForm1 form(app.arguments().mid(1));
    Tdm dataModule;
    setDm(&dataModule);
    form.show();
    if (started)
        QTimer::singleShot(0, &form, [&form, &started] { started(form); });
    const int code = app.exec();
    FreeDataClient();
    setDm(nullptr);
    return code;
}
