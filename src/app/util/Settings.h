#pragma once

#include <QDate>
#include <QString>

namespace quarvo {

// A colour as the settings keep it (the core library has no GUI types).
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The start values of the program-wide settings and feature switches: the product's
// configuration, given before any window exists and again at each start of the data module
// (InitGlobalSettings). Only the settings that start-up assigns belong here.
struct SettingsStartValues {
    // ---- module switches ----
    bool SwAgenti = false;
    bool SwArticoliPerFornitore = false;
    int SwBarcode = 0;
    bool SwCorrispettivi = false;
    bool SwDepositi = false;
    bool SwDifetti = false;
    bool SwDistintaBase = false;
    bool SwEtichette = false;
    int SwFifoContoLavoro = 0;
    bool SwGeneraOrdineDaProposta = false;
    bool SwGestioneOperatori = false;
    bool SwListinoExport = true;
    bool SwManutenzioneMotore = false;
    bool SwOrdiniCliente = false;
    bool SwOrdiniFornitore = true;
    bool SwPos = false;
    bool SwPreventivi = false;
    bool SwProduzione = false;
    bool SwProposteAcquisto = false;
    bool SwRicevuteBancarie = false;
    bool SwSchedeTrasporto = false;
    bool SwStatistiche = false;
    bool SwVendutoPerArticolo = true;
    bool SwWeb = false;

    // ---- behaviour switches ----
    bool CalcPrezzoDaRicarica = true;
    bool RequireNumColli = false;
    bool SwNotaImpostaUtf = false;
    bool SwInsAggiungeRiga = false;
    bool SwArtZoomRicorda = true;
    int OrdineListaArticoli = 1;
    bool SwRicercaMaiuscolo = true;
    int TipoPrezzoLista = 0;
    int SwColonnePrezzi = 1;
    bool SwDuplicaDistinta = false;
    bool SwApriInModifica = true;
    bool SwArtLavDaFase = true;
    bool SwVarianteCarico = true;
    bool SwSpeseIncasso = true;
    bool SwNotaProprietaCliente = true;
    bool SwFifoPerVoce = false;
    bool SwRifOrdineInFattura = false;
    bool SwCodFornitoreInDescrizione = false;
    int FiltroRigheFatturazione = 0;
    int ModoNuovoLegameFornitore = 0;
    bool SwSottoclasseInDescrizione = false;
    bool SwConfezioneInOrdine = false;
    bool SwEtichetteImballo = false;
    bool SwFatturePA = false;
    bool SwStatoSdi = false;
    bool SwRiepilogoB2B = false;

    // ---- numeric and text settings ----
    int InstallVariant = 200;
    int DescArtWidth = 80;
    int SelDocModo = 2;
    int SelDocModoInterno = 1;
    int SelDocModoGriglia = 2;
    int CodiceAnagraficaModo = 1;
    int CodiceAnagraficaManuale = 1;
    QString PoliticaSconti = QStringLiteral("2");
    QString PoliticaScontiOrdine = QStringLiteral("213");
    QString VersionText = QStringLiteral("QUARVO Vers.EL 1.0.0");
    QString ClientCode = QStringLiteral("DAVOVIRU");
    QString DefaultProduzPropria = QStringLiteral("C");
    QString DefaultUmArticolo = QStringLiteral("N.");
    QString DefaultCodIvaArticolo = QStringLiteral("42P");
    // The guard passwords a new database starts with (hashed there, never stored in clear).
    QString DefaultSupervisorPassword = QStringLiteral("TRIVASOKEGN");
    QString DefaultFirmPassword = QStringLiteral("GANVUT");

    bool operator==(const SettingsStartValues&) const = default;
};

// Settings that hold their value from program load: start-up never assigns them.
struct SettingsLoadValues {
    bool SwDocRifFatture = false;
    QString DefaultNazione = QStringLiteral("IT");
    Rgb PanelColor{212, 208, 200};
    Rgb PanelFontColor{0, 0, 0};
};

// What the program learns while it runs: folders, database paths, and the values the main
// window sets when first shown. Never reset by InitGlobalSettings.
struct SettingsRuntimeState {
    // ---- folders and database (set by the data module at start) ----
    QString ProgramFolder;     // always ends with "/"
    QString PdfFolder;         // ProgramFolder + "PDFDocs/"
    QString AttachmentsFolder; // ProgramFolder + "Allegati/"
    QString EmailsFolder;      // ProgramFolder + "Emails/"
    QString ServerPath;
    QString ClientPath;
    QString DbPassword; // never logged or shown
    QString DbPath;     // the path chosen by the command line
    bool IniFound = false;

    // ---- set by the main window when first shown ----
    QDate NullDate;        // 1 January 1900 once the main window has been shown
    QString VersionNumber; // printed by document reports
    bool BarcodeEnabled = false;
    bool UseCaprodBusy = false;
    bool SupervisorMaintMode = false;
};

// The program-wide settings, read by name (Settings().SwProduzione). A new setting goes into the
// part that says who assigns it, so resetting the start values cannot touch anything else.
struct ProgramSettings : SettingsStartValues, SettingsLoadValues, SettingsRuntimeState {};

// The one settings object of the program.
ProgramSettings& Settings();

// Gives every start value (SettingsStartValues) its value again; the rest is left as it is.
void InitGlobalSettings(ProgramSettings& s);

// Message of the document-from-orders mode check: empty when SelDocModo is the grid mode.
QString SelDocModoError(const ProgramSettings& s);

} // namespace quarvo
