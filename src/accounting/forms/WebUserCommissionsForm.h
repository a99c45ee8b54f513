#pragma once

// "Web - Lista informazioni anagrafiche pagamenti/provvigioni" (TFFANAFPWE): the web users who
// earn commissions with what matured, what was paid and what is still to pay; their payments,
// new ones, changes and deletions; the print of the commissions still to pay.

#include <QDialog>

class QLabel;
class QTabWidget;
class QWidget;

namespace quarvo {

class DataGrid;

class WebUserCommissionsForm : public QDialog {
    Q_OBJECT
public:
    explicit WebUserCommissionsForm(QWidget* parent = nullptr);
    ~WebUserCommissionsForm() override;
    void ShowWebUsersList();

    void reload(int id = 0);
    // The actions of the page "Provvigioni".
    void newPayment();
    void modifyPayment();
    void deletePayment();
    void printToPay();

private:
    void userChanged();
    int currentUser() const;

    QTabWidget* pages_ = nullptr;
    DataGrid* users_ = nullptr;
    DataGrid* commissions_ = nullptr;
    DataGrid* payments_ = nullptr;
    QWidget* paymentsPanel_ = nullptr;
    QLabel* totals_ = nullptr;
};

} // namespace quarvo
