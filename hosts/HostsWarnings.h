// What the verdict on a hosts file does not tell by itself: names a user must reach that the
// file redirects or blocks, names listed more than once (where the later line never counts)
// and a file so large that every name lookup slows down. Works on the rows of a load, in one
// pass, so a file of hundreds of thousands of lines is judged without a second read.
#pragma once

#include "HostsLines.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The names of banks, update servers, security products, search engines and mail providers,
// read from the list that ships beside the program (see data/hosts/important-names.txt).
class ImportantNames
{
public:
    // The text of such a list: "[category]" lines, names, "*.domain" rules and "#" comments.
    static ImportantNames parse(const QString& text);
    // The list in the file; a missing or unreadable file gives an empty list.
    static ImportantNames load(const QString& path);

    // The category of the rule that holds the name (any letter case, one trailing dot
    // allowed); none when no rule does. A "*.domain" rule holds the domain and every name
    // below it, on whole labels only.
    std::optional<QString> categoryOf(QStringView name) const;
    bool isEmpty() const { return m_exact.isEmpty() && m_below.isEmpty(); }
    qsizetype size() const { return m_exact.size() + m_below.size(); }

private:
    QStringList m_keep;       // the lower-case names the two tables' keys point into
    QStringList m_categories; // by index
    QHash<QStringView, int> m_exact;
    QHash<QStringView, int> m_below;
};

// Where the program keeps the list: beside its other data.
QString ImportantNamesFile(const QString& appDir);

// A file counts as large above either bound. The resolver has no index on the file: glibc
// reads it from the top on every lookup that is not cached, and the Windows DNS client loads
// every entry into its cache and is known to stall for seconds on files of tens of thousands
// of entries. Ten thousand entries (about 300 KB of typical lines) is where a page that looks
// up dozens of names starts to wait measurably; a megabyte is the same cost in long lines or
// in comments, which the resolver reads just as well.
constexpr qint64 kLargeHostsFileBytes = 1024 * 1024;
constexpr qint32 kLargeHostsFileEntries = 10000;
// Each list of the warnings keeps this many items; the rest are only counted.
constexpr qsizetype kHostsWarningsListed = 20;

// A name of the list that an entry sends elsewhere or blocks.
struct ImportantNameUse
{
    qint32 line = 0; // LineIndex of the entry
    QString name;    // as written in the file
    QString address; // as written in the file
    QString category;
};

// A name listed again in a later line: the first line is the one the resolver uses.
struct RepeatedName
{
    QString name;
    qint32 firstLine = 0;
    QString firstAddress;
    qint32 laterLine = 0;
    QString laterAddress;
};

template <typename T> struct CappedList
{
    QList<T> shown; // the first kHostsWarningsListed, in file order
    qint32 total = 0;
    void add(T item)
    {
        if (shown.size() < kHostsWarningsListed)
            shown.append(std::move(item));
        ++total;
    }
    bool isEmpty() const { return total == 0; }
};

struct HostsWarnings
{
    // Entries that send a name of the list to an address other than the loopback or the
    // null address: a forged site could answer in its place.
    CappedList<ImportantNameUse> redirectedImportant;
    // Entries that send a name of the list to the loopback or null address: harmless, but
    // updates, sign-ins or payments through it fail.
    CappedList<ImportantNameUse> blockedImportant;
    // The same name (of one address family) to another address: the later line never counts.
    // Two blocking addresses do the same and are repeats, not conflicts.
    CappedList<RepeatedName> conflicts;
    // The same name (of one address family) again to the same address.
    CappedList<RepeatedName> duplicates;

    qint64 fileBytes = 0;
    qint32 lineCount = 0;
    qint32 entryCount = 0; // filter and redirect lines
    bool large = false;

    // A redirect of an important name: the file is dangerous, more than ordinary redirects.
    bool dangerous() const { return !redirectedImportant.isEmpty(); }
    bool isEmpty() const
    {
        return redirectedImportant.isEmpty() && blockedImportant.isEmpty() && conflicts.isEmpty() &&
               duplicates.isEmpty() && !large;
    }
};

// The loopback and null addresses, through which an entry blocks its names.
bool IsBlockingHostsAddress(QStringView address);

// One pass over the rows of a load (in the order of the file's lines, whatever the rows'
// order); fileBytes is the size of the file they came from. Lines whose first word is no IP
// address are passed over, as the resolver passes over them.
HostsWarnings FindHostsWarnings(const QList<HostsLine>& rows, qint64 fileBytes, const ImportantNames& names);
// The same over the rows of a builder's viewLines(); the warnings' texts are copies of their own.
HostsWarnings FindHostsWarnings(const HostsRowBuilder& rows, qint64 fileBytes, const ImportantNames& names);

// The warnings as rich text for the checker's verdict page; every name and address from the
// file is escaped and long ones are shortened in the middle. Empty when there is nothing to say.
QString HostsWarningsHtml(const HostsWarnings& warnings);
// A category of the list in the current language; unknown ones as written.
QString ImportantCategoryText(const QString& category);
