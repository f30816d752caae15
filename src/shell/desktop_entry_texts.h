#pragma once

// The texts of the desktop entry and of the software centre's description
// (resources/vantrix.desktop.in, resources/vantrix.metainfo.xml.in), here so
// that they are translated with the program's own: the build writes each
// language's translation of them into the installed files
// (scripts/localize_desktop_files.py), so a new language is one .ts file.
// The program itself never shows them. Keywords keep their ';' separators.

#include <QtGlobal>

namespace vx::desktop_entry {

inline constexpr const char* kTexts[] = {
    QT_TRANSLATE_NOOP("vx::DesktopEntry", "Network Traffic Meter"),
    QT_TRANSLATE_NOOP("vx::DesktopEntry", "Watch the download and upload rates of your network interfaces"),
    QT_TRANSLATE_NOOP("vx::DesktopEntry", "network;traffic;bandwidth;interface;meter;"),
    QT_TRANSLATE_NOOP("vx::DesktopEntry", "Watch the traffic of your network interfaces"),
    QT_TRANSLATE_NOOP("vx::DesktopEntry",
                      "Vantrix is a desktop network traffic meter. It lists the machine's network interfaces with "
                      "the bytes each has received and sent, and for every interface you check it opens a watcher "
                      "panel: a live graph of the download and upload rates over the last five minutes, the current "
                      "and highest rates, the byte totals and a resettable session total."),
    QT_TRANSLATE_NOOP("vx::DesktopEntry",
                      "It lives in the system tray, can hide its title bar and menu so that only the graphs remain, "
                      "follows address changes of the system as they happen, and keeps its layout and settings in "
                      "one INI file, next to the program when it runs from a USB stick."),
    QT_TRANSLATE_NOOP("vx::DesktopEntry", "Two watcher panels below the interface list"),
    QT_TRANSLATE_NOOP("vx::DesktopEntry", "The interface list with its totals"),
};

}  // namespace vx::desktop_entry
