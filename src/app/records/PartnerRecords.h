/*
 * Turns each X-macro field list into a plain struct whose members carry the column names, then
 * declares the named functions that move it to and from a database row. A list is the single
 * source for one layout: it produces the struct members here and, in the group's .cpp, the column
 * table that readers and writers walk. Column names are therefore part of the contract, because a
 * row lacking one of them makes the read or write throw. FANMF, FCLI1 and FANAC_DATXDOC are only
 * read through this header, while FCLIMAIL and FFORMAIL are only written. Those two hold the same
 * columns in a different order.
 */
#pragma once

// Customers, suppliers and their extensions: the party master (FANAC, and FANAF read into the same
// layout), its classification, exemptions, destinations, mail settings and e-invoice data.
//
// Each list below is a record in field order: X(kind, COLUMN), see RecordCore.h.

#include "app/records/RecordCore.h"

namespace quarvo::records {

// clang-format off

// FANAC: read by ReadFANACRecord, ReadFANACRecordFromFANAF; written by WriteFANACRecord
#define QUARVO_FIELDS_TFANACRecord(X) \
    X(Text, C_CLIFOR) X(Text, RAGIONESOCIALE) X(Text, INDIRIZZO) X(Text, NAZIONE) \
    X(Int, CODZO) X(Int, CODSOZO) X(Text, CITTA) X(Text, PROVINCIA) \
    X(Text, CAP) X(Text, RESPONSABILE) X(Text, PREFTEL) X(Text, TELEFONO) \
    X(Text, FAX) X(Text, WEB) X(Text, EMAIL) X(Text, CODICE_FISCALE) \
    X(Text, PARTITA_IVA) X(Text, PERSONA_FISICA) X(Text, PAGAMENTO) X(Text, BOLLI_SPESE) \
    X(Text, TIPODOCUMENTO) X(Num, FIDO) X(Text, BANCA_APPOGGIO) X(Text, BANCA_AGENZIA) \
    X(Text, BANCA_ABI_CAB) X(Text, BANCA_N_CC) X(Text, VETTORE) X(Text, RITENUTA_ACCONTO) \
    X(Text, SCONTI) X(Text, CONTO) X(Text, C_SOTTOCONTO) X(Text, NOTE) \
    X(Text, LINKCFPI) X(Text, CODDEST) X(Text, FLAG1) X(Text, FLAG2) \
    X(Num, FLAG3) X(Int, FLAG4) X(Date, FLAG5) X(Text, NS_BANCA_APPOGGIO) \
    X(Text, NS_BANCA_AGENZIA) X(Text, NS_BANCA_ABI_CAB) X(Text, NS_BANCA_N_CC) X(Text, NS_BANCA_CIN) \
    X(Text, NS_BANCA_IBAN) X(Text, NS_BANCA_SWIFT) X(Text, BANCA_CIN) X(Text, BANCA_IBAN) \
    X(Text, BANCA_SWIFT) X(Text, NAZIONALITA) X(Text, BANCA_CODICE_ISO) X(Text, NS_BANCA_CODICE_ISO) \
    X(Text, BANCA_COD_BBAN) X(Text, NS_BANCA_COD_BBAN) X(Text, BANCA_AGENZIA_CODICE) X(Text, NS_BANCA_AGENZIA_CODICE)
// The list is expanded with QUARVO_DECLARE_FIELD, so X(Text, C_CLIFOR) becomes a QString member
// and X(Int, CODZO) becomes an int starting at 0. Both readers fill this one type and take only a
// row, so the caller's query decides which table is read, and a FANAF result must supply all 56
// columns too. The record keeps no trace of its origin: its table constant says FANAC either way.
// The writer sets every column, so a record filled only in part overwrites the rest with empty
// texts, zeros and 30/12/1899; read the row first when changing an existing party.
QUARVO_RECORD(TFANACRecord, "FANAC", QUARVO_FIELDS_TFANACRecord)
QUARVO_READER(ReadFANACRecord, TFANACRecord)
QUARVO_READER(ReadFANACRecordFromFANAF, TFANACRecord)
QUARVO_WRITER(WriteFANACRecord, TFANACRecord)

// FANMF: read by ReadFANMFRecord
#define QUARVO_FIELDS_TFANMFRecord(X) \
    X(Text, A_C_CLIFOR) X(Text, A_GE) X(Text, A_FE) X(Text, A_MA) \
    X(Text, A_AP) X(Text, A_MG) X(Text, A_GI) X(Text, A_LU) \
    X(Text, A_AG) X(Text, A_SE) X(Text, A_OT) X(Text, A_NO) \
    X(Text, A_DI) X(Text, A_VAL1) X(Text, A_VAL2) X(Text, A_VAL3) \
    X(Int, A_EDVIRG) X(Text, A_ARROTONDAMENTO) X(Text, A_STAMPALUOGO) X(Text, A_F1) \
    X(Int, A_F2) X(Num, A_F3) X(Date, A_D_INIZ_L_INTENTO) X(Int, A_LETT_INTENTO) \
    X(Date, A_D_FINE_L_INTENTO)
QUARVO_RECORD(TFANMFRecord, "FANMF", QUARVO_FIELDS_TFANMFRecord)
QUARVO_READER(ReadFANMFRecord, TFANMFRecord)

// FCLI1: read by ReadFCLI1Record
#define QUARVO_FIELDS_TFCLI1Record(X) \
    X(Text, FC_C_CLIFOR) X(Text, FC_ESENZIONE) X(Date, FC_DATA_INI) X(Date, FC_DATA_FIN) \
    X(Text, FC_RIGA1) X(Text, FC_RIGA2) X(Text, FC_RIGA3) X(Text, FC_RIGA4) \
    X(Text, FC_RIGA5) X(Num, FC_SCONTO1) X(Num, FC_SCONTO2) X(Num, FC_SCONTO3) \
    X(Num, FC_SCONTO4) X(Num, FC_SCONTO5) X(Text, FC_FLAG1) X(Date, FC_FLAG2) \
    X(Num, FC_FLAG3) X(Int, FC_FLAG4) X(Text, COD_IVA) X(Text, COD_IVA1) \
    X(Text, COD_IVA2) X(Text, FC_RIIN_DDT) X(Text, FC_RIIN_FATT) X(Text, FC_RIIN_FATTACC) \
    X(Int, FC_FRIEPI_TRIEP0) X(Int, FC_FRIEPI_TRIEP1) X(Int, FC_INFATT_LDESTMERCE) X(Int, FC_INFATT_DDTRITMER) \
    X(Int, FC_INFATT_PESI)
QUARVO_RECORD(TFCLI1Record, "FCLI1", QUARVO_FIELDS_TFCLI1Record)
QUARVO_READER(ReadFCLI1Record, TFCLI1Record)

// FLUDE: read by ReadFLUDERecord; written by WriteFLUDERecord
#define QUARVO_FIELDS_TFLUDERecord(X) \
    X(Text, CODCLI) X(Text, CODDEST) X(Text, RAGIONESOCIALE) X(Text, INDIRIZZO) \
    X(Text, CITTA) X(Text, PROVINCIA) X(Text, CAP) X(Text, RESPONSABILE) \
    X(Text, TELEFONO)
QUARVO_RECORD(TFLUDERecord, "FLUDE", QUARVO_FIELDS_TFLUDERecord)
QUARVO_READER(ReadFLUDERecord, TFLUDERecord)
QUARVO_WRITER(WriteFLUDERecord, TFLUDERecord)

// FCLIMAIL; written by WriteFCLIMAILRecord
#define QUARVO_FIELDS_TFCLIMAILRecord(X) \
    X(Text, C_CLIFOR) X(Int, ABILITATO) X(Int, FATABIL) X(Int, ORDABIL) \
    X(Int, DDTABIL) X(Int, IMMEDIATA) X(Text, E_MAIL) X(Text, ATTENZIONE) \
    X(Int, PRVABIL) X(Text, MAILFAT) X(Text, MAILDDT) X(Text, MAILORD) \
    X(Text, MAILPRV) X(Text, RESPFAT) X(Text, RESPDDT) X(Text, RESPORD) \
    X(Text, RESPPRV)
QUARVO_RECORD(TFCLIMAILRecord, "FCLIMAIL", QUARVO_FIELDS_TFCLIMAILRecord)
QUARVO_WRITER(WriteFCLIMAILRecord, TFCLIMAILRecord)

// FFORMAIL; written by WriteFFORMAILRecord
#define QUARVO_FIELDS_TFFORMAILRecord(X) \
    X(Text, C_CLIFOR) X(Int, ABILITATO) X(Int, FATABIL) X(Int, ORDABIL) \
    X(Int, DDTABIL) X(Int, IMMEDIATA) X(Text, E_MAIL) X(Text, ATTENZIONE) \
    X(Text, RESPFAT) X(Text, RESPDDT) X(Text, RESPORD) X(Text, RESPPRV) \
    X(Int, PRVABIL) X(Text, MAILFAT) X(Text, MAILDDT) X(Text, MAILORD) \
    X(Text, MAILPRV)
QUARVO_RECORD(TFFORMAILRecord, "FFORMAIL", QUARVO_FIELDS_TFFORMAILRecord)
QUARVO_WRITER(WriteFFORMAILRecord, TFFORMAILRecord)

// FANAC_DATXDOC: read by ReadFANAC_DATXDOCRecord
#define QUARVO_FIELDS_TFANAC_DATXDOCRecord(X) \
    X(Text, C_CLIFOR) X(Text, CODDEST) X(Text, TIPO) X(Date, DATA_INI_VAL) \
    X(Text, RIFNUMRIGA) X(Text, IDDOCUMENTO) X(Date, DATA) X(Text, NUMITEM) \
    X(Text, CODICECOMMCONV) X(Text, CODICECUP) X(Text, CODICECIG)
QUARVO_RECORD(TFANAC_DATXDOCRecord, "FANAC_DATXDOC", QUARVO_FIELDS_TFANAC_DATXDOCRecord)
QUARVO_READER(ReadFANAC_DATXDOCRecord, TFANAC_DATXDOCRecord)

// clang-format on

} // namespace quarvo::records
