#pragma once

#include <QString>

// User passwords as stored in USERS.PSW: "pbkdf2-sha256$<iterations>$<salt b64>$<hash b64>",
// PBKDF2-HMAC-SHA256 with a 16-byte random salt.

// "" -> "" (a user without password).
QString HashPassword(const QString &password);

// An empty stored value matches only the empty password; a malformed one matches nothing.
bool VerifyPassword(const QString &password, const QString &stored);
