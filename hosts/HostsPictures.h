// The hosts checker's small pictures (side-bar and row icons, verdict and details pictures),
// drawn at run time in the skin's colours so that they stay sharp at any screen scale.
#pragma once

#include <QList>
#include <QPixmap>

namespace hosts_pictures {

// Introduction, check, show, overwrite: the side bar's and the tab strip's icons.
QList<QPixmap> ActionIcons(int size = 16);
// Comment, filter, redirect: one per kind of row, in the order of HostsLineKind.
QList<QPixmap> RowIcons(int size = 16);

enum class Verdict
{
    Ok,
    Warning,
    Redirects
};
QPixmap VerdictPicture(Verdict verdict, int size = 48);
QPixmap DetailsPicture(int size = 32);

} // namespace hosts_pictures
