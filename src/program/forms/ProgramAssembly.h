#pragma once

// Puts the program together: every subsystem's menu commands into the main window, and the hooks
// through which a form opens a form of another subsystem. Called by main() and by the tests that
// walk the whole menu, so that both see the same program.

namespace quarvo {

class MainWindow;

void AssembleCommands(MainWindow& w);

} // namespace quarvo
