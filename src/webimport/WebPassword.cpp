/*
 * Gets the web service password from the keyring or, failing that, from the operator, and keeps or
 * forgets it on request. Lookup, storing and removal share one schema and the same host and user
 * attributes, so each finds what the others wrote.
 */
#include "webimport/WebPassword.h"

#include "app/util/Messages.h"
#include "app/util/SecretStore.h"

namespace quarvo::webimport {

namespace {

// Part of the lookup key: with another value the passwords already kept are no longer found.
const QString Schema = QStringLiteral("it.vortan.quarvo.WebPassword");

SecretAttributes attributesOf(const WebServiceAddress& a) {
    return {{QStringLiteral("server"), a.host}, {QStringLiteral("user"), a.user}};
}

// Text for people only; lookups go by schema and attributes.
QString labelOf(const WebServiceAddress& a) {
    return QStringLiteral("QUARVO dati web: %1 su %2").arg(a.user, a.host);
}

} // namespace

bool FillWebPassword(WebServiceAddress& address, QString& error) {
    // Cleared first, so that false with an empty error can mean that the operator gave up.
    error.clear();
    // Without a host the request itself says what is missing.
    if (address.user.isEmpty() || address.host.isEmpty()) return true;
    // Checked before the keyring is read, so an address that is refused gets neither a kept nor a
    // typed password.
    error = LoginRefusedOver(address);
    if (!error.isEmpty()) return false;
    const SecretLookup found = LookupSecret(Schema, attributesOf(address));
    if (found.secret) {
        address.password = *found.secret;
        return true;
    }
    QString typed;
    if (!Messages::inputText(QStringLiteral("Server dei dati web"),
                             QStringLiteral("Password dell'utente %1 su %2:").arg(address.user, address.host),
                             typed, true))
        return false;
    address.password = typed;
    // Kept for the next time; a keyring that cannot keep it only means asking again.
    if (const QString problem = StoreWebPassword(address, typed); !problem.isEmpty())
        Messages::warning(QStringLiteral("La password non è stata memorizzata: ") + problem);
    return true;
}

QString ForgetWebPassword(const WebServiceAddress& address) {
    // FillWebPassword keeps nothing for an address without a user, so there is nothing to remove.
    if (address.user.isEmpty()) return {};
    return RemoveSecret(Schema, attributesOf(address));
}

QString StoreWebPassword(const WebServiceAddress& address, const QString& password) {
    return StoreSecret(Schema, attributesOf(address), labelOf(address), password);
}

} // namespace quarvo::webimport
