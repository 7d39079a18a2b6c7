// Hosts files of any content are sorted without crashing, every line into exactly one row.
#include "AnsiText.h"
#include "HostsLines.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines =
        SplitHostsText(platform::decodeTextFile(QByteArray(reinterpret_cast<const char*>(data), int(size))));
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
    return 0;
}
