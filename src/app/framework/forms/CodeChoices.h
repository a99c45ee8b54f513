#pragma once

// A fixed list of codes offered with their meanings. The list that drops down shows each code
// with its meaning beside it ("F - FINE MESE DATA FATTURA"), and so does the closed box; the box
// keeps the bare code as its text, so what is saved, what a typed letter picks and what callers
// read stay the code.

#include "app/framework/DisplayFormat.h"

#include <QString>

class QComboBox;

namespace quarvo {

void ShowCodeMeanings(QComboBox* combo, CodeMeaning meaning);
// What the closed box shows: the current code with its meaning where one is set.
QString ShownCodeText(const QComboBox* combo);

} // namespace quarvo
