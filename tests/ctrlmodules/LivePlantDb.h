#pragma once

#include "base/ScriptedDialogs.h"
#include "db/DataMod.h"
#include "tests/ctrlmodules/TagTableClient.h"

#include <gtest/gtest.h>

#include <memory>

// The live views' windows: one application object and one small plant database for the whole
// program, its modules of every kind the views pick (and some they must leave out).
//   user 1: Dos1 (Vantor), Krt.1 (DozKRT), Korm.2 (Vantor.DozKkorm), Jidk (a type of no kind)
//   counters: EM01.3 (enabled, type 22), EM02.0 (disabled), VES01 (enabled, not type 22)
class LiveDbTest : public testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<Tdm> dm;
    ScriptedDialogs *dialogs = nullptr;
    TagTableClient client;
};
