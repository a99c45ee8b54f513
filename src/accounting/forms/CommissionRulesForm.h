#pragma once

// "Regole Provvigionali" (TfrmRegProvv): the agents, the rules of the current agent and the
// criteria of the current rule; new, changed and deleted rules and their excluded customers.

#include <QDialog>

class QLabel;
class QPushButton;

namespace quarvo {

class DataGrid;

class CommissionRulesForm : public QDialog {
    Q_OBJECT
public:
    explicit CommissionRulesForm(QWidget* parent = nullptr);
    ~CommissionRulesForm() override;
    // Shows the form modally (browse mode).
    void ShowRules();

    // Reloads the three lists on an agent (and rule); false when the agents cannot be read.
    bool reload(const QString& agent = QString(), int rule = 0);
    QString currentAgent() const;
    int currentRule() const;

    void newRules();
    void modifyRule();
    void deleteRule();
    void deleteAllRules();
    void excludeCustomers();

private:
    void agentChanged();
    void ruleChanged();
    QString agentName() const;

    DataGrid* agents_ = nullptr;
    DataGrid* rules_ = nullptr;
    DataGrid* criteria_ = nullptr;
};

// The customers excluded from one rule (TFFNOCLIXREG).
class ExcludedCustomersForm : public QDialog {
    Q_OBJECT
public:
    explicit ExcludedCustomersForm(QWidget* parent = nullptr);
    ~ExcludedCustomersForm() override;
    void ShowExcluded(const QString& agent, const QString& agentName, int rule);
    void reload();
    void addCustomer();
    void deleteCustomer();
    DataGrid* grid() const { return grid_; }

private:
    QString agent_;
    int rule_ = 0;
    DataGrid* grid_ = nullptr;
    QLabel* band_ = nullptr;
};

} // namespace quarvo
