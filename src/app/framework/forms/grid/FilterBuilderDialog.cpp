/*
 * Edits a GridFilter as a stack of condition rows and reads it back from the same widgets.
 * setFilter empties the stack and calls addCondition for each condition, and filter() walks the
 * rows in order to rebuild the structure. No separate list of conditions is kept, so the widgets
 * themselves are the state. The two directions meet in the object names given to the editors in
 * addCondition, which filter() looks up again. Apply and Cancel only close the dialog as accepted
 * or rejected, so a caller takes the result from filter().
 */
#include "app/framework/forms/grid/FilterBuilderDialog.h"

#include "app/framework/GridTexts.h"
#include "app/framework/forms/FormTeardown.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quarvo {

FilterBuilderDialog::FilterBuilderDialog(const QStringList& captions, QWidget* parent)
    : QDialog(parent), captions_(captions) {
    setObjectName(QStringLiteral("TQFilterBuilder"));
    setWindowTitle(GridText("Filter builder"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* lbl = new QLabel(GridText("Show rows where:"), this);
    joinCombo_ = new QComboBox(this);
    joinCombo_->setObjectName(QStringLiteral("joinCombo"));
    joinCombo_->addItem(GridText("and"));
    joinCombo_->addItem(GridText("or"));
    top->addWidget(lbl);
    top->addWidget(joinCombo_);
    top->addStretch();
    v->addLayout(top);
    lines_ = new QVBoxLayout;
    v->addLayout(lines_);
    auto* hint =
        new QLabel(GridText("Use") + QStringLiteral(" _ ") + GridText("to represent any single character") +
                       QStringLiteral(", % ") + GridText("to represent any series of characters"),
                   this);
    hint->setVisible(false); // wildcards are not used: "contiene" and "comincia con" cover them
    v->addWidget(hint);
    v->addStretch();

    auto* bar = new QHBoxLayout;
    // Buttons appear in the bar in the order of these calls. Auto-default is switched off because
    // a focused push button in a QDialog would otherwise take the Enter key from Apply, the one
    // default button.
    auto mk = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    auto* add = mk("addConditionButton", GridText("Add &Condition"));
    auto* rem = mk("removeRowButton", GridText("&Remove Row"));
    auto* clr = mk("clearAllButton", GridText("Clear &All"));
    bar->addStretch();
    auto* apply = mk("applyButton", GridText("&Apply"));
    auto* cancel = mk("cancelButton", GridText("Cancel"));
    apply->setDefault(true);
    v->addLayout(bar);
    // The lambda drops the signal's checked flag and lets the default arguments apply, so the
    // button adds a line for column 0 with Equals and no values.
    connect(add, &QPushButton::clicked, this, [this] { addCondition(); });
    connect(rem, &QPushButton::clicked, this, &FilterBuilderDialog::removeLastCondition);
    connect(clr, &QPushButton::clicked, this, &FilterBuilderDialog::clearAll);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 260);
}

void FilterBuilderDialog::addCondition(int column, FilterOp op, const QString& value, const QString& value2) {
    auto* line = new QWidget(this);
    // Taken before the line is inserted, so names run from condition0 upwards. Lines leave only
    // from the end, so a number freed by a removal is used again without gaps.
    const int n = conditionCount();
    line->setObjectName(QStringLiteral("condition%1").arg(n));
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    auto* col = new QComboBox(line);
    col->setObjectName(QStringLiteral("columnCombo"));
    // Blank captions are added too, because the combo index must stay equal to the model column
    // that filter() stores. They are hidden in the popup below instead of being left out.
    col->addItems(captions_);
    // A column without a caption is not offered.
    int first = -1;
    auto* list = qobject_cast<QListView*>(col->view());
    for (int i = 0; i < captions_.size(); ++i) {
        const bool offered = !captions_[i].isEmpty();
        if (list) list->setRowHidden(i, !offered);
        if (offered && first < 0) first = i;
    }
    // With the captions "Code", "" and "City", column 2 is kept, while column 1 or 7 falls back to
    // 0, the first offered one. When all captions are blank, first stays -1 and std::max raises it
    // to 0.
    const bool valid = column >= 0 && column < captions_.size() && !captions_[column].isEmpty();
    col->setCurrentIndex(valid ? column : std::max(first, 0));
    auto* ops = new QComboBox(line);
    ops->setObjectName(QStringLiteral("operatorCombo"));
    int opIndex = 0;
    for (FilterOp o : AllFilterOps()) {
        // The count before addItem is the index the new entry is about to get. An operator missing
        // from AllFilterOps() leaves opIndex at 0, the first entry.
        if (o == op) opIndex = ops->count();
        ops->addItem(FilterOpText(o), static_cast<int>(o));
    }
    ops->setCurrentIndex(opIndex);
    auto* v1 = new QLineEdit(value, line);
    v1->setObjectName(QStringLiteral("valueEdit"));
    v1->setPlaceholderText(GridText("<empty>"));
    auto* v2 = new QLineEdit(value2, line);
    v2->setObjectName(QStringLiteral("secondValueEdit"));
    v2->setPlaceholderText(GridText("<empty>"));
    // Captures the pointers by value because it runs long after this method has returned. It only
    // hides the editors: a text typed earlier stays in a hidden one, and filter() still reads it.
    auto sync = [ops, v1, v2] {
        const auto o = static_cast<FilterOp>(ops->currentData().toInt());
        v1->setVisible(!FilterOpUnary(o));
        v2->setVisible(FilterOpBinary(o));
    };
    // With the line as context object, the connection ends when the line is deleted. The index was
    // set before connecting, hence the direct call that follows to establish the first visibility.
    connect(ops, &QComboBox::currentIndexChanged, line, sync);
    sync();
    h->addWidget(col);
    h->addWidget(ops);
    h->addWidget(v1, 1);
    h->addWidget(v2, 1);
    lines_->addWidget(line);
}

void FilterBuilderDialog::removeLastCondition() {
    if (lines_->count() == 0) return;
    // takeAt only detaches the item, and the widget still belongs to the dialog. Both have to be
    // deleted here, the widget first, since it is reached through the item.
    QLayoutItem* it = lines_->takeAt(lines_->count() - 1);
    if (it->widget()) delete it->widget();
    delete it;
}

void FilterBuilderDialog::clearAll() {
    while (lines_->count() > 0)
        removeLastCondition();
}

int FilterBuilderDialog::conditionCount() const {
    return lines_->count();
}

void FilterBuilderDialog::setFilter(const GridFilter& f) {
    clearAll();
    // Index 0 is "and" and 1 is "or", following the insertion order in the constructor. filter()
    // relies on the same order.
    joinCombo_->setCurrentIndex(f.orJoin ? 1 : 0);
    for (const auto& c : f.conditions)
        addCondition(c.column, c.op, c.value, c.value2);
}

GridFilter FilterBuilderDialog::filter() const {
    GridFilter f;
    f.orJoin = joinCombo_->currentIndex() == 1;
    for (int i = 0; i < lines_->count(); ++i) {
        QWidget* w = lines_->itemAt(i)->widget();
        if (!w) continue;
        FilterCondition c;
        // The lookups are used without a null check, so each line must hold all four editors under
        // the names set in addCondition. Renaming one there means renaming it here.
        c.column = w->findChild<QComboBox*>(QStringLiteral("columnCombo"))->currentIndex();
        c.op = static_cast<FilterOp>(
            w->findChild<QComboBox*>(QStringLiteral("operatorCombo"))->currentData().toInt());
        c.value = w->findChild<QLineEdit*>(QStringLiteral("valueEdit"))->text();
        c.value2 = w->findChild<QLineEdit*>(QStringLiteral("secondValueEdit"))->text();
        f.conditions.push_back(c);
    }
    return f;
}

FilterBuilderDialog::~FilterBuilderDialog() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
