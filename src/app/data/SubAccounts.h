#pragma once

// The sub-accounts (FCONT) of the accounts "BANCA" and "CASSA": the firm's bank accounts and
// cash boxes. The checks of a row before it is written and the decode by account + code that
// the schedule, the first notes and the party cards use. No widgets here.

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

inline const QString& ContoBanca() {
    static const QString s = QStringLiteral("BANCA");
    return s;
}
inline const QString& ContoCassa() {
    static const QString s = QStringLiteral("CASSA");
    return s;
}

// The message that stops writing a row, nullopt when it may be written. Texts are trimmed
// before the checks.
[[nodiscard]] std::optional<QString> CheckSottoconto(const QString& conto, const QString& codice,
                                                     const QString& descrizione);

// The description of the sub-account, as stored; nullopt when the pair is not there. The
// account and the code are compared as given (callers trim them). A database error throws.
[[nodiscard]] std::optional<QString> GetDSottoconto(DataModule& dm, const QString& conto,
                                                    const QString& codice);

} // namespace quarvo
