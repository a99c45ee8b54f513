#pragma once

// Product classes (CLASSIPROD) and their subclasses (SOTTOCLASSI, each in one class through its
// CATEGORIA): the lookups the article card, the article filter, the printouts and the agents'
// rules call, the checks of the classes-and-subclasses editor and the writes of the class and
// subclass cards. No widgets here.

#include "app/records/ArticleRecords.h"

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// clang-format off
// CLASSIPROD (declared with the class browse)
#define QUARVO_FIELDS_TClassiProdRecord(X) \
    X(Text, Codice) X(Text, Descrizione) X(Text, NoteS) X(Text, Frigo) \
    X(Text, Movimenta) X(Text, Tipo) X(Text, CodSot) X(Date, DataReg) \
    X(Text, Utente)
QUARVO_RECORD(TClassiProdRecord, "CLASSIPROD", QUARVO_FIELDS_TClassiProdRecord)
// clang-format on

// ---- lookups ----

// The class whose code is `code` as given (TFTBClassiProd.GetClasse); nullopt when there is none.
// A failing read throws db::DbError.
[[nodiscard]] std::optional<TClassiProdRecord> GetClasse(DataModule& dm, const QString& code);
// The subclass `subclass` of the class `classCode` (TFTBSottoClassi.GetSottoClasse); nullopt
// when there is none. A failing read throws db::DbError.
[[nodiscard]] std::optional<records::TSOTTOCLASSIRecord>
GetSottoClasse(DataModule& dm, const QString& classCode, const QString& subclass);
// The notes of a subclass (empty when it has none or is missing). Throws db::DbError.
[[nodiscard]] QString GetSottoClasseNotes(DataModule& dm, const QString& classCode, const QString& subclass);

// ---- the editor's checks (codes trimmed; a failing read answers false) ----

[[nodiscard]] bool ExistsClasse(DataModule& dm, const QString& code);
[[nodiscard]] bool ExistsSottoClasse(DataModule& dm, const QString& classCode, const QString& subclass);
[[nodiscard]] bool HasSottoClassi(DataModule& dm, const QString& classCode);

// The message of the first missing field of a class row typed in the editor; empty when none.
[[nodiscard]] QString CheckClasseRow(const QString& code, const QString& description);
[[nodiscard]] QString ClasseEsistenteText(const QString& code);
// The same for a subclass row.
[[nodiscard]] QString CheckSottoClasseRow(const QString& code, const QString& classCode,
                                          const QString& description);
[[nodiscard]] QString SottoClasseEsistenteText(const QString& code);
[[nodiscard]] QString SottoClassiEsistentiText();

// ---- writes of the cards (error texts, empty on success) ----
// Each joins the transaction open on DB1 or runs in one of its own; a failing statement
// leaves nothing behind.

[[nodiscard]] QString InsertClasse(DataModule& dm, const TClassiProdRecord& rec);
// Changes the class `rec.Codice`.
[[nodiscard]] QString UpdateClasse(DataModule& dm, const TClassiProdRecord& rec);
// Deletes the class; its subclasses and articles are not looked at. "DoDelete:" + the
// database message on failure.
[[nodiscard]] QString DeleteClasse(DataModule& dm, const QString& code);

[[nodiscard]] QString InsertSottoClasse(DataModule& dm, const records::TSOTTOCLASSIRecord& rec,
                                        const QString& notes);
// Changes the subclass `rec.Codice` of the class `rec.Categoria`.
[[nodiscard]] QString UpdateSottoClasse(DataModule& dm, const records::TSOTTOCLASSIRecord& rec,
                                        const QString& notes);
// "DoDelete:" + the database message on failure.
[[nodiscard]] QString DeleteSottoClasse(DataModule& dm, const QString& classCode, const QString& subclass);

} // namespace quarvo
