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
    bool SwInsArticoli = false;
    bool SwArtZoomRicorda = true;
    int OrdineListaArticoli = 1;
    bool SwRicercaMaiuscolo = true;
    int TipoPrezzoLista = 0;
    int SwColonnePrezzi = 1;
    bool SwDuplicaDistinta = false;
    bool SwApriInModifica = true;
    bool SwArtLavDaFase = true;
    bool SwVarianteCarico = true;
    // The loading documents edit supplier lines in the full receipt-line editor (article prices,
    // supplier barcodes, labels, the supplier price list) instead of the simple one.
    bool SwCaricoEsteso = true;
    bool SwSpeseIncasso = true;
    bool SwTipoElettrodomestico = true;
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
    // The VAT code of a new article: the ordinary rate (22 %) of a new installation's VAT codes.
    QString DefaultCodIvaArticolo = QStringLiteral("A1");
    // The firm's guard password a new database starts with (hashed there, never stored in
    // clear). The supervisor's has none: the supervisor sets it ("Password supervisore/ditta").
    QString DefaultFirmPassword = QStringLiteral("GANVUT");

    // 1: "&Nuovo (INS)" of the supplier-article links inserts one link per press; any other
    // value opens the link card again after each insertion until the operator cancels it.
    int LegameInsertSingolo = 0;

    // ---- text-mode printing ----
    int Vortancli = 2; // the installation's client code; 5 writes the invoices' record file
    // The text printer opened when the operator is not asked (a device or file path, or a
    // CUPS queue name), the code page of its characters, and the command that sends to a queue.
    QString TextPrinter = QStringLiteral("/dev/usb/lp0");
    QString TextPrinterCodePage = QStringLiteral("CP850");
    QString RawQueueCommand = QStringLiteral("lp");
    // Seconds a printer device or the print spooler may go without answering before the print
    // is given up.
    int PrinterAnswerTimeout = 60;

    // ---- mail ----
    int MailSmtpPort = 25; // port of the outgoing mail servers
    // How the connection is secured: 0 by the port (465: TLS, 587: STARTTLS required, any other:
    // STARTTLS when the server offers it), 1 none, 2 STARTTLS required, 3 TLS from the start.
    int MailSecurity = 0;
    // Certificates trusted for the mail server besides the system's (a PEM file); empty: the
    // system's only.
    QString MailCaFile;
    QString DirectMailSender; // firm's sender for documents mailed at once; empty: the connection's
    // Whom the operator calls when a saved document is left under its provisional number.
    QString ContattoRecupero = QStringLiteral("l'assistenza tecnica");
    // Document lines of supplier "OR" documents take the article's pack as quantity.
    bool SwQtaDaConfezione = false;

    // The article card shows its class discounts (with "1" in PoliticaScontiOrdine).
    bool SwScontiPerClasse = false;

    // ---- sibling output program (prints and mails the "M" documents) ----
    // Its path (relative paths start from the program folder) and working folder (empty: the
    // program folder).
    QString SiblingProgram = QStringLiteral("zidivuruzuzo");
    QString SiblingWorkFolder;

    // ---- graphic document layouts ----
    // The credit line under the documents: product and edition, then " Vers." and the version
    // number, then the maker when given; empty text: no credit line.
    QString ReportCreditText = QStringLiteral("QUARVO EL");
    QString ReportCreditMaker;
    // The pro-forma's line naming the firm's customs agent; empty: no line.
    QString CustomsAgentLine;

    // With the FIFO planning of goods on account on, each source reference line of a return is
    // preceded by a line naming the article and the quantity taken from that source.
    bool SwFifoRifArticolo = false;

    // The label printer of the article labels: a device or file path, or a print queue that
    // gets the label raw.
    QString ArticleLabelPrinter = QStringLiteral("ZEBRA");
    // The character set the label printer is told to use ("CP850", "CP1252" or "UTF-8").
    QString LabelPrinterCodePage = QStringLiteral("CP850");

    // Deferred invoices: 1 keeps the zero-price descriptive lines of the delivery notes.
    int RigheZeroInFattura = 0;

    // ---- serial label printer of the label queue ----
    // The shop name on the "Marca Articolo" labels and the fixed one of the "Segna Prezzo" ones.
    QString LabelShopName = QStringLiteral("Calpenoro");
    QString LabelShopNameMn4 = QStringLiteral("CALPENORO");
    // The coded price on the labels: the standard price in cents times the factor, plus the
    // addend, so the staff reads the cost and the customer does not.
    int LabelPriceCodeFactor = 3;
    int LabelPriceCodeAddend = 1957;
    // The devices behind the ports "COM1" and "COM2" of the label queue.
    QString LabelPortCom1 = QStringLiteral("/dev/ttyS0");
    QString LabelPortCom2 = QStringLiteral("/dev/ttyS1");

    // ---- the web data service of the web import ----
    // Its host (empty: not configured), port, login user (empty: no login; the password is in the
    // keyring), the seconds a request may wait for its answer, and the certificate of an https
    // server trusted besides the system's (a SHA-256 fingerprint or a file's path; empty: none).
    QString WebHost;
    int WebPort = 80;
    QString WebUser;
    int WebTimeout = 30;
    QString WebCertificato;

    // ---- this workstation's connection to the database server ----
    // Seconds a call to the server may go unanswered before the operation is given up.
    int DbAnswerTimeout = 30;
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
    bool CurrentDocNoPrezzi = false; // the document being printed hides its prices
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
