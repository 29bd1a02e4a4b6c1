/*
 * Checks which folder the program takes as its own, where it finds the files shipped with it, and
 * how a new user's settings start from the plant's. The tests build small folder trees under
 * temporary roots and steer the lookups through environment variables or arguments. The program
 * folder comes first in the search for shipped files, so a copy placed there replaces the shipped
 * one.
 */
#include "base/ProgramFolder.h"
#include "base/PlantDefaults.h"
#include "base/ShippedFiles.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes the parent folders first, because QFile creates a file but not the folders above it.
void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct FolderCase {
    // Becomes the last part of the test's name, so it must be unique and hold no spaces or
    // punctuation.
    const char *label;
    bool home;          // GRAVOLT_HOME set
    const char *exe;    // the executable's folder under the temporary root
    bool installed;     // usr/share/gravolt made beside usr/bin
    bool readOnlyExe;   // the executable's folder not writable
    const char *chosen; // expected, under the root
};

class ChooseProgramFolderTest : public testing::TestWithParam<FolderCase> {};

} // namespace

TEST_P(ChooseProgramFolderTest, PicksTheWritableFolder) {
    const FolderCase &c = GetParam();
    QTemporaryDir root;
    const QString exe = root.filePath(c.exe);
    QDir().mkpath(exe);
    if (c.installed)
        QDir().mkpath(root.filePath("usr/share/gravolt"));
    if (c.readOnlyExe) {
        // Takes away the owner's right to write. Root is not bound by permission bits, so the
        // folder is tested again and the case skipped if it is still writable.
        QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(exe).isWritable())
            GTEST_SKIP() << "run as root: every folder is writable";
    }
    const QString user = root.filePath("home/.local/share/gravolt");
    const QString chosen =
        ChooseProgramFolder(c.home ? root.filePath("plant") : QString(), exe, user);
    // The result ends in a slash, so file names can be appended to it directly.
    EXPECT_EQ(chosen, root.filePath(c.chosen) + '/');
    // The test never makes the user's folder, so ChooseProgramFolder must have made it when it
    // picks it. A folder given as home need not exist yet.
    EXPECT_TRUE(QFileInfo(chosen).isDir() || c.home);
    QFile::setPermissions(exe,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A given home wins even beside an installed layout. Next comes the executable's folder, unless it
// is read-only or part of an installed layout, and then the user's folder. In the installed row
// usr/bin is writable, so it is usr/share/gravolt that rules it out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseProgramFolderTest,
    testing::Values(
        FolderCase{"home", true, "usr/bin", true, false, "plant"},
        FolderCase{"portable", false, "opt/gravolt", false, false, "opt/gravolt"},
        FolderCase{"installed", false, "usr/bin", true, false, "home/.local/share/gravolt"},
        FolderCase{"readOnly", false, "opt/gravolt", false, true, "home/.local/share/gravolt"}),
    [](const testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.label); });

TEST(ShippedFiles, ProgramFolderOverridesThenFoldersInOrder) {
    QTemporaryDir root;
    const ScopedEnv home("GRAVOLT_HOME", root.filePath("home"));
    // The list has an empty entry between the two colons and names the home folder again at its
    // end. Both drop out, which leaves three folders with home in front.
    const ScopedEnv dirs("GRAVOLT_DATA_DIRS", root.filePath("build") +
                                                  "::" + root.filePath("share") + ':' +
                                                  root.filePath("home"));
    EXPECT_EQ(
        ShippedFolders(Shipped::Data),
        (QStringList{root.filePath("home/"), root.filePath("build/"), root.filePath("share/")}));

    const QString task = "Reports/msc/task.frf";
    EXPECT_EQ(ShippedFile(task, Shipped::Data), root.filePath("home/") + task); // none: own
    // The copies appear from the lowest rank upwards, share, build, then home, so each new one has
    // to take over from the one before.
    writeFile(root.filePath("share/") + task, "share");
    EXPECT_EQ(ShippedFile(task, Shipped::Data), root.filePath("share/") + task);
    writeFile(root.filePath("build/") + task, "build");
    EXPECT_EQ(ShippedFile(task, Shipped::Library), root.filePath("build/") + task);
    writeFile(root.filePath("home/") + task, "site");
    EXPECT_EQ(ShippedFile(task, Shipped::Data), root.filePath("home/") + task);
}

TEST(PlantDefaults, SeedANewUserOnlyAndPrivately) {
    QTemporaryDir root;
    const ScopedEnv etc("GRAVOLT_PLANT_DEFAULTS", root.filePath("etc"));
    writeFile(root.filePath("etc/gravolt.ini"), "[Main]\r\nDBName=plantsrv:plant\r\n");
    // The folder user does not exist yet, so seeding has to create it too.
    const QString ini = root.filePath("user/gravolt.ini");

    EXPECT_TRUE(SeedFromPlantDefaults(ini));
    EXPECT_EQ(readFile(ini), "[Main]\r\nDBName=plantsrv:plant\r\n");
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFileInfo(ini).permissions() & others)
        << "a settings file with protected passwords stays the user's";

    writeFile(ini, "[Main]\r\nDBName=mine\r\n");
    // True although nothing is copied: it means there was no failure, not that a file was made.
    // The key without a plant default below gives true as well.
    EXPECT_TRUE(SeedFromPlantDefaults(ini));
    EXPECT_EQ(readFile(ini), "[Main]\r\nDBName=mine\r\n") << "a user's own settings are kept";

    const QString key = root.filePath("user/gravolt.key");
    EXPECT_TRUE(SeedFromPlantDefaults(key)); // no plant default: nothing to do
    EXPECT_FALSE(QFileInfo::exists(key));
}
