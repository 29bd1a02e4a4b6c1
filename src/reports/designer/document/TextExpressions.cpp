/*
 * Finds the bracketed expressions of a text and rewrites their display formats. TemplateSpans does
 * the parsing, ExpressionSpans turns its result into plain spans, and the editing functions put
 * ExpressionText's output back over a span's range. Spans are offsets into the text they were read
 * from, so after an edit that changes the length, later spans no longer fit and must be read
 * again.
 */
#include "reports/designer/document/TextExpressions.h"

#include "reports/engine/TextTemplate.h"

namespace report::design {

std::vector<ExpressionSpan> ExpressionSpans(const QString &text) {
    std::vector<ExpressionSpan> spans;
    // Start and length cover the brackets and any blanks inside them, while the expression is
    // trimmed: "[ WES ]" has length 7 and the expression WES.
    for (const TemplateSpan &s : TemplateSpans(text))
        spans.push_back(
            {s.start, s.length, s.part.text.trimmed(), s.part.formatKind, s.part.format});
    return spans;
}

const ExpressionSpan *SpanAt(const std::vector<ExpressionSpan> &spans, qsizetype position) {
    // The end is inclusive so that a cursor just after the closing bracket still counts. Between
    // the two spans of "[A][B]", position 3 belongs to the first. The result points into the
    // caller's vector.
    for (const ExpressionSpan &s : spans)
        if (position >= s.start && position <= s.start + s.length)
            return &s;
    return nullptr;
}

QString ExpressionText(const QString &expression, QChar formatKind, const QString &format) {
    if (formatKind.isNull())
        return '[' + expression + ']';
    // One arg call fills all three places, so a "%1" inside the expression or format stays as it
    // is.
    return QStringLiteral("[%1 #%2%3]").arg(expression, QString(formatKind), format);
}

QString WithFormat(const QString &text, const ExpressionSpan &span, QChar formatKind,
                   const QString &format) {
    // The span must come from this same text. With start 0 and length 5 in "[WES]", kind N and
    // format 0.00 give "[WES #N0.00]".
    QString result = text;
    return result.replace(span.start, span.length,
                          ExpressionText(span.expression, formatKind, format));
}

QString WithoutFormats(const QString &text) {
    QString result = text;
    const auto spans = ExpressionSpans(text);
    // Goes from the last span to the first, since each replacement shortens the text and would
    // shift the spans after it.
    for (auto s = spans.rbegin(); s != spans.rend(); ++s)
        if (!s->formatKind.isNull())
            result.replace(s->start, s->length, ExpressionText(s->expression, {}, {}));
    return result;
}

const std::vector<FunctionInfo> &ReportFunctions() {
    // Built on the first call and kept, so the returned reference stays good for later use.
    static const std::vector<FunctionInfo> list = {
        {"SUM", "SUM([])", "Сумма значений по строкам бэнда данных: SUM(<выражение>[, <бэнд>])"},
        {"COUNT", "COUNT()", "Количество строк бэнда данных: COUNT([<бэнд>])"},
        {"AVG", "AVG([])", "Среднее значение: AVG(<выражение>[, <бэнд>])"},
        {"MIN", "MIN([])", "Наименьшее значение: MIN(<выражение>[, <бэнд>])"},
        {"MAX", "MAX([])", "Наибольшее значение: MAX(<выражение>[, <бэнд>])"},
        {"PAGE#", "PAGE#", "Номер текущей страницы"},
        {"TOTALPAGES", "TOTALPAGES", "Количество страниц отчета"},
        {"LINE#", "LINE#", "Номер строки в бэнде данных"},
        {"DATE", "DATE", "Текущая дата"},
        {"TIME", "TIME", "Текущее время"},
        {"NOW", "NOW", "Текущие дата и время"},
        {"IF", "IF(, , )", "Значение по условию: IF(<условие>, <да>, <нет>)"},
        {"FORMATFLOAT", "FORMATFLOAT('#,##0.00', )",
         "Число по шаблону: FORMATFLOAT(<шаблон>, <число>)"},
        {"FORMATDATETIME", "FORMATDATETIME('dd.mm.yyyy', )",
         "Дата и время по шаблону: FORMATDATETIME(<шаблон>, <дата>)"},
        {"DATETOSTR", "DATETOSTR()", "Дата текстом: DATETOSTR(<дата>)"},
        {"TIMETOSTR", "TIMETOSTR()", "Время текстом: TIMETOSTR(<время>)"},
        {"STRTODATE", "STRTODATE()", "Дата из текста: STRTODATE(<текст>)"},
        {"STRTOTIME", "STRTOTIME()", "Время из текста: STRTOTIME(<текст>)"},
        {"STRTOINT", "STRTOINT()", "Целое из текста: STRTOINT(<текст>)"},
        {"STRTOFLOAT", "STRTOFLOAT()", "Число из текста: STRTOFLOAT(<текст>)"},
        {"STR", "STR()", "Значение текстом: STR(<значение>)"},
        {"COPY", "COPY(, 1, 1)", "Часть текста: COPY(<текст>, <начало>, <длина>)"},
        {"POS", "POS(, )", "Позиция подстроки: POS(<подстрока>, <текст>)"},
        {"LENGTH", "LENGTH()", "Длина текста: LENGTH(<текст>)"},
        {"TRIM", "TRIM()", "Текст без пробелов по краям: TRIM(<текст>)"},
        {"UPPERCASE", "UPPERCASE()", "Текст прописными: UPPERCASE(<текст>)"},
        {"LOWERCASE", "LOWERCASE()", "Текст строчными: LOWERCASE(<текст>)"},
        {"INT", "INT()", "Целая часть числа: INT(<число>)"},
        {"FRAC", "FRAC()", "Дробная часть числа: FRAC(<число>)"},
        {"ROUND", "ROUND()", "Округление до целого: ROUND(<число>)"},
        {"MOD", "MOD(, )", "Остаток от деления: MOD(<делимое>, <делитель>)"},
        {"AND", "AND(, )", "Логическое И: AND(<a>, <b>)"},
        {"OR", "OR(, )", "Логическое ИЛИ: OR(<a>, <b>)"},
        {"NOT", "NOT()", "Логическое НЕ: NOT(<a>)"},
    };
    return list;
}

} // namespace report::design
