#pragma once

// Orders, quotes and purchase proposals: heads and lines.
//
// Each list below is a record in field order: X(kind, COLUMN), see RecordCore.h.

#include "app/records/RecordCore.h"

namespace quarvo::records {

// clang-format off

// The head columns that orders, quotes and purchase proposals share, in their order.
#define QUARVO_FIELDS_OrderHeadCommon(X) \
    X(Text, TIPO) X(Text, C_CLIFOR) X(Date, D_DOCUMENTO) X(Text, N_DOCUMENTO) \
    X(Text, DOCUMENTATA) X(Text, CO_PAGAMENTO) X(Text, BANCA_APPOGGIO) X(Text, BANCA_AGENZIA) \
    X(Text, BANCA_ABI_CAB) X(Text, N_ORDINE) X(Date, D_ORDINE) X(Text, NS_RIFERIMENTO) \
    X(Text, VS_RIFERIMENTO) X(Text, L_DESTINAZIONE) X(Text, A_MEZZO) X(Text, CAUSALE) \
    X(Text, PORTO) X(Int, N_COLLI) X(Num, PESO) X(Text, UM_PESO) \
    X(Date, DATARICHIESTA) X(Date, DATAEVASIONE) X(Text, ASPETTOBENI) X(Date, D_INIZIOTRAS) \
    X(Text, H_INIZIOTRAS) X(Text, M_INIZIOTRAS) X(Text, C_AGENTE) X(Text, C_VETTORE) \
    X(Num, SCONTO) X(Num, SPESE_NOIVA) X(Text, DSPESE_NOIVA) X(Num, SPESE_IVA) \
    X(Num, PSPESE_IVA) X(Num, BOLLI) X(Text, DBOLLI) X(Num, SPESE_TRASPORTO) \
    X(Num, TOT_IMPONIBILE) X(Num, TOT_DOCUMENTO) X(Text, TRANSNUM) X(Text, VALUTA) \
    X(Text, NOTA1) X(Text, NOTA2) X(Num, VOLUME) X(Text, BANCA_CIN) \
    X(Text, BANCA_IBAN) X(Text, BANCA_SWIFT) X(Text, NAZIONALITA) X(Text, RIF_BANCA) \
    X(Text, BANCA_CODICE_ISO) X(Text, BANCA_N_CC) X(Text, BANCA_COD_BBAN) X(Text, BANCA_AGENZIA_CODICE)

// The line columns of orders, quotes and purchase proposals before and after their VAT pair
// (its order differs between them).
#define QUARVO_FIELDS_OrderLineHead(X) \
    X(Text, TIPO) X(Text, C_CLIFOR) X(Date, D_DOCUMENTO) X(Text, N_DOCUMENTO) \
    X(Int, PROGRESSIVO) X(Text, DOCUMENTATA) X(Date, DATACONSEGNA) X(Text, CODART) \
    X(Text, DESCART) X(Text, UNMISURA) X(Num, QTA) X(Num, QTAESE) \
    X(Num, QTACONS) X(Num, LIST_NETTO) X(Num, SCONTO_P1) X(Num, SCONTO_P2) \
    X(Num, SCONTO_P3) X(Num, IMPORTO)

#define QUARVO_FIELDS_OrderLineTail(X) \
    X(Date, DA_DOCUMENTO) X(Text, NU_DOCUMENTO) X(Text, TIPORD) X(Text, NUMORD) \
    X(Date, DATAORD) X(Int, RIGORD) X(Text, CAUSALE) X(Num, MOVITRANS) \
    X(Text, TRANSNUM) X(Text, DESCR_ESTESA) X(Int, CONTROPARTITA) X(Int, CDC)

// FTORD: read by ReadFTORDRecord; written by WriteFTORDRecord
#define QUARVO_FIELDS_TFTORDRecord(X) \
    QUARVO_FIELDS_OrderHeadCommon(X) \
    X(Num, PESO_NETTO) X(Num, PESO_IMBALLO) X(Text, TIP_SPESAN) X(Text, COD_IVAN) \
    X(Text, TIP_SPESAI) X(Text, COD_IVAI)
QUARVO_RECORD(TFTORDRecord, "FTORD", QUARVO_FIELDS_TFTORDRecord)
QUARVO_READER(ReadFTORDRecord, TFTORDRecord)
QUARVO_WRITER(WriteFTORDRecord, TFTORDRecord)

// FDORD: read by ReadFDORDRecord; written by WriteFDORDRecord
#define QUARVO_FIELDS_TFDORDRecord(X) \
    QUARVO_FIELDS_OrderLineHead(X) X(Text, COD_IVA) X(Num, IVA) QUARVO_FIELDS_OrderLineTail(X)
QUARVO_RECORD(TFDORDRecord, "FDORD", QUARVO_FIELDS_TFDORDRecord)
QUARVO_READER(ReadFDORDRecord, TFDORDRecord)
QUARVO_WRITER(WriteFDORDRecord, TFDORDRecord)

// FTPREVC: read by ReadFTPREVCRecord; the columns of FTORD
#define QUARVO_FIELDS_TFTPREVCRecord(X) QUARVO_FIELDS_TFTORDRecord(X)
QUARVO_RECORD(TFTPREVCRecord, "FTPREVC", QUARVO_FIELDS_TFTPREVCRecord)
QUARVO_READER(ReadFTPREVCRecord, TFTPREVCRecord)

// FDPREVC: read by ReadFDPREVCRecord
#define QUARVO_FIELDS_TFDPREVCRecord(X) \
    QUARVO_FIELDS_OrderLineHead(X) X(Num, IVA) X(Text, COD_IVA) QUARVO_FIELDS_OrderLineTail(X)
QUARVO_RECORD(TFDPREVCRecord, "FDPREVC", QUARVO_FIELDS_TFDPREVCRecord)
QUARVO_READER(ReadFDPREVCRecord, TFDPREVCRecord)

// FTPROPA: read by ReadFTPROPARecord
#define QUARVO_FIELDS_TFTPROPARecord(X) \
    QUARVO_FIELDS_OrderHeadCommon(X) \
    X(Text, TIP_SPESAN) X(Text, COD_IVAN) X(Text, TIP_SPESAI) X(Text, COD_IVAI) \
    X(Int, RIF_REGF) X(Date, DAT_REGF)
QUARVO_RECORD(TFTPROPARecord, "FTPROPA", QUARVO_FIELDS_TFTPROPARecord)
QUARVO_READER(ReadFTPROPARecord, TFTPROPARecord)

// FDPROPA: read by ReadFDPROPARecord; the columns of FDPREVC
#define QUARVO_FIELDS_TFDPROPARecord(X) QUARVO_FIELDS_TFDPREVCRecord(X)
QUARVO_RECORD(TFDPROPARecord, "FDPROPA", QUARVO_FIELDS_TFDPROPARecord)
QUARVO_READER(ReadFDPROPARecord, TFDPROPARecord)

// clang-format on

} // namespace quarvo::records
