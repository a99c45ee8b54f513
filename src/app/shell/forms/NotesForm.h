#pragma once

// The notes form: the note of one key and kind, written, changed, date-stamped (F4) and
// deleted. Each change is committed at once unless the caller already held a transaction.

#include "app/shell/Notes.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace quarvo {

// The notes window (TFFNOTES).
class NotesForm : public QDialog {
    Q_OBJECT
public:
    explicit NotesForm(QWidget* parent = nullptr);
    ~NotesForm() override;

    // Notes whether the caller holds a transaction (starting one when not), reads the note and
    // sets the captions.
    void open(const QString& key, const QString& kind, const QString& caption = QString());
    bool editing() const { return editing_; }
    bool insertMode() const { return insertMode_; }

    QPlainTextEdit* memo() const { return cxDBdescri; }
    QPushButton* modInsButton() const { return cxModIns; }
    QPushButton* deleteButton() const { return cxElimina; }
    QPushButton* closeButton() const { return cxButton2; }
    QPushButton* confirmButton() const { return cxButton1; }
    QPushButton* cancelEditButton() const { return cxButton3; }
    QPushButton* stampButton() const { return cxButton4; }

    // Callers: build the key, then ShowNotes(key, "N").
    static void ShowNotes(const QString& key, const QString& kind, const QString& caption = QString(),
                          QWidget* parent = nullptr);

public slots:
    void cxModInsClick();
    void cxButton1Click(); // "&Conferma"
    void cxButton3Click(); // "&Annulla" of the edit panel
    void cxButton4Click(); // "F4- Inserisci Data"
    void cxEliminaClick();
    void done(int r) override;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void LoadNotes(bool announce);
    void UpdateCaptions();
    void updateButtons();
    void leaveEdit();
    void InsertDateStamp();

    NotesSession session_;
    QString caption_;
    bool insertMode_ = false;
    bool editing_ = false;

    QComboBox* cbTipo;
    QLabel* lbTipoDescr;
    QPlainTextEdit* cxDBdescri;
    QPushButton* cxModIns;
    QPushButton* cxButton2;
    QPushButton* cxElimina;
    QWidget* PanMod;
    QPushButton* cxButton1;
    QPushButton* cxButton3;
    QPushButton* cxButton4;
};

} // namespace quarvo
