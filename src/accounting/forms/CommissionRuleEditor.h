#pragma once

// Commission rule editor (TfrmMapRegProvv): one rule of one agent, its criteria ticked and
// coded, a percentage or an amount, the validity dates.

#include "accounting/CommissionRules.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace quarvo {

class CommissionRuleEditor : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Insert = 1, Edit = 2 };
    explicit CommissionRuleEditor(QWidget* parent = nullptr);

    // A new rule of the agent; true when confirmed.
    bool NewRule(const QString& agent, const QString& agentName);
    // The agent's rule `prog`; false without showing when it cannot be read, else true when confirmed.
    bool EditRule(const QString& agent, const QString& agentName, int prog);

    Mode mode() const { return mode_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Criterion {
        QCheckBox* check = nullptr;
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        QLabel* description = nullptr;
    };
    Criterion& at(RuleCriterion c) { return criteria_[static_cast<int>(c)]; }
    void load(const CommissionRule& rule, const QString& agentName);
    void ticked(RuleCriterion c, bool on);
    void setFieldOn(RuleCriterion c, bool on);
    void decode(RuleCriterion c);
    void pick(RuleCriterion c);
    void confirm();
    CommissionRule collect() const;

    Mode mode_ = Mode::Insert;
    CommissionRule rule_;
    std::array<Criterion, RuleCriterionCount> criteria_;
    QLabel* agentLabel_ = nullptr;
    QLabel* agentCodeLabel_ = nullptr;
    QLabel* ruleLabel_ = nullptr;
    QDateEdit* startDate_ = nullptr;
    QDateEdit* endDate_ = nullptr;
    QLineEdit* percEdit_ = nullptr;
    QLineEdit* amountEdit_ = nullptr;
    QLabel* statusKey_ = nullptr;
    QLabel* statusHint_ = nullptr;
    bool loading_ = false;
};

} // namespace quarvo
