#pragma once

// The card of one stock limit row (TFMFSCXMAG): article, warehouse and type read only, the
// minimum stock and the reorder quantity ("Qta Reintegro") edited. Each quantity at 0 asks for
// a confirmation. The caller owns the transaction.

#include "app/framework/forms/browse/CodeTableCard.h"

class QLabel;
class QLineEdit;

namespace quarvo {

class StockLimitCard : public CodeTableCard {
    Q_OBJECT
public:
    explicit StockLimitCard(QWidget* parent = nullptr);

    // A new row for the warehouse; true when saved.
    bool InsertScorta(const QString& warehouse, const QString& type, const QString& warehouseDescription,
                      const QString& article, const QString& articleDescription);
    // The existing row; true when saved. A row that cannot be read shows "Errore di
    // riposizionamento 01" and gives false.
    bool ModifyScorta(const QString& warehouse, const QString& type, const QString& warehouseDescription,
                      const QString& article, const QString& articleDescription);

    void accept() override;

protected:
    QString save(const db::Row& row) override;
    QString saveErrorPrefix() const override { return QStringLiteral("Errore Inserimento/Modifica Record "); }

private:
    bool open(const db::Row& row, const QString& warehouseDescription, const QString& articleDescription);

    bool insert_ = false;
    QLabel* articleLabel;
    QLabel* warehouseLabel;
    QLabel* typeLabel;
    QLineEdit* minimumEdit;
    QLineEdit* maximumEdit;
};

} // namespace quarvo
