/*
 * Reads a page's text objects back as rows, and as plain lines built from those rows. The rows
 * hold pointers into the page's objects, so the page must outlive them unchanged.
 */
#include "reports/engine/PreparedReport.h"

#include <QStringList>

#include <algorithm>

namespace report {

std::vector<std::vector<const PreparedObject *>> TextRows(const PreparedPage &page) {
    std::vector<const PreparedObject *> texts;
    for (const PreparedObject &o : page.objects)
        if (o.kind == ObjectKind::Text && !o.text.isEmpty())
            texts.push_back(&o);
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto *a, const auto *b) { return a->rect.top() < b->rect.top(); });
    std::vector<std::vector<const PreparedObject *>> rows;
    for (const PreparedObject *o : texts) {
        // Measured from the row's first object, so small steps don't add up: tops 10.0 and 10.4
        // share a row, but 10.8 starts a new one.
        if (rows.empty() || o->rect.top() - rows.back().front()->rect.top() > 0.5)
            rows.emplace_back();
        rows.back().push_back(o);
    }
    for (auto &row : rows)
        std::stable_sort(row.begin(), row.end(), [](const auto *a, const auto *b) {
            return a->rect.left() < b->rect.left();
        });
    return rows;
}

// Pages count from zero; at() throws std::out_of_range for an index outside the report.
QStringList PreparedReport::pageLines(int page) const {
    QStringList lines;
    for (const auto &row : TextRows(pages.at(size_t(page)))) {
        QStringList cells;
        for (const PreparedObject *o : row)
            cells << o->text;
        lines << cells.join(' ');
    }
    return lines;
}

} // namespace report
