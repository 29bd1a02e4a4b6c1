/*
 * Converts trends between TTrendRec and a sectioned text of "key=value" lines. The parser walks
 * the lines, remembers the current section and hands each line to that section's reader; the
 * formatter writes the same sections in a fixed order. "Count=" in [CHART] creates the series, so
 * it has to come before the [SERIES_n] and [SQL_n] sections, which are ignored when their number
 * is outside the list. Unknown keys and sections are skipped, and missing ones leave the defaults.
 */
#include "trends/TrendBody.h"

#include "base/BlankTrim.h"
#include "base/Errors.h"
#include "base/expr/LooseNumber.h"
#include "trends/TrendColour.h"
#include "trends/TrendText.h"

#include <optional>

namespace {

struct Line {
    QString key;   // upper-cased, untrimmed; the raw line when it holds no "="
    QString text;  // after the first "="
    qint32 number; // text read as a whole number
};

// Only the first "=" splits, so "Title=a=b" gives the text "a=b". The key is not trimmed: "Max =5"
// gives "MAX " with a blank, which matches no key.
Line splitKey(const QString &line) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return {line, QString(), 0};
    const QString text = line.mid(eq + 1);
    return {line.left(eq).toUpper(), text, ReadWholeNumber(text)};
}

// A flag is on only when its number is exactly 1; 2 turns it off just as 0 does. Fields whose key
// is absent keep their value.
void readAxis(TTrendAxis &axis, const Line &l) {
    if (l.key == u"AUTOMATIC")
        axis.automatic = l.number == 1;
    else if (l.key == u"AUTOMAX")
        axis.autoMax = l.number == 1;
    else if (l.key == u"AUTOMIN")
        axis.autoMin = l.number == 1;
    else if (l.key == u"MAX")
        axis.max = l.number;
    else if (l.key == u"MIN")
        axis.min = l.number;
    else if (l.key == u"TITLE")
        axis.title = l.text;
    else if (l.key == u"ISDATETIME")
        axis.isDateTime = l.number == 1;
}

void readChart(TTrendRec &trend, const Line &l) {
    if (l.key == u"TITLE") {
        trend.title = l.text;
    } else if (l.key == u"FOOTER") {
        trend.footer = l.text;
    } else if (l.key == u"COLOR") {
        trend.color = ReadTrendColour(l.text);
    } else if (l.key == u"LEGEND") {
        trend.legend = l.number == 1;
    } else if (l.key == u"COUNT") {
        // The range is checked before the resize, so a count from a damaged text can neither be
        // negative nor allocate a huge list. The error ends the whole parse.
        if (l.number < 0 || l.number > kMaxTrendSeries)
            throw Error(QStringLiteral("Invalid series count %1").arg(l.number));
        trend.series.resize(l.number);
    }
}

void readSeries(TTrendSeriesRec &series, const Line &l) {
    if (l.key == u"NAME")
        series.name = l.text;
    else if (l.key == u"COLOR")
        series.color = ReadTrendColour(l.text);
    else if (l.key == u"SIZE")
        series.size = l.number;
}

// The series a [SERIES_n] or [SQL_n] section names, when it exists.
std::optional<qint32> seriesIndex(const TTrendRec &trend, const QString &section,
                                  qsizetype prefix) {
    // prefix is the length of the section's fixed part, 7 for "SERIES_" and 4 for "SQL_". With
    // "Count=2", "SERIES_1" gives 1 and "SERIES_2" gives nothing.
    const qint32 n = ReadWholeNumber(section.mid(prefix));
    return n >= 0 && n < trend.series.size() ? std::optional(n) : std::nullopt;
}

// The pointer refers into trend.series and is invalid after a later "Count=" resizes it, so the
// parser looks it up anew for each line.
TTrendSeriesRec *seriesOf(TTrendRec &trend, const QString &section, qsizetype prefix) {
    const std::optional<qint32> n = seriesIndex(trend, section, prefix);
    return n ? &trend.series[*n] : nullptr;
}

// The index is checked against trend.series but used on the lists in seen, so these must have the
// same length; ParseTrendBody resizes them after each [CHART] line.
void noteSection(TrendBodySections &seen, const TTrendRec &trend, const QString &section) {
    if (section.startsWith(u"SERIES_")) {
        if (const auto n = seriesIndex(trend, section, 7))
            seen.series[*n] = true;
    } else if (section.startsWith(u"SQL_")) {
        if (const auto n = seriesIndex(trend, section, 4))
            seen.sql[*n] = true;
    } else if (section == u"PARAMS") {
        seen.params = true;
    }
}

// The keys are in mixed case because the parser upper-cases them before comparing. The empty
// string at the end becomes the blank line between sections.
void formatAxis(QStringList &out, const QString &section, const TTrendAxis &axis) {
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    out << section << QStringLiteral("Automatic=") + flag(axis.automatic)
        << QStringLiteral("AutoMax=") + flag(axis.autoMax)
        << QStringLiteral("AutoMin=") + flag(axis.autoMin)
        << QStringLiteral("Max=") + QString::number(axis.max)
        << QStringLiteral("Min=") + QString::number(axis.min)
        << QStringLiteral("Title=") + axis.title
        << QStringLiteral("IsDatetime=") + flag(axis.isDateTime) << QString();
}

} // namespace

TTrendRec ParseTrendBody(const QString &body, TrendBodySections *seen) {
    TTrendRec trend;
    QString section;
    for (const QString &raw : SplitLines(body)) {
        // The trimmed line is what gets stored, so SQL and parameter lines lose their indentation.
        const QString line = TrimBlanks(raw);
        if (line.startsWith(u'[')) {
            // The first and last characters are dropped as the brackets, and upper-casing lets
            // "[chart]" and "[Chart]" open the same section.
            section = line.mid(1, std::max<qsizetype>(0, line.size() - 2)).toUpper().trimmed();
            if (seen)
                noteSection(*seen, trend, section);
            continue;
        }
        const Line l = splitKey(line);
        if (section == u"CHART") {
            readChart(trend, l);
            if (seen) { // a series made anew by "Count=" has no sections yet
                seen->series.resize(trend.series.size());
                seen->sql.resize(trend.series.size());
            }
        } else if (section == u"AXE_Y") {
            readAxis(trend.axisY, l);
        } else if (section == u"AXE_X") {
            readAxis(trend.axisX, l);
        } else if (section.startsWith(u"SERIES_")) {
            if (TTrendSeriesRec *s = seriesOf(trend, section, 7))
                readSeries(*s, l);
        } else if (section.startsWith(u"SQL_")) {
            // Empty lines are left out because the writer puts one after the SQL; kept, it would
            // become part of the query at the next read. The lines that stay each end with a line
            // break.
            if (TTrendSeriesRec *s = seriesOf(trend, section, 4); s && !line.isEmpty())
                s->sql += line + kCrLf;
        } else if (section == u"PARAMS") {
            trend.params += line + kCrLf;
        }
    }
    // The writer ends [PARAMS] with an empty line; keeping trailing empty lines would grow the
    // list by one at every write-read cycle. Blank parameter lines mean nothing anyway.
    while (trend.params.endsWith(kCrLf + kCrLf))
        trend.params.chop(kCrLf.size());
    // The loop above stops at a single line break, so a section of blank lines is reduced to one
    // and then cleared here, while "A" followed by two breaks keeps one.
    if (trend.params == kCrLf)
        trend.params.clear();
    return trend;
}

// "Count=" is written ahead of the series sections because the parser needs the list sized before
// it can fill it. Each series writes its [SERIES_n] and [SQL_n] with the same number, which is how
// the two are joined again. The list ends with an empty string, so the text closes with a blank
// line.
QString FormatTrendBody(const TTrendRec &trend) {
    QStringList out;
    out << QStringLiteral("[CHART]") << QStringLiteral("Title=") + trend.title
        << QStringLiteral("Footer=") + trend.footer
        << QStringLiteral("Color=") + FormatTrendColour(trend.color)
        << (trend.legend ? QStringLiteral("Legend=1") : QStringLiteral("Legend=0"))
        << QStringLiteral("Count=") + QString::number(trend.series.size()) << QString();
    formatAxis(out, QStringLiteral("[AXE_Y]"), trend.axisY);
    formatAxis(out, QStringLiteral("[AXE_X]"), trend.axisX);
    for (qsizetype i = 0; i < trend.series.size(); ++i) {
        const TTrendSeriesRec &s = trend.series[i];
        out << QStringLiteral("[SERIES_%1]").arg(i) << QStringLiteral("Name=") + s.name
            << QStringLiteral("Color=") + FormatTrendColour(s.color)
            << QStringLiteral("Size=") + QString::number(s.size) << QString()
            << QStringLiteral("[SQL_%1]").arg(i) << SplitLines(s.sql) << QString();
    }
    out << QStringLiteral("[PARAMS]") << SplitLines(trend.params) << QString();
    return out.join(kCrLf) + kCrLf;
}

// The template must agree with itself: "Count=1" matches the single [SERIES_0] and [SQL_0], and
// the DT parameter matches "@DT" in the query. The Y axis is fixed with a maximum of 10000, and as
// there is no "Min=" line, both minimums stay at the defaults of TTrendAxis. The X axis is
// automatic, so its "Max=0" is not used as a bound. The module name in the SQL is a placeholder
// for the user to replace.
QString NewTrendBody() {
    return QStringList{
               "[CHART]",
               "Title=Прозводительность, кг/ч",
               "Footer=",
               "Color=FFFFFF",
               "Legend=1",
               "Count=1",
               "",
               "[AXE_Y]",
               "Automatic=0",
               "AutoMax=0",
               "AutoMin=0",
               "Max=10000",
               "Title=",
               "IsDatetime=0",
               "",
               "[AXE_X]",
               "Automatic=1",
               "AutoMax=1",
               "AutoMin=1",
               "Max=0",
               "Title=",
               "IsDatetime=1",
               "",
               "[SERIES_0]",
               "Name=Название продукта",
               "Color=0000FF",
               "Size=2",
               "",
               "[SQL_0]",
               "select dt, outwes*m.wmul/1000 as fy from arcout a, modules m where",
               "m.name='имя_модуля' and",
               "a.idm=m.idm and",
               "dt>='{copy('@DT',1,19)}' and",
               "dt<='{copy('@DT',23,19)}'",
               "",
               "[PARAMS]",
               "TREND_NAVIGATOR DT {heigth=35}",
           }
               .join(kCrLf) +
           kCrLf;
}
