/*
 * Loads a plug-in library, resolves its entry points by name and wraps them as methods that take
 * and return QString. The wrappers call the pointers unchecked, so they are valid only after a
 * successful load. The path helpers at the end turn a stored plug-in name into a library file for
 * this platform.
 */
#include "admin/ModPropPlugin.h"

#include "base/Cp1251.h"
#include "base/ShippedFiles.h"

namespace {

// A null pointer gives an empty text; otherwise the bytes are read up to the terminating zero.
QString fromPlugin(const char *text) {
    return text ? cp1251::decode(text, qstrlen(text)) : QString();
}

template <typename F> F resolve(QLibrary &library, const char *name) {
    return reinterpret_cast<F>(library.resolve(name));
}

} // namespace

ModPropPlugin::~ModPropPlugin() { unload(); }

bool ModPropPlugin::load(const QString &path) {
    // Clears the pointers of the previous library first, so a failed load never leaves entry
    // points of the old one behind.
    unload();
    library_.setFileName(path);
    if (!library_.load())
        return false;
    setData_ = resolve<GravoltSetData>(library_, "SetData");
    setDBParams_ = resolve<GravoltSetDBParams>(library_, "SetDBParams");
    getInitSql_ = resolve<GravoltGetSQL>(library_, "GetInitSQL");
    putInitData_ = resolve<GravoltPutData>(library_, "PutInitData");
    showDialog_ = resolve<GravoltShowDialog>(library_, "ShowDialog");
    getWriteSql_ = resolve<GravoltGetSQL>(library_, "GetWriteSQL");
    getReadSql_ = resolve<GravoltGetSQL>(library_, "GetReadSQL");
    putReadData_ = resolve<GravoltPutData>(library_, "PutReadData");
    info_ = resolve<GravoltInfo>(library_, "Info");
    // SetDBParams is missing from this test because it is optional; callers ask hasSetDBParams. If
    // any other entry point is absent, everything is dropped again.
    if (setData_ && getInitSql_ && putInitData_ && showDialog_ && getWriteSql_ && getReadSql_ &&
        putReadData_ && info_)
        return true;
    unload();
    return false;
}

// Clearing setData_ also makes isLoaded false. The pointers must not survive the library, as they
// would lead into unmapped code.
void ModPropPlugin::unload() {
    setData_ = nullptr;
    setDBParams_ = nullptr;
    getInitSql_ = nullptr;
    putInitData_ = nullptr;
    showDialog_ = nullptr;
    getWriteSql_ = nullptr;
    getReadSql_ = nullptr;
    putReadData_ = nullptr;
    info_ = nullptr;
    initialized = false;
    if (library_.isLoaded())
        library_.unload();
}

void ModPropPlugin::setData(int moduleId) const { setData_(int32_t(moduleId)); }

void ModPropPlugin::setDBParams(const QString &database, const QString &params) const {
    // The encoded buffers are temporaries that last until the call returns, so the pointers are
    // good only during the call.
    setDBParams_(cp1251::encode(database).constData(), cp1251::encode(params).constData());
}

QString ModPropPlugin::getInitSql() const { return fromPlugin(getInitSql_()); }

bool ModPropPlugin::putInitData(const QString &row) const {
    return putInitData_(cp1251::encode(row).constData()) != 0;
}

void ModPropPlugin::showDialog() const { showDialog_(); }

QString ModPropPlugin::getWriteSql() const { return fromPlugin(getWriteSql_()); }

QString ModPropPlugin::getReadSql() const { return fromPlugin(getReadSql_()); }

QString ModPropPlugin::info() const { return fromPlugin(info_()); }

QStringList PluginFolders() {
    QStringList folders = ShippedFolders(Shipped::Library);
    // Joined without a separator, so each folder has to end in one already.
    for (QString &folder : folders)
        folder += QStringLiteral("dll/");
    return folders;
}

QString PluginLibraryPath(const QString &storedName) {
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".dll");
#else
    const QString suffix = QStringLiteral(".so");
#endif
    const QString name = storedName.trimmed();
    // Only the last suffix is replaced: on a platform with .so, "a.b.dll" becomes "dll/a.b.so". A
    // name without a dot, or with its only dot in front, is kept whole before the suffix is added.
    const int dot = name.lastIndexOf('.');
    return ShippedFile(QStringLiteral("dll/") + (dot > 0 ? name.left(dot) : name) + suffix,
                       Shipped::Library);
}
