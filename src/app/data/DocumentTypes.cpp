#include "app/data/DocumentTypes.h"

#include "app/data/DataModule.h"

namespace quarvo {

std::optional<records::TFTIPDOCRecord> GetTipoDoc(DataModule& dm, const QString& code) {
    // The code is compared as a long text: one longer than the column is simply not found,
    // instead of being refused as too long for it.
    const std::optional<db::Row> row =
        dm.ReadOne(QStringLiteral("select * from FTIPDOC where CODICE = cast(? as varchar(8191))"), {code});
    if (!row) return std::nullopt;
    records::TFTIPDOCRecord type;
    records::ReadFTIPDOCRecord(*row, type);
    return type;
}

} // namespace quarvo
