#pragma once

#include <QIcon>

// The shared images of tree and list items, numbered as the windows refer to them.
enum class StateImage {
    Report = 1,
    Trend = 2,
    NotGranted = 3,
    Granted = 4,
    Right = 5,
    Module = 6,
};

QIcon StateIcon(StateImage image);
// By number; an unknown number gives an empty icon.
QIcon StateIcon(int number);
