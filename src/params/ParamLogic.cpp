/*
 * Runs the steps common to all parameter kinds: reading the general tokens, handing over to the
 * kind, and saving its state.
 */
#include "params/ParamLogic.h"

#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "params/ParamStateFile.h"

// The order matters: the id selects the state file, the name is a key for saved values, and the
// kind must see the token text after the general tokens have been removed.
void ParamLogic::Setup(int itemId, const QString &name, const QString &tokenText) {
    itemId_ = itemId;
    name_ = name;
    tokens_ = TokenText(tokenText);
    applyGeneralTokens();
    SetupKind(IniFile(ParamStateFileName(itemId_)));
}

void ParamLogic::applyGeneralTokens() {
    auto integer = [this](const char *key) -> std::optional<int> {
        // A token whose value is not an integer is still removed, but the setting stays unset.
        if (const auto t = take(QLatin1String(key)); t && t->integer)
            return int(*t->integer);
        return std::nullopt;
    };
    general_ = GeneralTokens{};
    general_.color = integer("COLOR");
    general_.panelHeight = integer("HEIGHT");
    general_.hidePanel = takeFlag(QStringLiteral("HIDE"));
    general_.width = integer("WIDTH");
    // SIZEX wins over WIDTH: 100 and 250 give 250, while an unusable SIZEX keeps 100.
    if (const auto sizeX = integer("SIZEX"))
        general_.width = sizeX;
    general_.height = integer("SIZEY");
    general_.x = integer("X");
    general_.y = integer("Y");
    if (const auto align = integer("ALIGN"))
        general_.align = *align;
    if (const auto font = take(QStringLiteral("font.size")))
        general_.fontSize = font->integer ? int(*font->integer) : 8;
}

void ParamLogic::SaveState() const {
    try {
        IniFile state(ParamStateFileName(itemId_));
        WriteState(state);
    } catch (const Error &e) {
        LogError(e.text());
    }
}
