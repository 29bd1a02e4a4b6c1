/*
 * Splits a text at its line breaks in one pass, counting both kinds, and rejects a text that ends
 * without a break or mixes them.
 */
#include "base/FileLines.h"

#include "base/Errors.h"

QStringList FileLines(const QString &text) {
    QStringList lines;
    qsizetype start = 0, crLf = 0, lf = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            if (i + 1 == text.size())
                throw DamagedFileError(kFileEndsEarly);
            if (text[i + 1] != u'\n')
                throw DamagedFileError(kFileLineEndsDiffer);
            lines << text.mid(start, i - start);
            // Steps over the LF as well: in "ab" CR LF "c" CR LF, the CR at 2 moves i to 3 and
            // start to 4, where "c" begins.
            start = ++i + 1;
            ++crLf;
        } else if (text[i] == u'\n') {
            lines << text.mid(start, i - start);
            start = i + 1;
            ++lf;
        }
    }
    if (start < text.size())
        throw DamagedFileError(kFileEndsEarly);
    if (crLf > 0 && lf > 0)
        throw DamagedFileError(kFileLineEndsDiffer);
    return lines;
}
