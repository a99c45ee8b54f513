#pragma once

// This workstation's and user's secret store: the desktop's keyring reached through libsecret
// (the Secret Service of the session bus). Secrets are found by a few attributes; nothing here
// logs or shows a secret.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace quarvo {

// The attributes that name one secret, e.g. {"connection", "POSTA"}, {"server", "smtp.ditta.it"}.
using SecretAttributes = QList<QPair<QString, QString>>;

struct SecretLookup {
    std::optional<QString> secret; // nullopt: none stored (or the store failed)
    QString error;                 // why the store could not be asked; empty otherwise
};

// The secret of `schema` with these attributes.
SecretLookup LookupSecret(const QString& schema, const SecretAttributes& attributes);
// Keeps the secret (replacing one with the same attributes) under a label the keyring shows.
// Empty on success, else why not.
[[nodiscard]] QString StoreSecret(const QString& schema, const SecretAttributes& attributes,
                                  const QString& label, const QString& secret);
// Forgets it; empty on success (also when there was none).
QString RemoveSecret(const QString& schema, const SecretAttributes& attributes);

} // namespace quarvo
