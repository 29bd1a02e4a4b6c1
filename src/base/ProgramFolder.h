#pragma once

#include <QString>

// The writable folder of the program, where its settings, key, TempFiles and error.log live:
// GRAVOLT_HOME when set, else the executable's folder when it is writable and not the bin folder
// of an installation (a portable copy, the build tree), else the user's data folder, made when
// missing. Always ends with '/'.
QString ProgramFolder();

// ProgramFolder() + relative; an absolute path is returned unchanged.
QString ProgramPath(const QString &relative);

// The choice ProgramFolder() makes, from its inputs: home is GRAVOLT_HOME (empty: unset),
// userFolder the per-user fallback. Neither argument needs to end with '/'.
QString ChooseProgramFolder(const QString &home, const QString &executableFolder,
                            const QString &userFolder);

// True when executableFolder is the bin folder of an installation: the installed data folder
// lies beside it.
bool IsInstalledBinFolder(const QString &executableFolder);
