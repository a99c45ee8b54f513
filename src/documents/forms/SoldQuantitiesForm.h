#pragma once

// "Venduto per tipo articolo" (TFVENDUTO): the invoice lines whose article description (or
// code) holds all the words of the first group, or all those of the second, over a period,
// with their total quantity and amount; "&Stampa" previews them by customer and invoice type.

#include "documents/SoldQuantities.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace quarvo {

class DataGrid;
class DataModule;

class SoldQuantitiesForm : public QDialog {
    Q_OBJECT
public:
    explicit SoldQuantitiesForm(DataModule& dm, QWidget* parent = nullptr);

    // "&Avvia": false when nothing was searched (the message shown).
    bool Search();
    // "&Stampa": the report of the lines found, none when there are none.
    void Print();
    // What Search would look for.
    SoldSearch search() const;

    DataGrid* grid() const { return grid_; }
    QString totalQtyText() const;
    QString totalAmountText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearWords();

    DataModule& dm_;
    QDateEdit* from_;
    QDateEdit* to_;
    QGroupBox* wordsBox_;
    QLabel* firstCaption_;
    std::array<QLineEdit*, 3> first_{};
    std::array<QLineEdit*, 3> second_{};
    QCheckBox* byCode_;
    QLabel* totalQty_;
    QLabel* totalAmount_;
    DataGrid* grid_;
    QStringList types_;
};

void ShowVenduto(QWidget* parent);

} // namespace quarvo
