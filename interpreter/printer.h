// The printer device "lpt1:": on Linux the print spooler's default
// destination, reached through CUPS's `lp` command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sorvane::cmd {

// True for the names that stand for the printer: "lpt1:" to "lpt9:" and
// "prn", with or without the colon, in any case.
bool isPrinterDevice(std::string_view name);
// True for "nul" / "nul:" in any case.
bool isNullDevice(std::string_view name);

// An unnamed temporary file to collect output for the printer; -1 with
// *error set on failure.
int createSpoolFile(std::string* error);

// Sends everything readable from fd, from its start, to the default print
// destination as plain text, under the job title. Returns the reason the job
// could not be printed (no lp, no printer, job refused), std::nullopt when the
// spooler took it.
std::optional<std::string> printThroughSpooler(int fd, const std::string& title);

} // namespace sorvane::cmd
