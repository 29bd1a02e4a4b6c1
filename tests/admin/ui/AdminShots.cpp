// The documentation's pictures of the modules and users windows over the demo plant:
// admin_screenshots <folder> writes modules.png, module.png and users.png there.

#include "admin/ui/ModuleEditor.h"
#include "admin/ui/ModulesForm.h"
#include "admin/ui/UsersForm.h"
#include "session/Session.h"
#include "tests/admin/AdminTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidget>

namespace {

void shoot(QWidget &window, const QString &file) {
    window.show();
    // Pending events run before the grab, so layout and first painting are done and the picture is
    // not of a half-built window.
    QApplication::processEvents();
    window.grab().save(file);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Without an argument the pictures go to the current directory.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    Tdm dm;
    fb::ConnectParams p;
    p.database = AdminDatabasePath();
    dm.connect(p);
    // The pointer refers to a local object, so it is set back to null below before dm goes out of
    // scope.
    setDm(&dm);
    session().IsConnected = true;
    session().CurrentUserId = 1;
    session().HasIdleTable = true;
    {
        // Each window has a block of its own, which destroys it while dm is still published and
        // connected.
        TModulesForm modules;
        modules.resize(820, 520);
        modules.list->setCurrentItem(modules.list->topLevelItem(2));
        shoot(modules, folder.filePath(QStringLiteral("modules.png")));
    }
    {
        TModuleEditor editor(1);
        shoot(editor, folder.filePath(QStringLiteral("module.png")));
    }
    {
        TUsersForm users;
        users.tvUsers->setCurrentItem(users.tvUsers->topLevelItem(2));
        shoot(users, folder.filePath(QStringLiteral("users.png")));
    }
    setDm(nullptr);
    dm.disconnect();
    return 0;
}
