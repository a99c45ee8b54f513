#pragma once

// Warehouse: movement causals, plants and warehouses.
//
// Each list below is a record in field order: X(kind, COLUMN), see RecordCore.h.

#include "app/records/RecordCore.h"

namespace quarvo::records {

// clang-format off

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

// clang-format on

} // namespace quarvo::records
