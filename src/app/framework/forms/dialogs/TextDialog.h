#pragma once

// The free-text dialog: a caption and a memo of at most 200 typed characters.

#include <QDialog>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quarvo {

// The free-text dialog (TfrmTEXTDLG).
class TextDialog : public QDialog {
    Q_OBJECT
public:
    explicit TextDialog(QWidget* parent = nullptr);
    // The caption above the memo.
    void setCaption(const QString& caption);
    // The text proposed; a longer one than MaxTyped stays whole, but typing cannot lengthen it.
    void setText(const QString& text);
    QString text() const;
    static constexpr int MaxTyped = 200;

private:
    void limitTyping();

    QLabel* captionLabel;
    QPlainTextEdit* textEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    int limit_ = MaxTyped;
};

// The memo's text cut to `maxLength` characters on "Conferma", nullopt on "Annulla".
std::optional<QString> EditTextInDialog(const QString& caption, int maxLength, const QString& text);
// The result rule of the dialog, for callers that fill it themselves.
QString CutToMaxLength(const QString& text, int maxLength);

} // namespace quarvo
