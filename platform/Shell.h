// Shell services: the recycle bin and the list of running programs.
#pragma once

#include <QString>

#include <memory>

namespace platform {

// Moves a file or folder into the desktop trash, the way the freedesktop.org trash
// specification describes it: the user's home trash ($XDG_DATA_HOME/Trash, created with the
// data folder when missing) for a file on its file system, else the trash at the top of the
// file's own file system ($topdir/.Trash/$uid or $topdir/.Trash-$uid). The move is a rename on
// one file system, under a name not taken yet, with its ".trashinfo" written first. False when
// no such trash can be used or the move fails; the file then stays where it is.
bool moveToRecycleBin(const QString& nativePath);

// As moveToRecycleBin, but only when no component from `root` down to the file itself is a
// symbolic link (`root` is the program's own choice and may be reached through one). Every
// folder on the way is opened without following links, so a folder swapped for a link while
// the file is being moved is refused as well.
bool moveToRecycleBinInside(const QString& root, const QString& nativePath);

// Moves many files into the trash, as moveToRecycleBinInside does, for a run that deletes them
// one after another: the trash of each file system is found once per run, not once per file.
// A trash that can no longer be used (removed meanwhile) is looked for again.
class RecycleBinRun
{
public:
    RecycleBinRun();
    ~RecycleBinRun();
    RecycleBinRun(const RecycleBinRun&) = delete;
    RecycleBinRun& operator=(const RecycleBinRun&) = delete;

    bool moveInside(const QString& root, const QString& nativePath);

    enum class Outcome
    {
        Moved,
        Held,       // another program holds the file (or it cannot be opened to read and write)
        Link,       // the file itself is a symbolic link
        Failed,     // the move failed
        NotReached, // no file at exactly that path without a link on the way
    };
    // As moveInside, but only a file no other program holds, as IsFileLocked tells; the file is
    // opened for that through the folders just opened, never through a link.
    Outcome moveInsideUnlessHeld(const QString& root, const QString& nativePath);

    struct Trashes;

private:
    std::unique_ptr<Trashes> m_trashes;
};

// Removes one file for good, under the same rule for the folders leading to it; a link as the
// last component is removed itself, never what it names.
bool removeFileInside(const QString& root, const QString& nativePath);

// As removeFileInside, but a link as the last component is left as well, and the answer tells
// why nothing was removed: NotReached when no entry lies at exactly that path without a link
// on the way.
enum class RemoveOutcome
{
    Removed,
    Link,
    NotReached,
    Failed,
};
RemoveOutcome removeFileInsideUnlessLink(const QString& root, const QString& nativePath);

// Whether a process of that executable runs now; "firefox.exe" also matches the names the
// same program has on this system (firefox, firefox-esr, firefox-bin).
bool isProcessRunning(const QString& exeName);

} // namespace platform
