#pragma once

#include <functional>
#include <utility>

class QKeyEvent;
class QWidget;

// The six modes of the main window, in the order their views are created.
enum class Mode { Reports, Trends, ManualInput, Maintenance, DynGraf, CtrlModules };

// What the main window asks of a mode view, and nothing else. A view hands over its host
// panel, which the main window shows while the view's mode is chosen.
class ModeView {
  public:
    virtual ~ModeView() = default;

    virtual QWidget *panel() = 0;

    // Fills the view with what the logged-in user may see; returns whether the mode's toolbar
    // button is shown to that user.
    virtual bool OnLogin() = 0;
    // Clears the view's content; the main window hides the panel and releases the button.
    virtual void OnLogout() = 0;

    // Called only while the view's panel is shown.
    virtual void RefreshData() {}
    virtual void PrintCurrent() {}
    virtual void ExportCurrent() {}

    // Every key release in the main window.
    virtual void KeyReleased(QKeyEvent *) {}

    // The width of the view's tree; views without a tree keep the value for the settings file.
    virtual int treeWidth() const = 0;
    virtual void setTreeWidth(int width) = 0;

    // How the view shows or hides its button between logins, when what the user may see
    // changes under it (the main window installs it).
    void setButtonShower(std::function<void(bool shown)> shower) {
        buttonShower_ = std::move(shower);
    }

  protected:
    void showButton(bool shown) const {
        if (buttonShower_)
            buttonShower_(shown);
    }

  private:
    std::function<void(bool shown)> buttonShower_;
};
