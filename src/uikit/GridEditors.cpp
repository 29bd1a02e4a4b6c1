#include "uikit/GridEditors.h"

#include <QAbstractItemView>

void CommitOpenEditor(QAbstractItemView *view) {
    // Editors are children of the viewport; the view ignores a widget that edits no cell.
    const auto children = view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : children)
        if (editor->isVisible())
            QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection,
                                      Q_ARG(QWidget *, editor));
}
