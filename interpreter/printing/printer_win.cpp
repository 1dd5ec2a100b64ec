/*
 * Makes a self-deleting temporary file to hold a print job's bytes, and prints a job on the
 * default printer through GDI. The job's text is converted from the ANSI code page to UTF-8 piece
 * by piece and read more than once: first to find the longest line, which decides type size and
 * orientation, then by paginate(), which hands finished lines to a sink that draws them. The
 * layout must be known before the device context is made, because the page's orientation goes into
 * the settings it is created with. Failures come back as text, and no value means the job was
 * handed over.
 */
#include "interpreter/files/file_access.h"
#include "interpreter/printing/printer.h"
#include "platform/unicode.h"
#include "platform/windows_handle.h"
#include "platform/windows_text.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <io.h>
#include <vector>
#include <wingdi.h>
#include <winspool.h>

namespace sorvane::cmd {

using platform::win::lastErrorText;
using platform::win::widen;

int createSpoolFile(std::string* error) {
    wchar_t folder[MAX_PATH + 1] = L"";
    wchar_t name[MAX_PATH + 1] = L"";
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"srv", 0, name)) {
        // The caller may pass null for error and learn of the failure from -1 alone.
        if (error) {
            *error = lastErrorText();
        }
        return -1;
    }
    // Gone when closed, whatever happens to the run.
    platform::UniqueHandle file(
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    // GetTempFileNameW has already created the file under this name, so a failed open must remove
    // it by hand. The error text is taken first, since DeleteFileW can overwrite the last error.
    if (!file.valid()) {
        if (error) {
            *error = lastErrorText();
        }
        DeleteFileW(name);
        return -1;
    }
    // Binary mode keeps the C runtime from translating line ends, so the bytes read back are those
    // written. If no descriptor is to be had, the handle's owner closes it on return, which also
    // deletes the file.
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        if (error) {
            *error = "no descriptor left for the print job";
        }
        return -1;
    }
    // The descriptor owns the handle from here on.
    file.release();
    return fd;
}

namespace {

// The listing file's text (the ANSI code page) as UTF-8, in pieces cut
// between characters: a lead byte of a double-byte code page that ends a
// piece waits for the next one.
class AnsiPrintedText : public PrintedText {
public:
    explicit AnsiPrintedText(int fd) : file_(fd) {}
    // A lead byte held from the end of one pass must not open the next, so it is dropped before
    // the file is rewound.
    bool restart() override {
        held_.clear();
        return file_.restart();
    }
    // Returns the size of the UTF-8 piece, 0 at the end of the text, or the file's negative result
    // on failure. As 0 means the end, an empty conversion in mid-text cannot be returned and leads
    // to another read.
    long read(std::string& piece) override {
        std::string bytes;
        long got = file_.read(bytes);
        if (got < 0) {
            return got;
        }
        bytes.insert(0, held_);
        held_.clear();
        if (got == 0 && bytes.empty()) {
            piece.clear();
            return 0;
        }
        // Steps over whole characters to find the cut. With bytes "a" and a lead byte, whole stops
        // at 1 and the lead byte is held. At the end of the file no second byte can come, so the
        // loop runs past the end, and whole is brought back to the size: the lone byte is
        // converted as it is.
        std::size_t whole = 0;
        while (whole < bytes.size()) {
            std::size_t length = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(bytes[whole])) ? 2 : 1;
            if (whole + length > bytes.size() && got > 0) {
                break;
            }
            whole += length;
        }
        whole = std::min(whole, bytes.size());
        held_ = bytes.substr(whole);
        piece = textFromFile(std::string_view(bytes).substr(0, whole));
        // A piece of one held lead byte converts to nothing: read on.
        return piece.empty() ? read(piece) : static_cast<long>(piece.size());
    }
    std::string error() const override { return file_.error(); }

private:
    FilePrintedText file_;
    std::string held_;
};

// The printer's own settings with the page turned as the layout asks.
std::optional<std::vector<BYTE>> deviceModeFor(std::wstring& name, const PageLayout& layout,
                                               std::string& problem) {
    HANDLE opened = nullptr;
    if (!OpenPrinterW(name.data(), &opened, nullptr)) {
        problem = "cannot open the printer " + platform::win::narrow(name) + ": " + lastErrorText();
        return std::nullopt;
    }
    platform::UniquePrinter printer(opened);
    // A size of 0 asks the driver how many bytes its settings take. They can exceed a DEVMODEW, as
    // drivers append private data, hence the byte buffer.
    LONG size = DocumentPropertiesW(nullptr, opened, name.data(), nullptr, nullptr, 0);
    if (size <= 0) {
        problem = "cannot read the settings of the printer " + platform::win::narrow(name) + ": " +
                  lastErrorText();
        return std::nullopt;
    }
    std::vector<BYTE> buffer(static_cast<std::size_t>(size));
    auto* mode = reinterpret_cast<DEVMODEW*>(buffer.data());
    if (DocumentPropertiesW(nullptr, opened, name.data(), mode, nullptr, DM_OUT_BUFFER) != IDOK) {
        problem = "cannot read the settings of the printer " + platform::win::narrow(name) + ": " +
                  lastErrorText();
        return std::nullopt;
    }
    // The driver heeds dmOrientation only if its bit is set in dmFields. The last call passes the
    // buffer as both input and output, so the driver can bring its private data into line with the
    // change.
    mode->dmFields |= DM_ORIENTATION;
    mode->dmOrientation = layout.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    DocumentPropertiesW(nullptr, opened, name.data(), mode, mode, DM_IN_BUFFER | DM_OUT_BUFFER);
    return buffer;
}

// Pages drawn on the printer through the system's graphics: each line at its
// place in the layout's grid of cells, half an inch from the paper's edges, in
// a fixed-pitch font (the system links fonts for the characters it lacks).
class PrinterPages : public PageSink {
public:
    PrinterPages(HDC dc, const PageLayout& layout) : dc_(dc) {
        // Device coordinates start at the printable area, not the paper's edge, so the unprintable
        // offset is taken off the half inch: at 600 dpi with an offset of 100, left_ is 300 - 100
        // = 200. At 10 cpi and 6 lpi, cell_ is 60 and pitch_ 100, and the type size is 100. The
        // smaller of the two sizes is used, so type never stands taller than its line.
        const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
        const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        left_ = std::max(0, dpiX / 2 - GetDeviceCaps(dc, PHYSICALOFFSETX));
        top_ = std::max(0, dpiY / 2 - GetDeviceCaps(dc, PHYSICALOFFSETY));
        cell_ = std::max(1, MulDiv(dpiX, 1, layout.cpi));
        pitch_ = std::max(1, MulDiv(dpiY, 1, layout.lpi));
        // Courier's characters are 0.6 of the type size wide.
        int size = std::min(MulDiv(cell_, 10, 6), pitch_);
        font_.reset(CreateFontW(-size, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                FIXED_PITCH | FF_MODERN, L"Courier New"));
    }
    bool startPage() override {
        if (StartPage(dc_) <= 0) {
            problem_ = "the printer took only part of the job: " + lastErrorText();
            return false;
        }
        if (font_.valid()) {
            SelectObject(dc_, font_.get());
        }
        // The background stays undrawn, so a line's box cannot blot out its neighbour.
        // TA_NOUPDATECP makes each line start from the coordinates given to it.
        SetBkMode(dc_, TRANSPARENT);
        SetTextAlign(dc_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
        y_ = top_;
        return true;
    }
    bool line(std::string_view text) override {
        std::wstring wide = platform::win::widen(std::string(text));
        // Every character in its own cells, wide ones in two.
        advances_.assign(wide.size(), 0);
        // ExtTextOutW wants one advance per UTF-16 unit. A surrogate pair puts the character's
        // full width on its first unit and leaves 0 on the second: D834 DD1E gives 0x10000 +
        // 0xD000 + 0x11E = 0x1D11E.
        for (std::size_t i = 0; i < wide.size(); ++i) {
            char32_t c = wide[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) {
                c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
                advances_[i] = cell_ * platform::cellsOf(c);
                ++i;
            } else {
                advances_[i] = cell_ * platform::cellsOf(c);
            }
        }
        // An empty line draws nothing but still moves y_ down, so blank lines keep their row.
        if (!wide.empty() && !ExtTextOutW(dc_, left_, y_, 0, nullptr, wide.data(),
                                          static_cast<UINT>(wide.size()), advances_.data())) {
            problem_ = "cannot draw on the printer's page: " + lastErrorText();
            return false;
        }
        y_ += pitch_;
        return true;
    }
    bool endPage() override {
        if (EndPage(dc_) <= 0) {
            problem_ = "the printer took only part of the job: " + lastErrorText();
            return false;
        }
        return true;
    }
    const std::string& problem() const { return problem_; }

private:
    HDC dc_;
    platform::UniqueFont font_;
    int left_ = 0;
    int top_ = 0;
    int cell_ = 1;
    int pitch_ = 1;
    int y_ = 0;
    std::vector<INT> advances_;
    std::string problem_;
};

} // namespace

// The listing laid out in pages with their headers, as on POSIX, and drawn
// on the default printer's pages.
std::optional<std::string> printThroughSpooler(int fd, const std::string& title,
                                               const LocaleFormats& formats, std::string*) {
    AnsiPrintedText text(fd);
    std::optional<std::size_t> longest = longestLine(text);
    if (!longest) {
        return "cannot read the print job: " + text.error();
    }
    const PageLayout layout = pageLayoutFor(*longest);

    // The first call only fetches the length, which counts the terminating null. The name is cut
    // back to its characters after the second call.
    DWORD length = 0;
    GetDefaultPrinterW(nullptr, &length);
    if (length == 0) {
        return std::string("no default printer is set up");
    }
    std::wstring printerName(length, L'\0');
    if (!GetDefaultPrinterW(printerName.data(), &length)) {
        return "no default printer: " + lastErrorText();
    }
    printerName.resize(wcslen(printerName.c_str()));
    std::string problem;
    std::optional<std::vector<BYTE>> mode = deviceModeFor(printerName, layout, problem);
    if (!mode) {
        return problem;
    }
    platform::UniqueDc dc(CreateDCW(L"WINSPOOL", printerName.c_str(), nullptr,
                                    reinterpret_cast<DEVMODEW*>(mode->data())));
    if (!dc.valid()) {
        return "cannot open the printer " + platform::win::narrow(printerName) + ": " +
               lastErrorText();
    }
    std::wstring documentName = widen(title);
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = documentName.c_str();
    if (StartDocW(dc.get(), &document) <= 0) {
        return "the spooler refused the job: " + lastErrorText();
    }
    PrinterPages pages(dc.get(), layout);
    std::optional<std::string> failed =
        paginate(text, title, layout, printedAtText(formats), pages);
    // An empty message stands for a page the sink refused, and the sink holds the reason; other
    // messages come from reading the text. Either way the job opened by StartDocW is abandoned
    // rather than finished.
    if (failed) {
        AbortDoc(dc.get());
        return failed->empty() ? pages.problem() : "cannot read the print job: " + *failed;
    }
    if (EndDoc(dc.get()) <= 0) {
        return "the spooler could not finish the job: " + lastErrorText();
    }
    return std::nullopt;
}

} // namespace sorvane::cmd
