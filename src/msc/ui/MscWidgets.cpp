#include "msc/ui/MscWidgets.h"

#include "uikit/ListColumns.h"

#include <QPushButton>
#include <QTreeWidget>

QTreeWidget *MakeMscList(const QStringList &headers, QWidget *parent) {
    auto *list = new QTreeWidget(parent);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    ListColumns::attach(list, headers.join(QLatin1Char('/')));
    return list;
}

QPushButton *MscButton(const char *caption, QWidget *parent, const QString &hint) {
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setToolTip(hint);
    return b;
}

bool AskOkCancel(const QString &text, Dialogs::Kind kind) {
    return Dialogs::instance().message(text, kind, Dialogs::Ok | Dialogs::Cancel) ==
           Dialogs::ResultOk;
}

QString Quoted(const QString &text) { return u'"' + text + u'"'; }

std::optional<QString> AskFreeName(const QString &caption, const QString &prompt,
                                   const QString &preset, int maxLength, const QString &clash,
                                   const std::function<bool(const QString &)> &free) {
    QString value = preset;
    for (;;) {
        const std::optional<QString> typed =
            Dialogs::instance().input(caption, prompt, value, maxLength);
        if (!typed)
            return std::nullopt;
        value = *typed;
        if (free(value))
            return value;
        Dialogs::error(clash);
    }
}
