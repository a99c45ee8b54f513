#pragma once

namespace quarvo {

class MainWindow;

// Wires the main-menu commands whose forms are part of the program so far; the others stay
// disabled until their forms arrive.
void RegisterAvailableMenuCommands(MainWindow& w);

} // namespace quarvo
