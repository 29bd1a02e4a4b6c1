#pragma once

#include "base/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <optional>

// A Dialogs service for tests and headless runs: records every call and answers from queues the
// caller fills. An empty queue gives the default answer: the first button of the set, a
// cancelled input, an empty file name.
class ScriptedDialogs : public Dialogs {
  public:
    enum class Call { Message, Input, OpenFile, SaveFile, Directory };

    struct Record {
        Call call = Call::Message;
        Kind kind = Kind::Custom; // messages only
        QString text;             // message text, or input prompt
        int buttons = 0;          // messages only
        QString caption;          // input and file boxes
        QString value;            // input initial value, or the file boxes' folder
        QString filter;           // file boxes
        int maxLength = 0;        // input boxes
    };

    // echoToStderr: also print every message (the headless default service does).
    explicit ScriptedDialogs(bool echoToStderr = false);

    int message(const QString &text, Kind kind, int buttons) override;
    // An answer longer than maxLength is cut, as the box's line edit takes no more.
    std::optional<QString> input(const QString &caption, const QString &prompt,
                                 const QString &value, int maxLength = 0) override;
    QString openFileName(const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter,
                         QString *chosenFilter = nullptr) override;
    QString directory(const QString &caption, const QString &dir) override;

    // Messages only, in order, for tests that assert the exact texts shown.
    QStringList messageTexts() const;

    QList<Record> records;
    QQueue<int> messageAnswers;                  // result numbers (Dialogs::Result)
    QQueue<std::optional<QString>> inputAnswers; // nullopt = cancelled
    QQueue<QString> fileAnswers;                 // open, save and directory boxes
    QQueue<QString> filterAnswers;               // save boxes; empty: the first filter entry

  private:
    QString nextFile();

    bool echo_;
};
