/*
 * Registers the application environment with GoogleTest during static initialisation, before main.
 */
#include "tests/support/WidgetTests.h"

[[maybe_unused]] static testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new QApplicationEnvironment("test_report_designer"));
