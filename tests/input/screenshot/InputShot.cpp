// Writes docs/manual-input.png: the manual-input mode over the test plant with a filled night
// shift. Run under Xvfb: xvfb-run -a build/bin/input_screenshot docs/manual-input.png
#include "db/DataSet.h"
#include "input/ui/InputView.h"
#include "session/Session.h"
#include "tests/input/InputPlant.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace {

// Reuses the test fixture outside the test runner, so run() makes the calls the runner would make,
// in the same order.
class Shot : public InputPlant {
  public:
    int run(const QString &file) {
        SetUpTestSuite();
        SetUp();
        setDm(&dm);
        session().UserRights = {17};
        // The product and brigade must exist before the view is built: with nothing to choose
        // from, the grid hides those two columns.
        exec("INSERT INTO PRODUCT (IDPROD, NAME, DESCR, CODE) VALUES (1, 'Сахар', '', 1)");
        exec(
            "INSERT INTO BRIGADA (IDBRIG, NAME, DESCR, CODE) VALUES (1, 'Бригада Петрова', '', 1)");
        int code = 1;
        {
            // The block destroys the view before the data module is unset and torn down below.
            TInputViewForm view(nullptr, [] { return QString(); });
            view.OnLogin();
            view.tree()->setCurrentItem(view.tree()->topLevelItem(0)->child(0)->child(0));
            view.dateEdit()->setDate(QDate(2024, 1, 15));
            view.shiftList()->setCurrentIndex(1);
            // Setting the index from code does not emit activated(), which Qt sends for a user's
            // choice, so it is emitted by hand.
            emit view.shiftList()->activated(1);
            view.button("Создать")->click();
            DataSet &hours = dm.dtsDI;
            // One weight for each of the 12 hours from 20:00. The two zeros fall on 00:00 and
            // 01:00 and get a count of 0 as well.
            const double kg[] = {812.5, 798.2, 805.0, 640.3, 0,     0,
                                 455.8, 790.1, 802.6, 811.9, 799.4, 806.7};
            for (int i = 0; i < hours.rowCount(); ++i) {
                hours.setCurrentRow(i);
                hours.setValue("WES", kg[i]);
                hours.setValue("WNUM", kg[i] > 0 ? 16 + i % 3 : 0);
                hours.setValue("IDPROD", 1);
                hours.setValue("IDBRIG", i < 6 ? 1 : 0);
                hours.post();
            }
            view.panel()->resize(1000, 620);
            view.setTreeWidth(220);
            view.panel()->show();
            view.grid()->setCurrentIndex(view.grid()->model()->index(5, 2));
            // Lets the pending layout and paint events run before the picture is taken.
            QApplication::processEvents();
            code = view.panel()->grab().save(file) ? 0 : 1;
        }
        setDm(nullptr);
        TearDown();
        TearDownTestSuite();
        return code;
    }

  private:
    // Pure virtual in testing::Test, so it must be defined for Shot to be created.
    void TestBody() override {}
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    return Shot().run(argc > 1 ? QString::fromLocal8Bit(argv[1])
                               : QStringLiteral("manual-input.png"));
}
