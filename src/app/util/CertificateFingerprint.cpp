/*
 * Tells a fingerprint from a file path by its characters alone, then turns the fingerprint into
 * bytes or explains its wrong length. Parsing and the error text both start from
 * LooksLikeFingerprint, so a text taken for a path yields neither bytes nor an error.
 */
#include "app/util/CertificateFingerprint.h"

#include "app/util/Literal.h"

namespace quarvo {

namespace {

bool isHexDigit(QChar c) {
    // ASCII ranges only: digits of other scripts are refused, so the later conversion to Latin-1
    // loses nothing.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

QString digitsOf(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (isHexDigit(c)) out += c;
    return out;
}

} // namespace

bool LooksLikeFingerprint(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (!isHexDigit(c) && c != QLatin1Char(':') && c != QLatin1Char(' ')) return false;
    return true;
}

std::optional<QByteArray> ParseSha256Fingerprint(const QString& text) {
    if (!LooksLikeFingerprint(text)) return std::nullopt;
    const QString digits = digitsOf(text);
    // Separators are dropped before counting, wherever they stand; 64 digits make 32 bytes.
    if (digits.size() != 64) return std::nullopt;
    return QByteArray::fromHex(digits.toLatin1());
}

QString FingerprintText(const QByteArray& digest) {
    return QString::fromLatin1(digest.toHex(':').toUpper());
}

QString TrustedCertificateTextError(const QString& text) {
    if (!LooksLikeFingerprint(text) || ParseSha256Fingerprint(text)) return {};
    return S("l'impronta SHA-256 ha 64 cifre esadecimali, qui ne sono scritte %1 (un file si indica "
             "con il suo percorso, ad esempio /etc/quarvo/negozio.pem)")
        .arg(digitsOf(text).size());
}

} // namespace quarvo
