/*
 * Checks salted password hashes kept as text. HashPassword joins four parts with '$': scheme,
 * iteration count, salt and hash, the last two in base64. VerifyPassword takes the count and salt
 * from that text to repeat the calculation, and answers false for a malformed value.
 */
#include "base/PasswordHash.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(PasswordHash, HashesWithSaltAndVerifies) {
    const QString password = QString::fromUtf8("Смена-1");
    const QString stored = HashPassword(password);
    const QStringList parts = stored.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], "pbkdf2-sha256");
    EXPECT_GE(parts[1].toInt(), 100000);
    // The sizes are those of the decoded bytes; 32 is the length of one SHA-256 result.
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
    EXPECT_NE(HashPassword(password), stored); // a new salt each time

    EXPECT_TRUE(VerifyPassword(password, stored));
    // The wrong ones differ in the case of one letter, in alphabet, and by being null.
    for (const QString &wrong : {QString::fromUtf8("смена-1"), QString("Smena-1"), QString()})
        EXPECT_FALSE(VerifyPassword(wrong, stored));
}

TEST(PasswordHash, EmptyMeansNoPassword) {
    // An empty password is stored as empty text, not as a hash, and such a value then accepts only
    // an empty password.
    EXPECT_EQ(HashPassword(""), "");
    EXPECT_TRUE(VerifyPassword("", ""));
    EXPECT_FALSE(VerifyPassword("x", ""));
}

TEST(PasswordHash, KnownVectorAndMalformedStoredValues) {
    // PBKDF2-HMAC-SHA256("password", "salt", 1 iteration), RFC 7914 style test vector.
    const QString known =
        "pbkdf2-sha256$1$" + QString::fromLatin1(QByteArray("salt").toBase64()) + "$" +
        QString::fromLatin1(QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837"
                                                "a86548c92ccc35480805987cb70be17b")
                                .toBase64());
    // Holds only if the count comes from the stored text: it is 1 here, while new hashes use at
    // least 100000.
    EXPECT_TRUE(VerifyPassword("password", known));
    EXPECT_FALSE(VerifyPassword("passwore", known));

    const QString good = HashPassword("secret");
    const QStringList p = good.split(u'$');
    // The password offered is the right one, so a refusal can come only from the form of the
    // stored value. "AAAA", for one, decodes to 3 bytes instead of 32.
    for (const QString &bad : {
             QString("secret"),                                     // clear text
             QString("pbkdf2-sha1$") + p.mid(1).join(u'$'),         // other scheme
             p.mid(0, 3).join(u'$'),                                // missing part
             QStringList{p[0], "0", p[2], p[3]}.join(u'$'),         // no iterations
             QStringList{p[0], "999999999", p[2], p[3]}.join(u'$'), // stalls a login
             QStringList{p[0], "x", p[2], p[3]}.join(u'$'),         //
             QStringList{p[0], p[1], "!!", p[3]}.join(u'$'),        // bad base64
             QStringList{p[0], p[1], p[2], "AAAA"}.join(u'$'),      // hash too short
         })
        EXPECT_FALSE(VerifyPassword("secret", bad)) << bad.toStdString();
}
