#pragma once

#include "base/ScriptedDialogs.h"
#include "dataclient/TcpLink.h"
#include "plantsim/HubServer.h"
#include "plantsim/Plant.h"
#include "plantsim/TelqoServer.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// Runs f on the next modal dialog once it is shown (the caller then opens it).
template <class Form> inline void onModal(std::function<void(Form &)> f) {
    QTimer::singleShot(0, [f] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *form = qobject_cast<Form *>(modal)) {
            f(*form);
            return;
        }
        ADD_FAILURE() << "not the expected dialog";
        if (modal)
            modal->close(); // never leave the test waiting in exec()
    });
}

// Both data servers over one small plant on ephemeral ports, and the scripted Dialogs service
// that records the boxes the dialogs show.
class PlantServers : public ::testing::Test {
  protected:
    void SetUp() override {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        Dialogs::install(std::move(scripted));
        for (const Plant::Module &m : Plant::DemoModules())
            plant.AddModule(m);
        hub.Start();
        telqo.Start();
    }
    void TearDown() override { Dialogs::install(nullptr); }

    // A port on which nothing listens any more.
    static int closedPort() { return TcpListener("127.0.0.1", 0).Port(); }

    ScriptedDialogs *dialogs = nullptr;
    TagStore store;
    ServerFaults faults;
    Plant plant{store};
    HubServer hub{store, faults, "127.0.0.1", 0};
    TelqoServer telqo{store, faults, "127.0.0.1", 0};
};
