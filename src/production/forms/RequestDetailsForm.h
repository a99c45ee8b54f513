#pragma once

// "Dettagli richieste per ordine": the requests raised directly by one row of the schedule, with
// their coverage; a request with requests of its own opens the next level.

#include <QDate>
#include <QDialog>

#include <vector>

class QLabel;
class QTableWidget;

namespace quarvo {

struct RequestDetail;

// Request details form (TfrmFSDettPerOrd).
class RequestDetailsForm : public QDialog {
    Q_OBJECT
public:
    explicit RequestDetailsForm(QWidget* parent = nullptr);
    // Shows the requests of the row `id` modally; always true.
    bool ShowRequests(int id, const QString& tipOrdP, const QDate& start, int numOrdP);
    // Loads them without showing (the form shows what this read).
    void load(int id, const QString& tipOrdP, const QDate& start, int numOrdP);
    const std::vector<RequestDetail>& rows() const { return rows_; }
    // Opens the next level of row `row` when it has one.
    void openDetails(int row);

private:
    std::vector<RequestDetail> rows_;
    QLabel* headerLabel_;
    QTableWidget* grid_;
};

} // namespace quarvo
