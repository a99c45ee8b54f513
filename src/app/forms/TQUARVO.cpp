/*
 * Sets up the main window: its title, its starting size and a label in the status bar.
 */
#include "app/forms/TQUARVO.h"

#include "app/Messages.h"
#include "app/TDM1.h"

#include <QLabel>
#include <QStatusBar>

namespace quarvo {

QString TQUARVO::ApplicationTitle() { return QStringLiteral("QU.A.R.VO. EL - Vortan Software Bellmoor"); }

TQUARVO::TQUARVO(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("QUARVO"));
    setWindowTitle(ApplicationTitle());
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lbTransazione"));
    // The status bar takes over the label as its child and deletes it.
    statusBar()->addWidget(status_);
    resize(1024, 700);
}

} // namespace quarvo
