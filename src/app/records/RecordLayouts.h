#pragma once

// The table record layouts: for each record type the list of its fields in record order,
// each with its kind and the column it holds. QUARVO_RECORD (RecordCore.h) turns a list into
// the record type and its column table; readers and writers are derived from that table.
// The order of each list is the record order.

#include "app/records/RecordCore.h"

namespace quarvo::records {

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

// FART1: read by ReadFART1Record; written by WriteFART1Record
#define QUARVO_FIELDS_TFART1Record(X) \
    X(Text, CODFOR) X(Text, CODARTFOR) X(Text, CODART) X(Num, ULTIMO_LIST_NETTO) \
    X(Num, ULTIMO_SCONTO_P1) X(Num, ULTIMO_SCONTO_P2) X(Num, ULTIMO_SCONTO_P3) X(Num, ULTIMO_IMPORTO) \
    X(Date, ULTIMO_ACQUISTO) X(Num, QTA_IN_CARICO)
QUARVO_RECORD(TFART1Record, "FART1", QUARVO_FIELDS_TFART1Record)
QUARVO_READER(ReadFART1Record, TFART1Record)
QUARVO_WRITER(WriteFART1Record, TFART1Record)

// FART2: read by ReadFART2Record; written by WriteFART2Record
#define QUARVO_FIELDS_TFART2Record(X) \
    X(Text, CODART) X(Text, DESCART) X(Text, PRODUZ_PROPRIA) X(Num, CST_LAVORAZIONE) \
    X(Int, CTR_LAVORAZIONE) X(Text, CLASSEPROD) X(Text, SOTTOCLASSE) X(Text, COD_IVA) \
    X(Num, CONFEZIONE) X(Text, UNMISURA) X(Text, UMTEC) X(Text, UMACQ) \
    X(Num, CNVACQTEC) X(Num, MINSCORTA) X(Num, MAXSCORTA) X(Num, CONSUMOGG) \
    X(Int, MAXGGRIORDINO) X(Text, MOVIMENTA) X(Num, LARGHEZZA) X(Num, LUNGHEZZA) \
    X(Num, LOTTO) X(Num, ORDINATO) X(Num, ESISTENZA) X(Num, IMPEGNATO) \
    X(Num, CST_NETTO) X(Num, P_RICARICA) X(Num, PZ_RICARICATO) X(Num, ARROTONDAMENTO) \
    X(Num, PZ_LISTINO) X(Num, PZ_IMPONIBILE) X(Num, PZ_STD) X(Num, COSTOCP) \
    X(Num, COSTOLA) X(Num, COSTOIN) X(Text, CLAVORO) X(Num, A1) \
    X(Num, A2) X(Num, B1) X(Num, B2) X(Num, C1) \
    X(Num, C2) X(Num, D1) X(Num, D2) X(Num, TASSO_PERDITA) \
    X(Num, COSTO_GIACENZA) X(Num, CUMULO_COSTO) X(Num, QTA_PAREGGIO) X(Date, DATA_ULT_CALC) \
    X(Text, DESCR_ESTESA) X(Text, COD_IMBALLO) X(Text, CAT_VENDITA) X(Text, CAT_ACQUISTO) \
    X(Text, COD_SLIV_CDC) X(Text, COD_1LIV_CDC)
QUARVO_RECORD(TFART2Record, "FART2", QUARVO_FIELDS_TFART2Record)
QUARVO_READER(ReadFART2Record, TFART2Record)
QUARVO_WRITER(WriteFART2Record, TFART2Record)

// TECAU: read by ReadTECAURecord
#define QUARVO_FIELDS_TTECAURecord(X) \
    X(Text, TE_CODICE_CAUSALE) X(Text, TE_DESCRI_CAUSALE) X(Text, TE_TIPO_CAUSALE) X(Text, TE_FORM) \
    X(Text, TE_STABILIMENTO) X(Text, TE_FLAG1) X(Text, TE_FLAG2) X(Text, TE_FLAG3) \
    X(Text, TE_FLAG4) X(Int, TE_DITTA) X(Date, TE_DATA_INS) X(Date, TE_DATA_VAR) \
    X(Text, TE_OPERATORE)
QUARVO_RECORD(TTECAURecord, "TECAU", QUARVO_FIELDS_TTECAURecord)
QUARVO_READER(ReadTECAURecord, TTECAURecord)

// STABI: read by ReadSTABIRecord
#define QUARVO_FIELDS_TSTABIRecord(X) \
    X(Text, SB_STABILIMENTO) X(Text, SB_DESCRI_STAB) X(Text, SB_MAGA_DEFAULT) X(Text, SB_SINONIMO) \
    X(Text, SB_FLAG1) X(Num, SB_FLAG2) X(Date, SB_FLAG3) X(Int, SB_DITTA) \
    X(Date, SB_DATA_INS) X(Date, SB_DATA_VAR) X(Text, SB_OPERATORE)
QUARVO_RECORD(TSTABIRecord, "STABI", QUARVO_FIELDS_TSTABIRecord)
QUARVO_READER(ReadSTABIRecord, TSTABIRecord)

// TABMAG: read by ReadTABMAGRecord
#define QUARVO_FIELDS_TTABMAGRecord(X) \
    X(Text, TG_STABILIMENTO) X(Text, TG_CODICE_MAG) X(Text, TG_TIPOMAG) X(Text, TG_DESCR) \
    X(Text, TG_COSTI_MAG) X(Text, TG_FLAG1) X(Text, TG_FLAG2) X(Text, TG_FLAG3) \
    X(Text, TG_FLAG4) X(Text, TG_FLAG5) X(Text, TG_FLAG6) X(Text, TG_FLAG7) \
    X(Text, TG_FLAG8) X(Text, TG_FLAG9) X(Text, TG_FLAG10) X(Int, TG_DITTA) \
    X(Date, TG_DATA_INS) X(Date, TG_DATA_VAR) X(Text, TG_OPERATORE)
QUARVO_RECORD(TTABMAGRecord, "TABMAG", QUARVO_FIELDS_TTABMAGRecord)
QUARVO_READER(ReadTABMAGRecord, TTABMAGRecord)

// FTIPDOC: read by ReadFTIPDOCRecord
#define QUARVO_FIELDS_TFTIPDOCRecord(X) \
    X(Text, CODICE) X(Text, DESCRIZIONE) X(Text, TIPOEFF) X(Text, TIPOSHORT) \
    X(Text, TIPOFORM) X(Text, MENU) X(Text, MOVISCAD) X(Text, MOVIMAG) \
    X(Text, DOCUMENTATO) X(Text, CAUSALE) X(Text, DOCUMENTA) X(Text, COLLEGATO) \
    X(Text, CONTRSOR) X(Text, CF) X(Text, IVA) X(Text, PREZZI) \
    X(Text, REPORT) X(Text, NIM) X(Text, UTENTE) X(Text, NUME) \
    X(Text, RIGACONAI) X(Text, AGGIORNAVENDUTO) X(Text, LEGGEPROD) X(Text, TIPOSTAMPA) \
    X(Date, DATAREG) X(Text, CQ) X(Text, COLLEGATO1) X(Text, COLLEGATO2) \
    X(Date, FLGDATA1) X(Date, FLGDATA2) X(Int, FLGINT1) X(Int, FLGINT2) \
    X(Text, FLGCHAR1) X(Text, FLGCHAR2) X(Num, FLGFLOAT1) X(Num, FLGFLOAT2) \
    X(Text, CQIN) X(Text, SEGUEFATTURA) X(Text, ENTRATA) X(Text, USCITA) \
    X(Text, BOLLE) X(Text, FATTURA) X(Text, ORDINE) X(Text, CLAVORO) \
    X(Text, PREVENTIVO) X(Text, APERTO) X(Text, DAPROD) X(Text, PZDEF) \
    X(Text, INCONTO) X(Text, RESO) X(Text, NOTA) X(Int, MENORD) \
    X(Int, TIPDOC_IVA) X(Text, CONTROPARTITA) X(Text, Gest_age)
QUARVO_RECORD(TFTIPDOCRecord, "FTIPDOC", QUARVO_FIELDS_TFTIPDOCRecord)
QUARVO_READER(ReadFTIPDOCRecord, TFTIPDOCRecord)

// FNUMDOC: read by ReadFNUMDOCRecord
#define QUARVO_FIELDS_TFNUMDOCRecord(X) \
    X(Text, ND_CODICE) X(Text, ND_PREFISSO) X(Int, ND_PROGRESSIVO) X(Int, ND_FITTIZIO)
QUARVO_RECORD(TFNUMDOCRecord, "FNUMDOC", QUARVO_FIELDS_TFNUMDOCRecord)
QUARVO_READER(ReadFNUMDOCRecord, TFNUMDOCRecord)

// FSTAT: read by ReadFSTATRecord
#define QUARVO_FIELDS_TFSTATRecord(X) \
    X(Text, PREFISSO_ACCOMPAGNATORIE) X(Num, NUMERO_ACCOMPAGNATORIE) X(Text, PREFISSO_FATTURE) X(Num, NUMERO_FATTURE) \
    X(Text, PREFISSO_BOLLE) X(Num, NUMERO_BOLLE) X(Text, PREFISSO_NOTE) X(Num, NUMERO_NOTE) \
    X(Text, PREFISSO_ORDINE) X(Num, NUMERO_ORDINE) X(Text, BOLCODQTA0) X(Text, BOLCODQTA1) \
    X(Text, BOLCODQTA2) X(Text, BOLCODQTA3) X(Text, BOLCODQTA4) X(Text, BOLCODQTA5) \
    X(Text, BOLCODQTA6) X(Text, BOLCODQTA7) X(Text, BOLCODQTA8) X(Text, BOLCODQTA9) \
    X(Text, ANNO_CORRENTE) X(Text, ANNO_POSIZIONAMENTO)
QUARVO_RECORD(TFSTATRecord, "FSTAT", QUARVO_FIELDS_TFSTATRecord)
QUARVO_READER(ReadFSTATRecord, TFSTATRecord)

// FDITT
#define QUARVO_FIELDS_TFDITTRecord(X) \
    X(Int, CodGruppo) X(Int, CodDitta) X(Text, RagioneSociale) X(Text, Indirizzo) \
    X(Text, Localita) X(Text, Cap) X(Text, Provincia) X(Text, Nazione) \
    X(Text, Telefono) X(Text, Fax) X(Text, email) X(Text, CFiscale) \
    X(Text, PIva) X(Text, valuta) X(Num, NDecimaliU) X(Num, NDecimaliT) \
    X(Text, Passwd) X(Text, Flag1) X(Text, Flag2) X(Num, Flag3) \
    X(Date, Flag4) X(Text, REGIMEFISCALE) X(Text, CCIAAPR) X(Text, CCIAANO) \
    X(Text, REAPR) X(Text, REANO) X(Num, CAPITALESOC) X(Text, SOCIOUNICO) \
    X(Text, STATOLIQUI) X(Text, CODICEORI) X(Text, CODICEDESTI) X(Text, EMAILPEC)
QUARVO_RECORD(TFDITTRecord, "FDITT", QUARVO_FIELDS_TFDITTRecord)

// RISPOSTE: read by ReadRISPOSTERecord
#define QUARVO_FIELDS_TRISPOSTERecord(X) \
    X(Int, RI_CODI_RISPOSTA) X(Int, RI_CODI_DOMANDA) X(Text, RI_DESCRI_RISP) X(Text, RI_SIGLA_DESCR) \
    X(Text, RI_ANAGR_DEFAULT) X(Text, RI_FLAG_RICERCA) X(Text, RI_FLAG_LIBERO) X(Int, RI_NEXT_DOM) \
    X(Text, RI_SIGLA_CODICE) X(Text, RI_NOME_COLMN) X(Num, RI_COLMN_NUM) X(Text, RI_COLMN_ALFA) \
    X(Text, COMPONENTE1) X(Text, COMPONENTE2) X(Text, PARZIALE1) X(Int, PARZ1DA) \
    X(Int, PARZ1A) X(Text, PARZIALE2) X(Int, PARZ2DA) X(Int, PARZ2A) \
    X(Date, RI_DATA_INS) X(Date, RI_DATA_VAR)
QUARVO_RECORD(TRISPOSTERecord, "RISPOSTE", QUARVO_FIELDS_TRISPOSTERecord)
QUARVO_READER(ReadRISPOSTERecord, TRISPOSTERecord)

// DOMANDE
#define QUARVO_FIELDS_TDOMANDERecord(X) \
    X(Int, do_codi_domanda) X(Text, do_descri_dom) X(Text, do_public) X(Text, do_flag1) \
    X(Text, do_flag2) X(Num, do_flag3) X(Num, do_flag4) X(Date, do_flag5) \
    X(Date, do_data_ins) X(Date, do_data_var)
QUARVO_RECORD(TDOMANDERecord, "DOMANDE", QUARVO_FIELDS_TDOMANDERecord)

// MOTOFAM
#define QUARVO_FIELDS_TMOTOFAMRecord(X) \
    X(Int, mf_codi_famiglia) X(Text, mf_descri_fam) X(Date, mf_data_ins) X(Date, mf_data_var)
QUARVO_RECORD(TMOTOFAMRecord, "MOTOFAM", QUARVO_FIELDS_TMOTOFAMRecord)

// SOTTOCLASSI
#define QUARVO_FIELDS_TSOTTOCLASSIRecord(X) \
    X(Text, Codice) X(Text, Categoria) X(Text, Descrizione) X(Num, Arrotondamento) \
    X(Text, Movimenta) X(Int, Listino) X(Text, Tipo) X(Text, Frigo) \
    X(Date, DataReg) X(Text, Utente)
QUARVO_RECORD(TSOTTOCLASSIRecord, "SOTTOCLASSI", QUARVO_FIELDS_TSOTTOCLASSIRecord)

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

// FTORD: read by ReadFTORDRecord; written by WriteFTORDRecord
#define QUARVO_FIELDS_TFTORDRecord(X) \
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
    X(Text, BANCA_CODICE_ISO) X(Text, BANCA_N_CC) X(Text, BANCA_COD_BBAN) X(Text, BANCA_AGENZIA_CODICE) \
    X(Num, PESO_NETTO) X(Num, PESO_IMBALLO) X(Text, TIP_SPESAN) X(Text, COD_IVAN) \
    X(Text, TIP_SPESAI) X(Text, COD_IVAI)
QUARVO_RECORD(TFTORDRecord, "FTORD", QUARVO_FIELDS_TFTORDRecord)
QUARVO_READER(ReadFTORDRecord, TFTORDRecord)
QUARVO_WRITER(WriteFTORDRecord, TFTORDRecord)

// FTPREVC: read by ReadFTPREVCRecord
#define QUARVO_FIELDS_TFTPREVCRecord(X) \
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
    X(Text, BANCA_CODICE_ISO) X(Text, BANCA_N_CC) X(Text, BANCA_COD_BBAN) X(Text, BANCA_AGENZIA_CODICE) \
    X(Num, PESO_NETTO) X(Num, PESO_IMBALLO) X(Text, TIP_SPESAN) X(Text, COD_IVAN) \
    X(Text, TIP_SPESAI) X(Text, COD_IVAI)
QUARVO_RECORD(TFTPREVCRecord, "FTPREVC", QUARVO_FIELDS_TFTPREVCRecord)
QUARVO_READER(ReadFTPREVCRecord, TFTPREVCRecord)

// FTPROPA: read by ReadFTPROPARecord
#define QUARVO_FIELDS_TFTPROPARecord(X) \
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
    X(Text, BANCA_CODICE_ISO) X(Text, BANCA_N_CC) X(Text, BANCA_COD_BBAN) X(Text, BANCA_AGENZIA_CODICE) \
    X(Text, TIP_SPESAN) X(Text, COD_IVAN) X(Text, TIP_SPESAI) X(Text, COD_IVAI) \
    X(Int, RIF_REGF) X(Date, DAT_REGF)
QUARVO_RECORD(TFTPROPARecord, "FTPROPA", QUARVO_FIELDS_TFTPROPARecord)
QUARVO_READER(ReadFTPROPARecord, TFTPROPARecord)

// FDORD: read by ReadFDORDRecord; written by WriteFDORDRecord
#define QUARVO_FIELDS_TFDORDRecord(X) \
    X(Text, TIPO) X(Text, C_CLIFOR) X(Date, D_DOCUMENTO) X(Text, N_DOCUMENTO) \
    X(Int, PROGRESSIVO) X(Text, DOCUMENTATA) X(Date, DATACONSEGNA) X(Text, CODART) \
    X(Text, DESCART) X(Text, UNMISURA) X(Num, QTA) X(Num, QTAESE) \
    X(Num, QTACONS) X(Num, LIST_NETTO) X(Num, SCONTO_P1) X(Num, SCONTO_P2) \
    X(Num, SCONTO_P3) X(Num, IMPORTO) X(Text, COD_IVA) X(Num, IVA) \
    X(Date, DA_DOCUMENTO) X(Text, NU_DOCUMENTO) X(Text, TIPORD) X(Text, NUMORD) \
    X(Date, DATAORD) X(Int, RIGORD) X(Text, CAUSALE) X(Num, MOVITRANS) \
    X(Text, TRANSNUM) X(Text, DESCR_ESTESA) X(Int, CONTROPARTITA) X(Int, CDC)
QUARVO_RECORD(TFDORDRecord, "FDORD", QUARVO_FIELDS_TFDORDRecord)
QUARVO_READER(ReadFDORDRecord, TFDORDRecord)
QUARVO_WRITER(WriteFDORDRecord, TFDORDRecord)

// FDPREVC: read by ReadFDPREVCRecord
#define QUARVO_FIELDS_TFDPREVCRecord(X) \
    X(Text, TIPO) X(Text, C_CLIFOR) X(Date, D_DOCUMENTO) X(Text, N_DOCUMENTO) \
    X(Int, PROGRESSIVO) X(Text, DOCUMENTATA) X(Date, DATACONSEGNA) X(Text, CODART) \
    X(Text, DESCART) X(Text, UNMISURA) X(Num, QTA) X(Num, QTAESE) \
    X(Num, QTACONS) X(Num, LIST_NETTO) X(Num, SCONTO_P1) X(Num, SCONTO_P2) \
    X(Num, SCONTO_P3) X(Num, IMPORTO) X(Num, IVA) X(Text, COD_IVA) \
    X(Date, DA_DOCUMENTO) X(Text, NU_DOCUMENTO) X(Text, TIPORD) X(Text, NUMORD) \
    X(Date, DATAORD) X(Int, RIGORD) X(Text, CAUSALE) X(Num, MOVITRANS) \
    X(Text, TRANSNUM) X(Text, DESCR_ESTESA) X(Int, CONTROPARTITA) X(Int, CDC)
QUARVO_RECORD(TFDPREVCRecord, "FDPREVC", QUARVO_FIELDS_TFDPREVCRecord)
QUARVO_READER(ReadFDPREVCRecord, TFDPREVCRecord)

// FDPROPA: read by ReadFDPROPARecord
#define QUARVO_FIELDS_TFDPROPARecord(X) \
    X(Text, TIPO) X(Text, C_CLIFOR) X(Date, D_DOCUMENTO) X(Text, N_DOCUMENTO) \
    X(Int, PROGRESSIVO) X(Text, DOCUMENTATA) X(Date, DATACONSEGNA) X(Text, CODART) \
    X(Text, DESCART) X(Text, UNMISURA) X(Num, QTA) X(Num, QTAESE) \
    X(Num, QTACONS) X(Num, LIST_NETTO) X(Num, SCONTO_P1) X(Num, SCONTO_P2) \
    X(Num, SCONTO_P3) X(Num, IMPORTO) X(Num, IVA) X(Text, COD_IVA) \
    X(Date, DA_DOCUMENTO) X(Text, NU_DOCUMENTO) X(Text, TIPORD) X(Text, NUMORD) \
    X(Date, DATAORD) X(Int, RIGORD) X(Text, CAUSALE) X(Num, MOVITRANS) \
    X(Text, TRANSNUM) X(Text, DESCR_ESTESA) X(Int, CONTROPARTITA) X(Int, CDC)
QUARVO_RECORD(TFDPROPARecord, "FDPROPA", QUARVO_FIELDS_TFDPROPARecord)
QUARVO_READER(ReadFDPROPARecord, TFDPROPARecord)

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
    X(Text, VALUTA) X(Text, Nota1) X(Text, Nota2) X(Num, Volume)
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

// FPNCA: read by ReadFPNCARecord
#define QUARVO_FIELDS_TFPNCARecord(X) \
    X(Int, N_PROGRESSIVO) X(Text, N_PROTOCOLLO) X(Text, CONTO) X(Text, C_SOTTOCONTO) \
    X(Date, DATA_MOVIMENTO) X(Date, DATA_VALUTA) X(Text, DESCRIZIONE1) X(Text, DESCRIZIONE2) \
    X(Text, C_CLIENTE) X(Text, C_FORNITORE) X(Text, N_DOCUMENTO) X(Date, DATA_DOCUMENTO) \
    X(Num, T_DOCUMENTO) X(Num, IMPORTO_ATTIVO) X(Num, IMPORTO_PASSIVO) X(Text, C_PAGAMENTO) \
    X(Text, T_INSERIMENTO) X(Text, VALUTA) X(Text, TIPO) X(Text, BANCA_CODICE_SWIFT) \
    X(Text, BANCA_COD_BBAN) X(Text, BANCA_ABI_CAB) X(Text, N_DIST) X(Int, N_SORG) \
    X(Text, FLGCHAR1) X(Text, FLGCHAR2) X(Int, FLGINT1) X(Int, FLGINT2) \
    X(Num, FLGFLOAT1) X(Num, FLGFLOAT2) X(Date, FLGDATE1) X(Date, FLGDATE2)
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

// Every record type with its table and columns, in the order of the index of layouts.
std::vector<LayoutInfo> allLayouts();

} // namespace quarvo::records
