#pragma once

// "Stampa Ricevute Bancarie" (TFRICBANC): the period dialog in front of the three bank-receipt
// prints: the presentation list of a bank-receipt file, the receipts falling due, and the
// payment schedule. Each caller opens it in its own mode; "&Stampa" previews the report, or
// prints the receipts due or the schedule on the text printer when "Stampa in modo &testo" is
// ticked.

#include "app/db/SqlFragment.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QPushButton;

namespace quarvo {

enum class ReceiptPrintMode { Distinta = 4, ReceiptsDue = 5, Schedule = 6 };

class ReceiptPrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReceiptPrintDialog(QWidget* parent = nullptr);

    // The list of a bank-receipt file: its dates are fixed (ShowStampaDistinta).
    void ShowStampaDistinta(const QString& cliente, const QString& sottoconto, const QDate& from,
                            const QDate& to, const QString& distintaPath);
    // The receipts due (ShowStampaRicevute).
    void ShowStampaRicevute(const QDate& from, const QDate& to);
    // The schedule rows of a list's query (ShowStampaScadenzario).
    void ShowStampaScadenzario(const db::SqlFragment& query, const QDate& from, const QDate& to);

    ReceiptPrintMode mode() const { return mode_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void prepare(ReceiptPrintMode mode, const QDate& from, const QDate& to);
    void print(const QDate& from, const QDate& to);

    QDateEdit* fromEdit_;
    QDateEdit* toEdit_;
    QPushButton* confirmButton_;
    QCheckBox* textMode_; // the list on the text printer instead of the preview
    ReceiptPrintMode mode_ = ReceiptPrintMode::ReceiptsDue;
    QString cliente_, sottoconto_, distintaPath_;
    db::SqlFragment query_;
};

} // namespace quarvo
