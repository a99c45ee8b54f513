#pragma once

// The picker of rows of the caller's list (TFFSELROWSDB), "LISTA   ARTICOLI  SOTTOSCORTA ": the
// articles of a warehouse under their minimum stock, every one chosen at the start; a double
// click takes a row out of the choice or puts it back, chosen rows show on silver. The rows'
// first column is their key (the article code): keys are held once, in the order they were
// chosen, whatever their case. It reads nothing of its own.

#include "app/db/Row.h"

#include <QDialog>
#include <QStringList>

#include <optional>
#include <vector>

class QLabel;
class QTableWidget;

namespace quarvo {

class UnderMinimumPicker : public QDialog {
    Q_OBJECT
public:
    // The rows name their columns CODICEART, DESCART, QTAINGIAC, MINSCORTA, MAXSCORTA, SCOPERTO.
    UnderMinimumPicker(const QString& title, std::vector<db::Row> rows, QWidget* parent = nullptr);

    QStringList chosen() const { return chosen_; }
    QTableWidget* grid() const { return grid_; }

    // A double click on a row.
    void toggle(int row);
    // "&Seleziona Tutti" and "&Deseleziona Tutti".
    void chooseAll();
    void chooseNone();
    // "&Conferma ": refused with nothing chosen.
    void accept() override;

    // The chosen keys on "&Conferma ", nullopt on "&Annulla".
    static std::optional<QStringList> SelectRows(const QString& title, std::vector<db::Row> rows,
                                                 QWidget* parent = nullptr);

private:
    QString keyOf(int row) const;
    int indexOf(const QString& key) const;
    void paintChoice();

    std::vector<db::Row> rows_;
    QStringList chosen_;
    QLabel* titleLabel_;
    QTableWidget* grid_;
};

} // namespace quarvo
