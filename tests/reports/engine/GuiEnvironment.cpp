// Fonts, painting and the preview need a widget application; the offscreen platform keeps it
// headless.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "reportengine";
    char *argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

const auto *registered = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
