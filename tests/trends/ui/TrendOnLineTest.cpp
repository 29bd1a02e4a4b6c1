// A trend on line while the plant's collection writes its archive from another attachment: the
// update indicator refreshes it by itself and every refresh shows the rows committed since. The
// program's application object comes with TrendViewTest.
#include "tests/support/HostedView.h"
#include "tests/support/WidgetTests.h"
#include "tests/trends/TrendPlant.h"

#include "base/IniFile.h"
#include "params/ParamStateFile.h"
#include "trends/ui/TrendChart.h"
#include "trends/ui/TrendViewForm.h"

#include <QDateTime>
#include <QTest>
#include <QTreeWidget>

namespace {

class TrendOnLine : public TrendPlantTest, protected HostedView<TTrendViewForm> {
  protected:
    void SetUp() override {
        TrendPlantTest::SetUp();
        openView();
        showView();
    }
    void TearDown() override {
        closeView();
        TrendPlantTest::TearDown();
    }

    // A counter record of module 1 (VES01) at the given moment, as the collection writes it.
    static void collect(int rec, const QDateTime &at) {
        executeElsewhere("INSERT INTO ARCVAL (IDM, REC, DT, WES, WNUM) VALUES (1, ?, ?, ?, 0)",
                         {rec, at, 1000000 + rec * 1000});
    }
};

TEST_F(TrendOnLine, TheUpdateIndicatorShowsWhatWasCollectedSince) {
    const QString trend = QStringLiteral("Демо\\Приемка\\Счетчики");
    {
        IniFile state(ParamStateFileName(trendId(trend)));
        state.writeBool("TREND_NAVIGATOR", "DT_Online", true);
        state.writeFloat("TREND_NAVIGATOR", "DT_delta", 15.0 / 1440);
        state.writeInteger("UPDATE", "UPD", 200);
    }
    const QDateTime now = QDateTime::currentDateTime();
    collect(800001, now.addSecs(-120));
    collect(800002, now.addSecs(-60));

    ASSERT_TRUE(view->OnLogin());
    const auto found = view->treeTrd->findItems("Счетчики", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    view->treeTrd->setCurrentItem(found.first());
    ASSERT_EQ(view->chart->seriesPoints(0).size(), 2u);

    // Each new record shows at one of the next refreshes, which nobody asks for.
    for (int rec : {800003, 800004}) {
        collect(rec, QDateTime::currentDateTime().addSecs(-1));
        const size_t expected = size_t(rec - 800000);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return view->chart->seriesPoints(0).size() == expected; }, 10000))
            << "points: " << view->chart->seriesPoints(0).size();
    }
}

} // namespace
