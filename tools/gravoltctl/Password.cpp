/*
 * Reads a password option and later resolves which password applies; if options repeat, the last
 * one read counts.
 */
#include "gravoltctl/Password.h"

#include <QFile>

bool PasswordOption::take(const QStringList &args, int &i, QString &why) {
    const QString &a = args.at(i);
    if ((a != "--password" && a != "--password-file") || i + 1 >= args.size())
        return false;
    const QString v = args.at(++i);
    given = true;
    if (a == "--password") {
        password = v;
        return true;
    }
    QFile file(v);
    if (!file.open(QIODevice::ReadOnly)) {
        // The option was still consumed, so this returns true and the caller must look at why.
        why = "cannot read the password file " + v + ": " + file.errorString();
        return true;
    }
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    password = QString::fromUtf8(line);
    return true;
}

QString PasswordOption::value(const QString &fallback) const {
    // Tests given, not the text, so an empty password on the command line still overrides the
    // environment.
    if (given)
        return password;
    if (qEnvironmentVariableIsSet("ISC_PASSWORD"))
        return qEnvironmentVariable("ISC_PASSWORD");
    return fallback;
}
