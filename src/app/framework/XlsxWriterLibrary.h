#pragma once

namespace quarvo {

// Whether libxlsxwriter could be loaded (XlsxWriterLibrary.cpp loads it on the first export to
// Excel rather than with the program).
bool XlsxWriterLoaded();

} // namespace quarvo
