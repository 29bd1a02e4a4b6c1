/*
 * Stores passwords as salted PBKDF2 texts and checks a typed password by deriving again with the
 * salt, count and length found in the stored text. Because those come from the text, kIterations
 * can change, up to kMaxIterations, and hashes made with another count still verify.
 */
#include "base/PasswordHash.h"

#include "base/Errors.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 200000;
constexpr int kSaltSize = 16;
constexpr int kHashSize = 32;
// A stored value is data from the database: refuse counts that would stall a login.
constexpr qint64 kMaxIterations = 10000000;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations, int size) {
    const QByteArray secret = password.toUtf8();
    QByteArray out(size, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), size,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw Error(QStringLiteral("Password hashing failed"));
    return out;
}

std::optional<QByteArray> fromBase64(const QString &text) {
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || (*result).isEmpty())
        return std::nullopt;
    return *result;
}

} // namespace

QString HashPassword(const QString &password) {
    if (password.isEmpty())
        return {};
    // A fresh salt each call: hashing one password twice gives two different texts, so a password
    // is checked through VerifyPassword, not by hashing it again and comparing.
    QByteArray salt(kSaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltSize) != 1)
        throw Error(QStringLiteral("The system random generator failed"));
    const QByteArray hash = derive(password, salt, kIterations, kHashSize);
    // Parts of 13, 6, 24 and 44 characters with three separators make 90 for the column to hold.
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(hash.toBase64())}
        .join(u'$');
}

bool VerifyPassword(const QString &password, const QString &stored) {
    if (stored.isEmpty())
        return password.isEmpty();
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const qint64 iterations = parts[1].toLongLong(&ok);
    const auto salt = fromBase64(parts[2]);
    const auto hash = fromBase64(parts[3]);
    // The bounds come before derive: they keep the count within int and the work limited.
    if (!ok || iterations < 1 || iterations > kMaxIterations || !salt || !hash ||
        hash->size() < 16 || hash->size() > 64)
        return false;
    const QByteArray computed = derive(password, *salt, int(iterations), int(hash->size()));
    // computed was derived at the stored hash's length, so both buffers have that size;
    // CRYPTO_memcmp takes the same time wherever they differ.
    return CRYPTO_memcmp(computed.constData(), hash->constData(), computed.size()) == 0;
}
