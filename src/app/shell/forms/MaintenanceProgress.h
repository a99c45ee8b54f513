#pragma once

#include "app/shell/MaintenanceRuns.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace quarvo {

// The progress window of the bulk maintenance runs: the run's caption, a bar up to the rows to
// do and the "Fatti" counter, with the hourglass cursor while it is up. It keeps the screen
// painted but takes no input while the run works.
class MaintenanceProgress : public QDialog, public RunProgress {
    Q_OBJECT
public:
    explicit MaintenanceProgress(QWidget* parent = nullptr);
    ~MaintenanceProgress() override;

    void begin(const QString& caption, qint64 total) override;
    void advance(qint64 done) override;
    void end() override;

private:
    void repaintNow();

    QLabel* captionLabel;
    QProgressBar* progressBar;
    QLabel* doneLabel;
    QLabel* doneCountLabel;
    QElapsedTimer sinceRepaint_;
    bool waitCursor_ = false;
};

} // namespace quarvo
