#pragma once

// Lookup of the chart of accounts, limited to the accounts listed in generic table 13.

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// Lookup of the chart of accounts (TFrmZoomCGcgdm).
class ChartAccountLookup : public LookupForm {
    Q_OBJECT
public:
    explicit ChartAccountLookup(QWidget* parent = nullptr);
    void Init(const QString& systemCode, const QString& cod1, const QString& clal01, const QString& clal10,
              const QString& clal03, const QString& title);
    void BuildSqlExec() override;
    // Kept as given; the list does not depend on it.
    QString systemCode() const { return system_; }

private:
    QString system_, cod1_, clal01_, clal10_, clal03_, title_;
};

bool ZoomFcdgmAccount(const QString& systemCode, const QString& cod1, const QString& clal01, const QString& clal10,
                      const QString& clal03, const QString& title, qint64& account, QString& description,
                      QWidget* parent = nullptr);

} // namespace quarvo
