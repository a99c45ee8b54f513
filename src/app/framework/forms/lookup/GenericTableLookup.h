#pragma once

// Lookup of the generic code tables (FTTBKI / FDTBKI): by table, by DK_CHAR2 value, at a date.

#include "app/framework/forms/lookup/LookupForm.h"

#include <QDate>

namespace quarvo {

// Lookup of the generic code tables (TFrmZoomCGdtbki).
class GenericTableLookup : public LookupForm {
    Q_OBJECT
public:
    explicit GenericTableLookup(QWidget* parent = nullptr);
    void Init(const QString& table, const QString& title, const QString& char2, const QDate& refDate);
    void BuildSqlExec() override;

private:
    QString table_, title_, char2_;
    QDate refDate_;
};

bool ZoomGenericTable(const QString& table, const QString& title, QString& code, QString& description,
                      QWidget* parent = nullptr);
bool ZoomGenericTableByChar2(const QString& table, const QString& title, const QString& char2, QString& code,
                             QString& description, QWidget* parent = nullptr);
// A reference date up to 01/01/1900 adds no validity condition.
bool ZoomGenericTableAtDate(const QString& table, const QString& title, QString& code, const QDate& refDate,
                            QString& description, QWidget* parent = nullptr);

} // namespace quarvo
