#pragma once

#include <QFileDevice>
#include <QString>

namespace quarvo {

// Why the last operation on `file` failed, in Italian: the operator never reads the system's
// English text.
QString FileErrorText(const QFileDevice& file);

} // namespace quarvo
