/*
 * Gathers the record layouts of all the table groups into one list that code can walk at run time.
 * Each entry is computed from the record type itself, its table constant and its fields() table,
 * so a column added to a field list shows up here without any change. RecordFields.h is included
 * because the layoutInfo template lives there, and the group headers supply the struct
 * definitions. No database is touched, so the result describes what the code expects and not what
 * a table really contains.
 */
#include "app/records/RecordLayouts.h"

#include "app/records/AccountingRecords.h"
#include "app/records/ArticleRecords.h"
#include "app/records/DocumentRecords.h"
#include "app/records/FirmRecords.h"
#include "app/records/OrderRecords.h"
#include "app/records/PartnerRecords.h"
#include "app/records/ProductionRecords.h"
#include "app/records/RecordFields.h"
#include "app/records/WarehouseRecords.h"

namespace quarvo::records {

std::vector<LayoutInfo> allLayouts() {
    // The type name is passed again as text because the template cannot supply it, so the two
    // spellings on a line must be kept equal by hand. A new record type has to be added here as
    // well; the compiler does not notice its absence. As an example, the TFLUDERecord entry
    // carries the table FLUDE and nine columns, from CODCLI to TELEFONO. The vector is built
    // afresh on each call, so a caller owns its copy and should keep it instead of calling
    // repeatedly in a loop.
    return {
        layoutInfo<TFANACRecord>(QStringLiteral("TFANACRecord")),
        layoutInfo<TFANMFRecord>(QStringLiteral("TFANMFRecord")),
        layoutInfo<TFCLI1Record>(QStringLiteral("TFCLI1Record")),
        layoutInfo<TFLUDERecord>(QStringLiteral("TFLUDERecord")),
        layoutInfo<TFPAGARecord>(QStringLiteral("TFPAGARecord")),
        layoutInfo<TFCLIMAILRecord>(QStringLiteral("TFCLIMAILRecord")),
        layoutInfo<TFFORMAILRecord>(QStringLiteral("TFFORMAILRecord")),
        layoutInfo<TFANAC_DATXDOCRecord>(QStringLiteral("TFANAC_DATXDOCRecord")),
        layoutInfo<TFART1Record>(QStringLiteral("TFART1Record")),
        layoutInfo<TFART2Record>(QStringLiteral("TFART2Record")),
        layoutInfo<TTECAURecord>(QStringLiteral("TTECAURecord")),
        layoutInfo<TSTABIRecord>(QStringLiteral("TSTABIRecord")),
        layoutInfo<TTABMAGRecord>(QStringLiteral("TTABMAGRecord")),
        layoutInfo<TFTIPDOCRecord>(QStringLiteral("TFTIPDOCRecord")),
        layoutInfo<TFNUMDOCRecord>(QStringLiteral("TFNUMDOCRecord")),
        layoutInfo<TFSTATRecord>(QStringLiteral("TFSTATRecord")),
        layoutInfo<TFDITTRecord>(QStringLiteral("TFDITTRecord")),
        layoutInfo<TRISPOSTERecord>(QStringLiteral("TRISPOSTERecord")),
        layoutInfo<TDOMANDERecord>(QStringLiteral("TDOMANDERecord")),
        layoutInfo<TMOTOFAMRecord>(QStringLiteral("TMOTOFAMRecord")),
        layoutInfo<TSOTTOCLASSIRecord>(QStringLiteral("TSOTTOCLASSIRecord")),
        layoutInfo<TFTESSRecord>(QStringLiteral("TFTESSRecord")),
        layoutInfo<TFDETSRecord>(QStringLiteral("TFDETSRecord")),
        layoutInfo<TFTESS_DEXTRecord>(QStringLiteral("TFTESS_DEXTRecord")),
        layoutInfo<TFDETTRecord>(QStringLiteral("TFDETTRecord")),
        layoutInfo<TFTORDRecord>(QStringLiteral("TFTORDRecord")),
        layoutInfo<TFTPREVCRecord>(QStringLiteral("TFTPREVCRecord")),
        layoutInfo<TFTPROPARecord>(QStringLiteral("TFTPROPARecord")),
        layoutInfo<TFDORDRecord>(QStringLiteral("TFDORDRecord")),
        layoutInfo<TFDPREVCRecord>(QStringLiteral("TFDPREVCRecord")),
        layoutInfo<TFDPROPARecord>(QStringLiteral("TFDPROPARecord")),
        layoutInfo<TFTESTPMRecord>(QStringLiteral("TFTESTPMRecord")),
        layoutInfo<TFDETTPMRecord>(QStringLiteral("TFDETTPMRecord")),
        layoutInfo<TFDOCAPRecord>(QStringLiteral("TFDOCAPRecord")),
        layoutInfo<TFPNBARecord>(QStringLiteral("TFPNBARecord")),
        layoutInfo<TFPNCARecord>(QStringLiteral("TFPNCARecord")),
        layoutInfo<TFSCADRecord>(QStringLiteral("TFSCADRecord")),
        layoutInfo<TFPPRODUZRecord>(QStringLiteral("TFPPRODUZRecord")),
        layoutInfo<TFSPRODUZRecord>(QStringLiteral("TFSPRODUZRecord")),
        layoutInfo<TFLINEERecord>(QStringLiteral("TFLINEERecord")),
        layoutInfo<TFCOMMESSARecord>(QStringLiteral("TFCOMMESSARecord")),
    };
}

} // namespace quarvo::records
