#pragma once

#include <QFileDevice>
#include <QString>

namespace quarvo {

// Why the last operation on `file` failed, in Italian: the operator never reads the system's
// English text.
QString FileErrorText(const QFileDevice& file);

// What a system call's error number means, in Italian (never the system's English text); the
// number itself for one the program does not know.
QString SystemErrorText(int errorNumber);

// Why opening `path` for writing failed with `errorNumber`: a missing folder or a lack of
// permissions is told with the folder or file concerned, anything else by SystemErrorText.
QString OpenErrorText(const QString& path, int errorNumber);

} // namespace quarvo
