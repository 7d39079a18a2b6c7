// The editor registers itself as the program that opens language files (".qlang3").
#pragma once

#include <QString>

namespace platform {
class Registry;
}

// Writes the four keys under HKEY_CLASSES_ROOT for the editor at `exePath`. False when the
// registry refused a write; the editor works without the association.
bool RegisterFileAssociation(platform::Registry& registry, const QString& exePath);
