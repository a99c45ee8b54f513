/*
 * Turns one dataset row into a line of editable cells and the typed texts back into typed values.
 * begin builds one cell per visible column and fills it through reload, which also remembers the
 * text shown; writeTo later converts just the editable cells whose text differs from that memory,
 * and end empties the line. The cell position, cols_ and original_ share one index, so they must
 * change together. Choices, number formats and lengths are kept apart, under upper-case column
 * names, and outlast a single row. The delegate picks the cell's editor from them.
 */
#include "app/framework/forms/gridedit/GridEditRow.h"

#include "app/data/DataSet.h"
#include "app/db/Decimal.h"
#include "app/util/NumberInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace quarvo {

namespace {

// Column types of the client API (the nullable bit dropped).
constexpr int kText = 452, kVarying = 448, kShort = 500, kLong = 496, kInt64 = 580, kDate = 570,
              kTimestamp = 510, kTime = 560, kFloat = 482, kDouble = 480;

// Matches without regard to case, as column names in the form's configuration may be written
// differently from those the database reports. Null when the dataset has no such column; writeTo
// then skips the cell.
const db::ColumnInfo* infoOf(const DataSet& ds, const QString& name) {
    for (const auto& c : ds.columnInfo())
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// What a numeric column of the given type and scale holds.
NumberFormat numberFormatOf(int type, int scale) {
    // The caller passes the three integer types alone, so the default stands for kInt64.
    switch (type) {
    case kShort:
        return NumberFormat::smallint(scale);
    case kLong:
        return NumberFormat::integer(scale);
    default:
        return NumberFormat::bigint(scale);
    }
}

// The value of a typed text for its column; the message naming the field when the text is not
// one. Numbers follow the rule of typed numbers: taken as typed or refused, never rounded by the
// database to the column's decimals.
QString textToValue(const db::ColumnInfo& info, const QString& caption, const QString& text, QVariant& out,
                    const NumberFormat* own) {
    // The trimmed copy serves numbers, dates and times; text columns store the text as typed,
    // outer blanks included.
    const QString t = text.trimmed();
    // The lowest bit marks a nullable column, so 497 and 496 both end up as kLong.
    const int type = info.sqlType & ~1;
    if (type == kText || type == kVarying) {
        // An empty text is stored as null, while a text of blanks stays a value. In the other
        // column types blanks alone also mean null, by the test below.
        out = text.isEmpty() ? QVariant() : QVariant(text);
        return {};
    }
    if (t.isEmpty()) {
        out = QVariant();
        return {};
    }
    const QString invalid = QStringLiteral("Valore non valido: ") + caption;
    switch (type) {
    case kShort:
    case kLong:
    case kInt64: {
        // A format set for the column replaces the one derived from its type, so both the limits
        // and the message come from the narrower field.
        const TypedNumber n = ReadTypedNumber(caption, t, own ? *own : numberFormatOf(type, info.scale));
        if (!n.ok()) return n.error;
        // Without decimals the value travels as a plain 64-bit integer; with a scale it stays a
        // Decimal, so 12.50 never passes through a binary floating-point number.
        if (info.scale == 0)
            out = static_cast<qlonglong>(n.value.toInt64());
        else
            out = QVariant::fromValue(n.value);
        return {};
    }
    case kDate: {
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        // The value is set even when the date is invalid; the message returned is what tells the
        // caller not to use it.
        out = d;
        return d.isValid() ? QString() : invalid;
    }
    case kTimestamp: {
        QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        // A date typed without a time is accepted as midnight: 05/03/2024 becomes 05/03/2024
        // 00:00:00. If the date does not parse either, the result stays invalid and is refused
        // below.
        if (!dt.isValid()) dt = QDateTime(QDate::fromString(t, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        out = dt;
        return dt.isValid() ? QString() : invalid;
    }
    case kTime: {
        const QTime tm = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
        out = tm;
        return tm.isValid() ? QString() : invalid;
    }
    case kFloat:
    case kDouble: {
        // Plain numbers only: no "NaN", "inf" or exponent reaches a binary column.
        const std::optional<Decimal> n = ParseTypedNumber(t);
        // The text has already failed to parse; this second reading is made for its message, which
        // names the field.
        if (!n) return ReadTypedNumber(caption, t, NumberFormat()).error;
        out = n->toDouble();
        return {};
    }
    default:
        out = text;
        return {};
    }
}

// The cells' editors, held to their column's length.
class LengthDelegate : public QStyledItemDelegate {
public:
    // The row is both parent and data source: it deletes the delegate, and the delegate asks it
    // for choices and lengths whenever an editor opens.
    explicit LengthDelegate(GridEditRow* row) : QStyledItemDelegate(row), row_(row) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QTableWidgetItem* it = row_->item(index.row(), index.column());
        const QString column = it ? it->data(Qt::UserRole).toString() : QString();
        // The column name comes from the cell's user data, set in begin. A column with a choice
        // list gets a drop-down whose entries show caption and code but carry the code alone: the
        // pair (A, Attivo) reads "Attivo (A)" and yields "A".
        if (const auto* list = row_->choices(column)) {
            auto* combo = new QComboBox(parent);
            combo->setObjectName(column.toUpper() + QStringLiteral("Choice"));
            combo->setToolTip(row_->choicesHeading(column));
            for (const auto& [code, caption] : *list)
                combo->addItem(caption + QStringLiteral(" (") + code + QStringLiteral(")"), code);
            return combo;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        const int length = it ? row_->maxLength(it->data(Qt::UserRole).toString()) : 0;
        // A length of 0 means none was set for the column, so the editor is left unlimited.
        if (line && length > 0) line->setMaxLength(length);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Trimming lets a blank-padded value such as "A  " find its code "A". A code missing
            // from the list selects nothing.
            combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toString().trimmed()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Stores the code, where the default handling of a combo box would not know to prefer
            // it over the displayed text.
            model->setData(index, combo->currentData().toString(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    GridEditRow* row_;
};

} // namespace

GridEditRow::GridEditRow(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new LengthDelegate(this));
    setObjectName(QStringLiteral("GridEditRow"));
    verticalHeader()->setVisible(false);
    // These triggers include a change of the current cell, so moving to an editable cell opens its
    // editor without a click or a key.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFixedHeight(60);
    hide();
}

// The formats must stay the same as those textToValue reads, or a text shown here would be refused
// once the user edits part of it. Invalid and null values both give an empty text, which goes back
// as null.
QString GridEditRow::valueToText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    // Decimal is a registered custom type with no constant for the switch below, so it is tested
    // first.
    if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return v.toString();
    }
}

void GridEditRow::begin(const GridColumns& cols, const DataSet& ds,
                        const std::function<bool(const QString&)>& editable) {
    // Hidden columns are dropped here, so positions in this line can differ from those in the
    // configured list: with the second of three columns hidden, the third sits at position 1.
    cols_.clear();
    for (const auto& c : cols)
        if (c.visible) cols_.push_back(c);
    clear();
    setRowCount(1);
    setColumnCount(static_cast<int>(cols_.size()));
    QStringList headers;
    int first = -1;
    for (int i = 0; i < static_cast<int>(cols_.size()); ++i) {
        const GridColumn& c = cols_[static_cast<size_t>(i)];
        headers << (c.caption.isEmpty() ? c.name : c.caption);
        auto* item = new QTableWidgetItem;
        // The form's answer is not enough: a column the dataset lacks stays read-only, since there
        // is no field to write it to.
        const bool canEdit = editable(c.name.toUpper()) && ds.hasField(c.name);
        item->setFlags(canEdit ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable)
                               : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        // The delegate knows a cell by its position alone and reads the column name back from
        // here.
        item->setData(Qt::UserRole, c.name);
        setItem(0, i, item);
        setColumnWidth(i, c.width);
        if (canEdit && first < 0) first = i;
    }
    setHorizontalHeaderLabels(headers);
    // Needs the cells in place, and sets the texts that writeTo compares against.
    reload(ds);
    show();
    if (first >= 0) {
        setFocus();
        setCurrentCell(0, first);
    }
}

// Refills cells and remembered texts together, so values changed in the buffer by a check do not
// count as typed. A column missing from the dataset shows an empty text.
void GridEditRow::reload(const DataSet& ds) {
    original_.clear();
    for (int i = 0; i < static_cast<int>(cols_.size()); ++i) {
        const QString& name = cols_[static_cast<size_t>(i)].name;
        const QString t = ds.hasField(name) ? valueToText(ds.value(name)) : QString();
        original_ << t;
        if (QTableWidgetItem* it = item(0, i)) it->setText(t);
    }
}

QString GridEditRow::writeTo(DataSet& ds) {
    if (state() == QAbstractItemView::EditingState) {
        // The cell being typed in: take its text first.
        QWidget* ed = QApplication::focusWidget();
        if (ed && isAncestorOf(ed)) {
            // The text of an open editor is not yet in the cell; without this step the loop below
            // would compare the old text and miss the last thing typed.
            commitData(ed);
            closeEditor(ed, QAbstractItemDelegate::NoHint);
        }
    }
    for (int i = 0; i < static_cast<int>(cols_.size()); ++i) {
        QTableWidgetItem* it = item(0, i);
        if (!it || !(it->flags() & Qt::ItemIsEditable)) continue;
        // Untouched cells are skipped, which also protects values whose text says less than they
        // hold: a timestamp with fractions of a second keeps them unless its text is changed.
        if (it->text() == original_.value(i)) continue;
        const GridColumn& c = cols_[static_cast<size_t>(i)];
        const db::ColumnInfo* info = infoOf(ds, c.name);
        if (!info) continue;
        QVariant v;
        const auto own = formats_.constFind(c.name.toUpper());
        const QString failure = textToValue(*info, c.caption.isEmpty() ? c.name : c.caption, it->text(), v,
                                            own == formats_.constEnd() ? nullptr : &*own);
        if (!failure.isEmpty()) {
            // The first refused text ends the loop and its cell becomes the current one, so the
            // user lands on the field the message names.
            setCurrentCell(0, i);
            return failure;
        }
        ds.setValue(c.name, v);
    }
    return {};
}

// Clears what belongs to the row just typed. Choices, formats and lengths stay, so the next begin
// finds them without being set again.
void GridEditRow::end() {
    clear();
    setRowCount(0);
    setColumnCount(0);
    cols_.clear();
    original_.clear();
    hide();
}

// Answers for the columns of the current begin: hidden ones give -1, and so does any name after
// end.
int GridEditRow::columnOf(const QString& name) const {
    for (int i = 0; i < static_cast<int>(cols_.size()); ++i)
        if (cols_[static_cast<size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void GridEditRow::setChoices(const QString& name, std::vector<std::pair<QString, QString>> choices,
                             const QString& heading) {
    choices_.insert(name.toUpper(), std::move(choices));
    choiceHeadings_.insert(name.toUpper(), heading);
}

// Null means the column is typed freely. The pointer leads into the hash, so it must not be kept
// across a later setChoices.
const std::vector<std::pair<QString, QString>>* GridEditRow::choices(const QString& name) const {
    const auto it = choices_.constFind(name.toUpper());
    return it == choices_.constEnd() ? nullptr : &it.value();
}

bool GridEditRow::isEditableColumn(const QString& name) const {
    const int c = columnOf(name);
    const QTableWidgetItem* it = c >= 0 ? item(0, c) : nullptr;
    return it && (it->flags() & Qt::ItemIsEditable);
}

// The remembered text is left alone, so a text that differs from it is written by writeTo like a
// typed one, provided the column is editable. An unknown or hidden column is ignored.
void GridEditRow::setText(const QString& name, const QString& text) {
    const int c = columnOf(name);
    if (QTableWidgetItem* it = c >= 0 ? item(0, c) : nullptr) it->setText(text);
}

QString GridEditRow::text(const QString& name) const {
    const int c = columnOf(name);
    const QTableWidgetItem* it = c >= 0 ? item(0, c) : nullptr;
    return it ? it->text() : QString();
}

void GridEditRow::focusColumn(const QString& name) {
    const int c = columnOf(name);
    if (c >= 0) {
        setFocus();
        setCurrentCell(0, c);
    }
}

} // namespace quarvo
