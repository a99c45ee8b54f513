#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

namespace quarvo {

// Every message box, question and file dialog of the program goes through here, so that the
// texts live in one place and tests can answer in advance.
class Messages {
public:
    enum class Kind { Info, Warning, Error, Question };
    enum class Answer { Ok, Cancel, Yes, No };

    struct Shown {
        Kind kind;
        QString text;
        QString title;
    };

    // Shows the boxes (installed by the widgets library); without one, messages go to stderr.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void show(Kind kind, const QString& title, const QString& text) = 0;
        // Yes/No (or Ok/Cancel when okCancel) question.
        virtual Answer ask(const QString& title, const QString& text, bool okCancel, Answer dflt) = 0;
        virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
        virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
        // Free text input; returns false when cancelled.
        virtual bool inputText(const QString& title, const QString& label, bool password, QString& value) = 0;
    };

    static void info(const QString& text, const QString& title = QString());
    static void warning(const QString& text, const QString& title = QString());
    static void error(const QString& text, const QString& title = QString());
    // "FATAL" and "ERRORE INTERNO" prefixed errors.
    static void fatal(const QString& text);
    static void internalError(const QString& text);

    // Yes/No question; true on Yes.
    static bool confirm(const QString& text, const QString& title = QString(), bool defaultYes = true);
    static Answer ask(const QString& text, bool okCancel = false, Answer dflt = Answer::Yes,
                      const QString& title = QString());
    static QString openFileName(const QString& caption, const QString& dir = QString(),
                                const QString& filter = QString());
    static QString saveFileName(const QString& caption, const QString& dir = QString(),
                                const QString& filter = QString());
    static bool inputText(const QString& title, const QString& label, QString& value, bool password = false);

    static void setSink(std::unique_ptr<Sink> sink);

    // ---- for tests ----
    // While test mode is on, nothing is shown: questions take the queued answers (or their
    // default), file dialogs the queued names, text prompts the queued texts.
    static void setTestMode(bool on);
    static void setNextAnswer(Answer a);
    static void setNextFileName(const QString& name);
    static void setNextInput(const QString& text, bool accepted = true);
    static const std::deque<Shown>& shown();
    static QStringList shownTexts();
    static QString lastText();
    static void clear();
};

} // namespace quarvo
