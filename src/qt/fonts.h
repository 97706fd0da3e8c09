#pragma once
// The fonts the windows were laid out for, with the nearest installed faces where the
// Windows ones are missing.

#include <QFont>

namespace sorvel::qt {

// Registers the stand-ins for "宋体" and sets the application's default GUI font.
// Idempotent; called before the first window is built.
void SetUpFonts();

// "宋体" 9 pt: the text boxes' character format.
QFont BoxFont();
// The default GUI font of the Chinese Windows desktops the fixed layouts were made for,
// which is "宋体" 9 pt too; one CJK face for the whole window also keeps start-up light.
QFont GuiFont();
// The copy buttons: the default face with a character height of 12 pixels, normal weight.
QFont CopyButtonFont();

}  // namespace sorvel::qt
