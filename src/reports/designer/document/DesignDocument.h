#pragma once

#include "reports/engine/ReportModel.h"

#include <QList>
#include <QObject>
#include <QUndoStack>

#include <functional>

// The definition a designer edits, changed only through named, undoable commands. Bands and
// objects are addressed by their ids, which survive every edit and its undo.
namespace report::design {

struct PageSetup {
    double width = 210;
    double height = 297;
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;

    bool operator==(const PageSetup &) const = default;
};

PageSetup SetupOf(const ReportPage &page);
// Empty when the setup leaves a printable area, else what is wrong, for the user.
QString PageSetupError(const PageSetup &setup);

// Where an object goes: its band and its rectangle inside that band.
struct Placement {
    int objectId = 0;
    int bandId = 0;
    QRectF rect;
};

enum class AlignEdge { Left, Right, Top, Bottom, HorizontalCentre, VerticalCentre };
enum class SizeDimension { Width, Height, Both };

class DesignDocument : public QObject {
    Q_OBJECT

  public:
    explicit DesignDocument(ReportDefinition definition = {}, QObject *parent = nullptr);

    const ReportDefinition &definition() const { return def_; }
    QUndoStack &undoStack() { return undo_; }
    bool isModified() const { return !undo_.isClean(); }
    void markSaved() { undo_.setClean(); }

    const Band *band(int id) const;
    int pageOfBand(int id) const; // -1 when there is no such band
    const ReportObject *object(int id) const;
    const Band *bandOfObject(int id) const;

    // Every edit below is one undo step; an edit that changes nothing leaves no step.
    void replaceDefinition(const ReportDefinition &definition, const QString &label);
    void setTitle(const QString &title);
    void setPageSetup(int page, const PageSetup &setup); // throws Error for a setup with no room
    int addPage();                                       // the new page's index
    void removePage(int page);                           // the last page stays

    // The engine prints only the first band of a kind on a page; group headers and footers nest
    // and repeat. False when a band of `kind` on the page, other than `except`, would be a
    // second one.
    bool bandKindFree(int page, BandKind kind, int except = 0) const;
    // A new band goes where its kind belongs among the page's bands; returns its id.
    int addBand(int page, BandKind kind);
    void removeBand(int id);
    void moveBand(int id, int toIndex);
    void setBandHeight(int id, double height);
    // Kind, name, height, data source, condition, stretch and new page; id and objects are kept.
    void setBandProperties(int id, const Band &properties);

    int addObject(int bandId, ObjectKind kind, const QRectF &rect, const QString &text = {});
    // Copies of objects (from the clipboard) added to a band with fresh ids; returns the ids.
    QList<int> addObjects(int bandId, const std::vector<ReportObject> &objects);
    void removeObjects(const QList<int> &ids);
    // Moves or resizes objects, possibly into other bands of the same page.
    void placeObjects(const std::vector<Placement> &placements, const QString &label);
    // Lines up the objects with the first of them (the anchor).
    void alignObjects(const QList<int> &ids, AlignEdge edge);
    // Gives the objects the size of the first of them.
    void sameSize(const QList<int> &ids, SizeDimension dimension);
    // Runs edit on a copy of each object (its id and band are kept).
    void editObjects(const QList<int> &ids, const QString &label,
                     const std::function<void(ReportObject &)> &edit);

    void setVariables(const std::vector<Variable> &variables);
    void setDataSources(const std::vector<DataSource> &sources);

  signals:
    void changed();

  private:
    class Snapshot;
    // Applies edit to a copy of the definition and pushes it as one step when it changed.
    void apply(const QString &label, const std::function<void(ReportDefinition &)> &edit);
    void restore(const ReportDefinition &definition);

    ReportDefinition def_;
    QUndoStack undo_;
};

// Default height of a new band of a kind, in millimetres.
double DefaultBandHeight(BandKind kind);

} // namespace report::design
