#pragma once

// What every widget-test program shares: one application object for the whole program and a
// way to answer the next modal dialog.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Register once per program: AddGlobalTestEnvironment(new QApplicationEnvironment("test_x")).
class QApplicationEnvironment : public testing::Environment {
  public:
    explicit QApplicationEnvironment(const char *program) : program_(program) {}
    void SetUp() override {
        argv_[0] = program_.data();
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::string program_;
    int argc_ = 1;
    char *argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> app_;
};

// Runs action on the next modal dialog once it is shown.
inline void OnNextModal(std::function<void(QDialog *)> action) {
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}
