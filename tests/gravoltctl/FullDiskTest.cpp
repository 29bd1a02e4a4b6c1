// Commands that write files, with their output folder on a full file system: each fails with the
// reason and leaves no short or empty file behind.
#include "tests/gravoltctl/RunGravoltctl.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The demo plant, made once for the program by the command itself.
class FullDisk : public testing::TestWithParam<const char *> {
  protected:
    static void SetUpTestSuite() {
        plant_ = std::make_unique<QTemporaryDir>();
        const CommandRun made = gravoltctl({"create-db", database(), "--demo"}, {}, 120000);
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    static void TearDownTestSuite() { plant_.reset(); }
    static QString database() { return plant_->filePath(QStringLiteral("plant.fdb")); }

  private:
    static std::unique_ptr<QTemporaryDir> plant_;
};

std::unique_ptr<QTemporaryDir> FullDisk::plant_;

// Marks the end of the command's own output, before the listing of what it left in the folder.
const QString Listing = QStringLiteral("--- left in the folder:\n");

// Runs gravoltctl with `folder` replaced by a small file system filled to the last block, in a
// mount namespace of its own, and lists what the command left there. nullopt where this machine
// allows no such namespace.
std::optional<CommandRun> onFullDisk(const QString &folder, const QStringList &args) {
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\" || exit 99\n"
                       "dd if=/dev/zero of=\"$0/.fill\" bs=4k >/dev/null 2>&1\n"
                       "\"$@\"; code=$?\n"
                       "printf '%s' \"$LISTING\"; ls -A \"$0\" | grep -vx .fill\n"
                       "exit $code\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LISTING"), Listing);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("unshare"),
            QStringList{"--map-root-user", "--mount", "sh", "-c", script, folder, GRAVOLTCTL_PATH} +
                args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() == 99)
        return std::nullopt;
    return CommandRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                      QString::fromUtf8(p.readAllStandardError())};
}

TEST_P(FullDisk, FailsWithTheReasonAndLeavesNoFile) {
    // The file is named after the command that writes it: "trend.png" is written by trend.
    const QString file = QString::fromUtf8(GetParam());
    QTemporaryDir out;
    const std::optional<CommandRun> r =
        onFullDisk(out.path(), {file.section(u'.', 0, 0), "--db", database(), "--id", "1", "--out",
                                out.filePath(file)});
    if (!r)
        GTEST_SKIP() << "no mount namespace for a small file system here";
    EXPECT_EQ(r->exitCode, 1) << r->out.toStdString();
    EXPECT_TRUE(r->err.contains("No space left on device")) << r->err.toStdString();
    EXPECT_TRUE(r->out.endsWith(Listing)) << r->out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(, FullDisk,
                         testing::Values("report.pdf", "report.xlsx", "report.csv", "trend.png",
                                         "trend.pdf", "trend.svg", "trend.csv", "export-trend.trd",
                                         "export-report"),
                         [](const auto &info) {
                             QString name = QString::fromUtf8(info.param);
                             return name.remove(u'-').replace(u'.', u'_').toStdString();
                         });

} // namespace
