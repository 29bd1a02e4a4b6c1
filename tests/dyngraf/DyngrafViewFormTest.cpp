/*
 * Logs a user into the live graph form over a test client and checks what is drawn: the row texts,
 * the bars and the norm line. Counter values go into the client as tags, and a call of Pass() on
 * the graph reads them and refreshes the rows. The form's timer is stopped after login, because a
 * tick between two passes could add a sample and change the expected texts. Logging out has to
 * take the graph and its rows away again.
 */
#include "dyngraf/ui/DyngrafViewForm.h"
#include "session/Session.h"
#include "tests/ctrlmodules/LivePlantDb.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

struct DyngrafViewFormTest : LiveFormTest<TDyngrafViewForm> {
    void SetUp() override {
        LiveDbTest::SetUp();
        form = std::make_unique<TDyngrafViewForm>(host.get(), client.Source());
        showForm(1000, 300);
    }
    void putCounter(const QString &p, const QString &no, int32_t date, int32_t time, int32_t v) {
        client.Put(p + ".SYSTEM.ErrorFlag", 0);
        client.Put(p + ".SYSTEM.UpdateDate", date);
        client.Put(p + ".SYSTEM.UpdateTime", time);
        // The value travels as two 16-bit halves: 70000 is put as H 1 and L 4464, because 65536 +
        // 4464 = 70000.
        client.Put(p + ".Counter" + no + "H", v / 65536);
        client.Put(p + ".Counter" + no + "L", v % 65536);
    }
    QStringList labels() {
        QStringList texts;
        for (QLabel *l : form->DynGrafScrollBox->widget()->findChildren<QLabel *>())
            texts << l->text();
        return texts;
    }
};

TEST_F(DyngrafViewFormTest, RowsOfTheEnabledCounters) {
    session().UserRights = {Right::CtrlModules};
    EXPECT_FALSE(form->OnLogin());
    EXPECT_EQ(form->Graf(), nullptr);
    session().UserRights = {Right::DynGraf};
    ASSERT_TRUE(form->OnLogin());
    ASSERT_TRUE(form->Graf());
    EXPECT_TRUE(form->Graf()->Timer().isActive());
    form->Graf()->Timer().stop();

    // The three passes below take the row through its states: no connection, too few points, and a
    // rate once two samples are held.
    putCounter("EM01", "03", 20240305, 120000, 1000);
    form->Graf()->Pass();
    // Only the enabled module of type 22, its caption trimmed.
    ASSERT_EQ(form->Graf()->Modules().size(), 1u);
    EXPECT_EQ(form->Graf()->Modules()[0].Descr, "Ввод 1");
    EXPECT_EQ(labels(), QStringList({"Ввод 1", "Нет связи"}));
    form->Graf()->Pass();
    EXPECT_EQ(labels(), QStringList({"Ввод 1", "Не достаточно точек"}));
    putCounter("EM01", "03", 20240305, 120100, 1000 + 20); // 20 kWh in a minute: 1200 per hour
    form->Graf()->Pass();
    const TDynGrafModul &m = form->Graf()->Modules()[0];
    EXPECT_EQ(m.Wmul, 1);
    EXPECT_EQ(m.Wnorm, 800);
    EXPECT_EQ(m.SampleCount(), 2);
    EXPECT_EQ(labels(), QStringList({"Ввод 1", "1200 кВт*ч"}));

    // Over the norm of 800: the lime bar ends at the norm line, the red one goes on.
    const int area = form->DynGrafScrollBox->viewport()->width() - 20 - 300;
    const QList<QFrame *> shapes = form->DynGrafScrollBox->widget()->findChildren<QFrame *>(
        QString(), Qt::FindDirectChildrenOnly);
    QFrame *bar = nullptr, *over = nullptr;
    // QLabel derives from QFrame, so the search also returns labels, and the norm line as well;
    // both are skipped. The rest is told apart by child order: first the bar, then the part over
    // the norm.
    for (QFrame *f : shapes) {
        if (f == form->VertLine || qobject_cast<QLabel *>(f))
            continue;
        (bar ? over : bar) = f;
    }
    ASSERT_TRUE(bar && over);
    // The norm of 800 takes half of the area. The excess, 1200 - 800 = 400, is drawn to the same
    // scale and so is half as wide as the bar.
    EXPECT_EQ(bar->width(), int(std::nearbyint(area / 2.0)));
    EXPECT_EQ(over->width(), int(std::nearbyint(400.0 * bar->width() / 800)));
    EXPECT_EQ(static_cast<TShape *>(bar)->colour(), QColor("lime"));
    EXPECT_EQ(static_cast<TShape *>(over)->colour(), QColor("red"));
    EXPECT_TRUE(form->VertLine->isVisible());
    EXPECT_EQ(form->VertLine->x(), 20 + bar->width() + 169);

    form->OnLogout();
    EXPECT_EQ(form->Graf(), nullptr);
    EXPECT_FALSE(form->panel()->isVisible());
    EXPECT_TRUE(labels().isEmpty());
}

TEST_F(DyngrafViewFormTest, ManyRowsScroll) {
    std::vector<TDynGrafModul> many;
    for (int i = 0; i < 40; ++i)
        many.emplace_back("M" + QString::number(i), "Модуль " + QString::number(i), 1, "кг", 0);
    // The lambda holds its own copy of the list, so the form does not depend on the local vector.
    form = std::make_unique<TDyngrafViewForm>(host.get(), client.Source(),
                                              [many] { return std::optional(many); });
    // This form replaces the one shown in SetUp, so its panel has to be sized and shown here
    // before the scroll range means anything.
    form->panel()->setGeometry(host->rect());
    form->panel()->show();
    session().UserRights = {Right::DynGraf};
    ASSERT_TRUE(form->OnLogin());
    form->Graf()->Timer().stop();
    form->Graf()->Pass();
    // 40 rows of 30 pixels with 20 above and 20 below give 1240.
    EXPECT_EQ(form->DynGrafScrollBox->widget()->height(), 20 + 40 * 30 + 20);
    EXPECT_GT(form->DynGrafScrollBox->verticalScrollBar()->maximum(), 0);
    // Two labels a row: the caption and the state.
    EXPECT_EQ(labels().size(), 80);
}

} // namespace
