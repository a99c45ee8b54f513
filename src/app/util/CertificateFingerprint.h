#pragma once

// A server certificate a setting names to trust besides the system's: its SHA-256 fingerprint
// (64 hexadecimal digits, in pairs separated by ":" or blanks or written together) or the path of
// a file holding it. Text only: reading the file and comparing with the server's certificate
// belong to the client that connects.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quarvo {

// Whether a text is written as a fingerprint (hexadecimal digits, ":" and blanks only) rather
// than as a file's path.
bool LooksLikeFingerprint(const QString& text);
// The 32 bytes of a SHA-256 fingerprint; nullopt when the text does not hold 64 digits.
std::optional<QByteArray> ParseSha256Fingerprint(const QString& text);
// A digest as the setting takes it and a browser shows it: "AB:CD:...".
QString FingerprintText(const QByteArray& digest);
// Why a text names no certificate (a fingerprint of the wrong length), in Italian; empty when
// it is empty, a fingerprint or a path.
QString TrustedCertificateTextError(const QString& text);

} // namespace quarvo
