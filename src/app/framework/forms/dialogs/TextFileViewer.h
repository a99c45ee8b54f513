#pragma once

// The read-only text-file viewer (" TESTO FILE ").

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
    // Shows the file modally; nothing when it cannot be read (the message is shown).
    static void ShowTextFile(const QString& path);

protected:
    void done(int r) override;

private:
    QPlainTextEdit* textView;
    QPushButton* closeButton;
};

} // namespace quarvo
