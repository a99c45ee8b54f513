#include "app/framework/forms/dialogs/QuantityDialog.h"

#include "app/util/Messages.h"
#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

QuantityDialog::QuantityDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFGETQTA"));
    setWindowTitle(QStringLiteral("Quantita'"));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    v->addWidget(Label1);
    v->addWidget(Edit1);
    const auto bar = AddConfirmCancelBar(this, v, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"),
                                         QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"));
    BitBtn1 = bar.confirm;
    BitBtn2 = bar.cancel;
}

void QuantityDialog::setQuantity(const QString& label, double quantity) {
    qta_ = quantity;
    Label1->setText(label);
    Edit1->setText(QuantityText(quantity));
    Edit1->setFocus();
    Edit1->selectAll();
}

void QuantityDialog::accept() {
    double v = 0;
    if (!ParseQuantity(Edit1->text(), v)) {
        Messages::warning(QString::fromLatin1(kMsgQtaErrata));
        Edit1->setFocus();
        return;
    }
    qta_ = v;
    QDialog::accept();
}

bool QuantityDialog::AskQuantity(const QString& label, double& quantity) {
    QuantityDialog dlg;
    dlg.setQuantity(label, quantity);
    if (dlg.exec() != QDialog::Accepted) return false;
    quantity = dlg.quantity();
    return true;
}

} // namespace quarvo
