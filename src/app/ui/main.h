#pragma once

#include "app/connecting.h"
#include "app/ui/ModeViews.h"
#include "base/StatusText.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class DbLinkWatch;
class QActionGroup;
class KeyReleaseRouter;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

// The main window: menus, the three toolbars, the status bar and the hosts of the six modes.
class TForm1 : public QMainWindow, private SessionFrontEnd {
    Q_OBJECT
  public:
    using ModeViewFactory = std::function<std::unique_ptr<ModeView>(Mode, QWidget *)>;

    // arguments: the command line without the program; the first names the settings file.
    // Without hooks the session runs the program's own (DefaultSessionHooks).
    explicit TForm1(const QStringList &arguments,
                    const ModeViewFactory &createView = CreateModeView,
                    std::optional<SessionHooks> hooks = std::nullopt);
    ~TForm1() override;

    void ReadSettings();
    // A settings file that cannot be written keeps what it held; the user reads why, unless
    // the program is ending with nobody to answer (EndUnattended).
    void WriteSettings();
    // Closes the window for a stop signal: what goes wrong on the way out is logged, not asked.
    void EndUnattended();
    // Shown in the second status panel at once, so it is visible during a long operation.
    void SetStatusText(const QString &text);

    ModeView *view(Mode mode) const { return views_[index(mode)].get(); }
    QAction *modeAction(Mode mode) const { return modeActions_[index(mode)]; }
    QAction *styleAction(int tag) const;

    Connecting &connecting();

    // Handlers, named after their controls.
    void onToolBarButtonClick(Mode mode);
    void TemaClick(int tag);
    void acConnectExecute();
    void acConnectAsExecute();
    void acSetupConnectExecute();
    void miSetupDataClientClick();
    void miSetupHubSvrTcpClick();
    void acDataUpdateExecute();
    void acPrintExecute();
    void ExportClick();
    void mnAboutClick();

    QAction *acConnect, *acConnectAs, *acDisconnect, *acSetupConnect, *acExit;
    QAction *acPrint, *acPrintSetup, *acDataUpdate, *miExport;
    QAction *acAdmSmenas, *acAdmModules, *acAdmModGroups, *acAdmReps, *acAdmTrends, *acAdmUsers,
        *acAdmScript, *acAdmReportVars, *miExtraDb;
    QAction *mnuSprProduct, *mnuSprBrigada, *mnuSprModBrigProd, *mnSprPair, *mnSprProductTag;
    QAction *miSetupDataClient, *miSetupHubSvrTcp, *mnAbout;
    QAction *btConnect, *btIdle, *btnBrigSmeni;
    QMenu *mnUser, *mnActions, *mnSpr, *mnAdm;
    QToolBar *tbConnect = nullptr, *tbMain = nullptr, *tbAdmin = nullptr;
    QToolButton *btPrint;
    QLabel *stUser, *stText;
    QWidget *pnlDefault, *pnlNothing;
    QLabel *lbNotCurrent; // over the mode panels while the database cannot be reached

  protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    // Captions on the main toolbar as far as the window's width allows.
    void fitToolBars();
    static constexpr int ModeCount = 6;
    static constexpr size_t index(Mode mode) { return static_cast<size_t>(mode); }

    bool RunLoginDialog(int preselectedId, int &userId, QString &userName) override;
    void LoginViews() override;
    void LogoutViews() override;
    void ShowConnected(const MenuVisibility &menus) override;
    void ShowDisconnected() override;

    void createActions();
    void createSessionActions();
    void createModeActions();
    void createWindowActions();
    void connectCommands();
    void connectFeatureWindows();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void createCentralArea();
    void createModeViews(const ModeViewFactory &createView);
    void setUserPanel(const QString &name);
    void showModePanel(Mode mode, bool shown);
    bool modeShown(Mode mode) const;
    void applyStyle();
    void watchDatabaseLink();

    std::array<std::unique_ptr<ModeView>, ModeCount> views_;
    KeyReleaseRouter *keyRouter_ = nullptr; // every key release to the views
    std::array<QAction *, ModeCount> modeActions_{};
    QActionGroup *styleGroup_ = nullptr;
    SessionHooks hooks_;
    std::unique_ptr<Connecting> connecting_;
    StatusSink previousStatusSink_;
    QString statusText_; // what SetStatusText last showed, back after a hint
    QMenu *printMenu_ = nullptr;
    DbLinkWatch *linkWatch_ = nullptr;
    bool unattended_ = false;
};

// The main window of the running program (null before it exists).
TForm1 *MainForm();
