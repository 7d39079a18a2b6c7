// Hosts files of any content, read as the checker reads them: split into lines without losing
// a byte, decoded, and sorted without crashing, every line into exactly one row; removing a
// line leaves every other line's bytes as they were.
#include "HostsLines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    HostsFileBytes file = SplitHostsFile(bytes);
    if (JoinHostsFile(file) != bytes)
        std::abort();
    const QStringList lines = HostsFileTexts(file);
    if (lines.size() != file.lines.size())
        std::abort();
    QList<HostsLine> rows;
    HostsCounts counts;
    ClassifyHostsLines(lines, rows, counts);
    if (rows.size() != lines.size() ||
        counts.CommentCount + counts.FilterCount + counts.RedirectCount != lines.size())
        std::abort();
    for (const HostsLine& row : rows) {
        if (row.LineIndex < 0 || row.LineIndex >= lines.size())
            std::abort();
    }
    if (!file.lines.isEmpty()) {
        const HostsFileLine last = file.lines.takeLast();
        const QByteArray shorter = JoinHostsFile(file);
        if (!bytes.startsWith(shorter) ||
            shorter.size() + last.bytes.size() + last.end.size() != bytes.size())
            std::abort();
    }
    return 0;
}
