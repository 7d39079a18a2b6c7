// The skin folder's "skin.ini" read with the Windows profile rules, and check boxes kept in
// the registry; shared by the main window and the tool windows.
#pragma once

#include "Registry.h"

#include <QColor>
#include <QString>

class QAbstractButton;

// -1 when the file, the section or the key is missing or the text is no number.
int ReadSkinInteger(const QString& fileName, const QString& section, const QString& key);
// Empty on any failure.
QString ReadSkinString(const QString& fileName, const QString& section, const QString& key);

// The largest font size a skin may ask for, in points: a header line still holds it. skin.ini
// is data, and a larger size would only make the labels compute and draw with absurd numbers.
constexpr int kSkinFontSizeMax = 36;

struct SkinFont
{
    QString FontName;
    int FontSize = -1; // -1 to kSkinFontSizeMax; 0 and below leave the label's own size
    QColor Color;      // missing components read as -1 and so give 255
};

// From <skinDir>/skin.ini: "FontName", "FontSize", "R", "G", "B" of the section.
SkinFont ReadSkinFont(const QString& skinDir, const QString& section);
// Components taken to their low 8 bits, as the skin's colours are.
QColor SkinColor(int red, int green, int blue);

// 0 unchecks, 1 checks; a missing value or any other number leaves the box as it is.
void LoadCheckBoxFromRegistry(platform::Registry& reg, platform::RegRoot root, const QString& key,
                              const QString& name, QAbstractButton* checkBox);
// Writes 1 for a checked box, else 0; a refused write raises the registry error.
void SaveCheckBoxToRegistry(platform::Registry& reg, platform::RegRoot root, const QString& key,
                            const QString& name, const QAbstractButton* checkBox);
