#pragma once

// "Ricalcola FABBISOGNO da richieste ": runs the coverage of the schedule's requests as soon as
// it is shown, in a transaction of its own, and closes with OK when the run ended well.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quarvo {

// Coverage recalculation form (TfrmRicalcola).
class RecalculationForm : public QDialog {
    Q_OBJECT
public:
    explicit RecalculationForm(QWidget* parent = nullptr);
    // Shows the form, which starts the run by itself; true when the run succeeded.
    bool RunRecalculation();
    // "Avvia ricalcolo".
    void start();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool autoStart_ = false;
    bool busy_ = false;
    QPushButton* startButton_;
    QProgressBar* progress_;
};

} // namespace quarvo
