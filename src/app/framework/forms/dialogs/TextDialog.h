#pragma once

// The free-text dialog: a caption and a memo of at most 200 typed characters.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quarvo {

// The free-text dialog (TfrmTEXTDLG).
class TextDialog : public QDialog {
    Q_OBJECT
public:
    explicit TextDialog(QWidget* parent = nullptr);
    void setup(const QString& caption, const QString& text);
    QString text() const;
    QPlainTextEdit* memo() const { return Memo1; }
    static constexpr int MaxTyped = 200;

private:
    void limitTyping();

    QLabel* pnlCaption;
    QPlainTextEdit* Memo1;
    QPushButton* btnOneSent;
    QPushButton* bntFail;
    int limit_ = MaxTyped;
};

// True on "Conferma" with `text` set to the memo's text cut to `maxLength` characters.
bool EditTextInDialog(const QString& caption, int maxLength, QString& text);
// The result rule of the dialog, for callers that fill it themselves.
QString CutToMaxLength(const QString& text, int maxLength);

} // namespace quarvo
