#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// The definition of a banded report as an author (or the designer) edits it. Lengths are
// millimetres from the page's printable origin (bands) or from the band's top-left corner
// (objects). Every band and object carries an id unique in its definition, so a designer can
// address it across edits; NewObjectId() hands out the next one.
namespace report {

enum class FrameSide { Left = 1, Top = 2, Right = 4, Bottom = 8 };

struct ObjectStyle {
    QString fontFamily = "DejaVu Sans";
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    int frameSides = 0; // FrameSide flags
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    QColor fill; // invalid: transparent
    QColor textColor = Qt::black;
    bool wordWrap = true;

    bool operator==(const ObjectStyle &) const = default;
};

enum class ObjectKind { Text, Line, Rectangle, Picture };

struct ReportObject {
    int id = 0;
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect; // a line runs from the top-left to the bottom-right corner
    // Text objects: literal text with expressions in square brackets, "[expr]" or
    // "[expr #Nformat]" / "[expr #Dformat]" for FORMATFLOAT / FORMATDATETIME patterns.
    QString text;
    ObjectStyle style; // lines and rectangles use the frame width and colour, rectangles the fill
    bool stretch = false; // grows downwards to hold its text; the band grows with it
    QByteArray picture;   // PNG or JPEG bytes

    bool operator==(const ReportObject &) const = default;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    PageFooter,
    MasterHeader,
    MasterData,
    MasterFooter,
    GroupHeader,
    GroupFooter,
    DetailHeader,
    DetailData,
    DetailFooter,
    Summary,
};

// Group headers nest in the order they are listed (outermost first); group footers close them in
// the opposite order, so the last footer listed belongs to the first header.
struct Band {
    int id = 0;
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 10;
    QString dataSource;        // data bands: the source whose rows they repeat for
    QString condition;         // group headers: a new group starts where its value changes
    bool stretch = false;      // grows with its stretching objects and may break across pages
    bool startNewPage = false; // starts on a fresh page (not on the first band of a page)
    // Master and detail headers: printed again below the page header on every page their data
    // continues on, so that a continued table keeps its column headers.
    bool repeatOnNewPage = false;
    std::vector<ReportObject> objects;

    bool operator==(const Band &) const = default;
};

struct ReportPage {
    double width = 210;
    double height = 297;
    bool landscape = false; // swaps width and height when laid out
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    std::vector<Band> bands;

    double layoutWidth() const { return landscape ? height : width; }
    double layoutHeight() const { return landscape ? width : height; }
    bool operator==(const ReportPage &) const = default;
};

// An SQL query of the report. The connection is a component name of the data module ("pFIBDb",
// or "ds" + alias for an extra database); an empty SQL means the host supplies the rows under this
// name. Parameters ":NAME" take the master row's field of that name when there is a master and
// it has one, else the report variable NAME.
struct DataSource {
    QString name;
    QString connection = "pFIBDb";
    QString sql;
    QString master;

    bool operator==(const DataSource &) const = default;
};

// A report variable: its value is an expression. A name beginning with a blank is a category
// heading for the variables after it, not a variable.
struct Variable {
    QString name;
    QString value;

    bool isCategory() const { return name.startsWith(' '); }
    bool operator==(const Variable &) const = default;
};

struct ReportDefinition {
    QString title;
    std::vector<Variable> variables;
    std::vector<DataSource> dataSources;
    std::vector<ReportPage> pages;

    const DataSource *findDataSource(const QString &name) const;
    int newObjectId() const; // one above the largest id of any band or object
    bool operator==(const ReportDefinition &) const = default;
};

QString BandKindName(BandKind kind);
std::optional<BandKind> BandKindFromName(const QString &name);

} // namespace report
