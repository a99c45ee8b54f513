#include "app/framework/forms/CodeChoices.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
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

private:
    CodeMeaning meaning_;
};

} // namespace

QString CodeWithMeaning(const QString& code, const CodeMeaning& meaning) {
    const QString shown = meaning ? meaning(code.trimmed()) : QString();
    if (shown.isEmpty()) return code;
    if (code.trimmed().isEmpty()) return shown;
    return code + QStringLiteral(" - ") + shown;
}

void ShowCodeMeanings(QComboBox* combo, CodeMeaning meaning) {
    // The list is as wide as its longest line (the box itself measures the bare codes), also
    // when its codes come later.
    const auto fit = [combo, meaning] {
        int widest = 0;
        const QFontMetrics fm = combo->view()->fontMetrics();
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(CodeWithMeaning(combo->itemText(i), meaning)));
        combo->view()->setMinimumWidth(widest + 4 * fm.averageCharWidth());
    };
    fit();
    QObject::connect(combo->model(), &QAbstractItemModel::rowsInserted, combo, fit);
    QObject::connect(combo->model(), &QAbstractItemModel::modelReset, combo, fit);
    combo->setItemDelegate(new CodeMeaningDelegate(std::move(meaning), combo));
}

QString YesNoMeaning(const QString& code) {
    if (code == QLatin1String("S")) return QStringLiteral("Si'");
    if (code == QLatin1String("N")) return QStringLiteral("No");
    return {};
}

} // namespace quarvo
