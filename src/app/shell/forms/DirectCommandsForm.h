#pragma once

// "Comandi diretti DB": statements typed or loaded from a file, run together in one
// transaction ("&Esegui"), or one select shown in a grid ("&Visualizza").

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quarvo {

class DataGrid;

// Direct database commands (TFDBMAN).
class DirectCommandsForm : public QDialog {
    Q_OBJECT
public:
    explicit DirectCommandsForm(QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return Memo1; }
    QLineEdit* fileEdit() const { return Edit1; }
    DataGrid* grid() const { return DBGrid1; }

    // The menu entries open it after the supervisor password.
    static void ShowDbCommands(QWidget* parent = nullptr);

public slots:
    void Button1Click();  // "?": load a file
    void BitBtn1Click();  // "C&Lear"
    void BBeseguiClick(); // "&Esegui"
    void BBqueryClick();  // "&Visualizza"

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    QLabel* LbAttenzione;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPlainTextEdit* Memo1;
    DataGrid* DBGrid1;
    QPushButton* BitBtn1;
    QPushButton* BBesegui;
    QPushButton* BBquery;
    QPushButton* BBclose;
};

} // namespace quarvo
