#pragma once

// Accounting: payment terms, bank and cash first notes and the schedule of payments.
//
// Each list below is a record in field order: X(kind, COLUMN), see RecordCore.h.

#include "app/records/RecordCore.h"

namespace quarvo::records {

// clang-format off

// FPAGA: read by ReadFPAGARecord
#define QUARVO_FIELDS_TFPAGARecord(X) \
    X(Int, CN_PAGAMENTO) X(Text, T_PAGAMENTO) X(Text, C_PAGAMENTO) X(Text, D_PAGAMENTO) \
    X(Text, PRIMARATA_F_R) X(Text, SUCCESSIVE_F_R) X(Int, N_RATE) X(Int, GG1) \
    X(Num, P1) X(Int, GG2) X(Num, P2) X(Int, GG3) \
    X(Num, P3) X(Int, GG4) X(Num, P4) X(Int, GG5) \
    X(Num, P5) X(Int, GG6) X(Num, P6) X(Text, TRAMITE_BANCA) \
    X(Text, RI_BA) X(Text, GG_FISSO) X(Text, RIMESSA_DIRETTA) X(Num, PSCONTO) \
    X(Text, SCARICO_IVA)
QUARVO_RECORD(TFPAGARecord, "FPAGA", QUARVO_FIELDS_TFPAGARecord)
QUARVO_READER(ReadFPAGARecord, TFPAGARecord)

// FPNBA: read by ReadFPNBARecord
#define QUARVO_FIELDS_TFPNBARecord(X) \
    X(Int, N_PROGRESSIVO) X(Text, N_PROTOCOLLO) X(Text, CONTO) X(Text, C_SOTTOCONTO) \
    X(Date, DATA_MOVIMENTO) X(Date, DATA_VALUTA) X(Text, DESCRIZIONE1) X(Text, DESCRIZIONE2) \
    X(Text, C_CLIENTE) X(Text, C_FORNITORE) X(Text, N_DOCUMENTO) X(Date, DATA_DOCUMENTO) \
    X(Num, T_DOCUMENTO) X(Num, IMPORTO_ATTIVO) X(Num, IMPORTO_PASSIVO) X(Text, C_PAGAMENTO) \
    X(Text, T_INSERIMENTO) X(Text, VALUTA) X(Text, TIPO) X(Text, BANCA_CODICE_SWIFT) \
    X(Text, BANCA_COD_BBAN) X(Text, BANCA_ABI_CAB) X(Text, N_DIST) X(Int, N_SORG) \
    X(Text, FLGCHAR1) X(Text, FLGCHAR2) X(Int, FLGINT1) X(Int, FLGINT2) \
    X(Num, FLGFLOAT1) X(Num, FLGFLOAT2) X(Date, FLGDATE1) X(Date, FLGDATE2)
QUARVO_RECORD(TFPNBARecord, "FPNBA", QUARVO_FIELDS_TFPNBARecord)
QUARVO_READER(ReadFPNBARecord, TFPNBARecord)

// FPNCA: read by ReadFPNCARecord; the columns of FPNBA
#define QUARVO_FIELDS_TFPNCARecord(X) QUARVO_FIELDS_TFPNBARecord(X)
QUARVO_RECORD(TFPNCARecord, "FPNCA", QUARVO_FIELDS_TFPNCARecord)
QUARVO_READER(ReadFPNCARecord, TFPNCARecord)

// FSCAD: read by ReadFSCADRecord
#define QUARVO_FIELDS_TFSCADRecord(X) \
    X(Int, N_PROGRESSIVO) X(Text, N_PROTOCOLLO) X(Text, CONTO) X(Text, C_SOTTOCONTO) \
    X(Date, D_SCADENZA) X(Date, DATA_MOVIMENTO) X(Date, DATA_VALUTA) X(Text, DESCRIZIONE1) \
    X(Text, DESCRIZIONE2) X(Text, C_CLIENTE) X(Text, C_FORNITORE) X(Text, N_DOCUMENTO) \
    X(Date, DATA_DOCUMENTO) X(Num, T_DOCUMENTO) X(Num, IMPORTO_ATTIVO) X(Num, IMPORTO_PASSIVO) \
    X(Text, C_PAGAMENTO) X(Text, T_INSERIMENTO) X(Text, VALUTA) X(Text, TIPO) \
    X(Text, BANCA_CODICE_SWIFT) X(Text, BANCA_COD_BBAN) X(Text, BANCA_ABI_CAB) X(Text, N_DIST) \
    X(Int, N_SORG) X(Text, FLGCHAR1) X(Text, FLGCHAR2) X(Int, FLGINT1) \
    X(Int, FLGINT2) X(Num, FLGFLOAT1) X(Num, FLGFLOAT2) X(Date, FLGDATE1) \
    X(Date, FLGDATE2)
QUARVO_RECORD(TFSCADRecord, "FSCAD", QUARVO_FIELDS_TFSCADRecord)
QUARVO_READER(ReadFSCADRecord, TFSCADRecord)

// clang-format on

} // namespace quarvo::records
