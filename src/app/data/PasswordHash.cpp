/*
 * Turns typed passwords into libsodium hash strings and checks typed passwords against stored
 * ones. Such a string carries its own salt and limits, so verification does not read the cost
 * setting, and hashes made under either cost go on matching. Both paths that call libsodium's
 * password functions pass through ensureSodium first.
 */
#include "app/data/PasswordHash.h"

#include <sodium.h>

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace quarvo {

namespace {

std::atomic<PasswordHashCost> g_cost{PasswordHashCost::Interactive};

void ensureSodium() {
    static std::once_flag once;
    // A throw from the lambda leaves the flag unset, so the next call tries the initialisation
    // again.
    std::call_once(once, [] {
        if (sodium_init() < 0) throw std::runtime_error("libsodium: inizializzazione non riuscita");
    });
}

} // namespace

void SetPasswordHashCost(PasswordHashCost cost) {
    g_cost = cost;
}

QString HashPassword(const QString& password) {
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    const bool min = g_cost == PasswordHashCost::Minimum;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          min ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          min ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Memoria insufficiente per la cifratura della password");
    return QString::fromLatin1(out);
}

bool VerifyPasswordHash(const QString& hash, const QString& password) {
    if (password.isEmpty() || hash.trimmed().isEmpty()) return false;
    ensureSodium();
    const QByteArray h = hash.trimmed().toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

bool StoredPasswordMatches(const db::Row& r, const QString& password) {
    if (password.isEmpty()) return false;
    const QString hash = r.text(QStringLiteral("US_PWDHASH")).trimmed();
    // Once a row has a hash, the hash alone decides: a mismatch does not fall through to the clear
    // text in US_PWD.
    if (!hash.isEmpty()) return VerifyPasswordHash(hash, password);
    const QString clear = r.text(QStringLiteral("US_PWD"));
    return !clear.isEmpty() && clear == password;
}

} // namespace quarvo
