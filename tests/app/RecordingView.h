/*
 * Stands in for a mode page in tests: each overridden request bumps a counter or appends the key
 * code, for a test to compare afterwards.
 */
#pragma once

#include "tests/app/EmptyModeView.h"

#include <QKeyEvent>
#include <QList>

#include <functional>

// A view that counts what the main window asks of it.
class RecordingView : public EmptyModeView {
  public:
    RecordingView(Mode mode, QWidget *parent)
        : EmptyModeView(
              QString::number(int(mode)), false, [] { return true; }, parent),
          mode(mode) {}
    void RefreshData() override {
        ++refreshes;
        // Runs after the count, so the callback already sees the new total.
        if (onRefresh)
            onRefresh();
    }
    void PrintCurrent() override { ++prints; }
    void ExportCurrent() override { ++exports; }
    void KeyReleased(QKeyEvent *event) override { keys.append(event->key()); }

    Mode mode;
    int refreshes = 0, prints = 0, exports = 0;
    QList<int> keys;
    std::function<void()> onRefresh;
};
