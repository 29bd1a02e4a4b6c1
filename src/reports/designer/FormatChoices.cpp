/*
 * Maps the designer's format list rows to expression marks and back, with unknown rows or marks
 * treated as no format, and supplies each mark's patterns.
 */
#include "reports/designer/FormatChoices.h"

namespace report::design {

QChar FormatMarkOfKind(int kindIndex) {
    return kindIndex == 1 ? QChar('N') : kindIndex == 2 ? QChar('D') : QChar();
}

int FormatKindOfMark(QChar mark) { return mark == u'N' ? 1 : mark == u'D' ? 2 : 0; }

QStringList SuggestedFormats(QChar mark) {
    if (mark == u'N')
        return {"#,##0.00", "#,##0.000", "0.00", "0", "#,##0"};
    if (mark == u'D')
        return {"dd.mm.yyyy", "dd.mm.yyyy hh:nn", "hh:nn", "hh:nn:ss", "mm.yyyy"};
    return {};
}

} // namespace report::design
