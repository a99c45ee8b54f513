#pragma once

// Tells whoever builds from the document types (the main window's document submenus) that a type
// was added, changed or deleted, once that is committed, so that nobody needs a restart to see it.

#include <QObject>

namespace quarvo {

class DocumentTypeEvents : public QObject {
    Q_OBJECT
public:
    // The program's one instance.
    static DocumentTypeEvents& instance();
    void notifyChanged() { emit changed(); }

signals:
    void changed();
};

} // namespace quarvo
