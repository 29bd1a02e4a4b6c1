#pragma once

// Deletes a report as the administrator does: picked in the reports window's list, "Удалить",
// the question answered with OK.
#include "base/ScriptedDialogs.h"
#include "reports/ui/ReportsForm.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

inline void DeleteReportInList(int idrep, ScriptedDialogs &dialogs) {
    TReportsForm list{QString()};
    for (int i = 0; i < list.lvReports->topLevelItemCount(); ++i)
        if (list.lvReports->topLevelItem(i)->data(0, Qt::UserRole).toInt() == idrep)
            list.lvReports->setCurrentItem(list.lvReports->topLevelItem(i));
    ASSERT_EQ(list.selectedId(), idrep);
    dialogs.messageAnswers.enqueue(Dialogs::ResultOk);
    list.deleteReport();
}
