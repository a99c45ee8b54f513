#pragma once

// "Agenzie per banca": the branches of one bank (or of all banks) to browse, add, modify and
// pick. Shared: AcquireFFAgenzie / ReleaseFFAgenzie keep a use count; FFAgenzie() is the form
// while the count is above zero.

#include "app/data/DataSet.h"
#include "partners/Banks.h"

#include <QDialog>

class QAction;
class QPushButton;

namespace quarvo {

class GridEditRow;
class GridControlButton;
class DataGrid;

// The branch list of a bank (TFFAgenzie).
class BranchList : public QDialog {
    Q_OBJECT
public:
    explicit BranchList(QWidget* parent = nullptr);
    ~BranchList() override;

    void BrowseAgenzieBanca(const QString& bank, const QString& bankName);
    bool SelectAgenzia(const QString& bank, const QString& bankName, QString& agenzia, QString& descri,
                       QString& abicab, QString& bic);
    bool SelectAgenziaCC(const QString& bank, const QString& bankName, QString& agenzia, QString& descri,
                         QString& abicab, QString& bic, QString& ncc, QString& cin, QString& iban);
    // The lookups need no shown form; they are the branch services.
    static bool GetAgenzia(const QString& bank, const QString& branch, QString& descri, QString& abicab, QString& bic) {
        return quarvo::GetAgenzia(bank, branch, descri, abicab, bic);
    }
    static bool GetAgenziaDaAbiCab(const QString& bank, const QString& abicab, QString& descri, QString& branch,
                                   QString& bic) {
        return quarvo::GetAgenziaDaAbiCab(bank, abicab, descri, branch, bic);
    }

    bool isEditing() const;

    int Mode = 7;
    QString BankCode;
    QString BankName;
    // The chosen row.
    BranchFields Result;

    DataSet Query1;
    DataGrid* cxGrid1;
    GridEditRow* EditRow;
    QWidget* Panel1;
    QWidget* Panel2;
    QPushButton* BBclose;
    QPushButton* BBmodifica;
    QPushButton* BBnuovo;
    QPushButton* BBseleziona;
    GridControlButton* GridCtrlBtn1;
    QPushButton* BBconferma;
    QPushButton* BBannulla;
    QAction* ActNuovo;
    QAction* ActModifica;
    QAction* ActConferma;
    QAction* ActAnnulla;
    QAction* ActOrdina;

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormShow();
    void OpenQuery();
    void SetPanels();
    void BBnuovoClick();
    void BBmodificaClick();
    void BBconfermaClick();
    void BBannullaClick();
    void BBselezionaClick();
    bool run(int mode, const QString& bank, const QString& bankName);
};

bool AcquireFFAgenzie();
void ReleaseFFAgenzie();
BranchList* FFAgenzie();

} // namespace quarvo
