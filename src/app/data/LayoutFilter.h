#pragma once

// The text-print layout rows (Tbzelpr): the rows of FCFST whose TIPO is the filter's type
// (LayoutFilterTipo), in the table's key order, so that the fields of one kind come top to
// bottom and, within a line, left to right. SetLayoutFilter chooses the type; rows() reads.

#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// One row of FCFST. Fixed-width texts come without their trailing blanks.
struct LayoutRow {
    QString TIPO;
    int POS_Y = 0;
    int POS_X = 0;
    int LEN = 0;
    int CAMPO_ID = 0;
    QString DESCRIZIONE;
    int BOTTOM = 0;
    int TOP = 0;
    int MODLEN = 0;
    int DETTAGLI = 0;
    QString STRSTART; // hexadecimal pairs
    QString STRSTOP;
};

class LayoutFilter {
public:
    // The type by which the rows are chosen, e.g. "DDBO" (page setup of the delivery notes).
    void SetLayoutFilter(const QString& tipo) { tipo_ = tipo; }
    const QString& LayoutFilterTipo() const { return tipo_; }

    // The rows of the filter's type; none when the type is empty. Throws db::DbError.
    std::vector<LayoutRow> rows(DataModule& dm) const;

private:
    QString tipo_;
};

} // namespace quarvo
