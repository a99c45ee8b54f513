#pragma once

// "Stringhe per acquisti": the one-line summary of the firm for support requests, copied to
// the clipboard only when the firm data it needs are there.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

// The support string dialog (TTFUSTRXACQ).
class SupportStringDialog : public QDialog {
    Q_OBJECT
public:
    explicit SupportStringDialog(QWidget* parent = nullptr);

    // Sets caption, label and string (from the firm record), then shows the form modally.
    void ShowSupportString(const QString& caption, const QString& prefix);
    // Caption, label and string, without showing the form.
    void prepare(const QString& caption, const QString& prefix);

private slots:
    // "Copia negli appunti": copies the string, or warns when the firm data it needs are missing.
    void copyToClipboard();

private:
    QLabel* legendLabel;
    QLineEdit* supportStringEdit;
    QPushButton* copyButton;
    QPushButton* closeButton;
};

} // namespace quarvo
