#pragma once

// The base settings row (FSTAT): the quantity conversion table of the text printouts and the
// current and positioning years. The table is expected to hold one row; the first is used.

#include <QString>

#include <array>

namespace quarvo {

class DataModule;

struct BaseSettingsValues {
    std::array<QString, 10> codQta; // BOLCODQTA0 .. BOLCODQTA9, one letter each
    QString annoCorrente;           // ANNO_CORRENTE
    QString annoPosizionamento;     // ANNO_POSIZIONAMENTO
};

// Reads the first FSTAT row: true, with `exists` false and the values empty when the table
// has no row; false with the database message when it cannot be read.
bool ReadBaseSettings(DataModule& dm, BaseSettingsValues& values, bool& exists, QString& error);

// Writes the values into the first FSTAT row, or inserts the row when there is none. Runs in
// the open transaction of DB1 when there is one. Error text, empty on success.
[[nodiscard]] QString WriteBaseSettings(DataModule& dm, const BaseSettingsValues& values);

} // namespace quarvo
