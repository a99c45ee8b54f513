/*
 * Describes article-side tables as X-macro lists, so that a column's kind, name and position are
 * written once and everything generated for the table follows from them. A list expands to nothing
 * by itself: it is handed by name to QUARVO_RECORD, and the reader and writer macros then refer to
 * the resulting type. FART1 and FART2 get both directions, RISPOSTE only a reader, and the
 * remaining tables just the record. Column names keep the spelling given here, which is upper case
 * in some tables and mixed or lower case in others, so code comparing names has to allow for that.
 */
#pragma once

// Articles: the article master, supplier prices, sub-classes and the configurator's questions,
// answers and families.
//
// Each list below is a record in field order: X(kind, COLUMN), see RecordCore.h.

#include "app/records/RecordCore.h"

namespace quarvo::records {

// clang-format off

// FART1: read by ReadFART1Record; written by WriteFART1Record
#define QUARVO_FIELDS_TFART1Record(X) \
    X(Text, CODFOR) X(Text, CODARTFOR) X(Text, CODART) X(Num, ULTIMO_LIST_NETTO) \
    X(Num, ULTIMO_SCONTO_P1) X(Num, ULTIMO_SCONTO_P2) X(Num, ULTIMO_SCONTO_P3) X(Num, ULTIMO_IMPORTO) \
    X(Date, ULTIMO_ACQUISTO) X(Num, QTA_IN_CARICO)
// The list is passed without parentheses, so it expands only when applied to a macro: X(Num,
// ULTIMO_IMPORTO) then hands over the kind Num and the column ULTIMO_IMPORTO. It must be defined
// above this line, and the record must come before the reader and writer, which name its type.
// Those two take no list of their own, so a column added to the list needs no second entry there.
// Keep comments out of the list: a backslash joins its lines first, so a // would swallow every
// column after it.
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

// SOTTOCLASSI
#define QUARVO_FIELDS_TSOTTOCLASSIRecord(X) \
    X(Text, Codice) X(Text, Categoria) X(Text, Descrizione) X(Num, Arrotondamento) \
    X(Text, Movimenta) X(Int, Listino) X(Text, Tipo) X(Text, Frigo) \
    X(Date, DataReg) X(Text, Utente)
QUARVO_RECORD(TSOTTOCLASSIRecord, "SOTTOCLASSI", QUARVO_FIELDS_TSOTTOCLASSIRecord)

// DOMANDE
#define QUARVO_FIELDS_TDOMANDERecord(X) \
    X(Int, do_codi_domanda) X(Text, do_descri_dom) X(Text, do_public) X(Text, do_flag1) \
    X(Text, do_flag2) X(Num, do_flag3) X(Num, do_flag4) X(Date, do_flag5) \
    X(Date, do_data_ins) X(Date, do_data_var)
QUARVO_RECORD(TDOMANDERecord, "DOMANDE", QUARVO_FIELDS_TDOMANDERecord)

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

// MOTOFAM
#define QUARVO_FIELDS_TMOTOFAMRecord(X) \
    X(Int, mf_codi_famiglia) X(Text, mf_descri_fam) X(Date, mf_data_ins) X(Date, mf_data_var)
QUARVO_RECORD(TMOTOFAMRecord, "MOTOFAM", QUARVO_FIELDS_TMOTOFAMRecord)

// clang-format on

} // namespace quarvo::records
