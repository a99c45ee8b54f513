#include "webimport/WebPassword.h"

#include "app/util/Messages.h"
#include "app/util/SecretStore.h"

namespace quarvo::webimport {

namespace {

const QString Schema = QStringLiteral("it.vortan.quarvo.WebPassword");

SecretAttributes attributesOf(const WebServiceAddress& a) {
    return {{QStringLiteral("server"), a.host}, {QStringLiteral("user"), a.user}};
}

} // namespace

bool FillWebPassword(WebServiceAddress& address, QString& error) {
    error.clear();
    if (address.user.isEmpty()) return true;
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
    if (const QString problem =
            StoreSecret(Schema, attributesOf(address),
                        QStringLiteral("QUARVO dati web: %1 su %2").arg(address.user, address.host), typed);
        !problem.isEmpty())
        Messages::warning(QStringLiteral("La password non è stata memorizzata: ") + problem);
    return true;
}

} // namespace quarvo::webimport
