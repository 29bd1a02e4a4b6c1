#pragma once

#include <QString>

#include <optional>

// Reversible protection of stored passwords (settings-file database and fast-connect passwords,
// the extra databases' passwords in the shared database): AES-256-GCM under a key kept in a key
// file beside the program, created with 32 random bytes and mode 0600 on first use.
//
// Workstations that share one database must share the key: an administrator copies the key file
// from the first workstation to the others (same name, in their program folders, readable only
// by the user running the program). Without it, stored passwords read as unprotectable and the
// user is asked for them again.

// "" -> "". Throws FileError when the key file cannot be read or created.
QString ProtectSecret(const QString &plain);

// "" -> "". nullopt when the text was altered, protected under another key, or is not a
// protected form at all. Throws FileError when the key file cannot be read or created.
std::optional<QString> UnprotectSecret(const QString &stored);

// Default: ProgramFolder() + "gravolt.key". Forgets the cached key.
void SetSecretKeyFile(const QString &path);

// Whether the protected form of plain fits a text column of columnWidth characters
// (a password of up to 16 characters fits 64).
bool SecretFitsColumn(const QString &plain, int columnWidth);

// Length in characters of the protected form of a secret of the given UTF-8 byte length.
int ProtectedSecretLength(int plainUtf8Bytes);
