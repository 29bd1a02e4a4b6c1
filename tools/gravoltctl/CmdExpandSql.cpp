/*
 * Expands one SQL text given on the command line and prints the result. Parameters are collected
 * in the order given and every other argument is set aside, so exactly one must remain as the
 * text.
 */
#include "gravoltctl/Command.h"
#include "sqltext/ExpandSql.h"

#include <QTextStream>

#include <cstdio>

// Prints a SQL text with parameter values and braced expressions put in.
static int runExpandSql(const QStringList &args) {
    QTextStream out(stdout), err(stderr);
    ParamValues params;
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString param;
        // Both spellings are taken, "--param N=V" and "--param=N=V".
        if (args[i] == QLatin1String("--param") && i + 1 < args.size())
            param = args[++i];
        else if (args[i].startsWith(QLatin1String("--param=")))
            param = args[i].mid(8);
        else {
            rest << args[i];
            continue;
        }
        // Only the first "=" splits, so "A=b=c" gives the name "A" and the value "b=c".
        const qsizetype eq = param.indexOf(u'=');
        if (eq < 0) {
            err << "--param needs NAME=VALUE\n";
            return 2;
        }
        params.append({param.left(eq), param.mid(eq + 1)});
    }
    if (rest.size() != 1) {
        err << "usage: gravoltctl expand-sql [--param NAME=VALUE]... TEXT\n";
        return 2;
    }
    out << ExpandSqlText(params, rest[0]) << '\n';
    return 0;
}

GRAVOLTCTL_COMMAND(expand_sql, "expand-sql", "[--param NAME=VALUE]... TEXT", runExpandSql);
