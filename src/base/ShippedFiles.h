#pragma once

#include <QString>
#include <QStringList>

// Files that ship with the program: report templates and the like (Data), plug-in libraries
// (Library). The installation keeps the two in different folders.
enum class Shipped { Data, Library };

// Where such files are looked for, in order: the program folder first, so a site may override
// a file or add one; then the folders of GRAVOLT_DATA_DIRS (':'-separated) when it is set, even
// empty, else
// the executable's folder (the build tree, a portable copy) and the installed folder of the
// kind. Each ends with '/', none twice.
QStringList ShippedFolders(Shipped kind);

// The first existing ShippedFolders(kind) + relative; when none exists, the program folder's
// ProgramPath(relative), where a site would put its own.
QString ShippedFile(const QString &relative, Shipped kind);
