/*
 * Runs an export from arguments to exit code. Bad arguments return before a session is built, and
 * an Error from the session, findId or write ends in the same handler with code 1.
 */
#include "gravoltctl/ItemExport.h"

#include "base/Errors.h"
#include "gravoltctl/ItemArgs.h"
#include "session/HeadlessSession.h"

#include <QTextStream>

int RunItemExport(const char *command, const char *item, const char *usage, const QStringList &args,
                  const std::function<std::optional<int>(const QString &name)> &findId,
                  const std::function<int(int id, const QString &output)> &write) {
    const auto parsed = ParseItemExportArgs(command, item, usage, args);
    if (!parsed)
        return 2;
    const ItemArgs &a = *parsed;
    QTextStream err(stderr);
    try {
        HeadlessSession run(a.database);
        int id = a.id;
        // Id 0 means --name was given. The lookup and the write both run while the session lives.
        if (id == 0) {
            const auto found = findId(a.name);
            if (!found) {
                err << command << ": " << item << " \"" << a.name << "\" not found\n";
                return 1;
            }
            id = *found;
        }
        return write(id, a.output);
    } catch (const Error &e) {
        err << command << ": " << e.text() << '\n';
        return 1;
    }
}
