#pragma once

// "Gestione Corrispettivi " (TFFCORRIS): the shop's daily takings of one month, new days one
// after the other, changes, the month's totals and its closing; "Inserimento Corrispettivi "
// (TFMFCORRIS), one day; and the totals shown for confirmation with the cash sub-account
// (TFSHOWTOT).

#include "accounting/DailyTakings.h"

#include <QDialog>

#include <map>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class DataGrid;

// TFSHOWTOT
class TakingsTotalsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TakingsTotalsDialog(QWidget* parent = nullptr);
    ~TakingsTotalsDialog() override;
    // True with the trimmed cash sub-account on OK.
    bool ConfermaTotali(const Decimal& total, const Decimal& unpaid, const Decimal& selfConsumption,
                        const Decimal& pos, QString& subAccount);

private:
    void confirm();
    void decode();
    QLineEdit* conto_ = nullptr;
    QLabel* description_ = nullptr;
    std::map<QString, QLabel*> amounts_;
};

// TFMFCORRIS
class DailyTakingsDayForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Insert = 1, Modify = 2, View = 7 };
    explicit DailyTakingsDayForm(QWidget* parent = nullptr);
    ~DailyTakingsDayForm() override;

    // A new day; its date on OK, an invalid date otherwise.
    QDate InsertGiorno();
    // The day of `date`, viewed (and changed after "&Modifica"); true and the confirmed date on OK.
    bool EditGiorno(QDate& date);

    Mode mode() const { return mode_; }
    void confirm();
    void insertPos();
    void modify();
    void cancel();

protected:
    void reject() override;

private:
    QLineEdit* field(const QString& column) const;
    void load(const TakingsDay& day);
    TakingsDay collect() const;
    void setEditable(bool on);
    void updateGroups();
    void recompute();
    void pickVatCode(const char* rateColumn, const char* codeColumn);

    Mode mode_ = Mode::Insert;
    QDate originalDate_;
    QDate confirmedDate_;
    std::map<QString, QLineEdit*> fields_;
    QDateEdit* date_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
    QPushButton* posButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* modifyButton_ = nullptr;
};

// TFFCORRIS
class DailyTakingsForm : public QDialog {
    Q_OBJECT
public:
    explicit DailyTakingsForm(QWidget* parent = nullptr);
    ~DailyTakingsForm() override;
    void ShowCorrispettivi();

    void setMonth(int year, int month);
    void OpenMese();
    void newDays();
    void modifyDay();
    void closeMonth();
    DataGrid* grid() const { return grid_; }

private:
    void dateChanged();
    void showDay();
    bool currentClosed() const;

    int year_ = 0;
    int month_ = 0;
    QDateEdit* date_ = nullptr;
    QLabel* monthLabel_ = nullptr;
    QPushButton* reloadButton_ = nullptr;
    QPushButton* closeMonthButton_ = nullptr;
    DataGrid* grid_ = nullptr;
    QLabel* dayDetail_ = nullptr;
    QLabel* attivo_ = nullptr;
    QLabel* passivo_ = nullptr;
    QLabel* saldo_ = nullptr;
};

} // namespace quarvo
