#pragma once

// The card of one bill-of-materials line (TFMdisbase), "Elemento di distinta base": a new line
// of a parent or an existing one. The component is picked from the article picker (F2 or the
// button beside it) and brings its unit, "Fantasma", conversion and procurement; the card checks
// the line and stores it.

#include "articles/BillOfMaterials.h"

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class BomLineCard : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Insert, Edit };

    explicit BomLineCard(QWidget* parent = nullptr);

    ~BomLineCard() override;

    // Sets up a new line of the parent; false (the failure shown) when it cannot be made.
    bool prepareInsert(const QString& parent);
    // Sets up the stored line; false with "Errore di riposizionamento 01" when it cannot be read.
    bool prepareEdit(const BomLineKey& key);

    // InsertLine / EditLine: the card shown modally; true when the line was stored.
    static bool InsertLine(const QString& parent, QWidget* owner = nullptr);
    static bool EditLine(const BomLineKey& key, QWidget* owner = nullptr);

    Mode mode() const { return mode_; }
    // The component as if picked: its article's columns come with it.
    void setComponent(const QString& code);
    // The line as the boxes hold it.
    BomLine line() const;
    // "Conferma [F9]": checks and stores; true (the card accepted) when stored.
    bool confirm();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLine(const BomLine& line);
    void setChoices(const QStringList& choices, const QString& selected);
    void showProcurementText();
    void pickComponent();
    void focusField(BomLineField field);

    Mode mode_ = Mode::Insert;
    BomLine line_;
    BomLineKey key_;

    QLineEdit* parentEdit;
    QLineEdit* componentEdit;
    QPushButton* pickButton;
    QLineEdit* componentDescription;
    QLineEdit* sequenceEdit;
    QLineEdit* positionEdit;
    QLineEdit* quantityEdit;
    QLineEdit* scrapEdit;
    QLineEdit* useEdit;
    QComboBox* phantomCombo;
    QLineEdit* unitEdit;
    QLineEdit* conversionEdit;
    QComboBox* procurementCombo;
    QLineEdit* procurementDescription;
    QComboBox* suppliedCombo;
    QDateTimeEdit* validFromEdit;
    QDateTimeEdit* validToEdit;
    QDateTimeEdit* changedEdit;
    QLineEdit* operatorEdit;
    QLabel* statusLabel;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
