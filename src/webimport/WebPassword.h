#pragma once

// The password of the web data service's user: kept in this workstation's keyring, found by
// host and user, asked (masked) when missing and kept then. Never in the database, the log or a
// widget's text.

#include "webimport/WebDataClient.h"

#include <QString>

namespace quarvo::webimport {

// Puts the password into `address` when it has a user. False when none could be had: `error`
// says why (empty when the operator gave up).
bool FillWebPassword(WebServiceAddress& address, QString& error);

} // namespace quarvo::webimport
