// Report::prepare: walks the data sources band by band and lays the result out on pages.
#include "base/expr/Expression.h"
#include "db/Fb.h"
#include "reports/engine/Aggregates.h"
#include "reports/engine/PageFlow.h"
#include "reports/engine/Report.h"
#include "reports/engine/TextMeasure.h"
#include "reports/engine/TextTemplate.h"
#include "reports/engine/ValueConvert.h"

#include <QHash>

#include <memory>

namespace report {

namespace {

// Where an aggregate starts counting again.
enum class Scope { Whole, Group, Detail, Page };

// An expression of the report parsed once. A syntax error is kept and raised where the expression
// is evaluated, so a band that never prints never fails.
struct CompiledExpression {
    QString text; // as written, for messages
    QString bare; // the name a bare reference stands for: looked up without evaluation
    expr::Expression parsed;
    // Empty when the text parsed. evaluate() raises it only after the bare name has found no
    // value.
    QString error;

    bool isBlank() const { return text.isEmpty(); }
};

CompiledExpression compileExpression(const QString &text);

// One aggregate call of one text object. Rows of the target band feed it, from printData() or, for
// page scope, from countPageRows(); resetScope() empties it. The group level matters for group
// scope only.
struct AggregateState {
    Aggregator aggregator;
    const Band *target = nullptr;
    CompiledExpression argument; // evaluated for each row of the target; blank for COUNT
    Scope scope = Scope::Whole;
    int groupLevel = 0;
};

// Either a literal or an expression together with its format, in the order the template gives
// them.
struct CompiledPart {
    QString literal;
    std::optional<CompiledExpression> expression;
    std::optional<ValueFormat> format;
};

// A report object with all that can be worked out before data is read. It points into the report
// definition, which must stay unchanged while the report is prepared.
struct CompiledObject {
    const ReportObject *source = nullptr;
    TextTemplate text;
    std::vector<CompiledPart> parts;
    std::vector<int> aggregates; // indices into the preparer's aggregate states
    int style = 0;
    int picture = -1;
    TextLines lines; // a constant text, laid out once
};

struct CompiledBand {
    const Band *band = nullptr;
    std::vector<CompiledObject> objects;
};

// A position in the rows of a data source. Row -1 stands before the first row, and rows may be set
// without a source, as for a master band that names none.
struct Cursor {
    const DataSource *source = nullptr;
    const RowSet *rows = nullptr;
    int row = -1;

    // Null outside the rows, so a field looked up before the first row or in an empty set has no
    // value.
    const QVariantList *current() const {
        return rows && row >= 0 && size_t(row) < rows->rows.size() ? &rows->rows[size_t(row)]
                                                                   : nullptr;
    }
};

// The dot admits SOURCE.FIELD and the hash PAGE#. A name cannot start with a digit, so plain
// numbers are left to the parser.
bool isPlainName(const QString &s) {
    if (s.isEmpty() || !(s[0].isLetter() || s[0] == '_'))
        return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == '_' || c == '.' || c == '#'))
            return false;
    return true;
}

// "[name]" or "name": the name a bare reference stands for, else empty.
QString bareName(const QString &expression) {
    // The inner brackets are checked too: "[A]+[B]" also starts and ends with brackets but is an
    // expression, while "[ORDER TOTAL]" is a name with a space.
    if (expression.startsWith('[') && expression.endsWith(']') && expression.indexOf('[', 1) < 0 &&
        expression.indexOf(']') == expression.size() - 1)
        return expression.mid(1, expression.size() - 2);
    return isPlainName(expression) ? expression : QString();
}

CompiledExpression compileExpression(const QString &text) {
    CompiledExpression e;
    e.text = text;
    e.bare = bareName(text);
    try {
        e.parsed = expr::Expression(text);
    } catch (const expr::EvalError &error) {
        e.error = error.text();
    }
    return e;
}

bool isDetailKind(BandKind k) {
    return k == BandKind::DetailHeader || k == BandKind::DetailData || k == BandKind::DetailFooter;
}

// Does the work of one Report::prepare(). compile() parses the templates and expressions and
// registers the aggregates once; pass() then walks the data and places bands on pages, and can run
// again over the same compiled state. Names in expressions are resolved against the members at the
// end of the class: the two cursors, the line number, the text object and the page flow. Their
// values must therefore be set before a band is laid out, and in the order the methods below keep.
class Preparer {
  public:
    explicit Preparer(const Report &report) : report_(report), def_(report.definition()) {
        // The resolver calls back into this object, so a name is read from the cursors as they
        // stand at that moment.
        resolver_.variable = [this](const QString &name) { return variable(name); };
        resolver_.function = report.userFunction();
    }

    PreparedReport run() {
        compile();
        PreparedReport result = pass();
        // The page count is known only after a full pass, and TOTALPAGES reads 0 during the first.
        // The second pass replaces that result and uses the count found.
        if (usesTotalPages_) {
            totalPages_ = int(result.pages.size());
            result = pass();
        }
        return result;
    }

  private:
    // ---- compiling ---------------------------------------------------------------------

    void compile() {
        // Footers are counted first because they are listed innermost first, the reverse of
        // headers. With two footers the first gets level 1 and the second level 0, matching the
        // headers they close.
        for (const ReportPage &page : def_.pages) {
            int groupHeaders = 0, groupFooters = 0;
            for (const Band &b : page.bands) {
                groupHeaders += b.kind == BandKind::GroupHeader;
                groupFooters += b.kind == BandKind::GroupFooter;
            }
            int headerLevel = 0, footerIndex = 0;
            for (const Band &b : page.bands) {
                int level = 0;
                if (b.kind == BandKind::GroupHeader)
                    level = headerLevel++;
                else if (b.kind == BandKind::GroupFooter)
                    level = groupFooters - 1 - footerIndex++;
                // Keyed by the band's address, which layout() uses to find it again.
                compiled_.emplace(&b, compileBand(page, b, level));
            }
            if (groupFooters > groupHeaders)
                throw PrepareError(QStringLiteral("More group footers than group headers"));
        }
    }

    CompiledBand compileBand(const ReportPage &page, const Band &band, int groupLevel) {
        CompiledBand cb{&band, {}};
        for (const ReportObject &o : band.objects) {
            CompiledObject co;
            co.source = &o;
            co.style = styleIndex(o.style);
            if (o.kind == ObjectKind::Text) {
                co.text = CompileTemplate(o.text);
                for (const TemplatePart &part : co.text.parts) {
                    CompiledPart cp;
                    if (part.isExpression) {
                        cp.expression = compileExpression(part.text);
                        cp.format.emplace(part.formatKind, part.format);
                    } else {
                        cp.literal = part.text;
                    }
                    co.parts.push_back(std::move(cp));
                }
                // A constant text has the same lines in each row, so they are laid out here once
                // and copied by layout().
                if (co.text.isConstant())
                    co.lines = LayoutLines(constantText(co), o.style, o.rect.width());
                usesTotalPages_ = usesTotalPages_ || co.text.usesTotalPages;
                // The position in this list is the aggregate number that readyValue() looks up, so
                // the order of the calls must be kept.
                for (const AggregateCall &call : co.text.aggregates)
                    co.aggregates.push_back(addAggregate(page, band, groupLevel, call));
            } else if (o.kind == ObjectKind::Picture && !o.picture.isEmpty()) {
                co.picture = int(out_.pictures.size());
                out_.pictures.push_back(o.picture);
            }
            cb.objects.push_back(std::move(co));
        }
        return cb;
    }

    // Returns the index of an equal style if there is one, so prepared objects share styles.
    // Styles are only appended, and indices already given out stay valid.
    int styleIndex(const ObjectStyle &style) {
        for (size_t i = 0; i < out_.styles.size(); ++i)
            if (out_.styles[i] == style)
                return int(i);
        out_.styles.push_back(style);
        return int(out_.styles.size() - 1);
    }

    const Band *findBand(const ReportPage &page, const QString &name) const {
        for (const Band &b : page.bands)
            if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                return &b;
        return nullptr;
    }

    const Band *firstBand(const ReportPage &page, BandKind kind) const {
        for (const Band &b : page.bands)
            if (b.kind == kind)
                return &b;
        return nullptr;
    }

    int addAggregate(const ReportPage &page, const Band &band, int groupLevel, AggregateCall call) {
        // COUNT(Orders) counts the rows of a band called Orders if the page has one. The argument
        // of COUNT is not compiled in any case, as rows are counted without looking at a value.
        if (call.kind == Aggregate::Count && call.band.isEmpty() && !call.argument.isEmpty() &&
            findBand(page, call.argument))
            call.band = call.argument;
        AggregateState s{Aggregator(call.kind), nullptr,
                         call.kind == Aggregate::Count ? CompiledExpression()
                                                       : compileExpression(call.argument),
                         Scope::Whole, groupLevel};
        if (!call.band.isEmpty()) {
            s.target = findBand(page, call.band);
            if (!s.target)
                throw PrepareError(QStringLiteral("Band %1: no band %2 to aggregate over")
                                       .arg(bandTitle(band), call.band));
        } else {
            // Without a named band, a detail band aggregates over the detail rows and any other
            // band over the master rows. If the page has no such band the target stays null,
            // matches no printed band, and the aggregate is never fed.
            s.target = firstBand(page, isDetailKind(band.kind) ? BandKind::DetailData
                                                               : BandKind::MasterData);
        }
        // The scope follows from the band the aggregate is printed in, not from the band it
        // counts. Bands not listed keep the whole scope, which is emptied only at the start of a
        // pass.
        switch (band.kind) {
        case BandKind::GroupHeader:
        case BandKind::GroupFooter:
            s.scope = Scope::Group;
            break;
        case BandKind::DetailHeader:
        case BandKind::DetailFooter:
            s.scope = Scope::Detail;
            break;
        case BandKind::PageHeader:
        case BandKind::PageFooter:
            s.scope = Scope::Page;
            break;
        default:
            break;
        }
        aggregates_.push_back(std::move(s));
        return int(aggregates_.size() - 1);
    }

    static QString bandTitle(const Band &b) {
        return b.name.isEmpty() ? BandKindName(b.kind) : b.name;
    }

    // ---- one pass over the data ------------------------------------------------------

    PreparedReport pass() {
        PreparedReport result;
        result.title = def_.title;
        result.styles = out_.styles;
        result.pictures = out_.pictures;
        // A second pass would otherwise add to the totals of the first.
        for (AggregateState &a : aggregates_)
            a.aggregator.reset();
        for (const ReportPage &page : def_.pages)
            preparePage(page, result);
        return result;
    }

    // Prints one page design with a page flow of its own. The hooks let the flow call back for the
    // top and bottom of each page while bands are being placed.
    void preparePage(const ReportPage &page, PreparedReport &result) {
        page_ = &page;
        const Band *title = firstBand(page, BandKind::ReportTitle);
        const Band *pageHeader = firstBand(page, BandKind::PageHeader);
        const Band *pageFooter = firstBand(page, BandKind::PageFooter);
        PageFlow::Hooks hooks;
        hooks.pageHeader = [this, pageHeader] { return pageTop(pageHeader); };
        if (pageFooter)
            hooks.pageFooter = [this, pageFooter] { return std::optional(layout(*pageFooter)); };
        // Page totals start again here, before rows are counted for the new page.
        hooks.pageStarted = [this] { resetScope(Scope::Page, 0); };
        hooks.placed = [this](const LaidBand &) { countPageRows(); };
        PageFlow flow(result, QSizeF(page.layoutWidth(), page.layoutHeight()), page.marginTop,
                      page.layoutHeight() - page.marginBottom, pageFooter ? pageFooter->height : 0,
                      hooks);
        // Points to a local object, so it is valid only until it is cleared below. printBand() and
        // printMaster() need it; the page number reads 0 without it.
        flow_ = &flow;
        flow.begin();
        // The title is printed before placeHeader(), so on the first page it precedes the page
        // header.
        if (title)
            printBand(*title);
        flow.placeHeader();

        std::vector<const Band *> groupHeaders, groupFooters;
        for (const Band &b : page.bands) {
            if (b.kind == BandKind::GroupHeader)
                groupHeaders.push_back(&b);
            else if (b.kind == BandKind::GroupFooter)
                groupFooters.insert(groupFooters.begin(), &b);
        }
        openHeader(page, BandKind::MasterHeader);
        if (const Band *data = firstBand(page, BandKind::MasterData))
            printMaster(page, *data, groupHeaders, groupFooters);
        // The header is closed before the footer and summary are printed, so a page begun by one
        // of them does not repeat column headings above no data.
        closeHeader(page, BandKind::MasterHeader);
        printFirst(page, BandKind::MasterFooter);
        printFirst(page, BandKind::Summary);
        flow.finish();
        flow_ = nullptr;
    }

    void printFirst(const ReportPage &page, BandKind kind) {
        if (const Band *b = firstBand(page, kind))
            printBand(*b);
    }

    // The top of a page: its page header, then the headers of the data still running that ask
    // to be repeated, one below the other.
    std::optional<LaidBand> pageTop(const Band *pageHeader) {
        std::vector<const Band *> bands;
        if (pageHeader)
            bands.push_back(pageHeader);
        bands.insert(bands.end(), repeating_.begin(), repeating_.end());
        if (bands.empty())
            return std::nullopt;
        LaidBand top;
        for (const Band *b : bands) {
            LaidBand laid = layout(*b);
            for (PreparedObject &o : laid.objects) {
                // Each band is laid out from its own top. After a page header 40 high, the objects
                // of the next band move down by 40.
                o.rect.translate(0, top.height);
                top.objects.push_back(std::move(o));
            }
            top.height += laid.height;
        }
        return top;
    }

    // Prints a master or detail header; one that asks to be repeated is, until its data ends.
    void openHeader(const ReportPage &page, BandKind kind) {
        const Band *header = firstBand(page, kind);
        if (!header)
            return;
        // Printed before it is added to the repeated headers; a page break caused by the header
        // itself would otherwise show it twice.
        printBand(*header);
        if (header->repeatOnNewPage)
            repeating_.push_back(header);
    }

    void closeHeader(const ReportPage &page, BandKind kind) {
        const Band *header = firstBand(page, kind);
        // Headers close in the reverse order they were opened. One that does not ask to be
        // repeated was never added, and the comparison leaves the others alone.
        if (header && !repeating_.empty() && repeating_.back() == header)
            repeating_.pop_back();
    }

    // Walks the master rows. For each row it opens the groups that start there, prints the row and
    // its detail, then closes the groups that end there. headers[0] is the outermost group.
    void printMaster(const ReportPage &page, const Band &data,
                     const std::vector<const Band *> &headers,
                     const std::vector<const Band *> &footers) {
        // One row without columns: a master band that names no data source prints exactly once.
        static const RowSet single{{}, {QVariantList()}};
        master_ = {};
        master_.source = data.dataSource.isEmpty() ? nullptr : source(data, data.dataSource);
        master_.rows = master_.source ? &rows(*master_.source, nullptr) : &single;
        const int n = int(master_.rows->rows.size());
        // Computed for all rows up front, since closing a group means knowing the key of the next
        // row.
        const auto keys = groupKeys(headers, n);
        const Band *detail = firstBand(page, BandKind::DetailData);
        for (int i = 0; i < n; ++i) {
            master_.row = i;
            int changed = int(headers.size());
            // Finds the outermost group whose key differs from the previous row; that one and all
            // inside it start anew. With keys (A,1), (A,2), (B,2) the third row opens both levels,
            // though its inner key is unchanged.
            for (size_t g = 0; g < headers.size(); ++g)
                if (i == 0 || keys[g][size_t(i)] != keys[g][size_t(i - 1)]) {
                    changed = int(g);
                    break;
                }
            for (int g = changed; g < int(headers.size()); ++g) {
                resetScope(Scope::Group, g);
                // The first group stays on the page already begun, which would otherwise be left
                // without data.
                if (headers[size_t(g)]->startNewPage && i > 0)
                    flow_->breakPage();
                printBand(*headers[size_t(g)]);
            }
            printData(data, i + 1);
            if (detail)
                printDetail(page, *detail);
            int closing = int(headers.size());
            // Looks ahead one row in the same way; the last row closes all groups. The cursor
            // still stands on the group's last row, so its footers read that row's fields.
            for (size_t g = 0; g < headers.size(); ++g)
                if (i + 1 == n || keys[g][size_t(i + 1)] != keys[g][size_t(i)]) {
                    closing = int(g);
                    break;
                }
            // Inner footers print before outer ones. With fewer footers than headers the outermost
            // groups have them, and the inner levels are skipped.
            for (int g = int(headers.size()) - 1; g >= closing; --g)
                if (size_t(g) < footers.size())
                    printBand(*footers[size_t(g)]);
        }
    }

    void printDetail(const ReportPage &page, const Band &data) {
        if (data.dataSource.isEmpty())
            throw PrepareError(QStringLiteral("Band %1 names no data source").arg(bandTitle(data)));
        // Cleared first, so that parameters of the detail query cannot read a row left from an
        // earlier detail.
        detail_ = {};
        detail_.source = source(data, data.dataSource);
        detail_.rows = &rows(*detail_.source, master_.current());
        // The detail totals start again for each master row. Header and footer are printed even if
        // the master row has no detail rows.
        resetScope(Scope::Detail, 0);
        openHeader(page, BandKind::DetailHeader);
        for (int i = 0; i < int(detail_.rows->rows.size()); ++i) {
            detail_.row = i;
            printData(data, i + 1);
        }
        closeHeader(page, BandKind::DetailHeader);
        // printData() has switched this off again. The cursor is still on the last detail row, so
        // plain names in the footer find that row's fields first.
        inDetail_ = true;
        printFirst(page, BandKind::DetailFooter);
        inDetail_ = false;
        // Later master bands must not find the old detail row through a name like SOURCE.FIELD.
        detail_ = {};
    }

    std::vector<std::vector<QString>> groupKeys(const std::vector<const Band *> &headers, int n) {
        std::vector<std::vector<QString>> keys(headers.size());
        for (size_t g = 0; g < headers.size(); ++g) {
            const CompiledExpression condition = compileExpression(headers[g]->condition);
            for (int i = 0; i < n; ++i) {
                // Moves the master cursor so that the condition reads this row's fields;
                // printMaster() sets it again for each row it prints. Keys are compared as text.
                master_.row = i;
                keys[g].push_back(evaluate(condition, *headers[g]).toText());
            }
        }
        return keys;
    }

    void printData(const Band &band, int line) {
        const bool detail = band.kind == BandKind::DetailData;
        inDetail_ = detail;
        line_ = line;
        printing_ = &band;
        // The row is added before its band is laid out, so a running total includes it: rows of 10
        // and 20 print 10 and 30. Page totals are left to countPageRows().
        for (AggregateState &a : aggregates_)
            if (a.target == &band && a.scope != Scope::Page)
                a.aggregator.add(argumentValue(a, band));
        printBand(band);
        printing_ = nullptr;
        inDetail_ = false;
    }

    // Page totals count a row only once it has its place, so a row pushed to the next page
    // counts there.
    void countPageRows() {
        // Null while a band other than a data band is printed, so placing such a band counts no
        // row.
        if (!printing_)
            return;
        for (AggregateState &a : aggregates_)
            if (a.target == printing_ && a.scope == Scope::Page)
                a.aggregator.add(argumentValue(a, *printing_));
    }

    expr::Value argumentValue(const AggregateState &a, const Band &band) {
        // COUNT has no argument and adds an empty value for each row.
        return a.argument.isBlank() ? expr::Value() : evaluate(a.argument, band);
    }

    // For groups the level and all levels inside it are reset: level 1 empties 1 and 2 but leaves
    // 0 running. Other scopes ignore the level.
    void resetScope(Scope scope, int level) {
        for (AggregateState &a : aggregates_)
            if (a.scope == scope && (scope != Scope::Group || a.groupLevel >= level))
                a.aggregator.reset();
    }

    PrepareCounts counts() const { return {rowsRead_, flow_ ? flow_->pageNumber() : 0}; }

    void printBand(const Band &band) {
        constexpr int BandsBetweenAsks = 64;
        // Asking once in 64 bands keeps the callback cheap. The counter runs on across pages and
        // passes.
        if (report_.progress() && ++bandsSinceAsk_ >= BandsBetweenAsks) {
            bandsSinceAsk_ = 0;
            if (!report_.progress()(counts()))
                throw PrepareCancelled();
        }
        // For a group header printMaster() has already decided on the break, because the first
        // group is exempt from it.
        if (band.startNewPage && band.kind != BandKind::GroupHeader)
            flow_->breakPage();
        // Only a data band may be seen as the row being placed. The former value is restored, so a
        // band printed in between does not end the counting of a row.
        const Band *saved = printing_;
        if (band.kind != BandKind::MasterData && band.kind != BandKind::DetailData)
            printing_ = nullptr;
        flow_->place(layout(band));
        printing_ = saved;
    }

    // ---- laying out one band -----------------------------------------------------------

    LaidBand layout(const Band &band) {
        const CompiledBand &cb = compiled_.at(&band);
        LaidBand laid;
        laid.objects.reserve(cb.objects.size());
        laid.height = band.height;
        laid.canBreak = band.stretch;
        const double left = page_->marginLeft;
        for (const CompiledObject &co : cb.objects) {
            const ReportObject &o = *co.source;
            PreparedObject &p = laid.objects.emplace_back();
            p.kind = o.kind;
            p.rect = o.rect.translated(left, 0);
            p.style = co.style;
            p.picture = co.picture;
            if (o.kind == ObjectKind::Text) {
                p.text = text(co, band, p.value);
                p.lines =
                    co.text.isConstant() ? co.lines : LayoutLines(p.text, o.style, o.rect.width());
                // A stretching text grows its own box, but the band grows only if it stretches
                // too. A text at top 5 that needs a height of 40 makes a stretching band of 20
                // become 45 high.
                if (o.stretch) {
                    p.rect.setHeight(std::max(o.rect.height(), TextHeight(p.lines)));
                    if (band.stretch)
                        laid.height = std::max(laid.height, p.rect.bottom());
                }
            }
        }
        return laid;
    }

    static QString constantText(const CompiledObject &co) {
        return co.text.parts.empty() ? QString() : co.text.parts[0].text;
    }

    // A text that is wholly one expression also gives its value to `value`.
    QString text(const CompiledObject &co, const Band &band, CellValue &value) {
        if (co.text.isConstant())
            return constantText(co);
        // Aggregates are numbered within their text object, so readyValue() has to know which one
        // is evaluated. Elsewhere, as in group conditions and aggregate arguments, this is null
        // and an aggregate name is tried as a field.
        object_ = &co;
        const bool single = co.parts.size() == 1;
        QString result;
        if (co.parts.size() > 1)
            result.reserve(64);
        for (const CompiledPart &part : co.parts) {
            if (!part.expression) {
                result += part.literal;
                continue;
            }
            const expr::Value v = evaluate(*part.expression, band);
            try {
                // A single expression also yields a cell value next to its text; "Total: [X]" has
                // two parts and yields text only.
                result += part.format->format(v);
                if (single)
                    value = part.format->cellValue(v);
            } catch (const expr::EvalError &e) {
                throw PrepareError(QStringLiteral("Band %1, [%2]: %3")
                                       .arg(bandTitle(band), part.expression->text, e.text()));
            }
        }
        object_ = nullptr;
        return result;
    }

    // ---- evaluation ----------------------------------------------------------------------

    expr::Value evaluate(const CompiledExpression &expression, const Band &band) {
        try {
            // The bare name comes before the syntax error on purpose: a field name the parser
            // cannot read, such as one with a space, still works if a value is found.
            if (!expression.bare.isEmpty())
                if (auto v = readyValue(expression.bare))
                    return *v;
            if (!expression.error.isEmpty())
                throw expr::EvalError(expression.error);
            return expression.parsed.evaluate(resolver_);
        } catch (const expr::EvalError &e) {
            throw PrepareError(QStringLiteral("Band %1, [%2]: %3")
                                   .arg(bandTitle(band), expression.text, e.text()));
        }
    }

    std::optional<expr::Variable> variable(const QString &name) {
        // Aggregates, system values and fields take precedence over a report variable of the same
        // name.
        if (auto v = readyValue(name))
            return expr::Variable::value(*v);
        const QString key = name.toUpper();
        if (const auto it = variables_.constFind(key); it != variables_.constEnd())
            return expr::Variable::expression(*it);
        if (const auto text = report_.variable(name)) {
            try { // parsed once per prepare; a syntax error shows where it is used, as text
                // The parsed expression is kept, not a value, so a variable that refers to fields
                // follows the current row.
                return expr::Variable::expression(*variables_.insert(key, expr::Expression(*text)));
            } catch (const expr::EvalError &) {
                return expr::Variable::expression(*text);
            }
        }
        return std::nullopt;
    }

    // What a name stands for, worked out once per name rather than once per row.
    struct Binding {
        enum class Kind { Aggregate, Page, TotalPages, Line, Field };
        Kind kind = Kind::Field;
        int aggregate = -1;
        QString upper;        // the whole name in upper case
        QString sourceName;   // "SOURCE" of "SOURCE.FIELD", else empty
        QString sourceColumn; // "FIELD" of "SOURCE.FIELD"
    };

    // Cached under the name as written, so two spellings of a name have an entry each. The
    // reference points into the hash and holds only until another name is inserted.
    const Binding &binding(const QString &name) {
        if (const auto it = bindings_.constFind(name); it != bindings_.constEnd())
            return *it;
        Binding b;
        b.upper = name.toUpper();
        b.aggregate = AggregateIndex(name);
        if (b.aggregate >= 0)
            b.kind = Binding::Kind::Aggregate;
        else if (b.upper == QLatin1String("PAGE#") || b.upper == QLatin1String("PAGE"))
            b.kind = Binding::Kind::Page;
        else if (b.upper == QLatin1String("TOTALPAGES"))
            b.kind = Binding::Kind::TotalPages;
        else if (b.upper == QLatin1String("LINE#") || b.upper == QLatin1String("LINE"))
            b.kind = Binding::Kind::Line;
        // Splits at the last dot: "A.B.C" is column C of source A.B. A name starting with its only
        // dot is not split.
        if (const qsizetype dot = b.upper.lastIndexOf('.'); dot > 0) {
            b.sourceName = b.upper.left(dot);
            b.sourceColumn = b.upper.mid(dot + 1);
        }
        return *bindings_.insert(name, std::move(b));
    }

    // Aggregates, system values and fields: values that need no evaluation.
    std::optional<expr::Value> readyValue(const QString &name) {
        const Binding &b = binding(name);
        switch (b.kind) {
        case Binding::Kind::Aggregate:
            // Without a text object, or with a number it does not have, the name falls through to
            // the field lookup below.
            if (object_ && size_t(b.aggregate) < object_->aggregates.size())
                return aggregates_[size_t(object_->aggregates[size_t(b.aggregate)])]
                    .aggregator.result();
            break;
        case Binding::Kind::Page:
            return expr::Value::number(flow_ ? flow_->pageNumber() : 0);
        case Binding::Kind::TotalPages:
            return expr::Value::number(totalPages_);
        case Binding::Kind::Line:
            return expr::Value::number(line_);
        case Binding::Kind::Field:
            break;
        }
        return field(b);
    }

    std::optional<expr::Value> field(const Binding &b) {
        if (!b.sourceName.isEmpty()) {
            // Once the source name matches, the search ends there, even if the column or a current
            // row is missing. If neither source matches, the whole name with its dot is tried as a
            // column.
            for (const Cursor *c : {&detail_, &master_})
                if (c->source && c->source->name.compare(b.sourceName, Qt::CaseInsensitive) == 0)
                    return fieldOf(*c, b.sourceColumn);
        }
        // Detail columns hide master columns of the same name, but only while a detail row or
        // footer is printed.
        if (inDetail_)
            if (auto v = fieldOf(detail_, b.upper))
                return v;
        return fieldOf(master_, b.upper);
    }

    // Having no value is told apart from a null field: without a row or column the result is empty
    // and callers look further.
    static std::optional<expr::Value> fieldOf(const Cursor &c, const QString &upper) {
        const QVariantList *row = c.current();
        if (!row)
            return std::nullopt;
        const int i = c.rows->columns.indexOf(upper);
        if (i < 0)
            return std::nullopt;
        return ValueFromVariant(row->at(i));
    }

    // ---- data ----------------------------------------------------------------------------

    const DataSource *source(const Band &band, const QString &name) const {
        const DataSource *s = def_.findDataSource(name);
        if (!s)
            throw PrepareError(
                QStringLiteral("Band %1: no data source %2").arg(bandTitle(band), name));
        return s;
    }

    // The rows of a source, fetched once per prepare and master row: variables do not change
    // while a report is prepared, so the second pass reads no data.
    const RowSet &rows(const DataSource &s, const QVariantList *masterRow) {
        // Without SQL the rows handed to the report are used as they are, for each master row
        // alike.
        if (s.sql.trimmed().isEmpty()) {
            if (const RowSet *given = report_.dataSet(s.name))
                return *given;
            throw PrepareError(
                QStringLiteral("Data source %1 has neither SQL nor rows").arg(s.name));
        }
        const auto key = std::make_pair(s.name, masterRow ? master_.row : -1);
        if (const auto it = cache_.find(key); it != cache_.end())
            return *it->second;
        fb::Database *db = report_.connections() ? report_.connections()(s.connection) : nullptr;
        if (!db)
            throw PrepareError(
                QStringLiteral("Data source %1: no connection %2").arg(s.name, s.connection));
        try {
            std::function<bool(qsizetype)> keepGoing;
            if (report_.progress())
                keepGoing = [this](qsizetype read) {
                    PrepareCounts now = counts();
                    // Rows of the running fetch are added to those already counted; rowsRead_
                    // itself grows only when a fetch has completed.
                    now.rows += read;
                    return report_.progress()(now);
                };
            auto fetched = FetchRows(
                *db, s.sql,
                [&](const QString &name) {
                    return paramValue(s, name, masterRow ? &master_ : nullptr);
                },
                keepGoing);
            if (!fetched)
                throw PrepareCancelled();
            rowsRead_ += qint64(fetched->rows.size());
            // The cursors point to the returned rows, so an entry must not be dropped while the
            // report is being prepared. It is made only after a successful fetch.
            auto &cached = cache_[key];
            cached = std::make_unique<RowSet>(std::move(*fetched));
            return *cached;
        } catch (const PrepareError &) {
            throw;
        } catch (const Error &e) {
            throw PrepareError(QStringLiteral("Data source %1: %2").arg(s.name, e.text()));
        }
    }

    QVariant paramValue(const DataSource &s, const QString &name, const Cursor *master) {
        // For a source with a master, a column of the current master row comes first, and a report
        // variable of the same name is used only if there is none.
        if (master && !s.master.isEmpty())
            if (auto v = fieldOf(*master, name.toUpper()))
                return VariantFromValue(*v);
        const auto text = report_.variable(name);
        if (!text)
            throw PrepareError(
                QStringLiteral("Data source %1: no value for the parameter %2").arg(s.name, name));
        try {
            // The variable's text is an expression, so it is evaluated rather than bound as
            // written.
            return VariantFromValue(expr::evaluate(*text, resolver_));
        } catch (const expr::EvalError &e) {
            throw PrepareError(
                QStringLiteral("Data source %1, parameter %2: %3").arg(s.name, name, e.text()));
        }
    }

    const Report &report_;
    const ReportDefinition &def_;
    expr::Resolver resolver_;
    PreparedReport out_; // styles and pictures shared by both passes
    std::map<const Band *, CompiledBand> compiled_;
    std::vector<AggregateState> aggregates_;
    std::map<std::pair<QString, int>, std::unique_ptr<RowSet>> cache_;
    QHash<QString, expr::Expression> variables_; // parsed report variables by upper-case name
    QHash<QString, Binding> bindings_;
    bool usesTotalPages_ = false;
    int totalPages_ = 0;
    int bandsSinceAsk_ = 0;
    qint64 rowsRead_ = 0;

    const ReportPage *page_ = nullptr;
    PageFlow *flow_ = nullptr;
    Cursor master_, detail_;
    // Whether a plain name is looked up in the detail row before the master row.
    bool inDetail_ = false;
    // Counts from 1 within a data band and starts again with the detail of each master row.
    int line_ = 0;
    const Band *printing_ = nullptr;      // the data band whose row is being placed
    std::vector<const Band *> repeating_; // headers shown again at the top of each new page
    // The text object being evaluated, whose list gives aggregate numbers their meaning.
    const CompiledObject *object_ = nullptr;
};

} // namespace

// Each call has its own Preparer, so cached rows, totals and parsed variables do not carry over to
// the next one.
PreparedReport Report::prepare() const { return Preparer(*this).run(); }

} // namespace report
