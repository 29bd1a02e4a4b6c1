/*
 * Gives the window tests a logged-in maintenance view over the test's database, and a helper that
 * reads a list's first column. SetUp writes the ini file and fills the session; a test may change
 * either before login() builds the view from them. TearDown drops the view first, while the
 * database it uses still exists.
 */
#pragma once

#include "tests/msc/db/MscDemoDb.h"

#include "base/IniFile.h"
#include "db/schema/Rights.h"
#include "msc/ui/TwndMainMsc.h"
#include "session/Session.h"

#include <QFile>
#include <QTreeWidget>

inline QStringList captions(const QTreeWidget *list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0).trimmed();
    return out;
}

// The maintenance view over a copy of the demo plant; the settings name the main database.
class MscWindows : public MscDemoDb {
  protected:
    void SetUp() override {
        MscDemoDb::SetUp();
        msc.reset();
        setDm(dm.get());
        ini = folder->filePath("gravolt.ini");
        QFile::remove(ini);
        IniFile file(ini);
        file.writeString("msc.main", "alias", "");
        file.writeString("msc.hubclient", "Port", "1");
        session() = Session{};
        session().IsConnected = true;
        session().CurrentUserId = 2;
        session().UserRights = {Right::Maintenance};
    }
    void TearDown() override {
        view.reset();
        setDm(nullptr);
        MscDemoDb::TearDown();
    }

    // A further call replaces the view, so a reference from an earlier login() must not be used
    // after it.
    TwndMainMsc &login() {
        view = CreateMscModeView([this] { return ini; }, nullptr);
        EXPECT_TRUE(view->OnLogin());
        auto *msc = static_cast<MscModeView *>(view.get())->view();
        return *msc;
    }

    QString ini;
    std::unique_ptr<ModeView> view;
};
