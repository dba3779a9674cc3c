// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace velmarin {

// What is written straight to standard error, past Qt's messages, while one
// of these lives: kept in memory (never in a file), and given back by end().
// libxcb writes an X server's refusal there, raw, at every attempt to connect.
// Elsewhere than Linux it keeps nothing and standard error is left alone.
class StderrCapture {
public:
    StderrCapture() {
#if defined(__linux__)
        std::fflush(stderr);
        memory_ = memfd_create("velmarin-stderr", MFD_CLOEXEC);
        saved_ = memory_ < 0 ? -1 : dup(STDERR_FILENO);
        if (saved_ < 0 || dup2(memory_, STDERR_FILENO) < 0) close_all();
#endif
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture() { end(); }

    // Standard error as it was, and what was written meanwhile (its first
    // 64 KiB); empty once ended.
    std::string end() {
        std::string written;
#if defined(__linux__)
        if (saved_ < 0) return written;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        char buffer[4096];
        for (off_t at = 0; written.size() < 65536;) {
            const ssize_t n = pread(memory_, buffer, sizeof buffer, at);
            if (n <= 0) break;
            written.append(buffer, std::size_t(n));
            at += n;
        }
        close_all();
#endif
        return written;
    }

private:
    void close_all() {
#if defined(__linux__)
        if (memory_ >= 0) close(memory_);
        if (saved_ >= 0) close(saved_);
#endif
        memory_ = saved_ = -1;
    }
    int memory_ = -1, saved_ = -1;
};

}  // namespace velmarin
