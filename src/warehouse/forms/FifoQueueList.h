#pragma once

// The queue of components held on account of work (TFFIFOCL): the whole queue, or the rows of
// one customer or one component, oldest first, with the residual corrected or a row deleted by
// hand, the whole queue emptied and the list printed. A configuration of the list base; the
// article's description under the grid and the emptying of the queue are its own.

#include "app/framework/forms/list/RecordListForm.h"

class QLabel;
class QShowEvent;

namespace quarvo {

// FIFO queue list (TFFIFOCL).
class FifoQueueList : public RecordListForm {
    Q_OBJECT
public:
    enum class View { All, Customer, Article };

    // `code` and `name`: the customer or the component of the view; unused for All.
    FifoQueueList(View view, const QString& code, const QString& name, QWidget* parent = nullptr);

    View view() const { return view_; }
    // "S&vuota la coda" (the whole-queue view only, after its question) and "&Stampa".
    void emptyQueue();
    void print();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showDescription();

    View view_;
    QString code_;
    QString name_;
    QLabel* description;
};

void ShowFifoTutti(QWidget* parent = nullptr);
void ShowFifoCliente(const QString& customer, const QString& name, QWidget* parent = nullptr);
void ShowFifoArticolo(const QString& article, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
