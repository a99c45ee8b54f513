#pragma once

// Lookup of the generic code tables (FTTBKI / FDTBKI): the items of one table, optionally of one
// DK_CHAR2 value and valid at a date. The pickers hand back DK_CODALF and DK_DESCRIZIONE.

#include "app/framework/forms/lookup/LookupForm.h"

#include <QDate>

namespace quarvo {

// Lookup of the generic code tables (TFrmZoomCGdtbki). A blank table or DK_CHAR2 value adds no
// condition; a reference date up to 01/01/1900 adds no validity condition.
LookupDescription genericTableLookup(const QString& table, const QString& title,
                                     const QString& char2 = QString(), const QDate& refDate = QDate());

std::optional<LookupChoice> ZoomGenericTable(const QString& table, const QString& title,
                                             QWidget* parent = nullptr);
std::optional<LookupChoice> ZoomGenericTableByChar2(const QString& table, const QString& title,
                                                    const QString& char2, QWidget* parent = nullptr);
std::optional<LookupChoice> ZoomGenericTableAtDate(const QString& table, const QString& title,
                                                   const QDate& refDate, QWidget* parent = nullptr);

} // namespace quarvo
