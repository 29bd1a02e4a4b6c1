/*
 * Trims both names when comparing, as the record may hold blanks.
 */
#include "db/ExtraDatabase.h"

bool TExtradataRec::matches(const QString &name) const {
    return alias.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}
