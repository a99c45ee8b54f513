// The yardstick of the start benchmark: a bare Qt window with a menu bar, started and shown the
// way the program shows its main window, with nothing else to do.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("bare window"));
    for (const char* menu : {"Archivi", "Documenti", "Magazzino", "Sistema", "?"}) {
        QMenu* m = w.menuBar()->addMenu(QString::fromLatin1(menu));
        for (int i = 1; i <= 10; ++i)
            m->addAction(QStringLiteral("Voce %1").arg(i));
    }
    w.setCentralWidget(new QLabel(QStringLiteral("bare window")));
    w.showMaximized();
    return app.exec();
}
