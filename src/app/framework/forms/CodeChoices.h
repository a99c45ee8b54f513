#pragma once

// A fixed list of codes offered with their meanings. The list that drops down shows each code
// with its meaning beside it ("F - FINE MESE DATA FATTURA"); the box keeps the bare code as its
// text, so what is saved, what a typed letter picks and what callers read stay the code.

#include <QString>

#include <functional>

class QComboBox;

namespace quarvo {

// What a code means; empty when it has no meaning of its own (it then shows alone).
using CodeMeaning = std::function<QString(const QString& code)>;

void ShowCodeMeanings(QComboBox* combo, CodeMeaning meaning);

// The text the list shows for `code`.
QString CodeWithMeaning(const QString& code, const CodeMeaning& meaning);

// "S" Si, "N" No.
QString YesNoMeaning(const QString& code);

} // namespace quarvo
