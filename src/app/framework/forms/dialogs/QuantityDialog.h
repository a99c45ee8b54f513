#pragma once

// The quantity dialog: "&Conferma" accepts only a number written with "." ("Qta errata !").

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

// The quantity dialog (TFGETQTA).
class QuantityDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuantityDialog(QWidget* parent = nullptr);

    void setQuantity(const QString& label, double quantity);
    double quantity() const { return qta_; }
    QLineEdit* edit() const { return Edit1; }

    // True on "&Conferma" with the quantity set.
    static bool AskQuantity(const QString& label, double& quantity);

public slots:
    void accept() override;

private:
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    double qta_ = 0;
};

} // namespace quarvo
