/*
 * Wraps a compiled PCRE2 pattern and runs it over QString text. The constructor compiles once, and
 * each search converts its text to UTF-8 and uses match data of its own, so the searches change
 * nothing in the object. Offsets from PCRE2 count UTF-8 bytes, not QString characters, which is
 * why groups are cut from the converted text.
 */
#include "msc/Pcre2Pattern.h"

#include "base/Errors.h"

// Must stand before the include: it maps the generic pcre2_ names to the 8-bit library, the one
// whose code type the header declares.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace {

struct MatchData {
    // Creating the block from the pattern gives it room for every capture group, so its pair count
    // is the number of groups plus one.
    explicit MatchData(const pcre2_code *code)
        : data(pcre2_match_data_create_from_pattern(code, nullptr)) {
        if (!data)
            throw std::bad_alloc();
    }
    ~MatchData() { pcre2_match_data_free(data); }
    pcre2_match_data *data;
};

} // namespace

Pcre2Pattern::Pcre2Pattern(const char *pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                          PCRE2_UTF | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
    if (!code_) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw Error(QString::fromUtf8(reinterpret_cast<const char *>(message)));
    }
}

Pcre2Pattern::~Pcre2Pattern() { pcre2_code_free(code_); }

// Any negative result, an error as well as a plain miss, counts as no match.
bool Pcre2Pattern::matches(const QString &text) const {
    const QByteArray utf8 = text.toUtf8();
    MatchData m(code_);
    return pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(utf8.constData()), utf8.size(), 0, 0,
                       m.data, nullptr) >= 0;
}

QList<QStringList> Pcre2Pattern::findAll(const QString &text) const {
    const QByteArray utf8 = text.toUtf8();
    const auto subject = reinterpret_cast<PCRE2_SPTR>(utf8.constData());
    MatchData m(code_);
    QList<QStringList> found;
    PCRE2_SIZE start = 0;
    while (start <= PCRE2_SIZE(utf8.size())) {
        const int rc = pcre2_match(code_, subject, utf8.size(), start, 0, m.data, nullptr);
        if (rc < 0)
            break;
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m.data);
        QStringList groups;
        // Pair 0 is the whole match and is left out. For "(a)|(b)" on "b" the result is an empty
        // string and "b", so a group keeps its place even when unset.
        for (int g = 1; g < int(pcre2_get_ovector_count(m.data)); ++g) {
            const PCRE2_SIZE b = ovector[2 * g], e = ovector[2 * g + 1];
            groups << (b == PCRE2_UNSET
                           ? QString()
                           : QString::fromUtf8(utf8.constData() + b, qsizetype(e - b)));
        }
        found << groups;
        start = ovector[1];
        // Without this step the same empty match would be found forever. Bytes of the form
        // 10xxxxxx continue a character, so in "é" (two bytes) the search moves from 0 to 2, as
        // UTF mode needs a start on a character boundary.
        if (ovector[1] == ovector[0]) { // an empty match: step over one whole character
            if (start >= PCRE2_SIZE(utf8.size()))
                break;
            ++start;
            while (start < PCRE2_SIZE(utf8.size()) && (utf8[qsizetype(start)] & 0xC0) == 0x80)
                ++start;
        }
    }
    return found;
}
