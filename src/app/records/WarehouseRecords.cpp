/*
 * Expands the field lists of the header into the field table of each of the three warehouse
 * records and the body of its reader.
 */
#include "app/records/WarehouseRecords.h"

#include "app/records/RecordFields.h"

namespace quarvo::records {

QUARVO_RECORD_FIELDS(TTECAURecord, QUARVO_FIELDS_TTECAURecord)
QUARVO_READER_BODY(ReadTECAURecord, TTECAURecord)

QUARVO_RECORD_FIELDS(TSTABIRecord, QUARVO_FIELDS_TSTABIRecord)
QUARVO_READER_BODY(ReadSTABIRecord, TSTABIRecord)

QUARVO_RECORD_FIELDS(TTABMAGRecord, QUARVO_FIELDS_TTABMAGRecord)
QUARVO_READER_BODY(ReadTABMAGRecord, TTABMAGRecord)

} // namespace quarvo::records
