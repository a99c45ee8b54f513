/*
 * Walks the form's descendants at every depth and drops their connections to it; the application's
 * follow while it exists.
 */
#include "app/framework/forms/FormTeardown.h"

#include <QCoreApplication>
#include <QObject>

namespace quarvo {

void DisconnectFromChildren(QObject* form) {
    for (QObject* child : form->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, form, nullptr);
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::disconnect(app, nullptr, form, nullptr);
}

} // namespace quarvo
