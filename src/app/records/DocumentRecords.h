/*
 * Lays out the rows of sale and purchase documents, from head to line to staged line, as column
 * lists turned into record types. Rows of one document are tied together by type, party, date and
 * number, which all five layouts carry, in lower case in FTESS_DEXT; the line layouts add
 * PROGRESSIVO to tell lines apart. Shared columns do not share positions or even kinds:
 * DOCUMENTATA is third in FTESS and FDETS but 23rd in FDETT, and TRANSNUM is Int in FDOCAP but
 * Text in the other layouts that have it. Copy between layouts by name, never by position.
 */
#pragma once

// Sale and purchase documents: heads, lines, head extensions and the lines staged for loading.
//
// Each list below is a record in field order: X(kind, COLUMN), see RecordCore.h.

#include "app/records/RecordCore.h"

namespace quarvo::records {

// clang-format off

// FTESS: read by ReadFTESSRecord
#define QUARVO_FIELDS_TFTESSRecord(X) \
    X(Text, TIPO) X(Text, C_CLIFOR) X(Text, DOCUMENTATA) X(Date, D_DOCUMENTO) \
    X(Text, N_DOCUMENTO) X(Text, CO_PAGAMENTO) X(Text, BANCA_APPOGGIO) X(Text, BANCA_AGENZIA) \
    X(Text, BANCA_ABI_CAB) X(Text, N_ORDINE) X(Date, D_ORDINE) X(Text, NS_RIFERIMENTO) \
    X(Text, VS_RIFERIMENTO) X(Text, L_DESTINAZIONE) X(Text, A_MEZZO) X(Text, CAUSALE) \
    X(Text, PORTO) X(Int, N_COLLI) X(Num, PESO) X(Text, UM_PESO) \
    X(Text, ASPETTOBENI) X(Date, D_INIZIOTRAS) X(Text, H_INIZIOTRAS) X(Text, M_INIZIOTRAS) \
    X(Text, C_AGENTE) X(Text, C_VETTORE) X(Num, SCONTO) X(Num, SPESE_NOIVA) \
    X(Text, DSPESE_NOIVA) X(Num, SPESE_IVA) X(Num, PSPESE_IVA) X(Num, BOLLI) \
    X(Text, DBOLLI) X(Num, SPESE_TRASPORTO) X(Num, TOT_IMPONIBILE) X(Num, TOT_DOCUMENTO) \
    X(Text, TRANSNUM) X(Text, VALUTA) X(Text, NOTA1) X(Text, NOTA2) \
    X(Num, VOLUME) X(Text, BANCA_CIN) X(Text, BANCA_IBAN) X(Text, BANCA_SWIFT) \
    X(Text, NAZIONALITA) X(Text, RIF_BANCA) X(Text, BANCA_CODICE_ISO) X(Text, BANCA_AGENZIA_CODICE) \
    X(Text, BANCA_COD_BBAN) X(Text, BANCA_N_CC) X(Num, PESO_NETTO) X(Num, PESO_IMBALLO) \
    X(Text, TIP_SPESAN) X(Text, COD_IVAN) X(Text, TIP_SPESAI) X(Text, COD_IVAI) \
    X(Int, RIF_REGF) X(Date, DAT_REGF) X(Text, OPERATORE)
// DocumentHeadRow walks this record's fields to build both its blank head and its insert, so the
// 59 columns here become 59 names and 59 placeholders in the same order. A column added here
// therefore enters that insert at once and must exist in the stored table. Its kind picks the
// blank, a space for Text or zero for Num, unless its name has a special case: N_COLLI is Int yet
// starts at 1. Renaming DOCUMENTATA would quietly lose its "N", while renaming a bank column makes
// SetHeadBank throw.
QUARVO_RECORD(TFTESSRecord, "FTESS", QUARVO_FIELDS_TFTESSRecord)
QUARVO_READER(ReadFTESSRecord, TFTESSRecord)

// FDETS: read by ReadFDETSRecord
#define QUARVO_FIELDS_TFDETSRecord(X) \
    X(Text, TIPO) X(Text, C_CLIFOR) X(Text, DOCUMENTATA) X(Date, D_DOCUMENTO) \
    X(Text, N_DOCUMENTO) X(Int, PROGRESSIVO) X(Text, CODART) X(Text, DESCART) \
    X(Text, UNMISURA) X(Num, QTA) X(Num, LIST_NETTO) X(Num, SCONTO_P1) \
    X(Num, SCONTO_P2) X(Num, SCONTO_P3) X(Num, IMPORTO) X(Text, COD_IVA) \
    X(Num, IVA) X(Date, DA_DOCUMENTO) X(Text, NU_DOCUMENTO) X(Text, TIPORD) \
    X(Text, NUMORD) X(Date, DATAORD) X(Int, RIGORD) X(Text, CAUSALE) \
    X(Num, MOVITRANS) X(Text, TRANSNUM) X(Text, DESCR_ESTESA) X(Int, CONTROPARTITA) \
    X(Int, CDC) X(Int, bp_agente1) X(Num, bp_PERCPR1) X(Num, bp_IMPOPR1) \
    X(Text, bp_TIPOPR1) X(Text, bp_GESTITO1) X(Int, bp_agente2) X(Num, bp_PERCPR2) \
    X(Num, bp_IMPOPR2) X(Text, bp_TIPOPR2) X(Text, bp_GESTITO2) X(Int, bp_agente3) \
    X(Num, bp_PERCPR3) X(Num, bp_IMPOPR3) X(Text, bp_TIPOPR3) X(Text, bp_GESTITO3)
QUARVO_RECORD(TFDETSRecord, "FDETS", QUARVO_FIELDS_TFDETSRecord)
QUARVO_READER(ReadFDETSRecord, TFDETSRecord)

// FTESS_DEXT
#define QUARVO_FIELDS_TFTESS_DEXTRecord(X) \
    X(Text, tipo) X(Text, c_clifor) X(Date, d_documento) X(Text, n_documento) \
    X(Text, coddest) X(Text, tipodocrif) X(Text, rifnumriga) X(Text, iddocumento) \
    X(Date, data) X(Text, numitem) X(Text, codicecommconv) X(Text, codicecup) \
    X(Text, codicecig)
QUARVO_RECORD(TFTESS_DEXTRecord, "FTESS_DEXT", QUARVO_FIELDS_TFTESS_DEXTRecord)

// FDETT: read by ReadFDETTRecord
#define QUARVO_FIELDS_TFDETTRecord(X) \
    X(Text, TIPO) X(Text, C_CLIFOR) X(Date, D_DOCUMENTO) X(Text, N_DOCUMENTO) \
    X(Int, PROGRESSIVO) X(Text, CODARTFOR) X(Text, CODART) X(Text, DESCART) \
    X(Num, QTA) X(Num, LIST_NETTO) X(Num, SCONTO_P1) X(Num, SCONTO_P2) \
    X(Num, SCONTO_P3) X(Num, IMPORTO) X(Text, COD_IVA) X(Num, IVA) \
    X(Int, N_ETICHETTE) X(Date, D_NOTA) X(Text, N_NOTA) X(Text, DADOCUMENTARE) \
    X(Text, DOCUMENTA) X(Text, TIPODOCUMENTO) X(Text, DOCUMENTATA) X(Date, DA_DOCUMENTO) \
    X(Text, NU_DOCUMENTO) X(Text, TIPORD) X(Text, NUMORD) X(Date, DATAORD) \
    X(Int, RIGORD) X(Text, UNMISURA) X(Text, CAUSALE) X(Num, MOVITRANS) \
    X(Text, TRANSNUM) X(Text, DESCR_ESTESA) X(Int, CONTROPARTITA) X(Int, CDC)
QUARVO_RECORD(TFDETTRecord, "FDETT", QUARVO_FIELDS_TFDETTRecord)
QUARVO_READER(ReadFDETTRecord, TFDETTRecord)

// FDOCAP: read by ReadFDOCAPRecord
#define QUARVO_FIELDS_TFDOCAPRecord(X) \
    X(Int, TRANSNUM) X(Text, TIPO) X(Text, C_CLIFOR) X(Date, D_DOCUMENTO) \
    X(Text, N_DOCUMENTO) X(Text, DOCUMENTATA) X(Int, PROGRESSIVO) X(Text, CODART) \
    X(Text, DESCART) X(Num, QTARICH) X(Num, QTA) X(Text, UNMISURA) \
    X(Num, LIST_NETTO) X(Num, SCONTO_P1) X(Num, SCONTO_P2) X(Num, SCONTO_P3) \
    X(Num, IVA) X(Num, IMPORTO) X(Text, SELEZIONA) X(Text, SALDOFORZATO) \
    X(Int, CARICATO) X(Text, DESCR_ESTESA) X(Text, COD_IVA)
QUARVO_RECORD(TFDOCAPRecord, "FDOCAP", QUARVO_FIELDS_TFDOCAPRecord)
QUARVO_READER(ReadFDOCAPRecord, TFDOCAPRecord)

// clang-format on

} // namespace quarvo::records
