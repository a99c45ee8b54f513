#pragma once

// The customer card (TFMFANAC): insert, show and modify a customer.
// The routines write in the data module's current transaction; the caller commits.

#include <QString>

class QWidget;

namespace quarvo {

// Code of the customer saved, empty when nothing was saved.
QString InsertCliente(QWidget* parent = nullptr);
// True when the card was closed with a save.
bool ShowCliente(const QString& customerCode, QWidget* parent = nullptr);

} // namespace quarvo
