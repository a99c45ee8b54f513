#pragma once

// "Scheda Tecnica per Articolo" (TFMFARTEC): creates the technical sheet of an article, or shows
// it and lets the user change it. The card starts no transaction: its caller holds one, commits
// it when the card ends with OK and rolls it back otherwise.

#include "articles/TechnicalSheet.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quarvo {

enum class SheetMode { Insert = 1, Modify = 2, View = 7 };

class TechnicalSheetCard : public QDialog {
    Q_OBJECT
public:
    explicit TechnicalSheetCard(QWidget* parent = nullptr);

    // A new sheet for the article; true when confirmed. False at once when the table cannot be
    // read (shown).
    bool InsertSchedaTecnica(const QString& code);
    // The article's sheet, read-only until "Modifica"; true when a change was confirmed. False at
    // once with "Errore di riposizionamento 01" when the sheet cannot be read.
    bool ShowSchedaTecnica(const QString& code);

    SheetMode mode() const { return mode_; }
    const TechnicalSheetRecord& sheet() const { return sheet_; }

    // The buttons' steps.
    void modify();
    void confirm();

private:
    void prepare(const QString& code);
    void showSheet();
    bool collect();
    void setEditable(bool on);
    void refreshShapeWord();

    SheetMode mode_ = SheetMode::View;
    TechnicalSheetRecord sheet_;

    QLineEdit* codeEdit;
    QLineEdit* descriptionEdit;
    QLineEdit* classEdit;
    QLineEdit* classDescription;
    QLineEdit* subclassEdit;
    QLineEdit* subclassDescription;
    QLabel* picture;
    QLineEdit* heightEdit;
    QLineEdit* depthEdit;
    QLineEdit* widthEdit;
    QLineEdit* weightEdit;
    QLineEdit* radiusEdit;
    QLineEdit* kitchenTopEdit;
    QComboBox* shapeCombo;
    QLineEdit* shapeWord;
    QPlainTextEdit* descriptionMemo;
    QPushButton* modifyButton;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    QPushButton* loadButton;
};

// The article list's "Sc&Heda Tecnica ": opens the card on the article's sheet, or to create one
// when it has none. True when the card ended with OK (the caller commits then).
bool SchedaTecnica(const QString& code, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
