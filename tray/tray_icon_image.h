// The tray's icon: the mouse with the battery's gauge over it.
#pragma once

#include <QIcon>
#include <QImage>
#include <array>

// Everything the icon shows; it is drawn again only when this changes.
struct TrayLook {
    bool awake = false;     // a mouse is there and answers; greyed out otherwise
    bool gauge = false;     // its battery is shown
    int level = 0;          // per cent, 0 to 100
    bool charging = false;  // the charging mark
    bool low = false;       // at or below the low threshold: a red gauge

    bool operator==(const TrayLook&) const = default;
};

// The gauge's colours, for whoever checks a drawn icon.
inline constexpr QRgb tray_gauge_colour = qRgb(0x2E, 0xB0, 0x3C);
inline constexpr QRgb tray_low_gauge_colour = qRgb(0xE0, 0x1E, 0x1E);
inline constexpr QRgb tray_charging_colour = qRgb(0xFF, 0xD0, 0x00);

inline constexpr int tray_icon_size = 32;
// The sizes the icon is offered at over D-Bus: what hosts draw at scales 1
// to 2 (22 px at 2 is 44), so none has to blur a smaller one up.
inline constexpr std::array<int, 7> tray_icon_sizes{16, 22, 24, 32, 44, 48, 64};

QImage draw_tray_icon(const TrayLook& look, int size = tray_icon_size);
QIcon tray_icon(const TrayLook& look);
