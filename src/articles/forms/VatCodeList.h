#pragma once

// The VAT codes list (TFFCTCI): the rates and exemptions, with the nature and stamp of the
// current code, kept through the VAT card; deleting a code needs the supervisor password. Codes
// of any other kind (such as "NO") are not listed. Pickers of VAT codes use the VAT lookup.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace quarvo {

class DataGrid;

// VAT codes list (TFFCTCI).
class VatCodeList : public QDialog {
    Q_OBJECT
public:
    explicit VatCodeList(QWidget* parent = nullptr);

    DataGrid* grid() const { return codesGrid; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Reads the list again, on that code when given.
    void openList(const QString& code = QString());
    QString currentCode() const;
    void showExemption();
    void newCode();
    void modifyCode();
    void deleteCode();
    void guarded(const std::function<void()>& step);

    DataGrid* codesGrid;
    QLineEdit* natureCodeEdit;
    QLineEdit* natureDescriptionEdit;
    QLineEdit* stampCodeEdit;
    QLineEdit* stampDescriptionEdit;
    QPushButton* newButton;
    QPushButton* modifyButton;
    QPushButton* deleteButton;
    QPushButton* exitButton;
    QPushButton* selectButton;
};

// The VAT codes list, for their upkeep.
void BrowseAliquote(QWidget* parent = nullptr);

} // namespace quarvo
