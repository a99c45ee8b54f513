/*
 * Builds the production structs from field lists and declares the functions that copy result rows
 * into them. FDETTPM is the one layout here that can also be written back; the others are read,
 * except FCOMMESSE, which has only its struct and column table. Columns are matched by name
 * without regard to case, so the mixed spelling of the lists matters to C++ code using the members
 * but not to the database lookup. The order number is text in FPPRODUZ (DP_NUMORDP) but an int in
 * FSPRODUZ (PS_NUMORDP), so comparing the two needs a conversion.
 */
#pragma once

// Production: delivery plans, production orders, the production schedule, lines and job orders.
//
// Each list below is a record in field order: X(kind, COLUMN), see RecordCore.h.

#include "app/records/RecordCore.h"

namespace quarvo::records {

// clang-format off

// FTESTPM: read by ReadFTESTPMRecord
#define QUARVO_FIELDS_TFTESTPMRecord(X) \
    X(Text, Tipo) X(Text, C_CliFor) X(Date, D_Documento) X(Text, N_Documento) \
    X(Text, Documentata) X(Text, Da_articolo) X(Text, a_articolo) X(Text, deposito) \
    X(Date, act_week) X(Text, Co_Pagamento) X(Text, Banca_Appoggio) X(Text, Banca_Agenzia) \
    X(Text, Banca_Abi_Cab) X(Text, Banca_CIN) X(Text, Banca_IBAN) X(Text, Banca_SWIFT) \
    X(Text, Nazionalita) X(Text, Codice_Iso) X(Text, N_Ordine) X(Date, D_Ordine) \
    X(Text, Ns_Riferimento) X(Text, Vs_Riferimento) X(Text, L_Destinazione) X(Text, A_Mezzo) \
    X(Text, Causale) X(Text, Porto) X(Int16, N_Colli) X(Num, Peso) \
    X(Text, UM_Peso) X(Date, DataRichiesta) X(Date, DataEvasione) X(Text, AspettoBeni) \
    X(Date, D_InizioTras) X(Text, H_InizioTras) X(Text, M_InizioTras) X(Text, C_Agente) \
    X(Text, C_Vettore) X(Num, Sconto) X(Num, Spese_NoIva) X(Text, DSpese_NoIva) \
    X(Num, Spese_Iva) X(Num, PSpese_Iva) X(Num, Bolli) X(Text, DBolli) \
    X(Num, Spese_trasporto) X(Num, Tot_Imponibile) X(Num, Tot_Documento) X(Text, TransNum) \
    X(Text, VALUTA) X(Text, Nota1) X(Text, Nota2) X(Num, Volume) \
    X(Text, Rif_Banca)
// N_Colli is the one Int16 field among these layouts, and the generic reader keeps just the low 16
// bits of its column: 70000 is read as 4464 and 40000 as -25536, with no error raised. Changing
// its kind to Int alters both the member type and the values read. Member names keep the exact
// case of the list, so code writes rec.C_CliFor here but rec.C_CLIFOR on the order records. A
// select that feeds the reader must return every listed column; the copy stops at the first one
// missing, with the earlier fields already replaced.
QUARVO_RECORD(TFTESTPMRecord, "FTESTPM", QUARVO_FIELDS_TFTESTPMRecord)
QUARVO_READER(ReadFTESTPMRecord, TFTESTPMRecord)

// FDETTPM: read by ReadFDETTPMRecord; written by WriteFDETTPMRecord
#define QUARVO_FIELDS_TFDETTPMRecord(X) \
    X(Text, Tipo) X(Text, C_CliFor) X(Date, D_Documento) X(Text, N_Documento) \
    X(Date, act_week) X(Text, Descart) X(Text, Documentata) X(Num, QTAOUTW1) \
    X(Num, QTARICHW1) X(Num, QTAConsW1) X(Num, QTAOUTW2) X(Num, QTARICHW2) \
    X(Num, QTAConsW2) X(Num, QTAOUTW3) X(Num, QTARICHW3) X(Num, QTAConsW3) \
    X(Num, QTAOUTW4) X(Num, QTARICHW4) X(Num, QTAConsW4) X(Num, QTAOUTW5) \
    X(Num, QTARICHW5) X(Num, QTAConsW5) X(Num, QTAOUTW6) X(Num, QTARICHW6) \
    X(Num, QTAConsW6) X(Num, QTAOUTW7) X(Num, QTARICHW7) X(Num, QTAConsW7) \
    X(Num, QTAOUTW8) X(Num, QTARICHW8) X(Num, QTAConsW8) X(Num, QTAOUTW9) \
    X(Num, QTARICHW9) X(Num, QTAConsW9) X(Num, QTAOUTW10) X(Num, QTARICHW10) \
    X(Num, QTAConsW10) X(Num, TotQta) X(Num, QTaDDT) X(Date, DA_DOCUMENTO) \
    X(Text, Nu_Documento) X(Text, Tipord) X(Text, Numord) X(Date, DATAORD) \
    X(Int, RIGORD) X(Num, MOVITRANS) X(Text, TransNum) X(Text, DESCR_ESTESA)
QUARVO_RECORD(TFDETTPMRecord, "FDETTPM", QUARVO_FIELDS_TFDETTPMRecord)
QUARVO_READER(ReadFDETTPMRecord, TFDETTPMRecord)
QUARVO_WRITER(WriteFDETTPMRecord, TFDETTPMRecord)

// FPPRODUZ: read by ReadFPPRODUZRecord
#define QUARVO_FIELDS_TFPPRODUZRecord(X) \
    X(Text, DP_TIPORDP) X(Text, DP_NUMORDP) X(Text, DP_CODART) X(Date, DP_DATARICH) \
    X(Num, DP_QTA_RICHIESTA) X(Num, DP_QTA_ESEGUITA) X(Num, DP_QTA_SCARTATA) X(Num, DP_QTA_SALDATA) \
    X(Text, DP_LINEA) X(Int, DP_PRIORITA) X(Num, DP_CADENZA) X(Date, DP_DATA_INI) \
    X(Date, DP_DATA_FIN) X(Text, DP_SALDATO) X(Date, DP_DATAORDP) X(Text, DP_TIPO) \
    X(Text, DP_C_CLIFOR) X(Date, DP_D_DOCUMENTO) X(Text, DP_N_DOCUMENTO) X(Int, DP_PROGRESSIVO)
QUARVO_RECORD(TFPPRODUZRecord, "FPPRODUZ", QUARVO_FIELDS_TFPPRODUZRecord)
QUARVO_READER(ReadFPPRODUZRecord, TFPPRODUZRecord)

// FSPRODUZ: read by ReadFSPRODUZRecord
#define QUARVO_FIELDS_TFSPRODUZRecord(X) \
    X(Int, PS_ID) X(Int, PS_ID_PADRE) X(Date, PS_DATA_START_PADRE) X(Int, PS_GG_ANTICIPO) \
    X(Text, PS_TIPORDP) X(Int, PS_NUMORDP) X(Text, PS_LINEA) X(Text, PS_TIPOLINEA) \
    X(Text, PS_CAU_VERS) X(Int, PS_PRIO) X(Text, PS_CODART) X(Text, PS_TIPO) \
    X(Text, PS_C_CLIFOR) X(Date, PS_D_DOCUMENTO) X(Text, PS_N_DOCUMENTO) X(Int, PS_PROGRESSIVO) \
    X(Date, PS_DATA_RICH) X(Num, PS_QTA) X(Num, PS_QTA_VERS) X(Num, PS_QTA_CONS) \
    X(Num, PS_QTA_SCART) X(Text, PS_SALDATO) X(Text, PS_PIAN_FLAG) X(Date, PS_DATA_START) \
    X(Date, PS_DATA_END) X(Text, PS_STATO) X(Date, PS_DATA_INS) X(Date, PS_DATA_VAR) \
    X(Text, PS_NOTE) X(Int, PS_FLAG_I1) X(Int, PS_FLAG_I2) X(Text, PS_FLAG_VC1) \
    X(Text, PS_FLAG_VC2) X(Date, PS_FLAG_DT1) X(Date, PS_FLAG_DT2) X(Num, PS_FLAG_DB1) \
    X(Num, PS_FLAG_DB2) X(Text, PS_PRIOSTR) X(Text, PS_MAG_IMPE) X(Num, PS_QTA_IMPE) \
    X(Text, PS_P_TIPORDP) X(Int, PS_P_NUMORDP) X(Text, PS_PLAN_MOD) X(Date, PS_PLAN_MOD_DATE)
QUARVO_RECORD(TFSPRODUZRecord, "FSPRODUZ", QUARVO_FIELDS_TFSPRODUZRecord)
QUARVO_READER(ReadFSPRODUZRecord, TFSPRODUZRecord)

// FLINEE: read by ReadFLINEERecord
#define QUARVO_FIELDS_TFLINEERecord(X) \
    X(Text, LINEA) X(Text, STABILIMENTO) X(Num, CADENZA) X(Num, T_ALLEST) \
    X(Int, PVALID) X(Text, TIPO) X(Text, FLAG1) X(Text, FLAG2) \
    X(Num, FLAG3) X(Int, FLAG4) X(Date, FLAG5)
QUARVO_RECORD(TFLINEERecord, "FLINEE", QUARVO_FIELDS_TFLINEERecord)
QUARVO_READER(ReadFLINEERecord, TFLINEERecord)

// FCOMMESSE
#define QUARVO_FIELDS_TFCOMMESSARecord(X) \
    X(Text, cm_numero) X(Date, cm_data) X(Int, cm_priorita) X(Num, cm_qta_richiesta) \
    X(Date, cm_dataord) X(Text, cm_tipoord) X(Text, cm_numord) X(Int, cm_rigord) \
    X(Text, cm_c_clifor) X(Text, cm_codart)
QUARVO_RECORD(TFCOMMESSARecord, "FCOMMESSE", QUARVO_FIELDS_TFCOMMESSARecord)

// clang-format on

} // namespace quarvo::records
