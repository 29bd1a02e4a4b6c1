#pragma once

#include <QString>

#include <optional>

// The token text of a parameter line: groups "{key}" or "{key=value}". Keys are trimmed and
// compared without case; a value runs from the first "=" to the closing brace, untrimmed; a
// group without "=" has its key as value. Text between groups is ignored; braces do not nest.
class TokenText {
  public:
    struct Token {
        QString text;
        std::optional<qint64> integer; // decimal or "$" hexadecimal, when the text is one
    };

    explicit TokenText(const QString &text) : rest_(text.trimmed()) {}

    // The first group with this key, removed together with the text before it, so that the
    // next request for the same key finds the next occurrence. nullopt when there is none.
    std::optional<Token> TakeToken(const QString &key);

    // The groups not taken yet.
    const QString &remaining() const { return rest_; }

  private:
    QString rest_;
};
