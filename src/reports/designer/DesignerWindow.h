#pragma once

#include "reports/designer/ReportDesigner.h"
#include "reports/designer/document/DesignDocument.h"

#include <QDialog>
#include <QMap>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QTabBar;
class QToolBar;

namespace report::design {

class DesignCanvas;
class ObjectInspector;

// The designer's window: menus and tool bars over the design page, the inspector beside it.
// Holds its own copy of the definition; a successful plain save puts it into the report.
class DesignerWindow : public QDialog {
    Q_OBJECT

  public:
    DesignerWindow(Report &report, const DesignerOptions &options, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    DesignDocument &document() { return doc_; }
    DesignCanvas *canvas() const { return canvas_; }
    ObjectInspector *inspector() const { return inspector_; }

    bool save(bool saveAs); // true when the definition was saved
    void preview();
    void editObject(int objectId);
    void editDataSources();
    void editVariables();
    void editPageSetup();
    void openFile();
    void done(int result) override; // asks about unsaved changes

    QAction *acOpen, *acSave, *acSaveAs, *acPreview, *acClose;
    QAction *acUndo, *acRedo, *acCut, *acCopy, *acPaste, *acDelete, *acSelectAll, *acEditText;
    QAction *acDataSources, *acVariables, *acPageSetup, *acAddPage, *acRemovePage;
    QAction *acRemoveBand, *acBandUp, *acBandDown;
    QMap<BandKind, QAction *> acInsertBand;
    QAction *acPointer, *acText, *acLine, *acRectangle, *acPicture;
    QAction *acAlignLeft, *acAlignRight, *acAlignTop, *acAlignBottom, *acAlignHCentre,
        *acAlignVCentre;
    QAction *acSameWidth, *acSameHeight, *acSameSize;
    QAction *acZoomIn, *acZoomOut, *acZoom100, *acSnap;
    QComboBox *gridBox = nullptr;
    QTabBar *pageTabs = nullptr;
    QLabel *status = nullptr;

  private:
    void buildActions();
    void createFileAndEditActions();
    void createPageActions();
    void createToolActions();
    void createViewActions();
    void connectFileAndEditActions();
    void connectPageAndViewActions();
    void buildMenus();
    QToolBar *buildToolBars();
    void updateState();
    void syncPages();
    void insertBand(BandKind kind);
    void moveSelectedBand(int by);
    int currentBand() const; // the selected band, or the band of the first selected object
    void align(AlignEdge edge);
    void sizeAlike(SizeDimension dimension);
    void copySelection();
    void paste();
    Report context() const; // the report with the definition being edited
    bool confirmClose();
    bool saveToFile(const ReportDefinition &definition, bool saveAs); // without a handler

    Report &report_;
    DesignerOptions options_;
    QString fileName_;
    DesignDocument doc_;
    DesignCanvas *canvas_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    ObjectInspector *inspector_ = nullptr;
    bool closing_ = false;
};

} // namespace report::design
