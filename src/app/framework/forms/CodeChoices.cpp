/*
 * Shows codes with their meanings in a combo box while its items keep the bare codes.
 * ShowCodeMeanings widens the box, then installs a delegate that words the lines of the drop-down
 * list and an event filter that paints the closed box. Width, list, closed box and ShownCodeText
 * all take their text from CodeWithMeaning, so they agree. The delegate also marks the box:
 * ShownCodeText recognises it by its type and reads the meaning from it.
 */
#include "app/framework/forms/CodeChoices.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace quarvo {

namespace {

class CodeMeaningDelegate : public QStyledItemDelegate {
public:
    CodeMeaningDelegate(CodeMeaning meaning, QObject* parent)
        : QStyledItemDelegate(parent), meaning_(std::move(meaning)) {}

    QString displayText(const QVariant& value, const QLocale&) const override {
        return CodeWithMeaning(value.toString(), meaning_);
    }

    const CodeMeaning& meaning() const { return meaning_; }

private:
    CodeMeaning meaning_;
};

// The closed box shows the chosen code with its meaning too ("E - EURO", not a bare "E").
class ClosedBoxPainter : public QObject {
public:
    ClosedBoxPainter(CodeMeaning meaning, QComboBox* combo) : QObject(combo), meaning_(std::move(meaning)) {}

    // Returning true for a paint event keeps QComboBox from painting the bare code over this one.
    // An editable box is left to paint itself, as its text is in a line edit.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* combo = qobject_cast<QComboBox*>(watched);
        if (!combo || event->type() != QEvent::Paint || combo->isEditable()) return false;
        QStylePainter painter(combo);
        QStyleOptionComboBox option = OptionOf(combo);
        // Only the copy in the option changes; the box's own current text stays the code.
        option.currentText = CodeWithMeaning(combo->currentText(), meaning_);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return true;
    }

    // The option QComboBox paints itself with (its own builder is not public).
    static QStyleOptionComboBox OptionOf(const QComboBox* combo) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        option.iconSize = combo->iconSize();
        // The index is -1 while nothing is chosen, and then there is no icon to take.
        if (combo->currentIndex() >= 0) option.currentIcon = combo->itemIcon(combo->currentIndex());
        if (combo->hasFocus() && !option.editable) option.state |= QStyle::State_Selected;
        return option;
    }

private:
    CodeMeaning meaning_;
};

} // namespace

void ShowCodeMeanings(QComboBox* combo, CodeMeaning meaning) {
    // The list and the closed box are as wide as their longest line (the box itself measures
    // the bare codes), also when its codes come later.
    const auto fit = [combo, meaning] {
        // Measured afresh over all items each time, so after a reset to shorter lines the minimum
        // width shrinks again.
        int widest = 0;
        const QFontMetrics fm = combo->view()->fontMetrics();
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(CodeWithMeaning(combo->itemText(i), meaning)));
        combo->view()->setMinimumWidth(widest + 4 * fm.averageCharWidth());
        const QStyleOptionComboBox option = ClosedBoxPainter::OptionOf(combo);
        // The style adds its frame and arrow to the width of the text, so the longest line is not
        // cut by them.
        const QSize box = combo->style()->sizeFromContents(
            QStyle::CT_ComboBox, &option, QSize(widest + fm.averageCharWidth(), fm.height()), combo);
        combo->setMinimumWidth(box.width());
    };
    fit();
    // Tied to the model the box has now, so a different model has to be set before
    // ShowCodeMeanings is called. With the box as context, the connections end when it is
    // destroyed.
    QObject::connect(combo->model(), &QAbstractItemModel::rowsInserted, combo, fit);
    QObject::connect(combo->model(), &QAbstractItemModel::modelReset, combo, fit);
    combo->setItemDelegate(new CodeMeaningDelegate(meaning, combo));
    // The meaning is moved only here, in its last use: the width function and the delegate have
    // already taken their own copies.
    combo->installEventFilter(new ClosedBoxPainter(std::move(meaning), combo));
}

QString ShownCodeText(const QComboBox* combo) {
    // The delegate class has no Q_OBJECT, so its type is found with dynamic_cast. A box never
    // given meanings yields null and shows its plain text, as does an editable one, in step with
    // the event filter.
    const auto* delegate = dynamic_cast<const CodeMeaningDelegate*>(combo->itemDelegate());
    if (!delegate || combo->isEditable()) return combo->currentText();
    return CodeWithMeaning(combo->currentText(), delegate->meaning());
}

} // namespace quarvo
