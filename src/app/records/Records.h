#pragma once

// The table record layouts with their readers and writers; include this to use them.
//
// Reading one row:
//     TFPAGARecord pag;
//     ReadFPAGARecord(db.queryOne(tx, "select * from FPAGA where C_PAGAMENTO = ?", {code}), pag);
//   (an empty result gives the record of empty texts, zeros and 30/12/1899 date-times;
//    test the result first when the row must exist).
// Writing a new row:
//     db::Row row = records::emptyRow(records::layoutColumns<TFLUDERecord>());
//     WriteFLUDERecord(dest, row);
//     records::insertRow(db, tx, "FLUDE", row);
// Writing back a changed row (columns outside the layout keep their values):
//     db::Row row = *db.queryOne(tx, "select * from FDETTPM where ...", key);
//     WriteFDETTPMRecord(plan, row);
//     records::updateRow(db, tx, "FDETTPM", row, keyColumns, keyValues);
#include "app/records/RecordCore.h"
#include "app/records/RecordLayouts.h"
