#pragma once

class QAction;

// The main window's "Обновить". Views and parameter controls (an auto-update, a combo box that
// refreshes on change) start it through StartRefresh, so every refresh runs the same way.
void SetRefreshAction(QAction *action);
// Triggers the registered action when there is one and it is enabled.
void StartRefresh();

// True while a refresh runs; a refresh started meanwhile is skipped.
bool RefreshInProgress();

// Marks a refresh as running for its lifetime; entered() is false when one already runs, and
// then the scope changes nothing.
class RefreshScope {
  public:
    RefreshScope();
    ~RefreshScope();
    RefreshScope(const RefreshScope &) = delete;
    RefreshScope &operator=(const RefreshScope &) = delete;

    bool entered() const { return entered_; }

  private:
    bool entered_;
};
