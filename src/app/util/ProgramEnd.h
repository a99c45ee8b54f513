#pragma once

// The end of the program as the operator confirms it ("Fine lavoro. Conferma ?"), or as the end of
// the desktop session brings it. From then on nobody is there to answer: no box opens (Messages
// shows nothing and asks nothing), so that what comes back from a wait afterwards says why it
// stopped without holding the end up.

namespace quarvo {

void ConfirmProgramEnd();
[[nodiscard]] bool ProgramEndConfirmed();
// A new session of the program (tests).
void ForgetProgramEnd();

} // namespace quarvo
