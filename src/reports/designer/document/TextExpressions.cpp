#include "reports/designer/document/TextExpressions.h"

namespace report::design {

namespace {

// Splits "expr #Npattern" at the format mark: a blank, '#', then N or D, outside quotes and
// brackets, as the engine reads it.
void splitFormat(ExpressionSpan &span, const QString &inner) {
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == '[' || c == '(')
            ++depth;
        else if (c == ']' || c == ')')
            --depth;
        else if (depth == 0 && c == '#' && i > 0 && inner[i - 1].isSpace() &&
                 i + 1 < inner.size() &&
                 (inner[i + 1].toUpper() == 'N' || inner[i + 1].toUpper() == 'D')) {
            span.expression = inner.left(i).trimmed();
            span.formatKind = inner[i + 1].toUpper();
            span.format = inner.mid(i + 2);
            return;
        }
    }
    span.expression = inner.trimmed();
}

} // namespace

std::vector<ExpressionSpan> ExpressionSpans(const QString &text) {
    std::vector<ExpressionSpan> spans;
    qsizetype open = -1;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (open < 0) {
            if (c == '[') {
                open = i;
                depth = 1;
                quoted = false;
            }
            continue;
        }
        if (c == '\'') {
            quoted = !quoted;
        } else if (!quoted && c == '[') {
            ++depth;
        } else if (!quoted && c == ']' && --depth == 0) {
            ExpressionSpan span;
            span.start = open;
            span.length = i - open + 1;
            splitFormat(span, text.mid(open + 1, i - open - 1));
            spans.push_back(std::move(span));
            open = -1;
        }
    }
    return spans;
}

const ExpressionSpan *SpanAt(const std::vector<ExpressionSpan> &spans, qsizetype position) {
    for (const ExpressionSpan &s : spans)
        if (position >= s.start && position <= s.start + s.length)
            return &s;
    return nullptr;
}

QString ExpressionText(const QString &expression, QChar formatKind, const QString &format) {
    if (formatKind.isNull())
        return '[' + expression + ']';
    return QStringLiteral("[%1 #%2%3]").arg(expression, QString(formatKind), format);
}

QString WithFormat(const QString &text, const ExpressionSpan &span, QChar formatKind,
                   const QString &format) {
    QString result = text;
    return result.replace(span.start, span.length,
                          ExpressionText(span.expression, formatKind, format));
}

QString WithoutFormats(const QString &text) {
    QString result = text;
    const auto spans = ExpressionSpans(text);
    for (auto s = spans.rbegin(); s != spans.rend(); ++s)
        if (!s->formatKind.isNull())
            result.replace(s->start, s->length, ExpressionText(s->expression, {}, {}));
    return result;
}

const std::vector<FunctionInfo> &ReportFunctions() {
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
