#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPushButton;
class QTreeWidget;
class QWidget;

// Pieces every maintenance page builds with.

// A list of the mode: no tree decoration, rows shaded light grey (F6F6F6) at even positions
// and white at odd ones, the style's text in a shade that reads on them.
QTreeWidget *MakeMscList(const QStringList &headers, QWidget *parent);
// A filter field or box painted yellow while a filter is chosen, in the style's colours
// otherwise; its text reads on either.
void PaintChosen(QWidget *widget, bool chosen);
QPushButton *MscButton(const char *caption, QWidget *parent, const QString &hint = {});
// The text in double quotes.
QString Quoted(const QString &text);
// Asks for a name of at most maxLength characters (its column's; 0: not known) until the check
// passes (showing `clash` after each refusal) or the user cancels; nothing when cancelled.
std::optional<QString> AskFreeName(const QString &caption, const QString &prompt,
                                   const QString &preset, int maxLength, const QString &clash,
                                   const std::function<bool(const QString &)> &free);
