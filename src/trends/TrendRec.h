#pragma once

#include <QList>
#include <QString>

// Colours are Windows COLORREF values: 0x00BBGGRR, red in the low byte.
using TrendColour = quint32;

struct TTrendSeriesRec {
    QString name; // legend text
    TrendColour color = 0;
    qint32 size = 0; // line width + 100 when drawn as stairs
    QString sql;     // lines joined by CR LF

    int lineWidth() const { return size > 0 ? size % 100 : 0; }
    bool stairs() const { return size > 100; }
};

struct TTrendAxis {
    bool automatic = true;
    bool autoMax = true;
    bool autoMin = true;
    qint32 max = 0;
    qint32 min = 0;
    QString title;
    bool isDateTime = false;
};

struct TTrendRec {
    QString title;
    QString footer;
    TrendColour color = 255;
    bool legend = true;
    TTrendAxis axisY{true, true, true, 1000, 0, {}, false};
    TTrendAxis axisX{true, true, true, 0, 0, {}, true};
    QString params; // the parameter list, lines joined by CR LF, not interpreted here
    QList<TTrendSeriesRec> series;
};
