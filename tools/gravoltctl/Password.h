#pragma once

#include <QString>
#include <QStringList>

// Where a command's database password comes from. "--password P" stays for scripts that use it,
// but shows the password to every user of the machine; "--password-file FILE" (its first line)
// and the ISC_PASSWORD environment variable keep it out of the process list.
struct PasswordOption {
    QString password;
    bool given = false;

    // Takes "--password P" or "--password-file FILE" at args[i] (moving i past its value);
    // false when args[i] is neither. A file that cannot be read sets `why`.
    bool take(const QStringList &args, int &i, QString &why);
    // The given password, else ISC_PASSWORD, else `fallback`.
    QString value(const QString &fallback = {}) const;
};

inline constexpr const char *kPasswordUsage =
    "Passwords: ISC_PASSWORD in the environment or --password-file FILE keeps a password out of "
    "the process list; --password P shows it to every user of the machine.";
