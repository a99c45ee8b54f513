#pragma once

// The supplier, carrier and agent card (TFMFANAF): insert, show and modify one of them.
// The routines write in the data module's current transaction; the caller commits.

#include <QString>

class QWidget;

namespace quarvo {

// Code of the party saved, empty when nothing was saved.
QString InsertFornitore(const QString& personalType, QWidget* parent = nullptr);
// True when the card was closed with a save.
bool ShowFornitore(const QString& personalType, const QString& code, QWidget* parent = nullptr);

} // namespace quarvo
