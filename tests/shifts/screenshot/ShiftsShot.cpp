// Writes docs/shifts.png: the "Смены" window over a two-shift schedule. Run under Xvfb:
// xvfb-run -a build/bin/shifts_screenshot docs/shifts.png
#include "db/DataMod.h"
#include "shifts/ShiftSchedules.h"
#include "shifts/ui/ShiftsForm.h"
#include "tests/shifts/ShiftsPlant.h"

#include <QApplication>

namespace {

// The fixture is driven by hand here, with no GoogleTest runner: run() calls the set-up and
// tear-down steps itself, in the order the runner would.
class Shot : public ShiftsPlant {
  public:
    int run(const QString &file) {
        SetUpTestSuite();
        SetUp();
        Tdm module;
        module.connect(connectParams());
        setDm(&module);
        const int idsl = AddSchedule(db, "Основной цех");
        // Times are written as hour times 100 plus minutes: 800 is 08:00 and 1959 is 19:59.
        SaveShift(db, idsl, {{0, 1, 800, 1959}, "1-ая смена"});
        SaveShift(db, idsl, {{0, 2, 2000, 759}, "2-ая смена"});
        AddSchedule(db, "Склад");
        int code = 1;
        {
            // The inner block destroys the window before setDm(nullptr) and the disconnect below.
            TShiftsForm form;
            form.show();
            QApplication::processEvents();
            code = form.grab().save(file) ? 0 : 1;
        }
        setDm(nullptr);
        module.disconnect();
        TearDown();
        return code;
    }

  private:
    // TestBody is pure virtual in testing::Test, so Shot needs one to be instantiated.
    void TestBody() override {}
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    return Shot().run(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shifts.png"));
}
