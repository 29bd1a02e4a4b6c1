#include "tests/msc/db/ConcurrentEdits.h"

#include "admin/Dictionaries.h"
#include "admin/ModuleList.h"
#include "admin/ModuleStore.h"
#include "admin/UserStore.h"
#include "db/TransactionParams.h"
#include "db/schema/Rights.h"
#include "msc/MscPersons.h"
#include "msc/MscReaders.h"
#include "reports/ReportAdmin.h"
#include "reports/ReportHost.h"
#include "reports/ReportStorage.h"
#include "shifts/BrigadeShifts.h"
#include "shifts/ShiftSchedules.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/ScopedEnv.h"

namespace {

UserEdit userEditor(Tdm &session, int id) {
    UserEdit edit;
    EXPECT_TRUE(LoadUserChoices(session.pFIBDb, edit));
    EXPECT_TRUE(LoadUser(session.pFIBDb, id, edit));
    return edit;
}

// What came of a write that says a conflict by throwing.
RowWrite outcomeOf(const std::function<void()> &write) {
    try {
        write();
        return RowWrite::Written;
    } catch (const RowConflict &e) {
        return e.outcome();
    }
}

void grant(UserEdit &edit, int right) {
    for (RightChoice &r : edit.rights)
        r.checked = r.checked || r.id == right;
}

} // namespace

// Report properties: an editor on A read them, then B saved or deleted the row.
TEST_P(ConcurrentEdits, ReportPropertiesOverAnotherUsersSaveOrDelete) {
    const struct {
        const char *what;
        bool deleted;
        RowWrite outcome;
    } cases[] = {{"saved by B", false, RowWrite::Changed}, {"deleted by B", true, RowWrite::Gone}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->records.clear();
        workOn(*dm);
        ReportProperties created{0, QStringLiteral("Смены\\Итоги %1").arg(c.what), "",
                                 "EDIT A\r\n"};
        ASSERT_EQ(StoreReportProperties(created), RowWrite::Written);
        const int idrep = created.idrep;
        ReportProperties editorA = ReadReportPropertiesOf(idrep);

        workOn(*dmB);
        if (c.deleted) {
            DeleteReport(idrep);
        } else {
            ReportProperties editorB = ReadReportPropertiesOf(idrep);
            editorB.paramList = "EDIT B\r\n";
            ASSERT_EQ(StoreReportProperties(editorB), RowWrite::Written);
        }

        workOn(*dm);
        editorA.name = "Правка A";
        EXPECT_EQ(StoreReportProperties(editorA), c.outcome);
        EXPECT_EQ(dialogs->messageTexts(), QStringList{RowConflictText(c.outcome)});
        if (c.deleted) {
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM REPORTS WHERE IDREP = ?", {idrep}).toInt(), 0);
            continue;
        }
        // A's editor now shows B's row and saves over it.
        EXPECT_EQ(editorA.name, created.name);
        EXPECT_EQ(editorA.paramList, "EDIT B\r\n");
        EXPECT_EQ(scalar("SELECT NAME FROM REPORTS WHERE IDREP = ?", {idrep}).toString(),
                  created.name);
        editorA.name = "Правка A";
        EXPECT_EQ(StoreReportProperties(editorA), RowWrite::Written);
        EXPECT_EQ(scalar("SELECT NAME || '|' || PRMLIST FROM REPORTS WHERE IDREP = ?", {idrep})
                      .toString(),
                  "Правка A|EDIT B\r\n");
    }
}

// The dialog saves before the designer and again on "Ок": its own saves move its version on.
TEST_P(ConcurrentEdits, ReportPropertiesSavedTwiceByOneEditor) {
    workOn(*dm);
    ReportProperties props{0, "Смены\\Дважды", "", ""};
    ASSERT_EQ(StoreReportProperties(props), RowWrite::Written);
    props.extraDb = "ARC";
    ASSERT_EQ(StoreReportProperties(props), RowWrite::Written);
    props.name = "Смены\\Трижды";
    EXPECT_EQ(StoreReportProperties(props), RowWrite::Written);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
    EXPECT_EQ(scalar("SELECT NAME || '|' || EXTRADB FROM REPORTS WHERE IDREP = ?", {props.idrep})
                  .toString(),
              "Смены\\Трижды|ARC");
}

// Two designers of one report: each saves over the definition it started from, its own saves
// included; the later one's save over the other's is refused and writes nothing.
TEST_P(ConcurrentEdits, ReportDefinitionOverAnotherDesignersSave) {
    const ScopedEnv home("GRAVOLT_HOME", folder->path()); // where the cache file goes
    workOn(*dm);
    ReportProperties props{0, "Смены\\Дизайн", "", ""};
    ASSERT_EQ(StoreReportProperties(props), RowWrite::Written);
    QVariant designerA; // a new report has no definition yet
    frReport().setDefinition({});
    frReport().definition().title = "A1";
    StoreReportDefinition(props.idrep, designerA);
    frReport().definition().title = "A2";
    StoreReportDefinition(props.idrep, designerA);

    workOn(*dmB);
    QVariant designerB = StoredDefinition(props.idrep);
    EXPECT_EQ(designerB, designerA);
    frReport().definition().title = "B";
    StoreReportDefinition(props.idrep, designerB);

    workOn(*dm);
    frReport().definition().title = "A3";
    try {
        StoreReportDefinition(props.idrep, designerA);
        ADD_FAILURE() << "A's design written over B's";
    } catch (const RowConflict &e) {
        EXPECT_EQ(e.outcome(), RowWrite::Changed);
    }
    EXPECT_EQ(scalar("SELECT FRFILE FROM REPORTS WHERE IDREP = ?", {props.idrep}), designerB);
}

// A user editor on A, then B saved the user (a name, or only a right), or deleted it. A save of
// A's would drop B's right: every save rewrites the USERS row, so the grant counts as a change.
TEST_P(ConcurrentEdits, UserOverAnotherUsersSaveOrDelete) {
    const struct {
        const char *what;
        int user;
        RowWrite outcome;
    } cases[] = {{"name saved by B", 2, RowWrite::Changed},
                 {"right granted by B", 3, RowWrite::Changed},
                 {"deleted by B", 4, RowWrite::Gone}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->records.clear();
        UserEdit editorA = userEditor(*dm, c.user);
        const QString name = editorA.name;
        UserEdit editorB = userEditor(*dmB, c.user);
        if (c.outcome == RowWrite::Gone) {
            exec("DELETE FROM USERS WHERE IDUSER = ?", {c.user});
        } else {
            if (c.user == 2)
                editorB.name = "Правка B";
            else
                grant(editorB, Right::DynGraf);
            ASSERT_EQ(SaveUser(dmB->pFIBDb, editorB), RowWrite::Written);
        }

        editorA.info = "Правка A";
        EXPECT_EQ(SaveUser(dm->pFIBDb, editorA), c.outcome);
        EXPECT_EQ(dialogs->messageTexts(), QStringList{RowConflictText(c.outcome)});
        if (c.outcome == RowWrite::Gone) {
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERS WHERE IDUSER = ?", {c.user}).toInt(), 0);
            continue;
        }
        EXPECT_EQ(scalar("SELECT TRIM(NAME) FROM USERS WHERE IDUSER = ?", {c.user}).toString(),
                  c.user == 2 ? "Правка B" : name);
        EXPECT_NE(scalar("SELECT INFO FROM USERS WHERE IDUSER = ?", {c.user}).toString(),
                  "Правка A");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERPREV WHERE IDUSER = ? AND IDPREV = ?",
                         {c.user, Right::DynGraf})
                      .toInt(),
                  1);
    }
}

// A module open in an editor on A; B saves it or deletes it; then A saves.
TEST_P(ConcurrentEdits, ModuleOverAnotherUsersSaveOrDelete) {
    for (const RowWrite outcome : {RowWrite::Changed, RowWrite::Gone}) {
        SCOPED_TRACE(RowConflictText(outcome).toStdString());
        dialogs->records.clear();
        ModuleRecord created;
        created.typeId = scalar("SELECT MIN(IDMT) FROM MODTYPES");
        created.scheduleId = scalar("SELECT MIN(IDSL) FROM SMENALIST");
        created.descr = created.name = QStringLiteral("ДОЗ%1").arg(int(outcome));
        ASSERT_EQ(SaveModule(dm->pFIBDb, created, nullptr, true), RowWrite::Written);
        // Saved once, the editor saves again over its own version.
        created.wmul = "2";
        ASSERT_EQ(SaveModule(dm->pFIBDb, created, nullptr, true), RowWrite::Written);
        ModuleRecord editorA;
        ASSERT_TRUE(LoadModule(dm->pFIBDb, created.id, true, editorA));

        if (outcome == RowWrite::Gone) {
            exec("DELETE FROM MODULES WHERE IDM = ?", {created.id});
        } else {
            ModuleRecord editorB;
            ASSERT_TRUE(LoadModule(dmB->pFIBDb, created.id, true, editorB));
            editorB.arcOutPer = "30";
            ASSERT_EQ(SaveModule(dmB->pFIBDb, editorB, nullptr, true), RowWrite::Written);
        }

        editorA.descr = "Правка A";
        EXPECT_EQ(SaveModule(dm->pFIBDb, editorA, nullptr, true), outcome);
        EXPECT_EQ(dialogs->messageTexts(), QStringList{RowConflictText(outcome)});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM MODULES WHERE IDM = ? AND DESCR = 'Правка A'",
                         {created.id})
                      .toInt(),
                  0);
        if (outcome == RowWrite::Changed) {
            EXPECT_EQ(scalar("SELECT ARCOUTPER FROM MODULES WHERE IDM = ?", {created.id}).toInt(),
                      30);
        }
    }
}

// The same for a module type, whose editor hears of the conflict as RowConflict.
TEST_P(ConcurrentEdits, ModuleTypeOverAnotherUsersSaveOrDelete) {
    for (const RowWrite outcome : {RowWrite::Changed, RowWrite::Gone}) {
        SCOPED_TRACE(RowConflictText(outcome).toStdString());
        ModuleTypeRow created{0, QStringLiteral("Дозатор %1").arg(int(outcome)), "", ""};
        SaveModuleType(dm->pFIBDb, created);
        created.dataInput = "input.dll";
        SaveModuleType(dm->pFIBDb, created);
        ModuleTypeRow editorA;
        ASSERT_TRUE(LoadModuleType(dm->pFIBDb, created.id, editorA));

        if (outcome == RowWrite::Gone) {
            exec("DELETE FROM MODTYPES WHERE IDMT = ?", {created.id});
        } else {
            ModuleTypeRow editorB;
            ASSERT_TRUE(LoadModuleType(dmB->pFIBDb, created.id, editorB));
            editorB.propertyPlugin = "b.dll";
            SaveModuleType(dmB->pFIBDb, editorB);
        }

        editorA.name = "Правка A";
        try {
            SaveModuleType(dm->pFIBDb, editorA);
            ADD_FAILURE() << "saved over another user's change";
        } catch (const RowConflict &e) {
            EXPECT_EQ(e.outcome(), outcome);
        }
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM MODTYPES WHERE NAME = 'Правка A'").toInt(), 0);
        if (outcome == RowWrite::Changed) {
            EXPECT_EQ(
                scalar("SELECT FNMODPROP FROM MODTYPES WHERE IDMT = ?", {created.id}).toString(),
                "b.dll");
        }
    }
}

// Shift schedules: a rename, a shift's save and a new shift, each over B's save or deletion of
// the row (or of the schedule a new shift goes into).
TEST_P(ConcurrentEdits, ShiftScheduleOverAnotherUsersSaveOrDelete) {
    for (const RowWrite outcome : {RowWrite::Changed, RowWrite::Gone}) {
        SCOPED_TRACE(RowConflictText(outcome).toStdString());
        const QString shown = QStringLiteral("Группа %1").arg(int(outcome));
        const int idsl = AddSchedule(dm->pFIBDb, shown);
        const int idsmena = SaveShift(dm->pFIBDb, idsl, {{0, 1, 800, 2000}, "Дневная"});
        const std::optional<ScheduleShift> shiftA = ReadShift(dm->pFIBDb, idsmena);
        ASSERT_TRUE(shiftA);
        if (outcome == RowWrite::Gone) {
            DeleteSchedule(dmB->pFIBDb, idsl); // its shifts go with it
        } else {
            RenameSchedule(dmB->pFIBDb, idsl, shown, "Правка B");
            ScheduleShift shiftB = *ReadShift(dmB->pFIBDb, idsmena);
            shiftB.row.timeEnd = 1900;
            SaveShift(dmB->pFIBDb, idsl, shiftB);
        }

        EXPECT_EQ(outcomeOf([&] { RenameSchedule(dm->pFIBDb, idsl, shown, "Правка A"); }), outcome);
        ScheduleShift edited = *shiftA;
        edited.name = "Правка A";
        EXPECT_EQ(outcomeOf([&] { SaveShift(dm->pFIBDb, idsl, edited); }), outcome);
        if (outcome == RowWrite::Gone) {
            EXPECT_EQ(outcomeOf([&] {
                          SaveShift(dm->pFIBDb, idsl, {{0, 2, 2000, 800}, "Ночная"});
                      }),
                      RowWrite::Gone);
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM SMENAS WHERE IDSL = ?", {idsl}).toInt(), 0);
            continue;
        }
        EXPECT_EQ(scalar("SELECT NAME FROM SMENALIST WHERE IDSL = ?", {idsl}).toString(),
                  "Правка B");
        EXPECT_EQ(scalar("SELECT NAME || '|' || TIMEEND FROM SMENAS WHERE IDSMENA = ?", {idsmena})
                      .toString(),
                  "Дневная|1900");
    }
}

// A brigade given to a period on B while A's window showed the period without it.
TEST_P(ConcurrentEdits, BrigadeOfAPeriodSetByAnotherUserStays) {
    BrigadeShifts windowA(dm->pFIBDb), windowB(dmB->pFIBDb);
    DataSet &a = windowA.assignments();
    DataSet &b = windowB.assignments();
    a.open();
    b.open();
    ASSERT_GT(a.rowCount(), 0);
    const QVariant begin = a.value("DTBEG"), end = a.value("DTEND");
    const QVariant shown = a.value("IDBRIG");
    const int brigadeB =
        scalar("SELECT MAX(IDBRIG) FROM BRIGADA WHERE IDBRIG IS DISTINCT FROM ?", {shown}).toInt();
    const int brigadeA = scalar("SELECT MIN(IDBRIG) FROM BRIGADA WHERE IDBRIG IS DISTINCT FROM ? "
                                "AND IDBRIG <> ?",
                                {shown, brigadeB})
                             .toInt();
    ASSERT_GT(brigadeA, 0);
    ASSERT_TRUE(b.locate("DTBEG", begin));
    b.setValue("IDBRIG", brigadeB);
    b.post();

    a.setValue("IDBRIG", brigadeA);
    try {
        a.post();
        ADD_FAILURE() << "A's brigade written over B's";
    } catch (const RowConflict &e) {
        EXPECT_EQ(e.outcome(), RowWrite::Changed);
    }
    EXPECT_EQ(
        scalar("SELECT LIST(DISTINCT IDBRIG) FROM STAT WHERE DTBEG = ? AND DTEND = ?", {begin, end})
            .toString(),
        QString::number(brigadeB));
}

// An idle period's comment written on B while A's window showed the one before.
TEST_P(ConcurrentEdits, IdleCommentWrittenByAnotherUserStays) {
    const int idm = scalar("SELECT MIN(IDM) FROM STATIDLE").toInt();
    const QDate day =
        scalar("SELECT MIN(DTBEG) FROM STATIDLE WHERE IDM = ?", {idm}).toDateTime().date();
    IdleComments windowA(dm->pFIBDb), windowB(dmB->pFIBDb);
    windowA.show(idm, day);
    windowB.show(idm, day);
    DataSet &a = windowA.comments();
    DataSet &b = windowB.comments();
    ASSERT_GT(a.rowCount(), 0);
    const QVariant id = a.value("ID");
    ASSERT_TRUE(b.locate("ID", id));
    b.setValue("COMMENT", "Правка B");
    b.post();

    a.setValue("COMMENT", "Правка A");
    EXPECT_THROW(a.post(), RowConflict);
    EXPECT_EQ(scalar("SELECT COMMENT FROM STATIDLE WHERE ID = ?", {id}).toString(), "Правка B");
}

// A's list still shows a row B has deleted; A's delete says so instead of passing in silence or
// failing, and the row stays gone.
TEST_P(ConcurrentEdits, DeletingARowAnotherUserDeletedSaysSo) {
    workOn(*dm);
    ReportProperties report{0, "Удаляемый", "", ""};
    ASSERT_EQ(StoreReportProperties(report), RowWrite::Written);
    UserEdit user = userEditor(*dm, 4);
    ModuleTypeRow type{0, "Удаляемый тип", "", ""};
    SaveModuleType(dm->pFIBDb, type);
    const int idsl = AddSchedule(dm->pFIBDb, "Удаляемая группа");
    const int idsmena = SaveShift(dm->pFIBDb, idsl, {{0, 1, 800, 2000}, "Удаляемая смена"});
    // What A hears: the logic's warning, or the words of the conflict a window catches.
    auto heard = [&](const std::function<void()> &remove) {
        try {
            remove();
        } catch (const RowConflict &e) {
            Dialogs::warning(e.text()); // as the windows say it
        }
        return dialogs->messageTexts();
    };
    const struct {
        const char *what;
        QString deleteOnB;
        std::function<void()> deleteOnA;
        QStringList asked; // before the words
    } cases[] = {
        {"report",
         QStringLiteral("DELETE FROM REPORTS WHERE IDREP = %1").arg(report.idrep),
         [&] { DeleteReport(report.idrep); },
         {}},
        {"user",
         "DELETE FROM USERS WHERE IDUSER = 4",
         [&] { EXPECT_TRUE(DeleteUser(dm->pFIBDb, user.id)); },
         {"Удалить пользователя?"}},
        {"module type",
         QStringLiteral("DELETE FROM MODTYPES WHERE IDMT = %1").arg(type.id),
         [&] { EXPECT_TRUE(DeleteModuleType(dm->pFIBDb, type.id)); },
         {}},
        {"shift",
         QStringLiteral("DELETE FROM SMENAS WHERE IDSMENA = %1").arg(idsmena),
         [&] { DeleteShift(dm->pFIBDb, idsmena); },
         {}},
        {"shift schedule",
         QStringLiteral("DELETE FROM SMENALIST WHERE IDSL = %1").arg(idsl),
         [&] { DeleteSchedule(dm->pFIBDb, idsl); },
         {}},
        {"maintenance reader",
         "DELETE FROM msc_reader WHERE id = 6",
         [&] { EXPECT_TRUE(msc->DeleteById("reader", 6)); },
         {}},
        {"maintenance person",
         "DELETE FROM msc_person WHERE id = 6",
         [&] { EXPECT_TRUE(DeletePerson(*msc, 6, kDemoNow)); },
         {}},
        {"maintenance link",
         "DELETE FROM msc_readergroup WHERE reader_id = 5",
         [&] { EXPECT_TRUE(msc->DeleteLink("readergroup", "reader_id", 5, "reader_group_id", 2)); },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->records.clear();
        ExecuteStatement(dmB->pFIBDb, c.deleteOnB, {}, trnparams::writeConcurrency());
        EXPECT_EQ(heard(c.deleteOnA), c.asked + QStringList{kGone});
    }
}

// A dictionary row deleted on B goes from A's grid with the words, not a reference error.
TEST_P(ConcurrentEdits, DictionaryRowDeletedByAnotherUserLeavesTheGrid) {
    workOn(*dm);
    exec("INSERT INTO PRODUCT (IDPROD, NAME, DESCR, CODE) VALUES (99, 'Удаляемый', '', 999)");
    DataSet &products = dm->dsProduct;
    products.open();
    ASSERT_TRUE(products.locate("IDPROD", 99));
    ExecuteStatement(dmB->pFIBDb, "DELETE FROM PRODUCT WHERE IDPROD = 99", {},
                     trnparams::writeConcurrency());
    const int before = products.rowCount();
    EXPECT_TRUE(DeleteDictionaryRow(products));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{kGone});
    EXPECT_EQ(products.rowCount(), before - 1);
    EXPECT_FALSE(products.locate("IDPROD", 99));
    products.close();
}

// A row others refer to stays, with the window's own words.
TEST_P(ConcurrentEdits, DeletingAReferencedRowFailsInTheUsersWords) {
    const int type = scalar("SELECT MIN(IDMT) FROM MODULES").toInt();
    EXPECT_FALSE(DeleteModuleType(dm->pFIBDb, type));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Ошибка удаления типа модуля!"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MODTYPES WHERE IDMT = ?", {type}).toInt(), 1);
}

// Group membership in a dialog on A, while B changed the member's links, or deleted the member
// or a group it joins: nothing of A's is written, and A hears why.
TEST_P(ConcurrentEdits, GroupMembershipOverAnotherUsersChange) {
    const Membership readers = MembershipOf("reader");
    const struct {
        const char *what;
        const char *onB;
        QSet<int> before, after;
        RowWrite outcome;
    } cases[] = {
        {"B linked the same group",
         "INSERT INTO msc_readergroup VALUES (3, 2)",
         {1},
         {1, 2},
         RowWrite::Changed},
        {"B unlinked the group A unticks",
         "DELETE FROM msc_readergroup WHERE reader_id = 4",
         {1},
         {2},
         RowWrite::Changed},
        {"B deleted the group A ticks",
         "DELETE FROM msc_reader WHERE id = 2",
         {1},
         {1, 2},
         RowWrite::Gone},
        {"B deleted the member", "DELETE FROM msc_reader WHERE id = 6", {2}, {1}, RowWrite::Gone},
    };
    const int members[] = {3, 4, 5, 6};
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->records.clear();
        const int member = members[i++];
        ExecuteStatement(dmB->pFIBDb, c.onB, {}, trnparams::writeConcurrency());
        const QSet<int> held = MemberGroups(*msc, readers, member);
        EXPECT_EQ(ApplyMembership(*msc, readers, member, c.before, c.after), c.outcome);
        EXPECT_EQ(dialogs->messageTexts(), QStringList{RowConflictText(c.outcome)});
        EXPECT_EQ(MemberGroups(*msc, readers, member), held);
    }
}

// A card shown under a person on A, which B meanwhile bound to another person: A's unbinding
// leaves B's binding.
TEST_P(ConcurrentEdits, CardReboundByAnotherUserStaysBound) {
    const int card = AddCard(*msc, 4, "17,20002", kDemoNow);
    ASSERT_GT(card, 0);
    ASSERT_TRUE(UnbindCard(*mscB, card, 4, kDemoNow));
    ASSERT_TRUE(BindCard(*mscB, {card, {}, {}, {}}, 3));
    EXPECT_FALSE(UnbindCard(*msc, card, 4, kDemoNow.addSecs(60)));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{kChanged});
    EXPECT_EQ(scalar("SELECT person_id FROM msc_card WHERE id = ?", {card}).toInt(), 3);
}

// A card both workstations list as unbound: B binds it first, A's binding leaves it with B's
// person.
TEST_P(ConcurrentEdits, CardBoundByAnotherUserIsNotTakenOver) {
    const int card = AddCard(*msc, 4, "17,20003", kDemoNow);
    ASSERT_TRUE(UnbindCard(*msc, card, 4, kDemoNow));
    UnboundCard listedOnA;
    for (const UnboundCard &c : ReadUnboundCards(*msc))
        if (c.id == card)
            listedOnA = c;
    ASSERT_EQ(listedOnA.id, card);
    UnboundCard listedOnB = listedOnA;
    ASSERT_TRUE(BindCard(*mscB, listedOnB, 3));
    EXPECT_FALSE(BindCard(*msc, listedOnA, 4));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{kChanged});
    EXPECT_EQ(scalar("SELECT person_id FROM msc_card WHERE id = ?", {card}).toInt(), 3);
}
