// Takes the contact sheet of the twelve styles for the documentation: the main window of a demo
// plant with the Supervisor logged in, switched through the style menu, each shot labelled with
// its style's name. A second argument shoots a mode instead (its tree's first item selected),
// or the database dialog, to look over every style's colours there.
//
//   xvfb-run -a styles_screenshot docs/styles.png
//   xvfb-run -a styles_screenshot /tmp/maintenance.png maintenance
#include "app/ui/SetupCnnct.h"
#include "app/ui/Styles.h"
#include "tests/support/ScreenshotPlant.h"

#include <QAction>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>

namespace {

constexpr int Columns = 3;
constexpr int LabelHeight = 28;
constexpr double WindowScale = 0.5; // dialogs are small enough whole

const QMap<QString, Mode> Modes = {
    {QStringLiteral("reports"), Mode::Reports},
    {QStringLiteral("trends"), Mode::Trends},
    {QStringLiteral("input"), Mode::ManualInput},
    {QStringLiteral("maintenance"), Mode::Maintenance},
    {QStringLiteral("dyngraf"), Mode::DynGraf},
    {QStringLiteral("ctrl"), Mode::CtrlModules},
};

// Shows the mode with the first leaf of its tree selected, so that its page has content.
void showMode(TForm1 &form, Mode mode) {
    form.modeAction(mode)->trigger();
    for (QTreeWidget *tree : form.centralWidget()->findChildren<QTreeWidget *>()) {
        if (!tree->isVisible())
            continue;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->childCount() == 0) {
                tree->setCurrentItem(*it);
                return;
            }
    }
}

QImage shoot(TForm1 &form, const QString &page) {
    if (page != QLatin1String("dialog"))
        return form.grab().toImage();
    TSetupConnectForm dialog(dm(), &form);
    dialog.show();
    QApplication::processEvents();
    return dialog.grab().toImage();
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: styles_screenshot FILE.png [dialog|MODE]\n");
        return 2;
    }
    const QString page = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!page.isEmpty() && page != QLatin1String("dialog") && !Modes.contains(page)) {
        std::fprintf(stderr, "unknown page; dialog, %s\n",
                     qPrintable(QStringList(Modes.keys()).join(QStringLiteral(", "))));
        return 2;
    }
    ScreenshotSession session(argc, argv, {1100, 700});
    int code = 1;
    session.run([&](TForm1 &form) {
        QTimer::singleShot(1500, &form, [&] {
            if (Modes.contains(page))
                showMode(form, Modes.value(page));
            QList<QImage> shots;
            for (const VisualStyle &style : VisualStyles()) {
                form.styleAction(style.tag)->trigger();
                QApplication::processEvents();
                const QImage shot = shoot(form, page);
                const double scale = page == QLatin1String("dialog") ? 1.0 : WindowScale;
                shots.append(shot.scaled(shot.size() * scale, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation));
            }
            const QSize cell(shots.first().width(), shots.first().height() + LabelHeight);
            const int rows = int((shots.size() + Columns - 1) / Columns);
            QImage sheet(cell.width() * Columns, cell.height() * rows, QImage::Format_RGB32);
            sheet.fill(Qt::white);
            QPainter painter(&sheet);
            QFont font = painter.font();
            font.setPixelSize(16);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(Qt::black);
            for (int i = 0; i < shots.size(); ++i) {
                const QPoint at((i % Columns) * cell.width(), (i / Columns) * cell.height());
                painter.drawText(QRect(at, QSize(cell.width(), LabelHeight)), Qt::AlignCenter,
                                 VisualStyles()[i].caption);
                painter.drawImage(at + QPoint(0, LabelHeight), shots[i]);
            }
            painter.end();
            code = sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
            form.close();
        });
    });
    return code;
}
