#pragma once

// The e-invoice settings (part of TDM_EFATT), read once at start from FATT_FECONF and the generic
// tables, and kept for the run: where the payment kinds come from, the newer document columns,
// the art. 73 mark and the mail keys. No widgets.

#include <QString>
#include <QStringList>

namespace quarvo {

class DataModule;

// The 18 mail keys of NUMTAB 2 (TrecFATT_FECONF), in key order. The passwords are kept for
// whoever sends, never shown nor logged.
struct EInvoiceMailConfig {
    bool SMU = false, SSL = false;
    QString SHO, SPT, SUS, SPW, SDN;
    bool SVE = false, PMU = false, PSL = false;
    QString PHO, PPT, PUS, PPW, PDN;
    bool PVE = false, FUS = false;
    QString FFO;
};

struct EInvoiceConfig {
    // TK_CODTAB of the generic tables ISOPRV, ISONAZ and TPDOCUMENTO; 0 when missing.
    int provincesTable = 0;
    int nationsTable = 0;
    int docTypesTable = 0;
    QString gpag; // "FPAGA" or "FPAGA_MAP"
    int gpagNumber = -1;
    int chkIso = -1;
    bool newVersion = true; // NEWVER
    bool art73 = true;      // DOART73
    EInvoiceMailConfig mail;
};

// LoadGeneralConfig: the generic-table numbers and the NUMTAB 1 settings into `config` (the
// values found stay in force whatever else is missing). Error text, empty when all was found.
[[nodiscard]] QString LoadGeneralConfig(DataModule& dm, EInvoiceConfig& config);
// LoadMailConfig: the 18 mail keys; with fewer, nothing is stored and the error text says how
// many were found.
[[nodiscard]] QString LoadMailConfig(DataModule& dm, EInvoiceConfig& config);

// DataModuleCreate of TDM_EFATT: both loads into the run's settings; the messages to show,
// "Errore in lettura configurazione01 :" / "...02 (ttbki) :" + the error texts.
QStringList LoadEInvoiceSettings(DataModule& dm);
// The run's settings (defaults until loaded).
EInvoiceConfig& EInvoiceSettings();
// IsNewVersion, IsArt73: the NEWVER and DOART73 settings of the run.
bool IsNewVersion();
bool IsArt73();

} // namespace quarvo
