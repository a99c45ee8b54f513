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
    // The steps before showing.
    void Prepare(const QString& caption, const QString& prefix);
    // "Copia negli appunti": true when the string was copied.
    bool BBCpyTiClipbClick();

    QLabel* LCodice;
    QLineEdit* StrInPPal;
    QPushButton* BBCpyTiClipb;
    QPushButton* BBAnnulla;
};

} // namespace quarvo
