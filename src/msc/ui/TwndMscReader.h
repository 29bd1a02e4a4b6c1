#pragma once

#include "msc/MscReaders.h"
#include "msc/ui/MscPage.h"

#include <QList>

class MscGroupList;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The readers page: reader groups, readers with their live state on the data server, and the
// discovery of readers the server has and the schema lacks.
class TwndMscReader : public MscPage {
    Q_OBJECT
  public:
    TwndMscReader(TwndMainMsc &main, QWidget *parent);
    void Activate() override;
    void Print() override;

    void FillReaders();
    // The four tag positions of every row, looked up by the row's reader name.
    void ResolveTags();
    // Writes the live cells of every row whose text changed.
    void RefreshLive();
    void btAddReaderClick();
    void editReader(QTreeWidgetItem *item);
    void btDelReaderClick();
    void btReaderGroupsClick();
    void btFindReadersClick();

    MscGroupList *groups;
    QTreeWidget *lvReaders;
    QPushButton *btAddReader, *btDelReader, *btReaderGroups, *btFindReaders;
    QTimer *tmRefresh;

  private:
    // The reader dialog until its names are free; false when cancelled or the write failed.
    bool addReader(ReaderProps props);

    QList<ReaderTags> tags_;
    int tagsVersion_ = -1; // the Hub client's list the positions were taken from
};
