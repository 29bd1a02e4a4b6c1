#pragma once

#include <QList>
#include <QString>

class DataSet;

// Reopens the first set (its details follow it) and brings every listed set back to the row
// whose keyField holds the value it had before. Failures leave the sets where they end up.
void ReopenKeepingPosition(const QString &keyField, const QList<DataSet *> &sets);
