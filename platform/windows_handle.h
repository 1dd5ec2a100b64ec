// Owners of the Windows API's handles and of memory it allocates for the
// caller (see platform/owned_handle.h).
#pragma once

#ifdef _WIN32
#include "platform/owned_handle.h"

#include <memory>
#include <windows.h>
#include <winspool.h>

namespace sorvane::platform {

// A kernel object's handle: a file, a pipe, a process, a thread. Functions
// that fail give INVALID_HANDLE_VALUE or a null handle: neither is open.
struct HandleTraits {
    using Handle = HANDLE;
    static Handle none() { return nullptr; }
    static bool valid(Handle handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void close(Handle handle) { CloseHandle(handle); }
};
using UniqueHandle = Owned<HandleTraits>;

// A search of FindFirstFileW, ended by FindClose.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle none() { return INVALID_HANDLE_VALUE; }
    static bool valid(Handle handle) { return handle != INVALID_HANDLE_VALUE; }
    static void close(Handle handle) { FindClose(handle); }
};
using UniqueFindHandle = Owned<FindHandleTraits>;

// A printer of OpenPrinterW, closed by ClosePrinter.
struct PrinterTraits {
    using Handle = HANDLE;
    static Handle none() { return nullptr; }
    static bool valid(Handle handle) { return handle != nullptr; }
    static void close(Handle handle) { ClosePrinter(handle); }
};
using UniquePrinter = Owned<PrinterTraits>;

// A device context of CreateDCW, deleted by DeleteDC.
struct DcTraits {
    using Handle = HDC;
    static Handle none() { return nullptr; }
    static bool valid(Handle handle) { return handle != nullptr; }
    static void close(Handle handle) { DeleteDC(handle); }
};
using UniqueDc = Owned<DcTraits>;

// A graphics object made for the caller (a font, a pen, a brush), deleted
// by DeleteObject.
template <class Object>
struct GdiObjectTraits {
    using Handle = Object;
    static Handle none() { return nullptr; }
    static bool valid(Handle handle) { return handle != nullptr; }
    static void close(Handle handle) { DeleteObject(handle); }
};
using UniqueFont = Owned<GdiObjectTraits<HFONT>>;

// Memory the system allocated for the caller with LocalAlloc
// (FormatMessage's buffer, CommandLineToArgvW's list).
struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};
template <class T>
using LocalMemory = std::unique_ptr<T, LocalFreer>;

} // namespace sorvane::platform
#endif
