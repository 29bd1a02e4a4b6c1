#pragma once

#include "app/globals.h"

#include <QPoint>

class IniFile;

// Section MainWin: the window's geometry, caption, style and tree widths as stored, with the
// minimums the program applies when it starts.
struct MainWinSettings {
    int Left = 6;
    int Top = 4;
    int Width = 624;
    int Height = 453;
    QString Caption = ProductTitle();
    int StyleNumber = 0;
    int treeRepWidth = 200;
    int treeTrendWidth = 200;
    int treeInpWidth = 200;
    bool CanChangeSize = true;
    bool CanMoveForm = true;
};

constexpr int MinStartWidth = 640;
constexpr int MinStartHeight = 480;
constexpr int MinTreeWidth = 20;

// Missing keys give the defaults; the start minimums are already applied.
MainWinSettings ReadMainWinSettings(const IniFile &ini);

// Size only when resizing is allowed, position only when moving is; Caption and the two
// restriction keys are never written, so only an edit of the file changes them.
void WriteMainWinSettings(IniFile &ini, const MainWinSettings &values);

// The stored position the window returns to when moving is forbidden.
QPoint ReadStoredPosition(const IniFile &ini);

// Section Main. A protected password that cannot be read back (altered, or protected under
// another installation's key) reads as empty, so the user is asked to enter it again.
ConnectionSettings ReadConnectionSettings(const IniFile &ini);
void WriteConnectionSettings(IniFile &ini, const ConnectionSettings &values);
