#pragma once

#include <QString>

#include <memory>
#include <optional>

class Error;

// Message, input and file boxes as a replaceable service: the application installs the windowed
// implementation, tests install a scripted one, headless tools keep the default that answers
// every box with its default and writes messages to stderr.
class Dialogs {
  public:
    // Plain: the platform's simple message box, captioned with the application's name.
    enum class Kind { Warning, Error, Information, Confirmation, Custom, Plain };

    // Button sets are OR-ed from these flags.
    enum Button {
        Yes = 1 << 0,
        No = 1 << 1,
        Ok = 1 << 2,
        Cancel = 1 << 3,
        Abort = 1 << 4,
        Retry = 1 << 5,
        Ignore = 1 << 6,
        All = 1 << 7,
        NoToAll = 1 << 8,
        YesToAll = 1 << 9,
        Help = 1 << 10,
    };

    // What message() returns: the classic result numbers the rest of the program compares with.
    enum Result {
        ResultHelp = 0,
        ResultOk = 1,
        ResultCancel = 2,
        ResultAbort = 3,
        ResultRetry = 4,
        ResultIgnore = 5,
        ResultYes = 6,
        ResultNo = 7,
        ResultAll = 8,
        ResultNoToAll = 9,
        ResultYesToAll = 10,
    };

    virtual ~Dialogs();

    virtual int message(const QString &text, Kind kind, int buttons) = 0;
    // nullopt when cancelled. maxLength > 0: no more characters can be typed (the column the
    // text goes to holds no more).
    virtual std::optional<QString> input(const QString &caption, const QString &prompt,
                                         const QString &value, int maxLength = 0) = 0;
    // Each returns an empty text when cancelled. The save box asks nothing about replacing an
    // existing file (AskSaveFileName does) and reports the filter entry chosen in chosenFilter.
    virtual QString openFileName(const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &dir, const QString &filter,
                                 QString *chosenFilter = nullptr) = 0;
    virtual QString directory(const QString &caption, const QString &dir) = 0;

    static Dialogs &instance();
    // Replaces the service; nullptr restores the default headless one.
    static void install(std::unique_ptr<Dialogs> dialogs);

    static void error(const QString &text); // Error box, OK
    // A failed database or file operation: the caller's own message, its cause beneath.
    static void error(const QString &text, const Error &cause);
    static void warning(const QString &text); // Warning box, OK
    static void info(const QString &text);    // Information box, OK
    static void show(const QString &text);    // Plain box, OK
    static bool confirm(const QString &text); // Confirmation box, Yes/No; true for Yes

    // The result number of one button flag; the first (lowest) flag of a set for a set.
    static int resultOf(int buttons);

    // The message window's caption for a kind; empty for Custom, the application's name for Plain.
    static QString captionOf(Kind kind);
};
