// The spreadsheet export's libxlsxwriter, loaded on the first export to Excel rather than with
// the program: with the zip and OpenSSL libraries it brings it costs the start more than its
// size suggests. These are the calls the export makes, each handing on to the library; without
// the library XlsxWriterLoaded() is false and the export says so.
#include "app/framework/XlsxWriterLibrary.h"

#include "app/util/LibrarySymbols.h"

#include <xlsxwriter.h>

#include <dlfcn.h>

#include <mutex>

namespace {

// One pointer for each library function handed on below. Outside the loading step in xlsx() they
// are either all set or all null, so one test of loaded() answers for the whole set.
struct XlsxWriter {
    lxw_workbook* (*workbookNewOpt)(const char*, lxw_workbook_options*) = nullptr;
    lxw_worksheet* (*workbookAddWorksheet)(lxw_workbook*, const char*) = nullptr;
    lxw_format* (*workbookAddFormat)(lxw_workbook*) = nullptr;
    lxw_error (*workbookClose)(lxw_workbook*) = nullptr;
    void (*formatSetBold)(lxw_format*) = nullptr;
    void (*formatSetNumFormat)(lxw_format*, const char*) = nullptr;
    lxw_error (*worksheetWriteNumber)(lxw_worksheet*, lxw_row_t, lxw_col_t, double, lxw_format*) = nullptr;
    lxw_error (*worksheetWriteString)(lxw_worksheet*, lxw_row_t, lxw_col_t, const char*,
                                      lxw_format*) = nullptr;
    lxw_error (*worksheetWriteDatetime)(lxw_worksheet*, lxw_row_t, lxw_col_t, lxw_datetime*,
                                        lxw_format*) = nullptr;
    lxw_error (*worksheetSetColumn)(lxw_worksheet*, lxw_col_t, lxw_col_t, double, lxw_format*) = nullptr;
    char* (*strerror)(lxw_error) = nullptr;

    // A pointer added to the struct has to be added here too: otherwise a library without that
    // function would still count as loaded, and the first call of it would go through a null
    // pointer.
    bool loaded() const {
        return workbookNewOpt && workbookAddWorksheet && workbookAddFormat && workbookClose &&
               formatSetBold && formatSetNumFormat && worksheetWriteNumber && worksheetWriteString &&
               worksheetWriteDatetime && worksheetSetColumn && strerror;
    }
};

// Loads the library on the first call and hands out the same table from then on. call_once makes
// threads that arrive together wait for the one that loads. It runs once per process, so a failed
// load is not tried again before the program restarts.
const XlsxWriter& xlsx() {
    static XlsxWriter x;
    static std::once_flag once;
    std::call_once(once, [] {
        // RTLD_NOW resolves the functions the library itself needs at once, so a missing one fails
        // here and not in the middle of an export. RTLD_LOCAL keeps its names, the same as those
        // defined below, from serving libraries loaded later. The handle is never closed, since
        // the pointers lead into the library.
        void* library = dlopen("libxlsxwriter.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        quarvo::BindSymbol(library, x.workbookNewOpt, "workbook_new_opt");
        quarvo::BindSymbol(library, x.workbookAddWorksheet, "workbook_add_worksheet");
        quarvo::BindSymbol(library, x.workbookAddFormat, "workbook_add_format");
        quarvo::BindSymbol(library, x.workbookClose, "workbook_close");
        quarvo::BindSymbol(library, x.formatSetBold, "format_set_bold");
        quarvo::BindSymbol(library, x.formatSetNumFormat, "format_set_num_format");
        quarvo::BindSymbol(library, x.worksheetWriteNumber, "worksheet_write_number");
        quarvo::BindSymbol(library, x.worksheetWriteString, "worksheet_write_string");
        quarvo::BindSymbol(library, x.worksheetWriteDatetime, "worksheet_write_datetime");
        quarvo::BindSymbol(library, x.worksheetSetColumn, "worksheet_set_column");
        quarvo::BindSymbol(library, x.strerror, "lxw_strerror");
        // A library that lacks even one of the functions counts as none: the pointers already
        // found are dropped.
        if (!x.loaded()) x = XlsxWriter{};
    });
    return x;
}

} // namespace

// Asking is enough to load: the first call pays for the dlopen.
bool quarvo::XlsxWriterLoaded() {
    return xlsx().loaded();
}

// These functions carry the names and signatures declared in xlsxwriter.h, so the export calls
// them as if it were linked to the library. Null here also means that the library could not be
// loaded.
lxw_workbook* workbook_new_opt(const char* filename, lxw_workbook_options* options) {
    return xlsx().loaded() ? xlsx().workbookNewOpt(filename, options) : nullptr;
}

// From here to worksheet_set_column the pointer is called without asking loaded(). The caller must
// hold a workbook that workbook_new_opt returned non-null, or a sheet or format made from one.
lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname) {
    return xlsx().workbookAddWorksheet(workbook, sheetname);
}

lxw_format* workbook_add_format(lxw_workbook* workbook) {
    return xlsx().workbookAddFormat(workbook);
}

// The library writes the file here and frees the workbook with its sheets and formats, so none of
// them may be used afterwards, even when an error comes back.
lxw_error workbook_close(lxw_workbook* workbook) {
    return xlsx().workbookClose(workbook);
}

void format_set_bold(lxw_format* format) {
    xlsx().formatSetBold(format);
}

void format_set_num_format(lxw_format* format, const char* numFormat) {
    xlsx().formatSetNumFormat(format, numFormat);
}

lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number,
                                 lxw_format* format) {
    return xlsx().worksheetWriteNumber(worksheet, row, col, number, format);
}

lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string,
                                 lxw_format* format) {
    return xlsx().worksheetWriteString(worksheet, row, col, string, format);
}

// A spreadsheet holds a date as a number; it reads as a date only through a format given a date
// pattern with format_set_num_format.
lxw_error worksheet_write_datetime(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col,
                                   lxw_datetime* datetime, lxw_format* format) {
    return xlsx().worksheetWriteDatetime(worksheet, row, col, datetime, format);
}

lxw_error worksheet_set_column(lxw_worksheet* worksheet, lxw_col_t firstCol, lxw_col_t lastCol, double width,
                               lxw_format* format) {
    return xlsx().worksheetSetColumn(worksheet, firstCol, lastCol, width, format);
}

// Can be called without the library as well, so a failed start still has a text to show. The cast
// only fits the library's return type: the text is a literal, not to be changed or freed.
char* lxw_strerror(lxw_error error) {
    return xlsx().loaded() ? xlsx().strerror(error) : const_cast<char*>("libxlsxwriter non disponibile");
}
