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

    // Callers: build the key, then ShowNotes(key, "N").
    static void ShowNotes(const QString& key, const QString& kind, const QString& caption = QString(),
                          QWidget* parent = nullptr);

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private slots:
    void startEdit();  // "Inserisci &Nota" / "Modifica &Nota"
    void saveNote();   // "&Conferma"
    void cancelEdit(); // "&Annulla" of the edit panel
    void deleteNote(); // "&Elimina"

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

    QComboBox* kindCombo;
    QLabel* kindLabel;
    QPlainTextEdit* noteEdit;
    QPushButton* editNoteButton;
    QPushButton* closeButton;
    QPushButton* deleteButton;
    QWidget* editPanel;
    QPushButton* confirmButton;
    QPushButton* cancelEditButton;
    QPushButton* dateStampButton;
};

} // namespace quarvo
