#pragma once

// What every widget-test program shares: one application object for the whole program and a
// way to answer the next modal dialog.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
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

// The application object with a program folder of its own (GRAVOLT_HOME, also holding the data
// client's per-user settings), both living as long as the test program; the folder is made from
// folderTemplate when one is given.
class ProgramFolderEnvironment : public QApplicationEnvironment {
  public:
    explicit ProgramFolderEnvironment(const char *program, QString folderTemplate = {})
        : QApplicationEnvironment(program), template_(std::move(folderTemplate)) {}
    void SetUp() override {
        home_ = template_.isEmpty() ? std::make_unique<QTemporaryDir>()
                                    : std::make_unique<QTemporaryDir>(template_);
        qputenv("GRAVOLT_HOME", home_->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_->path().toUtf8());
        QApplicationEnvironment::SetUp();
    }
    void TearDown() override {
        QApplicationEnvironment::TearDown();
        home_.reset();
    }

  private:
    QString template_;
    std::unique_ptr<QTemporaryDir> home_;
};

// Owns the actions still waiting for their dialog; it goes with the application object.
inline QObject *PendingModalActions() {
    static QPointer<QObject> owner;
    if (!owner)
        owner = new QObject(qApp);
    return owner;
}

// Drops the actions still waiting for their dialog, so a test that never shows one cannot hand
// its action to a dialog of the next test.
inline void DropPendingModalActions() { qDeleteAll(PendingModalActions()->children()); }

// Runs action on the next modal dialog once it is shown.
inline void OnNextModal(std::function<void(QDialog *)> action) {
    auto *timer = new QTimer(PendingModalActions());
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
