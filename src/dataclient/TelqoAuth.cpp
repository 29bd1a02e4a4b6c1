/*
 * Decrypts one RSA block with a private key that is read from its file on every call. Control runs
 * from key to Base64 decoding to a length check to decryption, and any failing step leaves through
 * one lambda that returns an empty array. The OpenSSL objects sit in smart pointers, so early
 * returns free them too.
 */
#include "dataclient/TelqoAuth.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

// ERR_get_error() removes the oldest entry each time, so this empties the thread's queue and a
// second call would return nothing.
QString collectErrors() {
    QString text;
    while (const unsigned long code = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        text += QString::fromLatin1(buf) + QLatin1Char('\n');
    }
    return text;
}

} // namespace

QByteArray DecryptChallenge(const QString &privateKeyPem, const QByteArray &challenge,
                            QString *errors) {
    const auto fail = [errors](const QString &why) {
        if (errors)
            *errors = why + QLatin1Char('\n') + collectErrors();
        return QByteArray();
    };
    QFile file(privateKeyPem);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read ") + privateKeyPem);
    const QByteArray pem = file.readAll();

    // The BIO reads pem's memory without copying it, so pem must outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, const_cast<char *>("")),
        &EVP_PKEY_free);
    if (!key)
        return fail(QStringLiteral("No private key in ") + privateKeyPem);

    QByteArray compact = challenge;
    // Strict decoding rejects line breaks and spaces, so they are stripped first.
    compact.replace("\r", "").replace("\n", "").replace(" ", "");
    const auto decoded =
        QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    // The key's block length, 256 bytes for a 2048-bit key; the check below keeps decryption from
    // reading past shorter input.
    const int block = EVP_PKEY_get_size(key.get());
    if (!decoded || decoded.decoded.size() < block)
        return fail(QStringLiteral("Challenge is not one Base64 RSA block"));

    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new(key.get(), nullptr), &EVP_PKEY_CTX_free);
    size_t size = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(decoded.decoded.constData());
    // With a null output the decrypt call only reports the largest possible result size.
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0 ||
        EVP_PKEY_decrypt(ctx.get(), nullptr, &size, in, size_t(block)) <= 0)
        return fail(QStringLiteral("RSA decryption unavailable"));
    QByteArray plain(static_cast<qsizetype>(size), '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &size, in,
                         size_t(block)) <= 0)
        return fail(QStringLiteral("RSA decryption failed"));
    // The second call sets the real length: a 32-byte text in a 256-byte buffer is cut to 32.
    plain.resize(static_cast<qsizetype>(size));
    return plain;
}
