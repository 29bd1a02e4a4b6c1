/*
 * Finds the property plug-ins a module type can use by loading each candidate library in turn and
 * reading its info text. One ModPropPlugin object serves all files, so each is unloaded before the
 * next is tried.
 */
#include "admin/PluginChooser.h"

#include "admin/ModPropPlugin.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int MaxBaseNameLength = 8;

} // namespace

bool ParsePluginInfo(const QString &info, QString &name, QString &description) {
    const int kindEnd = info.indexOf(' ');
    if ((kindEnd < 0 ? info : info.left(kindEnd)) != QLatin1String(GRAVOLT_MODULEPROP_KIND))
        return false;
    // "MODULEPROP Pump Main pump" gives the name "Pump" and the description "Main pump"; a missing
    // part becomes an empty text.
    const QString rest = kindEnd < 0 ? QString() : info.mid(kindEnd + 1);
    const int nameEnd = rest.indexOf(' ');
    name = nameEnd < 0 ? rest : rest.left(nameEnd);
    description = nameEnd < 0 ? QString() : rest.mid(nameEnd + 1);
    return true;
}

QList<PluginChoice> FindModulePropPlugins(const QString &folder) {
    // The name is a dummy: only the platform's library extension is taken from the path.
    const QString suffix = QFileInfo(PluginLibraryPath(QStringLiteral("x"))).suffix();
    QList<PluginChoice> choices;
    QStringList seen; // a file of an earlier folder hides one of the same name in a later one
    ModPropPlugin plugin;
    for (const QString &path : folder.isEmpty() ? PluginFolders() : QStringList{folder}) {
        const QDir dir(path);
        const QStringList files =
            dir.entryList({QStringLiteral("*.") + suffix}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            const QString base = QFileInfo(file).completeBaseName();
            if (base.isEmpty() || base.size() > MaxBaseNameLength || seen.contains(file))
                continue;
            // Noted before loading, so a file that fails to load still hides its namesake in a
            // later folder.
            seen.append(file);
            if (!plugin.load(dir.filePath(file)))
                continue;
            PluginChoice choice{file, base + QStringLiteral(".dll"), {}, {}};
            if (ParsePluginInfo(plugin.info(), choice.name, choice.description))
                choices.append(choice);
            plugin.unload();
        }
    }
    std::sort(choices.begin(), choices.end(), [](const PluginChoice &a, const PluginChoice &b) {
        return a.fileName.compare(b.fileName, Qt::CaseInsensitive) < 0;
    });
    return choices;
}
