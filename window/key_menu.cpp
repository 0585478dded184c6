#include "key_menu.h"

#include <QAction>
#include <QMenu>
#include <array>
#include <span>

namespace {

struct MenuLeaf {
    const char* name;
    const char* text;
};

struct MenuItem {
    const char* name;
    const char* text;
    std::span<const MenuLeaf> sub_items;  // empty for a leaf
};

constexpr std::array<MenuLeaf, 3> dpi_leaves{{
    {"DPIadd_ToolStripMenuItem", "DPI+"},
    {"DPIsub_ToolStripMenuItem", "DPI-"},
    {"DPIloop_ToolStripMenuItem", "DPI Loop"},
}};

constexpr std::array<MenuLeaf, 12> media_leaves{{
    {"Player_ToolStripMenuItem", "Player"},
    {"Pause_ToolStripMenuItem", "Play/Pause"},
    {"Previous_ToolStripMenuItem", "Previous Song"},
    {"Next_ToolStripMenuItem", "Next Song"},
    {"Stop_ToolStripMenuItem", "Stop"},
    {"Mute_ToolStripMenuItem", "Mute"},
    {"Volumeadd_ToolStripMenuItem", "Volume+"},
    {"Volumesub_ToolStripMenuItem", "Volume-"},
    {"Mail_ToolStripMenuItem", "Mail"},
    {"Calculator_ToolStripMenuItem", "Calculator"},
    {"Explorer_ToolStripMenuItem", "Explorer"},
    {"Home_ToolStripMenuItem", "Home Page"},
}};

constexpr std::array<MenuLeaf, 3> polling_leaves{{
    {"pollingRate_Add_ToolStripMenuItem", "Polling Rate+"},
    {"pollingRate_Sub_ToolStripMenuItem", "Polling Rate-"},
    {"pollingRate_Loop_ToolStripMenuItem", "Polling Rate Loop"},
}};

constexpr std::array<MenuItem, 11> key_menu_items{{
    {"Left_ToolStripMenuItem", "Left Key", {}},
    {"Right_ToolStripMenuItem", "Right Key", {}},
    {"Middle_ToolStripMenuItem", "Middle Key", {}},
    {"Backward_ToolStripMenuItem", "Backward", {}},
    {"Forward_ToolStripMenuItem", "Forward", {}},
    {"Rollup_ToolStripMenuItem", "Roll Up", {}},
    {"Rolldown_ToolStripMenuItem", "Roll Down", {}},
    {"Disable_ToolStripMenuItem", "Disable", {}},
    {"DPI_ToolStripMenuItem", "DPI", dpi_leaves},
    {"Media_ToolStripMenuItem", "Media", media_leaves},
    {"PR_add_ToolStripMenuItem", "Polling Rate", polling_leaves},
}};

void add_leaf(QMenu* menu, const MenuLeaf& leaf) {
    menu->addAction(QString::fromUtf8(leaf.text))->setObjectName(QString::fromLatin1(leaf.name));
}

}  // namespace

QMenu* build_key_menu(QWidget* owner) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("zep_key_menu"));
    for (const MenuItem& item : key_menu_items) {
        if (item.sub_items.empty()) {
            add_leaf(menu, {item.name, item.text});
            continue;
        }
        // A header only opens its sub-menu; it is not a leaf.
        QMenu* sub_menu = menu->addMenu(QString::fromUtf8(item.text));
        sub_menu->setObjectName(QString::fromLatin1(item.name));
        sub_menu->menuAction()->setObjectName(QString::fromLatin1(item.name));
        for (const MenuLeaf& leaf : item.sub_items) add_leaf(sub_menu, leaf);
    }
    return menu;
}
