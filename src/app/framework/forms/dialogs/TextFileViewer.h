#pragma once

// The read-only text-file viewer (" TESTO FILE ") and the plain memo window.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace quarvo {

// The text-file viewer (TFSHOWMEMO).
class TextFileViewer : public QDialog {
    Q_OBJECT
public:
    explicit TextFileViewer(QWidget* parent = nullptr);
    // Loads the file; false (and the file system's message shown) when it cannot be read.
    bool loadFile(const QString& path);
    QPlainTextEdit* memo() const { return Memo1; }
    static void ShowTextFile(const QString& path);

protected:
    void done(int r) override;

private:
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
};

// The plain memo window (TFMEMO).
class MemoWindow : public QDialog {
    Q_OBJECT
public:
    explicit MemoWindow(QWidget* parent = nullptr);
    QPlainTextEdit* memo() const { return Memo1; }
    // Fills the memo with the lines and shows the window modally.
    static void ShowLines(const QString& caption, const QStringList& lines);

protected:
    void done(int r) override;

private:
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
};

} // namespace quarvo
