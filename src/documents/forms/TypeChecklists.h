#pragma once

// The two type check lists of the lists of issued documents: delivery notes and invoices in one,
// orders in the other, each item carrying its type code. The types of one query come from one
// list only, so checking a type in one list unchecks the other.

#include "documents/IssuedDocuments.h"

#include <QString>
#include <QStringList>

class QListWidget;

namespace quarvo {

// Both lists filled again, every type unchecked.
void FillTypeChecklists(QListWidget* documents, QListWidget* orders, const IssuedDocTypes& types);
// Checks the type in whichever list holds it; false when neither does.
bool CheckTypeIn(QListWidget* documents, QListWidget* orders, const QString& code);
// After a row of `list` changed: when it is checked, every type of `other` is unchecked. The
// number of types it unchecked.
int KeepChecksInOneList(QListWidget* list, int row, QListWidget* other);
// The codes checked in a list.
QStringList CheckedTypes(const QListWidget* list);

} // namespace quarvo
