/*
 * Lists the readers of a group and keeps four cells of each row in step with the tag values held
 * by the hub client. The path is FillReaders, ResolveTags, RefreshLive: rows come from the
 * database, reader names are turned into tag positions, and the values at those positions become
 * cell text. tags_ runs parallel to the rows by index, so code that adds, removes or renames a row
 * has to call ResolveTags afterwards. A one-second timer repeats the last step, and a new version
 * of the hub's tag list sends it back to the lookup.
 */
#include "msc/ui/TwndMscReader.h"

#include "base/OkCancelQuestion.h"
#include "dataclient/hubTcpClient.h"
#include "msc/ui/MscGroupList.h"
#include "msc/ui/MscListView.h"
#include "msc/ui/MscWidgets.h"
#include "msc/ui/TwndMainMsc.h"
#include "msc/ui/TwndMscReaderProp.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Columns: name, type, reader name, then the four live cells.
enum { ColType = 1, ColIdname, ColLive };

const QString kClash = QStringLiteral("Считыватель с таким названием / именем уже существует");

} // namespace

TwndMscReader::TwndMscReader(TwndMainMsc &main, QWidget *parent) : MscPage(main, parent) {
    groups = new MscGroupList(main, QStringLiteral("reader"),
                              QStringLiteral("Добавить группу считывателей"),
                              QStringLiteral("Удалить группу считывателей"), this);
    lvReaders = MakeMscList({QStringLiteral("Название считывателя"),
                             QStringLiteral("Тип считывателя"), QStringLiteral("Имя считывателя"),
                             QStringLiteral("Адрес"), QStringLiteral("Состояние"),
                             QStringLiteral("Архивация"), QStringLiteral("Связь")},
                            this);
    btAddReader = MscButton("+ счт", this, QStringLiteral("Добавить новой считыватель"));
    btDelReader = MscButton("- счт", this, QStringLiteral("Удалить считыватель"));
    btReaderGroups = MscButton("гр счт", this, QStringLiteral("Изменить группы считывателя"));
    btFindReaders =
        MscButton("поиск счт", this, QStringLiteral("Найти новые считыватели на сервере данных"));
    tmRefresh = new QTimer(this);
    tmRefresh->setInterval(1000);

    auto *toolbar = new QHBoxLayout;
    for (QPushButton *b : {groups->btAddGroup, groups->btDelGroup})
        toolbar->addWidget(b);
    toolbar->addSpacing(16);
    for (QPushButton *b : {btAddReader, btDelReader, btReaderGroups, btFindReaders})
        toolbar->addWidget(b);
    toolbar->addStretch();
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(groups->lvGroups);
    split->addWidget(lvReaders);
    split->setStretchFactor(0, 1);
    split->setSizes({160, 1200});
    split->setStretchFactor(1, 4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(split, 1);

    connect(groups, &MscGroupList::groupChanged, this, &TwndMscReader::FillReaders);
    connect(lvReaders, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { editReader(item); });
    connect(btAddReader, &QPushButton::clicked, this, &TwndMscReader::btAddReaderClick);
    connect(btDelReader, &QPushButton::clicked, this, &TwndMscReader::btDelReaderClick);
    connect(btReaderGroups, &QPushButton::clicked, this, &TwndMscReader::btReaderGroupsClick);
    connect(btFindReaders, &QPushButton::clicked, this, &TwndMscReader::btFindReadersClick);
    // The timer keeps running while another page is in front; the test inside spares the work of
    // refreshing cells nobody sees.
    connect(tmRefresh, &QTimer::timeout, this, [this] {
        if (main_.ReadersPageCurrent())
            RefreshLive();
    });
    tmRefresh->start();
}

void TwndMscReader::Activate() {
    groups->Fill();
    FillReaders();
}

// The refill replaces the rows, which makes the old tag positions meaningless, so the lookup
// follows directly.
void TwndMscReader::FillReaders() {
    FillList(lvReaders, main_.dmMsc(), main_.settings.LimitListSize,
             ReaderListSql(main_.dmMsc(), groups->selectedGroup()));
    ResolveTags();
}

void TwndMscReader::ResolveTags() {
    const TTcpImportClientModule &hub = main_.HubClient().Module();
    tags_.clear();
    for (int i = 0; i < lvReaders->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvReaders->topLevelItem(i);
        // A row without an id still gets an empty entry. Skipping it would shift the later
        // entries, and tags_[i] would no longer belong to row i.
        tags_ << (RowId(item) > 0 ? ResolveReaderTags(
                                        CellOf(item, ColIdname),
                                        [&hub](const QString &name) { return hub.TagIndex(name); })
                                  : ReaderTags{});
    }
    // Must be stored before RefreshLive, which compares it with the hub's version and calls back
    // here when they differ. With the old number left in place the two would keep calling each
    // other.
    tagsVersion_ = hub.ListVersion();
    RefreshLive();
}

void TwndMscReader::RefreshLive() {
    ThubTcpClient &client = main_.HubClient();
    const TTcpImportClientModule &hub = client.Module();
    // The list came (or came again) after the positions were taken.
    if (hub.ListVersion() != tagsVersion_) {
        // ResolveTags ends with a call to RefreshLive, so the cells are still written during this
        // tick.
        ResolveTags();
        return;
    }
    const bool linkLost = client.Holder().HostError != 0;
    const auto valueAt = [&hub](int at) {
        // A position at or beyond the current tag count reads as 0 instead of reaching past the
        // records.
        return at < hub.TagCount() ? int(hub.Record(at).Value.load()) : 0;
    };
    // The second bound covers rows that have no entry in tags_ yet.
    for (int i = 0; i < lvReaders->topLevelItemCount() && i < tags_.size(); ++i) {
        QTreeWidgetItem *item = lvReaders->topLevelItem(i);
        if (RowId(item) <= 0)
            continue;
        const auto cells = ReaderLiveCells(tags_[i], client.Active(), linkLost, valueAt);
        // ColLive is 3, so cells 0 to 3 land in columns 3 to 6, from the address to the link.
        for (int c = 0; c < 4; ++c) {
            const QString text = cells[size_t(c)].isEmpty()
                                     ? QString()
                                     : QLatin1String(kCellIndent) + cells[size_t(c)];
            // Most ticks bring the same values; comparing first avoids needless item updates every
            // second.
            if (item->text(ColLive + c) != text)
                item->setText(ColLive + c, text);
            // The server's last values, not the readers' present ones.
            const bool grey = linkLost && c < 3;
            // An empty QVariant clears the role, so its validity alone tells whether the cell is
            // grey now. The link cell, c = 3, is never greyed, as it is the one that is not a
            // leftover value.
            if (item->data(ColLive + c, Qt::ForegroundRole).isValid() != grey)
                item->setData(ColLive + c, Qt::ForegroundRole,
                              grey ? QVariant(QBrush(Qt::gray)) : QVariant());
        }
    }
}

// Asks until both names are free, inserts the reader into the selected group and appends its row
// without reloading the list.
bool TwndMscReader::addReader(ReaderProps props) {
    TdmMsc &msc = main_.dmMsc();
    for (;;) {
        TwndMscReaderProp dialog(props, msc.TextLengths(QStringLiteral("reader")), window());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Keeps what the user typed, so after a clash the dialog opens again with those values and
        // not with the initial ones.
        props = dialog.props();
        if (ReaderNamesFree(msc, props.name, props.idname))
            break;
        Dialogs::error(kClash);
    }
    const int id = AddReader(msc, props, groups->selectedGroup());
    if (id <= 0)
        return false;
    const QString indent = QLatin1String(kCellIndent);
    QTreeWidgetItem *item = AppendRow(lvReaders, props.name, id);
    item->setText(ColType, indent + props.readertype);
    item->setText(ColIdname, indent + props.idname);
    // The appended row has no tag positions yet, and its live cells stay blank until they are
    // looked up.
    ResolveTags();
    return true;
}

void TwndMscReader::btAddReaderClick() {
    if (!groups->lvGroups->currentItem())
        return;
    // The reader name is left empty, which keeps the dialog's OK button disabled until the user
    // enters one.
    addReader({QStringLiteral("Новый считыватель"), QStringLiteral("kestrano"), {}});
}

void TwndMscReader::editReader(QTreeWidgetItem *item) {
    const int id = RowId(item);
    if (id <= 0)
        return;
    TdmMsc &msc = main_.dmMsc();
    // The values as the list shows them are kept apart from the edited copy, because UpdateReader
    // takes both the old and the new state.
    const ReaderProps read{CellOf(item, 0), CellOf(item, ColType), CellOf(item, ColIdname)};
    ReaderProps props = read;
    for (;;) {
        // The refresh timer goes on firing while the dialog is open. It rewrites cells but removes
        // no rows, so it leaves item valid.
        TwndMscReaderProp dialog(props, msc.TextLengths(QStringLiteral("reader")), window());
        if (dialog.exec() != QDialog::Accepted)
            return;
        props = dialog.props();
        // The id tells the check which reader is being edited, since its present names are already
        // in the table.
        if (ReaderNamesFree(msc, props.name, props.idname, id))
            break;
        Dialogs::error(kClash);
    }
    if (!UpdateReader(msc, id, read, props)) {
        FillReaders(); // as the database holds it now
        return;
    }
    const QString indent = QLatin1String(kCellIndent);
    item->setText(0, indent + props.name);
    item->setText(ColType, indent + props.readertype);
    item->setText(ColIdname, indent + props.idname);
    // The reader name may have changed, and with it the tags the row has to show.
    ResolveTags();
}

void TwndMscReader::btDelReaderClick() {
    QTreeWidgetItem *item = lvReaders->currentItem();
    const int id = RowId(item);
    if (id <= 0 ||
        !AskOkCancel(QStringLiteral("Удалить считыватель ") + Quoted(CellOf(item, 0)) + u'?'))
        return;
    if (!main_.dmMsc().DeleteById(QStringLiteral("reader"), id))
        return;
    DeleteSelectedRow(lvReaders);
    // Rows below the deleted one move up. After deleting row 1 of 0, 1, 2, the former row 2 is row
    // 1, while tags_[1] still describes the deleted reader.
    ResolveTags();
}

void TwndMscReader::btReaderGroupsClick() {
    QTreeWidgetItem *item = lvReaders->currentItem();
    const int id = RowId(item);
    if (id <= 0)
        return;
    TwndMscGroup dialog(main_.dmMsc(), QStringLiteral("Группы считывателей ") + CellOf(item, 0), id,
                        MembershipOf(QStringLiteral("reader")), groups->groups(), window());
    dialog.exec();
    FillReaders();
}

void TwndMscReader::btFindReadersClick() {
    ThubTcpClient &client = main_.HubClient();
    // Discovery works on the hub's tag names and values, so it is refused without an active
    // connection.
    if (!client.Active()) {
        Dialogs::error(QStringLiteral("Нет подключения к серверу данных!"));
        return;
    }
    const TTcpImportClientModule &hub = client.Module();
    QSet<QString> listed;
    for (int i = 0; i < lvReaders->topLevelItemCount(); ++i)
        listed.insert(CellOf(lvReaders->topLevelItem(i), ColIdname));
    const QStringList found = DiscoverReaders(
        hub.SortedNames(), [&hub](const QString &name) { return hub.TagIndex(name); },
        [&hub](int at) { return at < hub.TagCount() ? int(hub.Record(at).Value.load()) : 0; },
        listed);
    if (found.isEmpty()) {
        Dialogs::info(QStringLiteral("Новые считыватели не найдены"));
        return;
    }
    // Each find gets its own dialog with the prefix filled in as both title and reader name. The
    // result is ignored, so cancelling one reader moves on to the next.
    for (const QString &prefix : found)
        addReader({prefix, QStringLiteral("kestrano"), prefix});
}

void TwndMscReader::Print() {
    // Limited to the selected group, like the list on screen.
    main_.PrintMscReport(QStringLiteral("reader"), QString(),
                         {ReaderReportSql(main_.dmMsc(), groups->selectedGroup()), {}});
}
