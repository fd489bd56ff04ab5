#pragma once

// Installs the desktop implementations of the dialog and shell interfaces (app/Platform.h):
// Qt message boxes, save and print dialogs, xdg-open / gio for the shell, xdg-mime for file
// associations and the X11 client list for the lookup of a window by its title.
void InstallDesktopPlatform();
