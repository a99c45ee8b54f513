#pragma once

// Password hashing of the operators and the guard passwords.
//
// No password is kept in clear: operators' passwords live in FUSERS.US_PWDHASH and the guard
// passwords (supervisor, firm) in FPWDSET.PW_HASH, each as a salted argon2id hash
// (libsodium crypto_pwhash_str) of the text as typed and normalised. An empty password never
// matches. Rows of older databases that still carry US_PWD in clear are accepted until
// Operators::HashClearPasswords has turned them into hashes.

#include "app/db/Database.h"

#include <QString>

namespace quarvo {

enum class PasswordHashCost {
    Interactive, // libsodium's interactive limits: the program's setting
    Minimum,     // the lowest limits; for tests, where hashing time adds up
};
void SetPasswordHashCost(PasswordHashCost cost);

// A new salted hash of the password (UTF-8). Throws std::runtime_error when hashing fails.
QString HashPassword(const QString& password);
// True when `password` is not empty and matches `hash`.
bool VerifyPasswordHash(const QString& hash, const QString& password);

// The stored password of one FUSERS row (columns US_PWDHASH and US_PWD): its hash, or a clear
// text left by an older program.
bool StoredPasswordMatches(const db::Row& operatorRow, const QString& password);

} // namespace quarvo
