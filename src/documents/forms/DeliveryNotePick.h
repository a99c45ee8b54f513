#pragma once

// Reaching a stored delivery note to change it: the operator types its number; one match opens
// the editor at once, several are listed to choose from.

class QWidget;

namespace quarvo {

// Asks the number and opens the chosen document in the editor. True when it was saved.
bool PickDeliveryNoteToEdit(QWidget* parent = nullptr);

} // namespace quarvo
