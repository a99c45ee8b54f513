#pragma once

// The print parameters of the article list and of the price list (TFmenuprn): code range or
// single code, article types, description kind, order, and for the price list a customer with
// three discounts; the print format with the lines per sheet. The dialog only gathers them: the
// print that calls it reads params().

#include "articles/PriceList.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace quarvo {

class PriceListParamsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PriceListParamsDialog(QWidget* parent = nullptr);
    ~PriceListParamsDialog() override;

    // Shows the dialog for kind 1 (article list) or 2 (price list); true on OK.
    bool RunParams(int kind);
    const PriceListParams& params() const { return params_; }

    // The customer pick of the "?" button (set by the program: customers are another
    // subsystem's form): the chosen code, empty when none.
    using CustomerPicker = std::function<QString(QWidget*)>;
    static void setCustomerPicker(CustomerPicker picker);

    // The steps of the buttons and fields.
    void confirm();
    void singleCodeLeft();
    void customerLeft();

private:
    void prepare();
    void pickArticle(QLineEdit* target);

    PriceListParams params_;
    QLineEdit* singleEdit;
    QLineEdit* fromEdit;
    QLineEdit* toEdit;
    QListWidget* typesList;
    QRadioButton* shortDescription;
    QRadioButton* longDescription;
    QRadioButton* byCode;
    QRadioButton* byDescription;
    QGroupBox* customerBox;
    QLineEdit* customerEdit;
    QPushButton* customerButton;
    QLineEdit* discountEdits[3];
    QRadioButton* generatedOnly;
    QRadioButton* allArticles;
    QRadioButton* formatA4;
    QRadioButton* formatPreview;
    QRadioButton* formatText;
    QSpinBox* linesPerSheet;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
