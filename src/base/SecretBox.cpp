/*
 * Encrypts short texts into printable strings and back with AES-256-GCM. ProtectSecret marks the
 * text with its encoding, encrypts it under a fresh nonce and packs nonce, ciphertext and tag as
 * base64 after the prefix; UnprotectSecret undoes these steps and gives the text back only when
 * the tag matches. Both take the key from currentKey, which loads or creates the key file on first
 * use and caches it under a mutex. SetSecretKeyFile should therefore run before the first secret
 * is handled, or the default file may be created and used.
 */
#include "base/SecretBox.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <mutex>

namespace {

// "s1:" + base64(nonce | ciphertext | tag). The prefix is authenticated with the data, and the
// first plain byte says how the text was encoded: Windows-1251 keeps Cyrillic at one byte a
// character, so a 16-character password fits a 64-character column.
const QByteArray kPrefix = "s1:";
// These sizes and the marks below are part of the stored form: changing one makes the secrets
// already stored unreadable. The 32 bytes are the key length of AES-256, and 12 is the nonce
// length OpenSSL uses for GCM by default, so no call sets it.
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr char kCp1251Text = 0;
constexpr char kUtf8Text = 1;

// The mutex guards both path and key; an empty key means not loaded yet.
struct KeyState {
    std::mutex mutex;
    QString path; // empty: the default in the program folder
    QByteArray key;
};

KeyState &keyState() {
    static KeyState state;
    return state;
}

QByteArray randomBytes(int size) {
    QByteArray bytes(size, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), size) != 1)
        throw Error(QStringLiteral("The system random generator failed"));
    return bytes;
}

QByteArray readKey(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(
            QStringLiteral("Cannot read key file %1: %2").arg(path, file.errorString()));
    // One byte more than needed is asked for, so a file that is too long is noticed as well: 33
    // bytes read is not 32.
    const QByteArray key = file.read(kKeySize + 1);
    if (key.size() != kKeySize)
        throw FileError(QStringLiteral("Key file %1 is damaged: it must hold %2 bytes")
                            .arg(path)
                            .arg(kKeySize));
    return key;
}

// A new key is written to a private temporary file and moved into place without replacing an
// existing one, so two programs starting together end up with the same key.
QByteArray createKey(const QString &path) {
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw FileError(
            QStringLiteral("Cannot create key file %1: %2").arg(path, temp.errorString()));
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray key = randomBytes(kKeySize);
    // The flush brings out a write error, such as a full disk, before the file gets its final
    // name.
    if (temp.write(key) != kKeySize || !temp.flush())
        throw FileError(
            QStringLiteral("Cannot create key file %1: %2").arg(path, temp.errorString()));
    temp.close();
    if (!temp.rename(path)) {
        // Another program may have created the key in the meantime; its key is the one to use, and
        // the temporary file is removed when temp is destroyed.
        if (QFileInfo::exists(path))
            return readKey(path);
        throw FileError(
            QStringLiteral("Cannot create key file %1: %2").arg(path, temp.errorString()));
    }
    // Without this the destructor would delete the key file just put in place, since temp follows
    // the rename.
    temp.setAutoRemove(false);
    return key;
}

QByteArray currentKey() {
    KeyState &state = keyState();
    // The lock is held over the file access too, so threads asking for the first time load or
    // create the key once. The key is returned by value and stays valid after SetSecretKeyFile
    // clears the cached one.
    const std::lock_guard lock(state.mutex);
    if (state.key.isEmpty()) {
        const QString path =
            state.path.isEmpty() ? ProgramPath(QStringLiteral("gravolt.key")) : state.path;
        state.key = QFileInfo::exists(path) ? readKey(path) : createKey(path);
    }
    return state.key;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw Error(QStringLiteral("Cannot create a cipher context"));
    return ctx;
}

const unsigned char *bytes(const QByteArray &a) {
    return reinterpret_cast<const unsigned char *>(a.constData());
}

unsigned char *bytes(QByteArray &a) { return reinterpret_cast<unsigned char *>(a.data()); }

// The bytes that get encrypted: an encoding mark and the text.
QByteArray plainBytes(const QString &plain) {
    int replaced = 0;
    const QByteArray single = cp1251::encode(plain, &replaced);
    // The one-byte form is used only when decoding gives back exactly the same text; otherwise a
    // password could change silently on its way through storage.
    if (replaced == 0 && cp1251::decode(single) == plain)
        return kCp1251Text + single;
    return kUtf8Text + plain.toUtf8();
}

} // namespace

// An empty path brings back the default file. Clearing the key makes the next use load from the
// new path.
void SetSecretKeyFile(const QString &path) {
    KeyState &state = keyState();
    const std::lock_guard lock(state.mutex);
    state.path = path;
    state.key.clear();
}

int ProtectedSecretLength(int plainUtf8Bytes) {
    // Base64 turns each started group of 3 bytes into 4 characters. For 16 bytes of text, raw is
    // 12 + 1 + 16 + 16 = 45, which gives 60 characters, 63 with the prefix; 17 bytes give 46,
    // hence 64 and 67.
    const int raw = kNonceSize + 1 + plainUtf8Bytes + kTagSize;
    return int(kPrefix.size()) + (raw + 2) / 3 * 4;
}

bool SecretFitsColumn(const QString &plain, int columnWidth) {
    // The mark is taken off because ProtectedSecretLength adds it itself. Empty text is stored as
    // empty and fits anywhere.
    return plain.isEmpty() ||
           ProtectedSecretLength(int(plainBytes(plain).size()) - 1) <= columnWidth;
}

QString ProtectSecret(const QString &plain) {
    if (plain.isEmpty())
        return {};
    const QByteArray key = currentKey();
    // GCM must not see the same nonce twice under one key, so each call draws a new one; equal
    // passwords therefore give different stored texts.
    const QByteArray nonce = randomBytes(kNonceSize);
    const QByteArray message = plainBytes(plain);
    QByteArray cipher(message.size(), '\0');
    QByteArray tag(kTagSize, '\0');
    CipherContext ctx = newContext();
    int length = 0;
    int finalLength = 0;
    // The update with a null output feeds the prefix in as authenticated data, and it must come
    // before the text. GCM adds no padding, so cipher is as long as message. The tag can be read
    // only after the final step.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(kPrefix), int(kPrefix.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), bytes(cipher), &length, bytes(message), int(message.size())) !=
            1 ||
        EVP_EncryptFinal_ex(ctx.get(), bytes(cipher) + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
        throw Error(QStringLiteral("Secret encryption failed"));
    return QString::fromLatin1(kPrefix + (nonce + cipher + tag).toBase64());
}

std::optional<QString> UnprotectSecret(const QString &stored) {
    if (stored.isEmpty())
        return QString();
    const QByteArray text = stored.toLatin1();
    // toLatin1() replaces characters it cannot hold, so the comparison rejects text that was not
    // plain Latin-1 to begin with.
    if (!text.startsWith(kPrefix) || QString::fromLatin1(text) != stored)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(kPrefix.size()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray &data = *decoded;
    // The shortest valid form is 12 + 1 + 16 = 29 bytes, a mark with no text; this also ensures
    // that message[0] exists below.
    if (data.size() < kNonceSize + 1 + kTagSize)
        return std::nullopt;
    const QByteArray key = currentKey();
    const QByteArray nonce = data.left(kNonceSize);
    const QByteArray cipher = data.mid(kNonceSize, data.size() - kNonceSize - kTagSize);
    QByteArray tag = data.right(kTagSize);
    QByteArray message(cipher.size(), '\0');
    CipherContext ctx = newContext();
    int length = 0;
    int finalLength = 0;
    // The prefix has to be fed in exactly as in ProtectSecret. The final step compares the tag, so
    // it must be set before that, and message must not be used until that step has succeeded.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytes(kPrefix), int(kPrefix.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), bytes(message), &length, bytes(cipher), int(cipher.size())) !=
            1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(message) + length, &finalLength) != 1)
        return std::nullopt;
    const QByteArray body = message.mid(1);
    if (message[0] == kCp1251Text)
        return cp1251::decode(body);
    if (message[0] == kUtf8Text)
        return QString::fromUtf8(body);
    return std::nullopt;
}
