#pragma once

// Free-text notes (FNOTES) hung on any row by a text key that the caller builds (for example
// BuildFdordNoteKey) and a note kind ("N", "NOTA STANDARD"). One note per key and kind.

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

// The notes of one key and kind while the notes form is open. When the caller holds no
// transaction on DB1 at start(), the session owns one: every save and deletion is committed
// (and a new transaction started) at once, a cancel rolls back, finish() rolls back what is
// left. When the caller holds one, the session writes into it and never ends it, so the note
// is kept or undone with the caller's work.
class NotesSession {
public:
    explicit NotesSession(DataModule& dm);
    ~NotesSession();
    NotesSession(const NotesSession&) = delete;
    NotesSession& operator=(const NotesSession&) = delete;

    // Error text of starting the owned transaction, empty on success.
    [[nodiscard]] QString start(const QString& key, const QString& kind);
    bool callerHeldTransaction() const { return callerHeld_; }
    const QString& key() const { return key_; }
    const QString& kind() const { return kind_; }

    // Reads the note: true when there is one (its text in `text`). A failed read gives false
    // with the database message in `error`.
    bool load(QString& text, QString& error);
    bool hasNote() const { return hasNote_; }

    // Writes the text: a new note when there is none, else the text and the change date.
    // Error text "errore Post:" + message, empty on success.
    [[nodiscard]] QString save(const QString& text);
    // Drops the edit: an owned transaction is rolled back and a new one started.
    void cancel();
    // Deletes the note. Error text "errore delete:" + message, empty on success.
    [[nodiscard]] QString remove();
    // Ends the session: an owned transaction still open is rolled back.
    void finish();

private:
    QString afterWrite(bool commit);

    DataModule& dm_;
    QString key_;
    QString kind_;
    bool callerHeld_ = false;
    bool started_ = false;
    bool hasNote_ = false;
};

// The date stamp typed with F4: " dd/mm/yyyy " (12 characters) inserted at the caret, or the
// whole text when the text is empty; the caret goes after it.
struct DateStamp {
    QString text;
    int caret = 0;
};
DateStamp InsertDateStamp(const QString& text, int caret, const QDate& day);

} // namespace quarvo
