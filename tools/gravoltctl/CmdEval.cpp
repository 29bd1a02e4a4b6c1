#include "base/expr/Expression.h"
#include "gravoltctl/Command.h"

#include <QTextStream>

#include <cstdio>

// Prints the value of an expression in plain mode (unknown names are empty).
static int runEval(const QStringList &args) {
    QTextStream out(stdout), err(stderr);
    if (args.size() != 1) {
        err << "usage: gravoltctl eval EXPR\n";
        return 2;
    }
    try {
        out << expr::evaluate(args[0]).toText() << '\n';
        return 0;
    } catch (const expr::EvalError &e) {
        err << e.text() << '\n';
        return 1;
    }
}

GRAVOLTCTL_COMMAND(eval, "eval", "EXPR", runEval);
