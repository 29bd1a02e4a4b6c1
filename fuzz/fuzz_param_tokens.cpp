// Parameter lists: line splitting and token taking. Every take must shorten the rest, so a
// kind that loops over a repeated key always ends.
#include "params/ParamLine.h"
#include "params/TokenText.h"

#include <QStringList>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &line : text.split(u'\n')) {
        const ParamLine p = SplitParamLine(line);
        TokenText tokens(p.tokens);
        const QString firstKey = p.tokens.section(u'{', 1).section(u'}', 0, 0).section(u'=', 0, 0);
        for (const QString &key : {QStringLiteral("LABEL"), QStringLiteral("ADD"), firstKey}) {
            qsizetype before = tokens.remaining().size();
            while (tokens.TakeToken(key)) {
                if (tokens.remaining().size() >= before)
                    std::abort();
                before = tokens.remaining().size();
            }
        }
    }
    return 0;
}
