#pragma once

// The queue of components held on account of work (TFFIFOCL): the whole queue, or the rows of
// one customer or one component, with the residual corrected or a row deleted by hand, and the
// whole queue emptied.

#include "app/db/Row.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace quarvo {

class DataGrid;

class FifoQueueList : public QDialog {
    Q_OBJECT
public:
    enum class View { All, Customer, Article };

    // `code` and `name`: the customer or the component of the view; unused for All.
    FifoQueueList(View view, const QString& code, const QString& name, QWidget* parent = nullptr);

    DataGrid* grid() const { return listGrid; }
    // Reads the list again; the cursor on the first row.
    void reload();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void correct();
    void remove();
    void empty();
    void print();
    void showCurrent();

    View view_;
    QString code_;
    QString name_;
    QString condition_;
    QString sql_;
    db::Params params_;
    DataGrid* listGrid;
    QLabel* description;
    QPushButton* correctButton;
    QPushButton* deleteButton;
    QPushButton* emptyButton;
    QPushButton* printButton;
    QPushButton* exitButton;
};

void ShowFifoTutti(QWidget* parent = nullptr);
void ShowFifoCliente(const QString& customer, const QString& name, QWidget* parent = nullptr);
void ShowFifoArticolo(const QString& article, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
