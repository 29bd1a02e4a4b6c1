#pragma once

#include <QDateTime>

namespace fb {
class Database;
}

// Fills a database made by CreatePlantDatabase with the demo plant: modules of every kind the
// views show, two shift schedules, dictionaries, users ("Оператор" and the others with the
// password "1234"; Supervisor without one), statistics of the `days` days before `end`, recent
// archives and the maintenance schema's data. One transaction; throws DbError.
void FillDemoPlant(fb::Database &db, const QDateTime &end = QDateTime::currentDateTime(),
                   int days = 365);
