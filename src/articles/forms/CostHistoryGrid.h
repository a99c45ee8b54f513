#pragma once

// One article's cost history (FARTSTOPC), typed in the grid: rows added, changed and deleted by
// hand, at most one per day. Opened by the article list.

#include "app/framework/forms/gridedit/GridEditForm.h"

namespace quarvo {

// Article cost history form (TFFARSTOPC).
class CostHistoryGrid : public GridEditForm {
    Q_OBJECT
public:
    CostHistoryGrid(const QString& code, const QString& description, QWidget* parent = nullptr);

    void reject() override;

protected:
    void addMainConditions(db::SqlFragment& mainSql) override;
    void afterMainOpened() override;
    void initNewRow(DataSet& q) override;
    bool validateRow(DataSet& q) override;

private:
    QString code_;
    QString description_;
};

// Shows the article's history modally ("FFArtStopc CREATION ERROR:" + cause when the form
// cannot be made).
void ShowStorico(const QString& code, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
