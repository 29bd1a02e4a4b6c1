#include "tests/reports/designer/ShiftReportSteps.h"

#include "reports/designer/document/TextExpressions.h"

namespace designtest {

using namespace report;
using namespace report::design;

namespace {

const QColor HeaderFill("#e0e0e0");
constexpr int AllSides =
    int(FrameSide::Left) | int(FrameSide::Top) | int(FrameSide::Right) | int(FrameSide::Bottom);

// The band inspector: kind stays, the name (and the data source) are typed in.
void nameBand(DesignDocument &doc, int id, const QString &name, const QString &source = {}) {
    Band props = *doc.band(id);
    props.name = name;
    props.dataSource = source;
    doc.setBandProperties(id, props);
}

void setStyle(DesignDocument &doc, const QList<int> &ids, const QString &label,
              const std::function<void(ObjectStyle &)> &edit) {
    doc.editObjects(ids, label, [&](ReportObject &o) { edit(o.style); });
}

// The text editor's "Формат" on the expression of a one-expression text.
void formatNumber(DesignDocument &doc, int id, const QString &pattern) {
    doc.editObjects({id}, "Формат", [&](ReportObject &o) {
        o.text = WithFormat(o.text, ExpressionSpans(o.text).front(), 'N', pattern);
    });
}

} // namespace

int BuildShiftReport(DesignDocument &doc) {
    // 1. "Отчет" > "Заголовок отчета...": the title.
    doc.setTitle("Сменный отчет по модулям");

    // 2. "Отчет" > "Переменные...": two categories with their variables.
    doc.setVariables({{" Параметры", ""},
                      {"DT", "FORMATDATETIME('yyyymmdd', DATE - 1)"},
                      {"SMENA", "'0'"},
                      {" Расчет", ""},
                      {"SHIFTNO", "STRTOINT(SMENA) + 1"},
                      {"PERIOD", "STRTOINT(DT) * 10 + SHIFTNO"},
                      {"PERTYPE", "10 + SHIFTNO"},
                      {"DTTEXT", "COPY(DT, 7, 2) + '.' + COPY(DT, 5, 2) + '.' + COPY(DT, 1, 4)"}});

    // 3. "Отчет" > "Источники данных...": the query "Stat" on pFIBDb, tested there.
    doc.setDataSources({{"Stat", "pFIBDb",
                         "SELECT M.NAME, M.DESCR,\n"
                         "  CAST(S.WES * M.WMUL / 1000 AS DOUBLE PRECISION) AS WES, S.WNUM\n"
                         "FROM STAT S JOIN MODULES M ON M.IDM = S.IDM\n"
                         "WHERE S.PERIOD = :PERIOD AND S.PERTYPE = :PERTYPE\n"
                         "ORDER BY M.NAME",
                         ""}});

    // 4. "Страница" > "Параметры страницы...": A4 portrait, 10 mm margins (the new page's own).
    doc.setPageSetup(0, {210, 297, false, 10, 10, 10, 10});

    // 5. Report title band, 18 mm, and its two centred texts drawn with the mouse.
    const int title = doc.addBand(0, BandKind::ReportTitle);
    nameBand(doc, title, "Title");
    doc.setBandHeight(title, 18);
    const int heading =
        doc.addObject(title, ObjectKind::Text, {0, 0, 190, 9}, "Сменный отчет по модулям");
    const int subtitle =
        doc.addObject(title, ObjectKind::Text, {0, 9, 190, 7}, "за [DTTEXT], смена [SHIFTNO]");
    setStyle(doc, {heading}, "Шрифт", [](ObjectStyle &s) {
        s.fontSize = 14;
        s.bold = true;
    });
    setStyle(doc, {heading, subtitle}, "Выравнивание",
             [](ObjectStyle &s) { s.alignment = Qt::AlignHCenter | Qt::AlignTop; });

    // 6. Page header, 8 mm: four column titles; the second drawn loosely, then aligned to the
    //    first's top and given its height; the four styled at once as a multiple selection.
    const int header = doc.addBand(0, BandKind::PageHeader);
    nameBand(doc, header, "Header");
    doc.setBandHeight(header, 8);
    const int h1 = doc.addObject(header, ObjectKind::Text, {0, 0, 35, 8}, "Модуль");
    const int h2 = doc.addObject(header, ObjectKind::Text, {35, 2, 85, 5}, "Описание");
    doc.alignObjects({h1, h2}, AlignEdge::Top);
    doc.sameSize({h1, h2}, SizeDimension::Height);
    const int h3 = doc.addObject(header, ObjectKind::Text, {120, 0, 40, 8}, "Вес, кг");
    const int h4 = doc.addObject(header, ObjectKind::Text, {160, 0, 30, 8}, "Взвешиваний");
    setStyle(doc, {h1, h2, h3, h4}, "Рамка", [](ObjectStyle &s) {
        s.bold = true;
        s.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        s.frameSides = AllSides;
        s.fill = HeaderFill;
    });
    setStyle(doc, {h3, h4}, "Выравнивание",
             [](ObjectStyle &s) { s.alignment = Qt::AlignRight | Qt::AlignVCenter; });

    // 7. Master data band on "Stat", 6 mm: fields inserted from the field list; the weight
    //    given the number format; the description without word wrap.
    const int data = doc.addBand(0, BandKind::MasterData);
    nameBand(doc, data, "Data", "Stat");
    doc.setBandHeight(data, 6);
    const int d1 = doc.addObject(data, ObjectKind::Text, {0, 0, 35, 6}, "[NAME]");
    const int d2 = doc.addObject(data, ObjectKind::Text, {35, 0, 85, 6}, "[DESCR]");
    const int d3 = doc.addObject(data, ObjectKind::Text, {120, 0, 40, 6}, "[WES]");
    const int d4 = doc.addObject(data, ObjectKind::Text, {160, 0, 30, 6}, "[WNUM]");
    formatNumber(doc, d3, "#,##0.000");
    setStyle(doc, {d1, d2, d3, d4}, "Рамка", [](ObjectStyle &s) { s.frameSides = AllSides; });
    setStyle(doc, {d2}, "Перенос слов", [](ObjectStyle &s) { s.wordWrap = false; });
    setStyle(doc, {d3, d4}, "Выравнивание",
             [](ObjectStyle &s) { s.alignment = Qt::AlignRight | Qt::AlignTop; });

    // 8. Master footer, 7 mm: the count and the sums from the function list.
    const int totals = doc.addBand(0, BandKind::MasterFooter);
    nameBand(doc, totals, "Totals");
    doc.setBandHeight(totals, 7);
    const int t1 =
        doc.addObject(totals, ObjectKind::Text, {0, 0, 120, 7}, "Итого по [COUNT()] модулям");
    const int t2 = doc.addObject(totals, ObjectKind::Text, {120, 0, 40, 7}, "[SUM([WES])]");
    const int t3 = doc.addObject(totals, ObjectKind::Text, {160, 0, 30, 7}, "[SUM([WNUM])]");
    formatNumber(doc, t2, "#,##0.000");
    setStyle(doc, {t1, t2, t3}, "Рамка", [](ObjectStyle &s) {
        s.bold = true;
        s.frameSides = AllSides;
    });
    setStyle(doc, {t2, t3}, "Выравнивание",
             [](ObjectStyle &s) { s.alignment = Qt::AlignRight | Qt::AlignTop; });

    // 9. Page footer, 6 mm: a line across, the time of making and the page numbers in 8 pt.
    const int footer = doc.addBand(0, BandKind::PageFooter);
    nameBand(doc, footer, "Footer");
    doc.setBandHeight(footer, 6);
    doc.addObject(footer, ObjectKind::Line, {0, 0.5, 190, 0});
    const int f1 = doc.addObject(footer, ObjectKind::Text, {0, 1, 100, 5},
                                 "Сформировано [FORMATDATETIME('dd.mm.yyyy hh:nn', NOW)]");
    const int f2 =
        doc.addObject(footer, ObjectKind::Text, {140, 1, 50, 5}, "Стр. [PAGE#] из [TOTALPAGES]");
    setStyle(doc, {f1, f2}, "Шрифт", [](ObjectStyle &s) { s.fontSize = 8; });
    setStyle(doc, {f2}, "Выравнивание",
             [](ObjectStyle &s) { s.alignment = Qt::AlignRight | Qt::AlignTop; });

    return doc.undoStack().count();
}

} // namespace designtest
