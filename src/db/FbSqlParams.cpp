/*
 * Rewrites SQL with ":NAME" parameters into the "?" form and records the name behind each "?".
 * leadingWords() first decides whether the text may be touched at all; then one left-to-right pass
 * copies it, with skipOpaque() stepping over literals, quoted names and comments so that nothing
 * inside them is taken for a parameter. No state is kept between calls.
 */
#include "db/FbSqlParams.h"

namespace fb {

namespace {

// A colon followed by a digit is therefore no parameter and is copied as it stands.
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

QChar closingQuote(QChar open) {
    switch (open.unicode()) {
    case '(':
        return u')';
    case '[':
        return u']';
    case '{':
        return u'}';
    case '<':
        return u'>';
    default:
        return open;
    }
}

// Index just past the literal, quoted name or comment starting at i, or i when none starts there.
qsizetype skipOpaque(const QString &s, qsizetype i) {
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                // For 'it''s' the scan meets the pair at index 3, goes on at 5 and returns 7, the
                // length of the literal. Without the jump it would end early.
                if (j + 1 < n && s[j + 1] == c) { // doubled quote inside
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    // The preceding character is checked so that a word ending in q is not cut. In q'{it's}' only
    // the pair }' ends the literal, so the inner apostrophe does not.
    if ((c == u'q' || c == u'Q') && i + 2 < n && s[i + 1] == u'\'' &&
        (i == 0 || !isIdentChar(s[i - 1]))) {
        const QChar close = closingQuote(s[i + 2]);
        for (qsizetype j = i + 3; j + 1 < n; ++j)
            if (s[j] == close && s[j + 1] == u'\'')
                return j + 2;
        return n;
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        const qsizetype end = s.indexOf(u'\n', i);
        return end < 0 ? n : end + 1;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        // Searching from i + 2 keeps the opening star from also serving as the closing one.
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

qsizetype identEnd(const QString &s, qsizetype i) {
    while (i < s.size() && isIdentChar(s[i]))
        ++i;
    return i;
}

// The first two words of the statement, upper case, skipping comments.
QStringList leadingWords(const QString &s) {
    QStringList words;
    qsizetype i = 0;
    while (i < s.size() && words.size() < 2) {
        const qsizetype skipped = skipOpaque(s, i);
        if (skipped != i && s[i] != u'\'' && s[i] != u'"') {
            i = skipped;
        } else if (isIdentStart(s[i])) {
            const qsizetype end = identEnd(s, i);
            words << s.mid(i, end - i).toUpper();
            i = end;
        } else if (s[i].isSpace()) {
            ++i;
        } else {
            // Anything else, a quote or bracket included, ends the search, so the list may hold
            // fewer than two words.
            break;
        }
    }
    return words;
}

} // namespace

SqlParams parseSqlParams(const QString &sql) {
    const QStringList lead = leadingWords(sql);
    const QString first = lead.value(0);
    if (first == QLatin1String("CREATE") || first == QLatin1String("ALTER") ||
        first == QLatin1String("RECREATE"))
        return {sql, {}};
    const bool block = first == QLatin1String("EXECUTE") && lead.value(1) == QLatin1String("BLOCK");

    SqlParams out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = skipOpaque(sql, i);
        if (skipped != i) {
            out.sql += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        if (isIdentStart(c)) {
            const qsizetype end = identEnd(sql, i);
            const QStringView word = QStringView(sql).mid(i, end - i);
            // Words are consumed whole, so the AS inside a longer name such as ALIAS does not end
            // the header.
            if (block && word.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) {
                out.sql += QStringView(sql).mid(i); // the block body belongs to PSQL
                return out;
            }
            out.sql += word;
            i = end;
        } else if (c == u'?') {
            out.sql += u'?';
            out.names << QString();
            ++i;
        } else if (c == u':' && i + 1 < n && isIdentStart(sql[i + 1])) {
            const qsizetype end = identEnd(sql, i + 1);
            out.sql += u'?';
            // A name used twice gives two entries: "A = :id OR B = :id" yields two "?" and the
            // names ID, ID, which Statement::setParam() fills together.
            out.names << sql.mid(i + 1, end - i - 1).toUpper();
            i = end;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace fb
