#pragma once

#include "plantsim/Plant.h"
#include "plantsim/PlantDatabase.h"
#include "plantsim/TagStore.h"

// The modules of a plant database simulated in the process, their tags in store for a server
// of plantsim's to serve.
struct SimulatedPlant {
    explicit SimulatedPlant(const fb::ConnectParams &plant) : modules(store) {
        for (const Plant::Module &m : ModulesFromDatabase(plant))
            modules.AddModule(m);
        modules.Run(200);
    }

    TagStore store;
    ServerFaults faults;
    Plant modules;
};
