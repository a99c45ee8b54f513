#pragma once

// "Generazione filtro": the filter builder of the grid. One line per condition (column,
// operator, value, second value for the ranges), joined by AND or OR.

#include "app/framework/GridFilter.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QVBoxLayout;

namespace quarvo {

// The grid filter builder (TQFilterBuilder).
class FilterBuilderDialog : public QDialog {
    Q_OBJECT
public:
    // captions: the grid's column captions, in model order.
    FilterBuilderDialog(const QStringList& captions, QWidget* parent = nullptr);
    ~FilterBuilderDialog() override;

    void setFilter(const GridFilter& f);
    GridFilter filter() const;
    // Adds a condition line, preset on a column.
    void addCondition(int column = 0, FilterOp op = FilterOp::Equals, const QString& value = QString(),
                      const QString& value2 = QString());
    void removeLastCondition();
    void clearAll();
    int conditionCount() const;

private:
    QStringList captions_;
    QComboBox* joinCombo_;
    QVBoxLayout* lines_;
};

} // namespace quarvo
