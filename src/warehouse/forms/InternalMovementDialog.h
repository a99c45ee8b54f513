#pragma once

// The input of an internal movement (TFMOVIINT), "Generazione Movimenti Interni ": article,
// date, quantity and customer, each checked before the dialog closes. It only collects them:
// no movement is written from here.

#include "app/db/Decimal.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace quarvo {

class InternalMovementDialog : public QDialog {
    Q_OBJECT
public:
    explicit InternalMovementDialog(QWidget* parent = nullptr);

    // "&Genera Movimento": refused with the field's message and the focus on it.
    void accept() override;

    QString article() const { return article_; }
    QDate date() const { return date_; }
    Decimal quantity() const { return quantity_; }
    QString customer() const { return customer_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickArticle();
    void pickCustomer();

    QString article_;
    QDate date_;
    Decimal quantity_;
    QString customer_;
    QLineEdit* articleEdit;
    QLabel* articleDescription;
    QDateEdit* dateEdit;
    QLineEdit* quantityEdit;
    QLineEdit* customerEdit;
    QLabel* customerName;
};

} // namespace quarvo
