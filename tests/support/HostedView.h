#pragma once

// A mode's view inside a host window, with the main window's refresh action and status bar stood
// in for; a fixture opens it in SetUp and closes it in TearDown.
#include "base/StatusText.h"
#include "uikit/KeyReleaseRouter.h"
#include "uikit/Refresh.h"

#include <QAction>
#include <QApplication>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

template <class View> class HostedView {
  protected:
    void openView() {
        host = std::make_unique<QWidget>();
        host->resize(1100, 700);
        view = std::make_unique<View>(host.get());
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view->panel());
        // Key releases reach the view as the main window hands them over.
        new KeyReleaseRouter(host.get(), [this](QKeyEvent *event) { view->KeyReleased(event); });
        refresh = new QAction(host.get());
        QObject::connect(refresh, &QAction::triggered, [this] {
            RefreshScope scope;
            if (scope.entered())
                view->RefreshData();
        });
        SetRefreshAction(refresh);
        previousSink = InstallStatusSink([this](const QString &text) { statuses << text; });
    }
    void closeView() {
        InstallStatusSink(previousSink);
        SetRefreshAction(nullptr);
        view.reset();
        host.reset();
    }

    void showView() {
        host->show();
        view->panel()->show();
    }

    // Refreshes and presses "Отмена" on the progress box once it shows and its text satisfies
    // `until`; true when it showed with `label` as its first line. boxText holds its last text.
    bool refreshCancelledFromTheBox(
        const QString &label,
        const std::function<bool(const QString &)> &until = [](const QString &) { return true; }) {
        bool boxSeen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QProgressDialog *>(w); box && box->isVisible()) {
                    boxText = box->labelText();
                    boxSeen = boxText.section('\n', 0, 0) == label;
                    if (until(boxText))
                        box->cancel();
                }
        });
        poll.start(100);
        refresh->trigger();
        return boxSeen;
    }

    std::unique_ptr<QWidget> host;
    std::unique_ptr<View> view;
    QAction *refresh = nullptr;
    QStringList statuses;
    QString boxText;
    StatusSink previousSink;
};
