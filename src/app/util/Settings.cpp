#include "app/util/Settings.h"

namespace quarvo {

ProgramSettings& Settings() {
    static ProgramSettings s;
    return s;
}

void InitGlobalSettings(ProgramSettings& s) {
    // Values that are born with the program and never assigned again.
    const bool docRif = s.SwDocRifFatture;
    const QString nazione = s.DefaultNazione;
    const Rgb panel = s.PanelColor;
    const Rgb panelFont = s.PanelFontColor;
    // Folders, paths and the values set by the main window are not settings of this kind.
    ProgramSettings fresh;
    fresh.ProgramFolder = s.ProgramFolder;
    fresh.PdfFolder = s.PdfFolder;
    fresh.AttachmentsFolder = s.AttachmentsFolder;
    fresh.EmailsFolder = s.EmailsFolder;
    fresh.ServerPath = s.ServerPath;
    fresh.ClientPath = s.ClientPath;
    fresh.DbPassword = s.DbPassword;
    fresh.DbPath = s.DbPath;
    fresh.IniFound = s.IniFound;
    fresh.NullDate = s.NullDate;
    fresh.VersionNumber = s.VersionNumber;
    fresh.BarcodeEnabled = s.BarcodeEnabled;
    fresh.UseCaprodBusy = s.UseCaprodBusy;
    fresh.SupervisorMaintMode = s.SupervisorMaintMode;
    fresh.SwDocRifFatture = docRif;
    fresh.DefaultNazione = nazione;
    fresh.PanelColor = panel;
    fresh.PanelFontColor = panelFont;
    s = fresh;
}

QString SelDocModoError(const ProgramSettings& s) {
    if (s.SelDocModo == s.SelDocModoGriglia) return QString();
    if (s.SelDocModo == s.SelDocModoInterno) return QStringLiteral("Errore interno SELDOCMODO 01");
    return QStringLiteral("ERRORE CONFIGURAZIONE SELDOCMODO=") + QString::number(s.SelDocModo);
}

} // namespace quarvo
