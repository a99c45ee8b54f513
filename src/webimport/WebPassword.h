#pragma once

// The password of the web data service's user: kept in this workstation's keyring, found by
// host and user, asked (masked) when missing and kept then. Never in the database, the log or a
// widget's text.

#include "webimport/WebDataClient.h"

#include <QString>

namespace quarvo::webimport {

// Puts the password into `address` when it has a user. False when none could be had: `error`
// says why (empty when the operator gave up). Nothing is asked for an address a login may not
// be sent to (LoginRefusedOver).
bool FillWebPassword(WebServiceAddress& address, QString& error);

// Forgets the password kept for the address's host and user: the next request asks for it.
// Empty on success (also when there was none), else why not.
QString ForgetWebPassword(const WebServiceAddress& address);

// Keeps `password` for the address's host and user in place of the one kept. Empty on
// success, else why not.
[[nodiscard]] QString StoreWebPassword(const WebServiceAddress& address, const QString& password);

} // namespace quarvo::webimport
