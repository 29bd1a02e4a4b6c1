#pragma once

#include <QString>

// The save box of every file the program writes. `filter` is either Qt's form ("Отчет (*.frp)"
// entries separated by ";;") or the "caption|mask|caption|mask" pairs the windows declare. A name
// typed without an extension gets the first one of the chosen entry, so the file is written in
// the type chosen; an existing file is replaced only when the user says so. Empty when cancelled.
QString AskSaveFileName(const QString &caption, const QString &start, const QString &filter);

// The pairs form as Qt's filter entries; Qt's form is returned as it is.
QString QtFileFilter(const QString &filter);

// A file name for a report or trend titled "Папка\Имя": the name without its folder and without
// characters a file name cannot hold.
QString FileNameOfTitle(const QString &title);
// The user's documents folder, where the save and print boxes start.
QString DocumentsFolder();
// The title's file name in that folder.
QString DocumentsPathOfTitle(const QString &title);
