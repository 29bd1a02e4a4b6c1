/*
 * Takes groups out of a parameter line by key, shrinking the stored text with each hit; a miss
 * leaves it unchanged.
 */
#include "params/TokenText.h"

#include "base/DelphiFormat.h"

std::optional<TokenText::Token> TokenText::TakeToken(const QString &key) {
    const QString wanted = key.trimmed();
    qsizetype groupEnd = 0; // just after the previous group
    for (;;) {
        const qsizetype open = rest_.indexOf(u'{', groupEnd);
        if (open < 0)
            return std::nullopt;
        const qsizetype close = rest_.indexOf(u'}', open + 1);
        if (close < 0)
            return std::nullopt;
        const QString group = rest_.mid(open + 1, close - open - 1);
        const qsizetype eq = group.indexOf(u'=');
        const QString groupKey = (eq < 0 ? group : group.left(eq)).trimmed();
        if (groupKey.compare(wanted, Qt::CaseInsensitive) == 0) {
            Token token;
            token.text = eq < 0 ? groupKey : group.mid(eq + 1);
            token.integer = ParseInteger(token.text);
            // Cuts from the end of the previous group through this closing brace: taking B from
            // "{A=1} x {B=2} {C}" leaves "{A=1} {C}".
            rest_ = (rest_.left(groupEnd) + rest_.mid(close + 1)).trimmed();
            return token;
        }
        groupEnd = close + 1;
    }
}
