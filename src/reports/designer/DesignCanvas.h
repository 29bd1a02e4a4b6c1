#pragma once

#include "reports/designer/document/DesignDocument.h"
#include "reports/designer/document/DesignLayout.h"
#include "reports/engine/PreparedReport.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace report {

class PagePainter;

namespace design {

// One page of the document on paper: bands under their captions, objects drawn as they print.
// The mouse selects (click, shift-click, rubber band), moves, resizes, draws new objects and
// drags a band's lower edge or its caption (to another place in the order); the keyboard moves
// (arrows), resizes (shift+arrows), deletes and opens a text for editing (Enter). Every change goes
// through the document as one undo step.
class DesignCanvas : public QWidget {
    Q_OBJECT

  public:
    explicit DesignCanvas(DesignDocument &doc, QWidget *parent = nullptr);
    ~DesignCanvas() override;

    int page() const { return page_; }
    void setPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    double grid() const { return grid_; }
    void setGrid(double mm) {
        grid_ = mm;
        update();
    }
    bool snapToGrid() const { return snap_; }
    void setSnapToGrid(bool on) { snap_ = on; }

    // Selected objects in the order they were picked: the first is the anchor of align and
    // same-size commands.
    const QList<int> &selection() const { return selection_; }
    int selectedBand() const { return band_; } // 0: none
    void selectObjects(const QList<int> &ids);
    void selectBand(int id);
    void selectAll();

    // The next press on a band draws an object of this kind; nullopt: the pointer.
    void setInsertKind(std::optional<ObjectKind> kind);
    std::optional<ObjectKind> insertKind() const { return insert_; }

    double pixelsPerMm() const;
    QPoint toPixels(QPointF mm) const;
    QPointF toMm(QPointF pixels) const;
    const PageLayout &layout() const { return layout_; }
    QSize sizeHint() const override;

    // Moves the selection by (dx, dy) mm, or resizes it when resize is set: one undo step.
    void nudge(double dx, double dy, bool resize);

  signals:
    void selectionChanged();
    void editObjectRequested(int objectId); // a double click or Enter on an object
    void insertFinished();                  // an armed kind was used
    void objectInserted(int objectId);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab walks the objects

  private:
    enum class Drag { None, Move, Resize, BandHeight, BandOrder, Rubber, Insert };

    void rebuild(); // after a document change: layout, picture, pruned selection
    double snap(double mm) const { return snap_ ? Snap(mm, grid_) : mm; }
    double tolerance() const; // a few pixels, in millimetres
    const ReportPage &currentPage() const;
    std::optional<QRectF> paperRect(int objectId) const;
    const BandPlace *bandEdgeAt(QPointF mm) const;
    QPointF moveOffset() const; // the snapped offset of a move drag
    std::optional<QRectF> resizedRect() const;
    void finishMove();
    void finishInsert();
    void paintBands(QPainter &p);
    void paintSelection(QPainter &p);
    void paintDrag(QPainter &p);
    void updateCursor(QPointF mm);

    DesignDocument &doc_;
    int page_ = 0;
    double zoom_ = 1.0;
    double grid_ = 1.0;
    bool snap_ = true;
    PageLayout layout_;
    PreparedReport picture_;
    std::unique_ptr<PagePainter> painter_;

    QList<int> selection_;
    int band_ = 0;
    std::optional<ObjectKind> insert_;

    Drag drag_ = Drag::None;
    QPointF pressMm_, currentMm_;
    Handle handle_ = Handle::None;
    int dragBand_ = 0;
    int dragObject_ = 0;
    bool dragged_ = false;
};

} // namespace design
} // namespace report
