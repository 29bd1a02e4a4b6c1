/*
 * Turns a parameter list into logic objects, one per non-blank line in list order, and moves their
 * values and states in and out. Setup runs while the set is built, so the later steps work on
 * parameters that are ready.
 */
#include "params/ParamSet.h"

#include "params/ParamKinds.h"
#include "params/ParamLine.h"

#include <QRegularExpression>

QStringList ParamListLines(const QString &paramList) {
    QStringList lines;
    // CR LF comes first in the pattern so that it matches as one line end.
    for (const QString &line : paramList.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines;
}

ParamSet BuildParamSet(int itemId, const QString &paramList, const ParamLogicMaker &make) {
    ParamSet params;
    for (const QString &line : ParamListLines(paramList)) {
        const ParamLine p = SplitParamLine(line);
        // The maker has the first say and may return null to leave the keyword to the built-in
        // kinds.
        auto logic = make ? make(p.keyword.trimmed().toUpper()) : nullptr;
        if (!logic)
            logic = CreateParamLogic(p.keyword);
        logic->Setup(itemId, p.name, p.tokens);
        params.push_back(std::move(logic));
    }
    return params;
}

void SaveParamStates(const ParamSet &params) {
    for (const auto &p : params)
        p->SaveState();
}

ParamValues CollectParamValues(const ParamSet &params) {
    ParamValues values;
    for (const auto &p : params)
        values.append({p->name(), p->GetValue()});
    return values;
}

// Returns the first given name that is not declared; values assigned before it stay changed.
std::optional<QString> OverrideParamValues(ParamValues &values, const ParamValues &given) {
    for (const auto &[name, value] : given) {
        bool declared = false;
        for (auto &[declaredName, current] : values)
            if (declaredName.compare(name, Qt::CaseInsensitive) == 0) {
                // The search goes on after a match, so every declared duplicate gets the value.
                current = value;
                declared = true;
            }
        if (!declared)
            return name;
    }
    return std::nullopt;
}
