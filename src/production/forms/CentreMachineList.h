#pragma once

// The numbered machines of one work centre (TFFMAKXCENTRO): new ones in series, the machine of
// a number changed, a number freed.

#include "app/framework/forms/list/RecordListForm.h"

namespace quarvo {

// Centre machines list (TFFMAKXCENTRO).
class CentreMachineList : public RecordListForm {
    Q_OBJECT
public:
    CentreMachineList(const QString& centre, QWidget* parent = nullptr);
};

void ShowCentreMachines(const QString& centre, QWidget* parent = nullptr);

} // namespace quarvo
