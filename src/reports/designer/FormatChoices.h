#pragma once

#include <QChar>
#include <QStringList>

// What the designer offers for an expression's display format: its "format kind" list shows
// none, number ('N') and date ('D') in this order, each kind with its usual patterns.
namespace report::design {

QChar FormatMarkOfKind(int kindIndex);
int FormatKindOfMark(QChar mark);
QStringList SuggestedFormats(QChar mark);

} // namespace report::design
