#pragma once

// The technical sheet of an article (FARTEC, one row per article): dimensions in mm, weight in
// kg, radius, whether it is a kitchen-top component, the shape code and a free description,
// with a picture. Nothing is computed from the dimensions: the shape is a code shown as a word.
// Reads throw db::DbError; writes answer the error text and run in the caller's transaction.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

struct TechnicalSheetRecord {
    QString FT_CODART;
    double FT_ALTEZZA = 0;
    double FT_PROFONDITA = 0;
    double FT_LARGHEZZA = 0;
    double FT_LUNGHEZZA = 0; // not shown nor written by the card
    double FT_PESO = 0;
    double FT_RAGGIO = 0;
    QString FT_FLAG_PC;
    QString FT_GEOMETRIA;
    QString FT_DESCR_TECNICA;
    QByteArray FT_IMAGE;
};

// The shape codes the card offers, and the word of a code ("CE" "CERCHIO", "RE" "RETTANGOLO",
// "CU" "CUBO"; empty for anything else).
inline const char* const SheetShapes[] = {"CE", "RE", "CU"};
[[nodiscard]] QString ShapeWord(const QString& code);

// A new sheet: the article, no dimensions, kitchen-top "S", shape "RE".
[[nodiscard]] TechnicalSheetRecord NewTechnicalSheet(const QString& code);

[[nodiscard]] bool HasTechnicalSheet(DataModule& dm, const QString& code);
[[nodiscard]] std::optional<TechnicalSheetRecord> ReadTechnicalSheet(DataModule& dm, const QString& code);

// The checks of "Conferma", in order; the first failure with the field to focus.
enum class SheetField { None, Weight, Height, KitchenTop };
struct SheetCheck {
    SheetField field = SheetField::None;
    QString message;
    bool ok() const { return field == SheetField::None; }
};
[[nodiscard]] SheetCheck CheckTechnicalSheet(const TechnicalSheetRecord& sheet);

// Writes a new sheet / the card's fields of an existing one (the length, the spare fields and
// the picture are left as they are). Error text, empty on success.
[[nodiscard]] QString InsertTechnicalSheet(DataModule& dm, const TechnicalSheetRecord& sheet);
[[nodiscard]] QString UpdateTechnicalSheet(DataModule& dm, const TechnicalSheetRecord& sheet);

} // namespace quarvo
