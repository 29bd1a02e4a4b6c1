#include "app/ui/main.h"
#include "app/globals.h"
#include "app/ui/WindowDialogs.h"
#include "dataclient/DataClientGlobal.h"
#include "db/DataMod.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProductTitle());
    QApplication::setApplicationDisplayName(ProductTitle());
    FixDecimalPoint();
    Dialogs::install(std::make_unique<WindowDialogs>());

    // The main window comes first: creating it must not touch the database.
    TForm1 form(app.arguments().mid(1));
    Tdm dataModule;
    setDm(&dataModule);
    form.show();
    const int code = app.exec();
    FreeDataClient();
    setDm(nullptr);
    return code;
}
