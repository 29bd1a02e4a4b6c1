#pragma once

// A mode's view inside a host window, with the main window's refresh action and status bar stood
// in for; a fixture opens it in SetUp and closes it in TearDown.
#include "base/StatusText.h"
#include "uikit/Refresh.h"

#include <QAction>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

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

    std::unique_ptr<QWidget> host;
    std::unique_ptr<View> view;
    QAction *refresh = nullptr;
    QStringList statuses;
    StatusSink previousSink;
};
