#pragma once

// The plain memo window: callers fill its lines and show it modally.

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace quarvo {

// The plain memo window (TFMEMO).
class MemoWindow : public QDialog {
    Q_OBJECT
public:
    explicit MemoWindow(QWidget* parent = nullptr);
    // Replaces the memo's text by the lines.
    void setLines(const QStringList& lines);
    // Fills the memo with the lines and shows the window modally.
    static void ShowLines(const QString& caption, const QStringList& lines);

protected:
    void done(int r) override;

private:
    QPlainTextEdit* memoEdit;
    QPushButton* closeButton;
};

} // namespace quarvo
