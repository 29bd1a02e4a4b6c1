/*
 * Checks message, question, input and file boxes without showing a window. The fixture installs a
 * ScriptedDialogs as the shared Dialogs service, and the static helpers and instance() calls then
 * reach it. It takes its answers from queues and keeps a record of the calls, so a test enqueues
 * answers before the call and reads the records after it. The last two tests do without the
 * fixture: one maps button sets to result codes, the other checks the service that is there when
 * none is installed.
 */
#include "base/Dialogs.h"
#include "base/OkCancelQuestion.h"
#include "base/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own service, so answers or records left by one test cannot reach the next.
class DialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto owned = std::make_unique<ScriptedDialogs>();
        // The pointer must be taken before the move, which empties owned. From then on Dialogs
        // holds the object and scripted only borrows it, so it must not be used after TearDown.
        scripted = owned.get();
        Dialogs::install(std::move(owned));
    }
    // Installing null brings back the default service, the one DialogsDefault checks.
    void TearDown() override { Dialogs::install(nullptr); }

    ScriptedDialogs *scripted = nullptr;
};

} // namespace

TEST_F(DialogsTest, RecordsMessagesAndAnswersFromTheQueue) {
    scripted->messageAnswers.enqueue(Dialogs::ResultNo);
    EXPECT_FALSE(Dialogs::confirm(QString::fromUtf8("Удалить отчет?")));
    EXPECT_TRUE(Dialogs::confirm("again")); // queue empty: the first button, Yes
    Dialogs::error(QString::fromUtf8("Ошибка подключения к базе данных!"));
    Dialogs::warning("w");
    Dialogs::info("i");
    // The queue is still empty, so the answer is again the first button in box order, where Cancel
    // comes before Retry.
    EXPECT_EQ(
        Dialogs::instance().message("m", Dialogs::Kind::Custom, Dialogs::Cancel | Dialogs::Retry),
        Dialogs::ResultCancel);

    // Two questions, an error, a warning, an information and the custom box make six records in
    // call order. The indexing below needs them, hence ASSERT.
    ASSERT_EQ(scripted->records.size(), 6);
    const ScriptedDialogs::Record &first = scripted->records[0];
    EXPECT_EQ(first.kind, Dialogs::Kind::Confirmation);
    EXPECT_EQ(first.buttons, Dialogs::Yes | Dialogs::No);
    EXPECT_EQ(scripted->records[2].kind, Dialogs::Kind::Error);
    EXPECT_EQ(scripted->records[2].buttons, Dialogs::Ok);
    EXPECT_EQ(scripted->records[3].kind, Dialogs::Kind::Warning);
    EXPECT_EQ(scripted->records[4].kind, Dialogs::Kind::Information);
    EXPECT_EQ(scripted->messageTexts(),
              QStringList({QString::fromUtf8("Удалить отчет?"), "again",
                           QString::fromUtf8("Ошибка подключения к базе данных!"), "w", "i", "m"}));
}

TEST_F(DialogsTest, OkCancelQuestionIsTrueOnlyForOk) {
    const struct {
        Dialogs::Kind kind;
        int answer;
        bool expected;
    } cases[] = {
        {Dialogs::Kind::Confirmation, Dialogs::ResultOk, true},
        {Dialogs::Kind::Confirmation, Dialogs::ResultCancel, false},
        {Dialogs::Kind::Warning, Dialogs::ResultOk, true},
        {Dialogs::Kind::Warning, Dialogs::ResultCancel, false},
    };
    for (const auto &c : cases) {
        // Cleared for each row so that records[0] is this row's box. The answer queue needs no
        // clearing, since each row adds one answer and its question takes it.
        scripted->records.clear();
        scripted->messageAnswers.enqueue(c.answer);
        EXPECT_EQ(AskOkCancel(QString::fromUtf8("Удалить смену?"), c.kind), c.expected);
        ASSERT_EQ(scripted->records.size(), 1);
        EXPECT_EQ(scripted->records[0].kind, c.kind);
        EXPECT_EQ(scripted->records[0].buttons, Dialogs::Ok | Dialogs::Cancel);
        EXPECT_EQ(scripted->records[0].text, QString::fromUtf8("Удалить смену?"));
    }
    scripted->records.clear();
    // No answer is queued and the result is ignored; only the default kind matters here.
    AskOkCancel("q");
    EXPECT_EQ(scripted->records[0].kind, Dialogs::Kind::Confirmation);
}

TEST_F(DialogsTest, InputAndFileBoxes) {
    // Without a queued answer an input box gives nullopt, which a caller can tell from an empty
    // text that was typed. A file box gives an empty path instead.
    EXPECT_EQ(Dialogs::instance().input("Caption", "Prompt", "v"), std::nullopt);
    scripted->inputAnswers.enqueue(QString("typed"));
    EXPECT_EQ(Dialogs::instance().input("C2", "P2", ""), QString("typed"));
    EXPECT_EQ(Dialogs::instance().openFileName("Open", "/tmp", "*.frf"), "");
    // The save and folder boxes draw on the same queue, so the answers must be queued in the order
    // of the calls.
    scripted->fileAnswers.enqueue("/tmp/a.trd");
    scripted->fileAnswers.enqueue("/tmp/dir");
    EXPECT_EQ(Dialogs::instance().saveFileName("Save", "/tmp", "*.trd"), "/tmp/a.trd");
    EXPECT_EQ(Dialogs::instance().directory("Folder", "/"), "/tmp/dir");

    ASSERT_EQ(scripted->records.size(), 5);
    const ScriptedDialogs::Record &input = scripted->records[0];
    EXPECT_EQ(input.call, ScriptedDialogs::Call::Input);
    EXPECT_EQ(input.caption, "Caption");
    EXPECT_EQ(input.text, "Prompt");
    EXPECT_EQ(input.value, "v");
    EXPECT_EQ(scripted->records[2].call, ScriptedDialogs::Call::OpenFile);
    EXPECT_EQ(scripted->records[2].filter, "*.frf");
    EXPECT_EQ(scripted->records[3].call, ScriptedDialogs::Call::SaveFile);
    EXPECT_EQ(scripted->records[4].call, ScriptedDialogs::Call::Directory);
    // Input prompts and file boxes do not count as messages, although all five calls are in the
    // records.
    EXPECT_TRUE(scripted->messageTexts().isEmpty());
}

// Box order decides, not the order in the expression nor the smaller code: No | Ok gives 7 for No
// although Ok is 1. Help has no result of its own and gives 0, while an empty set counts as Ok and
// gives 1.
TEST(DialogsResults, FirstButtonOfASetInBoxOrder) {
    const struct {
        int buttons, result;
    } cases[] = {
        {Dialogs::Yes | Dialogs::No | Dialogs::Cancel, 6},
        {Dialogs::No | Dialogs::Ok, 7},
        {Dialogs::Ok, 1},
        {Dialogs::Cancel, 2},
        {Dialogs::Abort | Dialogs::Retry | Dialogs::Ignore, 3},
        {Dialogs::Retry, 4},
        {Dialogs::Ignore, 5},
        {Dialogs::All, 8},
        {Dialogs::NoToAll | Dialogs::YesToAll, 9},
        {Dialogs::YesToAll, 10},
        {Dialogs::Help, 0},
        {0, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Dialogs::resultOf(c.buttons), c.result) << c.buttons;
}

TEST(DialogsDefault, HeadlessServiceAnswersDefaultsAndEchoes) {
    Dialogs::install(nullptr);
    // The default service writes its messages to stderr, so the stream is captured around the
    // calls and its text searched afterwards.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Dialogs::instance().message("Disk full", Dialogs::Kind::Error, Dialogs::Ok),
              Dialogs::ResultOk);
    EXPECT_EQ(Dialogs::instance().input("c", "p", "v"), std::nullopt);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Disk full"), std::string::npos) << err;
    // The default service is itself a ScriptedDialogs. Exactly two records also means that it
    // starts without any from earlier tests.
    auto *scripted = dynamic_cast<ScriptedDialogs *>(&Dialogs::instance());
    ASSERT_NE(scripted, nullptr);
    EXPECT_EQ(scripted->records.size(), 2);
}
