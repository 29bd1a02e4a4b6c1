// Test programs: GoogleTest and the window headers most of them reach.
#pragma once

#include "Widgets.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
