// Where a command's output goes: the console, a file, or a spool file that is
// handed to the printer when the command is done. Problems go to standard
// error at once and are kept for the end of the run.
#pragma once

#include "interpreter/output/problem_report.h"

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::cmd {

// A buffered writer over a file descriptor. Write errors are remembered; the
// first one is the reason returned by error().
class Output {
public:
    // Text is the interpreter's UTF-8 with "\n" line ends, written as the
    // system's text files hold it (on Windows: the ANSI code page, CR LF);
    // Bytes are written as they are (a copied file).
    enum Content { Text, Bytes };

    explicit Output(int fd, Content content = Text) : fd_(fd), content_(content) {
        buffer_.reserve(kCapacity);
    }
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view text) {
        if (buffer_.size() + text.size() > kCapacity) {
            flush();
            if (text.size() > kCapacity) {
                writeAll(text);
                return;
            }
        }
        buffer_.append(text);
    }
    void put(char c) {
        if (buffer_.size() + 1 > kCapacity) {
            flush();
        }
        buffer_.push_back(c);
    }
    // The line end of a text; the system's own where it differs.
    void endLine() { put('\n'); }
    void line(std::string_view text) {
        write(text);
        endLine();
    }
    void flush();
    const std::string& error() const { return error_; }

private:
    static constexpr std::size_t kCapacity = 1 << 16;
    void writeAll(std::string_view text);

    int fd_;
    [[maybe_unused]] Content content_; // POSIX text files need no conversion
    std::string buffer_;
    std::string error_;
};

// Every problem of a run, in order, with what the script was doing then.
// report() also writes the text to standard error straight away.
class Problems {
public:
    void report(std::string text);
    // What the problems reported from now on are about.
    void setActivity(Activity activity) { activity_ = activity; }
    const std::vector<Problem>& all() const { return list_; }
    bool empty() const { return list_.empty(); }

private:
    std::vector<Problem> list_;
    Activity activity_ = Activity::Listing;
};

} // namespace sorvane::cmd
