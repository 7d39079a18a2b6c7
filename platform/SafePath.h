// Paths taken from data must not lead out of the folder they belong to: every component
// between a root and a path is checked without following symbolic links.
#pragma once

#include <QString>

namespace platform {

// True when `path` lies inside `root` (or is `root`) and no component from `root` down to
// `path` itself is a symbolic link. `root` itself may be reached through links (it is chosen by
// the program, not by data); missing trailing components are allowed, so a file about to be
// created can be checked. Both paths are native; ".." components are resolved lexically first.
bool isInsideWithoutLinks(const QString& root, const QString& path);

// True when `path` lies inside `root` lexically (after resolving "." and ".."), links aside.
bool isLexicallyInside(const QString& root, const QString& path);

} // namespace platform
