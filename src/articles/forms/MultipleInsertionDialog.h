#pragma once

// The dialog of the multiple insertion (TFFMultiArt): prefix, progressive, class, VAT code,
// phantom flag, procurement kind and article type shared by several new articles.

#include "articles/MultipleInsertion.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class LookupField;

class MultipleInsertionDialog : public QDialog {
    Q_OBJECT
public:
    explicit MultipleInsertionDialog(QWidget* parent = nullptr);
    ~MultipleInsertionDialog() override;

    // Shows the dialog on the record; on "Conferma" the values go back into it and the answer
    // is true.
    bool EditMultiIns(MultiInsRec& rec);

    // The buttons' steps.
    void lastProgressive();
    void confirm();

    const MultiInsRec& record() const { return rec_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRecord();
    void refreshVat();
    void refreshType();
    void refreshProcurement();

    MultiInsRec rec_;
    QLineEdit* prefixEdit;
    QLineEdit* progressiveEdit;
    LookupField* classField;
    LookupField* vatField;
    QLabel* vatRate;
    QComboBox* phantomCombo;
    QComboBox* procurementCombo;
    QLabel* procurementText;
    LookupField* typeField;
    QPushButton* lastButton;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    QLabel* statusLabel;
};

// The article list's "Ins.Multiplo": the dialog, then the article card for each new article
// (`card`: the card's multiple insertion on the record, the saved code or empty) until one is
// cancelled. Answers the last saved code, empty when none was saved.
QString InserimentoMultiplo(const MultiInsCard& card, QWidget* parent = nullptr);

} // namespace quarvo
