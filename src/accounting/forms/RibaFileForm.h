#pragma once

// "Preparazione file RIBA" (TFRIBA): the bank-receipt file of one bank sub-account and due-date
// range for the bank, in the CBI layout, with its list; copying both, printing the list, and
// the definitive run that moves the collected instalments into the bank first note.

#include "accounting/RibaFile.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace quarvo {

class RibaFileForm : public QDialog {
    Q_OBJECT
public:
    explicit RibaFileForm(QWidget* parent = nullptr);
    ~RibaFileForm() override;

    // The caller's sub-account and due dates, fixed (ShowPreparazioneRiba).
    void ShowPreparazioneRiba(const QString& sottoconto, const QDate& from, const QDate& to);
    // From the main menu: the operator chooses the sub-account and the dates.
    void ShowPreparazioneRibaLibera();
    // True after a definitive run that ended without error.
    bool definitiveDone() const { return done_; }

    QString ribaPath() const;
    QString distintaPath() const;

public slots:
    void reject() override;

private:
    void start(const QString& sottoconto, const QDate& from, const QDate& to, bool fixed);
    void loadBanks();
    void bankChosen(int index);
    void openBanks();
    void decodeSottoconto();
    void decodeCliente();
    void pickSottoconto();
    void pickCliente();
    bool checkBank();
    void computeTotals();
    void prepareFile();
    void copyFiles();
    void printList();
    void finish();
    RibaSelection selection() const;
    RibaPresentation presentation() const;
    QLineEdit* edit(const char* name, bool readOnly);

    QRadioButton* provisional_;
    QRadioButton* definitive_;
    QComboBox* format_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* sottoconto_;
    QLineEdit* dSottoconto_;
    QPushButton* sottocontoButton_;
    QLineEdit* cliente_;
    QLineEdit* dCliente_;
    QLineEdit* sinonimo_;
    QLineEdit* supporto_;
    QComboBox* divisa_;
    QComboBox* esito_;
    QComboBox* banks_;
    QPushButton* banksButton_;
    QLineEdit* sinonimoBanca_;
    QLineEdit* abi_;
    QLineEdit* cab_;
    QLineEdit* cc_;
    QLineEdit* sia_;
    QLabel* count_;
    QLabel* total_;
    QPushButton* totalsButton_;
    QPushButton* prepareButton_;
    QPushButton* copyButton_;
    QPushButton* printButton_;
    QPushButton* finishButton_;
    QProgressBar* progress_;
    QLabel* status_;
    QString creationDate_;
    bool banksLoaded_ = false;
    bool done_ = false;
};

} // namespace quarvo
