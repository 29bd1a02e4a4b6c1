/*
 * Creates the one QApplication before any test runs and destroys it after the last.
 */
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The application object lives as long as the test process.
class WidgetsEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        // Static because QApplication keeps referring to argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "test_dataclient_ui";
        static char *argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

} // namespace
