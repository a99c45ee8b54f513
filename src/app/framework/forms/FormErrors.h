#pragma once

// The one error boundary of the forms: a step started by the operator (a button, a key, the
// making of a form) that fails shows one message and leaves the form as it was. A database error
// shows its Italian message, anything else the internal-error message.

#include <QString>

#include <functional>

namespace quarvo {

// Runs `step`; true when it ran to the end, false when it failed and the message was shown.
bool RunGuarded(const std::function<void()>& step);

// Makes (and prepares) a form for one use; a failure shows "<formName> CREATION ERROR:<cause>",
// the text the operator knows from each form, and answers false so the caller shows nothing.
bool MakeGuarded(const QString& formName, const std::function<void()>& make);

} // namespace quarvo
