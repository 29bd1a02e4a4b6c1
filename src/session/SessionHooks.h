#pragma once

#include <functional>

// Work of other parts of the program that runs at fixed points of the sequences; an empty
// function is skipped.
struct SessionHooks {
    std::function<void()> connectDataClient;    // after login, before anything is loaded
    std::function<void()> disconnectDataClient; // after the views were cleared
    std::function<void()> loadReportVariables;  // with the user's modules and rights
};
