/*
 * Sends the message helpers through one replaceable Dialogs object, and maps button flags and
 * message kinds to results and captions.
 */
#include "base/Dialogs.h"

#include "base/Errors.h"
#include "base/ScriptedDialogs.h"

#include <QCoreApplication>

namespace {

std::unique_ptr<Dialogs> &installed() {
    // A local static is created on first use, so callers don't depend on the order of static
    // initialisation.
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}

} // namespace

Dialogs::~Dialogs() = default;

Dialogs &Dialogs::instance() {
    std::unique_ptr<Dialogs> &dialogs = installed();
    // Without an installed object, or after install(nullptr), a ScriptedDialogs is created on
    // demand and kept.
    if (!dialogs)
        dialogs = std::make_unique<ScriptedDialogs>(true);
    return *dialogs;
}

// Destroys the previous object, so a reference from an earlier instance() must not be kept across
// this call.
void Dialogs::install(std::unique_ptr<Dialogs> dialogs) { installed() = std::move(dialogs); }

void Dialogs::error(const QString &text) { instance().message(text, Kind::Error, Ok); }

void Dialogs::error(const QString &text, const Error &cause) { error(text + u'\n' + cause.text()); }

void Dialogs::warning(const QString &text) { instance().message(text, Kind::Warning, Ok); }

void Dialogs::info(const QString &text) { instance().message(text, Kind::Information, Ok); }

void Dialogs::show(const QString &text) { instance().message(text, Kind::Plain, Ok); }

bool Dialogs::confirm(const QString &text) {
    // Any answer other than Yes counts as a refusal.
    return instance().message(text, Kind::Confirmation, Yes | No) == ResultYes;
}

int Dialogs::resultOf(int buttons) {
    // In flag order, which is also the order buttons are put on a box.
    static const int results[] = {ResultYes,     ResultNo,       ResultOk,     ResultCancel,
                                  ResultAbort,   ResultRetry,    ResultIgnore, ResultAll,
                                  ResultNoToAll, ResultYesToAll, ResultHelp};
    // The lowest flag set wins, and bit n stands for results[n], so the table must follow the
    // order of the flags.
    for (int bit = 0; bit < int(std::size(results)); ++bit) {
        if (buttons & (1 << bit))
            return results[bit];
    }
    return ResultOk; // a box without buttons gets a close button
}

QString Dialogs::captionOf(Kind kind) {
    switch (kind) {
    case Kind::Warning:
        return QStringLiteral("Внимание");
    case Kind::Error:
        return QStringLiteral("Ошибка");
    case Kind::Information:
        return QStringLiteral("Информация");
    case Kind::Confirmation:
        return QStringLiteral("Подтверждение");
    case Kind::Plain:
        return QCoreApplication::applicationName();
    case Kind::Custom:
        break;
    }
    // Kind::Custom has no caption of its own and gets a null string.
    return {};
}
