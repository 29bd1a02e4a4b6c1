#pragma once

#include <QByteArray>
#include <QString>

// Answers a Telqo authentication challenge: Base64 text (one line or broken into lines) holding
// one RSA block encrypted with our public key, decrypted with the PEM private key (no pass
// phrase, PKCS #1 v1.5). Empty on any failure; *errors then collects OpenSSL's texts, one per
// line.
QByteArray DecryptChallenge(const QString &privateKeyPem, const QByteArray &challenge,
                            QString *errors = nullptr);
