#pragma once

// The document types (FTIPDOC): their columns decide, for every document of a type, its editor,
// menu place, numbering series, postings and printout.

#include "app/records/FirmRecords.h"

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The type of `code`, nullopt when there is none (the caller's record is then left as it was).
// Read in the open transaction of DB1 when there is one. Throws db::DbError.
std::optional<records::TFTIPDOCRecord> GetTipoDoc(DataModule& dm, const QString& code);

} // namespace quarvo
