#pragma once

// Pieces the accounting forms share: the date box of their periods and movements, and the
// choice of the date a period applies to.

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

class QBoxLayout;
class QDateEdit;
class QRadioButton;
class QWidget;

namespace quarvo {

// A named DateEdit that takes dates from 1900 (the empty date) to 4999, holding `date` when
// given.
QDateEdit* NewAccountingDateEdit(QWidget* parent, const QString& objectName,
                                 std::optional<QDate> date = std::nullopt);

// The choice "Data &Documento" (RBDataDoc, chosen) or "Data S&Cadenza" (RBDataScad), added to
// `layout` of `box`: the document date first, the due date second.
std::pair<QRadioButton*, QRadioButton*> AddDocumentOrDueDateChoice(QWidget* box, QBoxLayout* layout);

} // namespace quarvo
