/*
 * Creates the shared settings on first use, resets their start values and checks SelDocModo.
 */
#include "app/util/Settings.h"

namespace quarvo {

ProgramSettings& Settings() {
    static ProgramSettings s;
    return s;
}

void InitGlobalSettings(ProgramSettings& s) {
    // Assigns through the base class, so the other two parts keep their values.
    static_cast<SettingsStartValues&>(s) = SettingsStartValues{};
}

QString SelDocModoError(const ProgramSettings& s) {
    if (s.SelDocModo == s.SelDocModoGriglia) return QString();
    if (s.SelDocModo == s.SelDocModoInterno) return QStringLiteral("Errore interno SELDOCMODO 01");
    return QStringLiteral("ERRORE CONFIGURAZIONE SELDOCMODO=") + QString::number(s.SelDocModo);
}

} // namespace quarvo
