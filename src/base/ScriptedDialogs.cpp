/*
 * Stands in for real dialog boxes: each call appends a Record and then returns at once with a
 * queued or default answer. The three file boxes share one answer queue through nextFile, so a
 * caller must queue their answers in the order the boxes will open. Messages, inputs and save
 * filters have queues of their own.
 */
#include "base/ScriptedDialogs.h"

#include <cstdio>

ScriptedDialogs::ScriptedDialogs(bool echoToStderr) : echo_(echoToStderr) {}

int ScriptedDialogs::message(const QString &text, Kind kind, int buttons) {
    records.append({Call::Message, kind, text, buttons, {}, {}, {}});
    if (echo_) {
        const QString caption = Dialogs::captionOf(kind);
        const QString line = (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    }
    // The default comes from the button set, so a run with no queued answers never waits for a
    // user.
    return messageAnswers.isEmpty() ? resultOf(buttons) : messageAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::input(const QString &caption, const QString &prompt,
                                              const QString &value, int maxLength) {
    records.append({Call::Input, Kind::Custom, prompt, 0, caption, value, {}, maxLength});
    std::optional<QString> answer = inputAnswers.isEmpty() ? std::nullopt : inputAnswers.dequeue();
    // A maxLength of 0 means no limit; with 3, a queued "abcde" comes back as "abc".
    if (answer && maxLength > 0)
        answer->truncate(maxLength);
    return answer;
}

QString ScriptedDialogs::openFileName(const QString &caption, const QString &dir,
                                      const QString &filter) {
    records.append({Call::OpenFile, Kind::Custom, {}, 0, caption, dir, filter});
    return nextFile();
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &dir,
                                      const QString &filter, QString *chosenFilter) {
    records.append({Call::SaveFile, Kind::Custom, {}, 0, caption, dir, filter});
    // A filter answer is taken from the queue only when the caller asks for the chosen filter, so
    // other calls leave filterAnswers untouched.
    if (chosenFilter)
        *chosenFilter = filterAnswers.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0)
                                                : filterAnswers.dequeue();
    return nextFile();
}

QString ScriptedDialogs::directory(const QString &caption, const QString &dir) {
    records.append({Call::Directory, Kind::Custom, {}, 0, caption, dir, {}});
    return nextFile();
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList texts;
    for (const Record &r : records) {
        if (r.call == Call::Message)
            texts.append(r.text);
    }
    return texts;
}

QString ScriptedDialogs::nextFile() {
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}
