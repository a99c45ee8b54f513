/*
 * Routes messages, questions, file dialogs and text prompts to an installed sink, or to queued
 * answers in test mode, all through one process-wide state. Each call first checks whether the end
 * of the program is confirmed, and then neither reaches the sink nor uses up a queued answer.
 * Otherwise messages, questions and text prompts are recorded before they are shown or answered,
 * so the record is the same with or without a sink; file dialogs leave no record. Tests queue
 * their answers before the call that takes them, and each queue is served in order.
 */
#include "app/util/Messages.h"

#include "app/util/ProgramEnd.h"

#include <QTextStream>

#include <cstdio>

namespace quarvo {

namespace {

struct State {
    std::unique_ptr<Messages::Sink> sink;
    bool testMode = false;
    std::deque<Messages::Answer> answers;
    std::deque<QString> fileNames;
    std::deque<std::pair<QString, bool>> inputs;
    std::deque<Messages::Shown> shown;
};

// Built on first use, so a call made while other static objects are being set up still finds it
// ready.
State& state() {
    static State s;
    return s;
}

void record(Messages::Kind kind, const QString& title, const QString& text) {
    auto& s = state();
    s.shown.push_back({kind, text, title});
    // Keeps the latest 1000 entries: the 1001st pushes out the oldest, so a long session does not
    // grow without bound.
    if (s.shown.size() > 1000) s.shown.pop_front();
}

// Once the end of the program is confirmed nothing opens: what would have been shown is written
// where a session's errors go, and questions are answered Cancel, as a box the end closes answers.
void toStderr(const QString& text) {
    // The temporary byte array lives until fprintf returns, which keeps the pointer valid.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void display(Messages::Kind kind, const QString& title, const QString& text) {
    auto& s = state();
    if (ProgramEndConfirmed()) {
        toStderr(text);
        return;
    }
    // Comes before the test mode check, as tests read back what would have been shown.
    record(kind, title, text);
    if (s.testMode) return;
    if (s.sink) {
        s.sink->show(kind, title, text);
    } else {
        toStderr(text);
    }
}

} // namespace

void Messages::info(const QString& text, const QString& title) {
    display(Kind::Info, title, text);
}
void Messages::warning(const QString& text, const QString& title) {
    display(Kind::Warning, title, text);
}
void Messages::error(const QString& text, const QString& title) {
    display(Kind::Error, title, text);
}
void Messages::fatal(const QString& text) {
    display(Kind::Error, QString(),
            text.startsWith(QLatin1String("FATAL")) ? text : QStringLiteral("FATAL:") + text);
}
void Messages::internalError(const QString& text) {
    display(Kind::Error, QString(),
            text.startsWith(QLatin1String("ERRORE INTERNO")) ? text
                                                             : QStringLiteral("ERRORE INTERNO:") + text);
}

bool Messages::confirm(const QString& text, const QString& title, bool defaultYes) {
    // Anything but Yes counts as a refusal, so at the end of the program this is false even with
    // defaultYes, since ask() then gives Cancel.
    return ask(text, false, defaultYes ? Answer::Yes : Answer::No, title) == Answer::Yes;
}

Messages::Answer Messages::ask(const QString& text, bool okCancel, Answer dflt, const QString& title) {
    auto& s = state();
    if (ProgramEndConfirmed()) {
        toStderr(text);
        return Answer::Cancel;
    }
    record(Kind::Question, title, text);
    if (s.testMode) {
        // An empty queue means the default, so a test queues only the answers that differ from it.
        if (s.answers.empty()) return dflt;
        Answer a = s.answers.front();
        s.answers.pop_front();
        return a;
    }
    if (s.sink) return s.sink->ask(title, text, okCancel, dflt);
    // With no sink nobody can reply: the default stands and the question is not printed.
    return dflt;
}

namespace {

// Test mode (or no boxes at all) takes the queued file names.
QString queuedFileName() {
    auto& s = state();
    // An empty name stands for a cancelled dialog. Open and save dialogs draw from this same
    // queue, so names must be queued in the order the dialogs come.
    if (s.fileNames.empty()) return QString();
    QString f = s.fileNames.front();
    s.fileNames.pop_front();
    return f;
}

} // namespace

QString Messages::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    auto& s = state();
    if (ProgramEndConfirmed()) return QString();
    if (s.testMode || !s.sink) return queuedFileName();
    return s.sink->openFileName(caption, dir, filter);
}

QString Messages::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    auto& s = state();
    if (ProgramEndConfirmed()) return QString();
    if (s.testMode || !s.sink) return queuedFileName();
    return s.sink->saveFileName(caption, dir, filter);
}

bool Messages::inputText(const QString& title, const QString& label, QString& value, bool password) {
    auto& s = state();
    if (ProgramEndConfirmed()) return false;
    // Records the label only, never what is typed, which may be a password.
    record(Kind::Question, title, label);
    if (s.testMode || !s.sink) {
        if (s.inputs.empty()) return false;
        auto [text, ok] = s.inputs.front();
        s.inputs.pop_front();
        // On a refusal the caller's value keeps what it held.
        if (ok) value = text;
        return ok;
    }
    return s.sink->inputText(title, label, password, value);
}

void Messages::setSink(std::unique_ptr<Sink> sink) {
    // Takes ownership and destroys the sink held before; a null one sends messages back to stderr.
    state().sink = std::move(sink);
}
void Messages::setTestMode(bool on) {
    state().testMode = on;
}
void Messages::setNextAnswer(Answer a) {
    state().answers.push_back(a);
}
void Messages::setNextFileName(const QString& name) {
    state().fileNames.push_back(name);
}
void Messages::setNextInput(const QString& text, bool accepted) {
    state().inputs.push_back({text, accepted});
}
// A reference to the live record: later messages change it and clear() empties it.
const std::deque<Messages::Shown>& Messages::shown() {
    return state().shown;
}

QStringList Messages::shownTexts() {
    QStringList l;
    for (const auto& m : state().shown)
        l << m.text;
    return l;
}

QString Messages::lastText() {
    return state().shown.empty() ? QString() : state().shown.back().text;
}

// Drops the record and the unused answers, so that one test does not feed the next; the sink and
// test mode stay as set.
void Messages::clear() {
    auto& s = state();
    s.shown.clear();
    s.answers.clear();
    s.fileNames.clear();
    s.inputs.clear();
}

} // namespace quarvo
