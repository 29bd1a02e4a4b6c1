#pragma once

#include <QString>

// The folder every relative file of the program lives under: the folder named by GRAVOLT_HOME
// when set, else the executable's folder. Always ends with '/'.
QString ProgramFolder();

// ProgramFolder() + relative; an absolute path is returned unchanged.
QString ProgramPath(const QString &relative);
