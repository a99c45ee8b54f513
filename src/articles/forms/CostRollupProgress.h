#pragma once

// The progress form of the all-articles cost roll-up (main menu Sistema > Manutenzione DB >
// "Ricalcola costi Listino"): "Avvia" rolls up every article, the bar and the count follow it.

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace quarvo {

// Cost roll-up progress form (TFRicalc).
class CostRollupProgress : public QDialog {
    Q_OBJECT
public:
    explicit CostRollupProgress(QWidget* parent = nullptr);

    bool running() const { return running_; }
    // The run of "Avvia": every article rolled up at the current date and time, then
    // "Fine ricalcolo" with the articles that could not be rolled up.
    void RicalcolaTutti();

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool running_ = false;
    QProgressBar* progressBar;
    QLineEdit* EdFAtti;
    QPushButton* startButton;
};

// The main menu's entry: the progress form, modal.
void RicalcolaCostiListino(QWidget* parent = nullptr);

} // namespace quarvo
