#pragma once

#include <QString>

// One line of a parameter list: kind keyword, parameter name, token text.
struct ParamLine {
    QString keyword; // as written; kinds compare it upper-cased and trimmed
    QString name;
    QString tokens;
};

// The trimmed line splits at exactly one blank each: the keyword runs to the first blank, the
// name to the second, the token text is the rest, so a doubled blank yields an empty name.
// A line without a second blank keeps its keyword, has no name, and the whole line as its
// token text.
ParamLine SplitParamLine(const QString &line);
