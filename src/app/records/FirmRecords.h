/*
 * Declares the layouts that hold firm-wide settings and document numbering, each a column list
 * from which a record type is made. Numbering appears in two shapes: FSTAT spreads five prefix and
 * number pairs across the columns of one row, while FNUMDOC carries a single prefix and counter
 * beside its own code. The counters differ in kind too, Num in FSTAT and Int in FNUMDOC, so a
 * value moved between them needs converting. FDITT gets only a record here; the other three also
 * get a reader.
 */
#pragma once

// The firm, its base settings, the document types and their numbering series.
//
// Each list below is a record in field order: X(kind, COLUMN), see RecordCore.h.

#include "app/records/RecordCore.h"

namespace quarvo::records {

// clang-format off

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
// Kinds in this list do not follow from the names. Flag1 and Flag2 are Text, Flag3 is Num and
// Flag4 is Date, so the four cannot be handled in one loop as if alike. NDecimaliU and NDecimaliT
// are Num, unlike the Int codes at the head of the list, and need converting where an integer is
// wanted. Cap and PIva are Text, which keeps leading zeros: "00100" stays five characters.
QUARVO_RECORD(TFDITTRecord, "FDITT", QUARVO_FIELDS_TFDITTRecord)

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

// clang-format on

} // namespace quarvo::records
