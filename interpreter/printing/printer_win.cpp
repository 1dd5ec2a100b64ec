#include "interpreter/files/file_access.h"
#include "interpreter/printing/printer.h"
#include "platform/windows_text.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <io.h>
#include <vector>
#include <winspool.h>

namespace sorvane::cmd {

using platform::win::lastErrorText;
using platform::win::widen;

namespace {

// Whether the printer's print processor takes the "TEXT" data type (Windows'
// own WinPrint does: it lays plain text out on any printer, whatever the
// printer's language).
bool takesText(HANDLE printer) {
    DWORD need = 0;
    GetPrinterW(printer, 2, nullptr, 0, &need);
    if (need == 0) {
        return false;
    }
    std::vector<BYTE> info(need);
    if (!GetPrinterW(printer, 2, info.data(), need, &need)) {
        return false;
    }
    wchar_t* processor = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrintProcessor;
    DWORD count = 0;
    need = 0;
    EnumPrintProcessorDatatypesW(nullptr, processor, 1, nullptr, 0, &need, &count);
    if (need == 0) {
        return false;
    }
    std::vector<BYTE> types(need);
    if (!EnumPrintProcessorDatatypesW(nullptr, processor, 1, types.data(), need, &need, &count)) {
        return false;
    }
    auto* names = reinterpret_cast<DATATYPES_INFO_1W*>(types.data());
    for (DWORD i = 0; i < count; ++i) {
        if (names[i].pName && _wcsicmp(names[i].pName, L"TEXT") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int createSpoolFile(std::string* error) {
    wchar_t folder[MAX_PATH + 1] = L"";
    wchar_t name[MAX_PATH + 1] = L"";
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"srv", 0, name)) {
        if (error) {
            *error = lastErrorText();
        }
        return -1;
    }
    // Gone when closed, whatever happens to the run.
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) {
            *error = lastErrorText();
        }
        DeleteFileW(name);
        return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        if (error) {
            *error = "no descriptor left for the print job";
        }
    }
    return fd;
}

namespace {

std::string now() {
    std::time_t when = std::time(nullptr);
    std::tm local{};
    char buffer[64] = "";
    if (::localtime_r(&when, &local)) {
        std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
    }
    return buffer;
}

// The job's pages (ANSI text with CR LF, as the listing files hold it) to the
// default printer.
std::optional<std::string> sendToPrinter(const std::string& pages, const std::string& title) {
    DWORD length = 0;
    GetDefaultPrinterW(nullptr, &length);
    if (length == 0) {
        return std::string("no default printer is set up");
    }
    std::vector<wchar_t> printerName(length);
    if (!GetDefaultPrinterW(printerName.data(), &length)) {
        return "no default printer: " + lastErrorText();
    }
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName.data(), &printer, nullptr)) {
        return "cannot open the printer " + platform::win::narrow(printerName.data()) + ": " +
               lastErrorText();
    }
    std::wstring documentName = widen(title);
    // "TEXT" where the print processor takes it; otherwise the printer's own
    // data type (Wine's spooler takes only raw bytes, and hands them to CUPS,
    // which prints plain text itself).
    wchar_t text[] = L"TEXT";
    DOC_INFO_1W document{};
    document.pDocName = documentName.data();
    document.pDatatype = takesText(printer) ? text : nullptr;
    if (StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&document)) == 0) {
        std::optional<std::string> problem = "the spooler refused the job: " + lastErrorText();
        ClosePrinter(printer);
        return problem;
    }
    std::optional<std::string> problem;
    StartPagePrinter(printer);
    std::size_t done = 0;
    while (!problem && done < pages.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(pages.size() - done, 1 << 16));
        DWORD written = 0;
        if (!WritePrinter(printer, const_cast<char*>(pages.data() + done), chunk, &written) ||
            written == 0) {
            problem = "the printer took only part of the job: " + lastErrorText();
        }
        done += written;
    }
    EndPagePrinter(printer);
    if (problem) {
        AbortPrinter(printer);
    } else if (!EndDocPrinter(printer)) {
        problem = "the spooler could not finish the job: " + lastErrorText();
    }
    ClosePrinter(printer);
    return problem;
}

} // namespace

// The listing laid out in pages with their headers, as on POSIX; the page
// breaks are form feeds, which the spooler's text printing honours.
std::optional<std::string> printThroughSpooler(int fd, const std::string& title, std::string*) {
    if (!rewindFile(fd)) {
        return std::string("cannot read the print job");
    }
    std::string ansi;
    char buffer[65536];
    long got = 0;
    while ((got = readFrom(fd, buffer, sizeof buffer)) > 0) {
        ansi.append(buffer, static_cast<std::size_t>(got));
    }
    if (got < 0) {
        return "cannot read the print job: " + lastFileError();
    }
    // Laid out in characters, not bytes: the text as UTF-8 with LF.
    std::string text = textFromFile(ansi);
    std::string lines;
    for (char c : text) {
        if (c != '\r') {
            lines += c;
        }
    }
    PageLayout layout = pageLayoutFor(longestLine(lines));
    std::string pages = paginate(lines, title, layout, now());
    std::string windowsPages;
    for (char c : pages) {
        if (c == '\n') {
            windowsPages += '\r';
        }
        windowsPages += c;
    }
    return sendToPrinter(platform::win::narrow(platform::win::widen(windowsPages), CP_ACP), title);
}

} // namespace sorvane::cmd
