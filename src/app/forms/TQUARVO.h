/*
 * Declares the main window, whose title can be read without an instance.
 */
#pragma once

#include <QMainWindow>

class QLabel;

namespace quarvo {

// The main window.
class TQUARVO : public QMainWindow {
    Q_OBJECT
public:
    explicit TQUARVO(QWidget* parent = nullptr);

    static QString ApplicationTitle();

private:
    // Owned by Qt's parent tree.
    QLabel* status_ = nullptr;
};

} // namespace quarvo
