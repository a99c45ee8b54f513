#pragma once

// The row being typed into a grid-edit form: one editable row shown under the grid while its
// dataset is in edit or insert, with the grid's visible columns. Which columns take input is
// decided by the form (JOIN_ columns never, key columns not while modifying); the texts go
// back into the dataset's buffer on confirm.

#include "app/framework/QueryTableModel.h"
#include "app/util/NumberInput.h"

#include <QHash>
#include <QTableWidget>

#include <functional>
#include <utility>
#include <vector>

namespace quarvo {

class DataSet;

// The row editor of a grid-edit form.
class GridEditRow : public QTableWidget {
    Q_OBJECT
public:
    explicit GridEditRow(QWidget* parent = nullptr);

    // Shows the buffer of `ds` in the columns; `editable` answers for an upper-case column name.
    // The first editable column gets the focus.
    void begin(const GridColumns& cols, const DataSet& ds,
               const std::function<bool(const QString&)>& editable);
    // Reads the buffer again (after a check changed it).
    void reload(const DataSet& ds);
    // Writes the changed texts into the buffer. Answers the message when a text is not a value
    // of its column (number, date), empty when every text went in. Numbers follow the rule of
    // typed numbers ("12.50" or "12,50"; more decimals than the column keeps, or more than it
    // holds, refused).
    [[nodiscard]] QString writeTo(DataSet& ds);
    void end();
    // The most characters each text column takes (upper-case column name -> length); the cell's
    // editor stops the typing there, before the database would refuse the text.
    void setMaxLengths(const QHash<QString, int>& lengths) { maxLengths_ = lengths; }
    int maxLength(const QString& name) const { return maxLengths_.value(name.toUpper()); }

    // A number column that holds less than its type: typed values are read and refused by
    // `format`, so a message states the field's own bounds.
    void setNumberFormat(const QString& name, const NumberFormat& format) {
        formats_.insert(name.toUpper(), format);
    }

    // A column typed by choosing: its editor is a drop-down of (code, caption) pairs headed by
    // `heading`, and the cell keeps the chosen code.
    void setChoices(const QString& name, std::vector<std::pair<QString, QString>> choices,
                    const QString& heading = QString());
    const std::vector<std::pair<QString, QString>>* choices(const QString& name) const;
    QString choicesHeading(const QString& name) const { return choiceHeadings_.value(name.toUpper()); }

    bool isEditableColumn(const QString& name) const;
    int columnOf(const QString& name) const;
    // Sets the text of a column as if typed (tests and descendants' defaults).
    void setText(const QString& name, const QString& text);
    QString text(const QString& name) const;
    void focusColumn(const QString& name);

    static QString valueToText(const QVariant& v);

private:
    GridColumns cols_;
    QStringList original_;
    QHash<QString, int> maxLengths_;
    QHash<QString, NumberFormat> formats_;
    QHash<QString, std::vector<std::pair<QString, QString>>> choices_;
    QHash<QString, QString> choiceHeadings_;
};

} // namespace quarvo
