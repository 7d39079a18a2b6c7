// Shows that rich text from data loads nothing from outside the program: a watch that sees
// every open or read of one file, a large file to watch, and a way to run code that would read
// an endless device (/dev/zero) without letting it take the machine's memory.
#pragma once

#include <QString>

#include <functional>

// Sees every open and read of one file (inotify) from its creation on.
class FileReadWatch
{
public:
    explicit FileReadWatch(const QString& path);
    ~FileReadWatch();
    FileReadWatch(const FileReadWatch&) = delete;
    FileReadWatch& operator=(const FileReadWatch&) = delete;

    bool valid() const { return m_watch >= 0; }
    // Whether the file was opened or read since the watch began.
    bool touched();

private:
    int m_fd = -1;
    int m_watch = -1;
    bool m_touched = false;
};

// A sparse file of the given size (nothing of it is on the disk); its path.
QString MakeLargeFile(const QString& folder, const QString& name, qint64 size = 64 * 1024 * 1024);

// For a death test's statement: runs the work with the address space capped a little above what
// the process has now, then ends the process with code 0. Work that reads an endless device
// runs out of memory and ends the process abnormally instead.
[[noreturn]] void RunWithMemoryCap(const std::function<void()>& work);

// The work reads nothing from /dev/zero: it runs in a process of its own (see RunWithMemoryCap)
// and must end normally. That process runs the test from its start and ends without unwinding,
// so the work removes the temporary folders the test made.
#define EXPECT_ENDS_WITHOUT_ENDLESS_READ(...)                                                                \
    do {                                                                                                     \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                      \
        EXPECT_EXIT(RunWithMemoryCap(__VA_ARGS__), ::testing::ExitedWithCode(0), "");                        \
    } while (false)
