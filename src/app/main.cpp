#include "main.h"
#include "DataClientGlobal.h"
#include "DataMod.h"
#include "WindowDialogs.h"
#include "globals.h"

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
