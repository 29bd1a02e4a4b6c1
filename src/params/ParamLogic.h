#pragma once

#include "params/TokenText.h"

#include <QString>

#include <optional>

class IniFile;

// The general tokens every kind applies first; unset fields leave the control as it is.
struct GeneralTokens {
    enum Align { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4, Client = 5, Custom = 6 };

    std::optional<int> color;       // colour number: blue in the high byte, red in the low one
    std::optional<int> panelHeight; // height of the whole parameter panel
    bool hidePanel = false;         // hides the whole parameter panel
    std::optional<int> width;       // WIDTH, then SIZEX
    std::optional<int> height;      // SIZEY
    std::optional<int> x, y;
    int align = Left;
    std::optional<int> fontSize; // font.size; a value that is not an integer gives 8
};

// What one parameter of a panel knows without its control: the tokens of its line, its
// value and its saved state. Each kind's control (ui/) shows one of these, and the headless
// report road uses them alone.
class ParamLogic {
  public:
    explicit ParamLogic(QString keyword) : keyword_(std::move(keyword)) {}
    virtual ~ParamLogic() = default;
    ParamLogic(const ParamLogic &) = delete;
    ParamLogic &operator=(const ParamLogic &) = delete;

    // Stores the three values, applies the general tokens, then the kind's own tokens and its
    // saved state.
    void Setup(int itemId, const QString &name, const QString &tokenText);
    // The parameter's current value as text.
    virtual QString GetValue() const { return {}; }
    // Writes the state to the item's state file; a file that cannot be written keeps the old
    // state (the reason goes to error.log).
    void SaveState() const;

    const QString &keyword() const { return keyword_; } // "" for the fallback kind
    int itemId() const { return itemId_; }
    const QString &name() const { return name_; }
    const GeneralTokens &general() const { return general_; }
    // The tokens not taken by the general tokens or the kind.
    const QString &remainingTokens() const { return tokens_.remaining(); }

  protected:
    virtual void SetupKind(const IniFile &state) { (void)state; }
    virtual void WriteState(IniFile &state) const { (void)state; }

    std::optional<TokenText::Token> take(const QString &key) { return tokens_.TakeToken(key); }
    bool takeFlag(const QString &key) { return tokens_.TakeToken(key).has_value(); }

  private:
    void applyGeneralTokens();

    QString keyword_;
    int itemId_ = 0;
    QString name_;
    TokenText tokens_{QString()};
    GeneralTokens general_;
};

// The label and auto-update tokens several kinds share.
struct LabelTokens {
    QString label = QStringLiteral("text");
    bool autoUpdate = false;
};
