#pragma once

#include <QObject>

namespace quarvo {

// Tells whoever shows something the settings decide (the main window's menu) that the
// supervisor changed them.
class SettingsChanges : public QObject {
    Q_OBJECT
signals:
    void changed();
};

SettingsChanges& SettingsChangeNotices();

} // namespace quarvo
