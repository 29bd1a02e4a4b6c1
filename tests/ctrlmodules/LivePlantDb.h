#pragma once

#include "base/ScriptedDialogs.h"
#include "db/DataMod.h"
#include "tests/ctrlmodules/TagTableClient.h"

#include <QWidget>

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

// A live view's form in a shown host window, for the tests of either view; SetUp makes the form.
template <class Form> struct LiveFormTest : LiveDbTest {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    std::unique_ptr<Form> form;

    void showForm(int width, int height) {
        host->resize(width, height);
        host->show();
        form->panel()->setGeometry(host->rect());
        form->panel()->show();
    }
    void TearDown() override {
        form.reset();
        host.reset();
        LiveDbTest::TearDown();
    }
};
