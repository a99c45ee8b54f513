#pragma once

class QObject;

namespace quarvo {

// Cuts every connection from the form's own widgets and from the application to the form. A
// form's destructor calls it: while Qt then destroys the children they still emit (header
// geometry, scroll bars, current rows, pages, focus), and a handler of the form must not run on
// a form whose own destructor has already run.
void DisconnectFromChildren(QObject* form);

} // namespace quarvo
