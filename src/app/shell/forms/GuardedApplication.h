#pragma once

// The program's application object. An exception that escapes an event handler, a slot or a
// timer would end the program: here it is caught where Qt delivers the event, shown as
// "ERRORE INTERNO" with its cause, and the program goes on with the next event.

#include <QApplication>
#include <QString>
#include <QTranslator>

namespace quarvo {

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    ~GuardedApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's own Italian texts (standard buttons, file dialogs), from Qt's translations folder;
    // false when they are not installed.
    bool installQtTranslations();

private:
    void report(const QString& cause);

    QTranslator qtTexts_;
    bool reporting_ = false;
};

} // namespace quarvo
