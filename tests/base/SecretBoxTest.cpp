/*
 * Checks how secrets are turned into stored text with a key kept in a file, and back again. The
 * key path is state shared by all calls, so the fixture points it into a fresh temporary folder
 * before each test and clears it afterwards. ProtectSecret throws when the key file can't be used,
 * while UnprotectSecret answers text it can't open with nullopt. A test that switches the key path
 * midway does so to change the key or to have it read again.
 */
#include "base/SecretBox.h"

#include "base/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SecretBoxTest : public ::testing::Test {
  protected:
    void SetUp() override { SetSecretKeyFile(keyPath()); }
    // Runs before dir is destroyed, so no later test inherits a path into a deleted folder.
    void TearDown() override { SetSecretKeyFile({}); }

    QString keyPath(const char *name = "gravolt.key") const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(SecretBoxTest, RoundTripsAndCreatesAPrivateKeyFile) {
    EXPECT_EQ(ProtectSecret(""), "");
    EXPECT_EQ(UnprotectSecret(""), QString(""));
    for (const QString &plain : {QStringLiteral("masterkey"), QString::fromUtf8("Пароль-Ёж"),
                                 QString::fromUtf8("密码 🔑"), QString(300, u'x')}) {
        const QString stored = ProtectSecret(plain);
        EXPECT_FALSE(stored.contains(plain));
        EXPECT_NE(ProtectSecret(plain), stored); // a fresh nonce each time
        EXPECT_EQ(UnprotectSecret(stored), plain);
    }
    const QFileInfo key(keyPath());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Qt can also report separate bits for the current user, so the mask keeps just the owner,
    // group and other bits before the comparison.
    EXPECT_EQ(key.permissions() & (others | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(SecretBoxTest, KeyFileIsReusedAndACopyUnlocksSecrets) {
    const QString stored = ProtectSecret("masterkey");
    SetSecretKeyFile(keyPath()); // forgets the cached key: read from the file again
    EXPECT_EQ(UnprotectSecret(stored), QString("masterkey"));
    ASSERT_TRUE(QFile::copy(keyPath(), keyPath("copy.key")));
    SetSecretKeyFile(keyPath("copy.key"));
    EXPECT_EQ(UnprotectSecret(stored), QString("masterkey"));
}

TEST_F(SecretBoxTest, OtherKeyTamperingAndForeignTextGiveNothing) {
    const QString stored = ProtectSecret("masterkey");
    QString flipped = stored;
    // Index 10 lies behind the "s1:" prefix. An 'A' becomes 'B' and anything else becomes 'A', so
    // the text differs from the stored one whatever the random nonce gave.
    flipped[10] = flipped[10] == u'A' ? u'B' : u'A';
    for (const QString &bad : {flipped, stored.left(stored.size() - 4), QString("masterkey"),
                               QString("s1:"), QString("s1:!!!!"), stored + "\u0416"}) {
        EXPECT_EQ(UnprotectSecret(bad), std::nullopt) << bad.toStdString();
    }
    SetSecretKeyFile(keyPath("other.key"));
    EXPECT_EQ(UnprotectSecret(stored), std::nullopt);
}

TEST_F(SecretBoxTest, DamagedOrUnreachableKeyFileThrows) {
    QFile short_(keyPath("short.key"));
    ASSERT_TRUE(short_.open(QIODevice::WriteOnly));
    short_.write("tooshort");
    short_.close();
    SetSecretKeyFile(keyPath("short.key"));
    EXPECT_THROW(ProtectSecret("x"), FileError);
    // A path below a regular file can be neither read nor created, so no new key can be written
    // there.
    SetSecretKeyFile(keyPath("short.key/below-a-file.key"));
    EXPECT_THROW(ProtectSecret("x"), FileError);
}

TEST_F(SecretBoxTest, SixteenCharactersFitTheDatabaseColumn) {
    // Sixteen Cyrillic letters must fit just as sixteen Latin ones do, though UTF-8 would need 32
    // bytes for them and 17 Latin letters are already too long.
    for (const QString &plain : {QString(16, u'w'), QString(16, QChar(0x0416)) /* Ж */}) {
        EXPECT_TRUE(SecretFitsColumn(plain, 64));
        EXPECT_LE(ProtectSecret(plain).size(), 64);
    }
    EXPECT_FALSE(SecretFitsColumn(QString(17, u'w'), 64));
    EXPECT_GT(ProtectSecret(QString(17, u'w')).size(), 64);
    EXPECT_FALSE(SecretFitsColumn(QString::fromUtf8("密码密码密码密码"), 64)); // 3 bytes each
    EXPECT_TRUE(SecretFitsColumn("", 0));
    // The limit is inclusive: a column exactly as long as the stored text is wide enough.
    for (const QString &plain : {QString("a"), QString(40, u'z'), QString::fromUtf8("密")})
        EXPECT_TRUE(SecretFitsColumn(plain, int(ProtectSecret(plain).size())));
}
