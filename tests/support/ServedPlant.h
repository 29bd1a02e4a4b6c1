#pragma once

// Both data servers over one simulated plant on 127.0.0.1, and a settings file in a temporary
// folder pointing the data client at them; a fixture adds the plant's modules, then serves.
#include "base/IniFile.h"
#include "dataclient/DataClientGlobal.h"
#include "plantsim/HubServer.h"
#include "plantsim/Plant.h"
#include "plantsim/TelqoServer.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

struct ServedPlant {
    // Starts both servers and writes the settings with the poll period of either client; the
    // folder becomes the current one until the fixture sets previous back, as the Hub cache file
    // lands in the current folder.
    void serve(int periodMs) {
        hub = std::make_unique<HubServer>(store, faults, "127.0.0.1", 0);
        telqo = std::make_unique<TelqoServer>(store, faults, "127.0.0.1", 0);
        hub->Start();
        telqo->Start();
        ini = dir.filePath("gravolt.ini");
        IniFile f(ini);
        const QString s = kDataClientSection;
        f.writeString(s, "Host", "127.0.0.1");
        f.writeInteger(s, "Port", hub->Port());
        f.writeInteger(s, "Period", periodMs);
        f.writeString(s, "tlcl_host", "127.0.0.1");
        f.writeInteger(s, "tlcl_port", telqo->Port());
        f.writeInteger(s, "tlcl_period", periodMs);
        QDir::setCurrent(dir.path());
    }
    void useProtocol(int protocol) {
        IniFile(ini).writeInteger(kDataClientSection, "DataClientProtocol", protocol);
    }

    QTemporaryDir dir;
    TagStore store;
    ServerFaults faults;
    Plant plant{store};
    std::unique_ptr<HubServer> hub;
    std::unique_ptr<TelqoServer> telqo;
    QString ini;
    const QString previous = QDir::currentPath();
};
