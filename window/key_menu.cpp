#include "key_menu.h"

#include <QAction>
#include <QMenu>
#include <array>
#include <span>
#include <string_view>

#include "zep_terms.h"

namespace {

// A leaf's text is the menu text of the function it assigns.
struct MenuLeaf {
    const char* name;
    std::int32_t function;
};

struct MenuItem {
    const char* name;
    std::int32_t function;                // a leaf's function; 0 for a sub-menu header
    std::span<const MenuLeaf> sub_items;  // empty for a leaf
    const char* header = "";              // a sub-menu header's text
};

constexpr std::array<MenuLeaf, 3> dpi_leaves{{
    {"DPIadd_ToolStripMenuItem", 9},
    {"DPIsub_ToolStripMenuItem", 10},
    {"DPIloop_ToolStripMenuItem", 11},
}};

constexpr std::array<MenuLeaf, 12> media_leaves{{
    {"Player_ToolStripMenuItem", 12},
    {"Pause_ToolStripMenuItem", 13},
    {"Previous_ToolStripMenuItem", 14},
    {"Next_ToolStripMenuItem", 15},
    {"Stop_ToolStripMenuItem", 16},
    {"Mute_ToolStripMenuItem", 17},
    {"Volumeadd_ToolStripMenuItem", 18},
    {"Volumesub_ToolStripMenuItem", 19},
    {"Mail_ToolStripMenuItem", 20},
    {"Calculator_ToolStripMenuItem", 21},
    {"Explorer_ToolStripMenuItem", 22},
    {"Home_ToolStripMenuItem", 23},
}};

constexpr std::array<MenuLeaf, 3> polling_leaves{{
    {"pollingRate_Add_ToolStripMenuItem", 27},
    {"pollingRate_Sub_ToolStripMenuItem", 28},
    {"pollingRate_Loop_ToolStripMenuItem", 29},
}};

constexpr std::array<MenuItem, 11> key_menu_items{{
    {"Left_ToolStripMenuItem", 1, {}},
    {"Right_ToolStripMenuItem", 2, {}},
    {"Middle_ToolStripMenuItem", 3, {}},
    {"Backward_ToolStripMenuItem", 4, {}},
    {"Forward_ToolStripMenuItem", 5, {}},
    {"Rollup_ToolStripMenuItem", 6, {}},
    {"Rolldown_ToolStripMenuItem", 7, {}},
    {"Disable_ToolStripMenuItem", 8, {}},
    {"DPI_ToolStripMenuItem", 0, dpi_leaves, "DPI"},
    {"Media_ToolStripMenuItem", 0, media_leaves, "Media"},
    {"PR_add_ToolStripMenuItem", 0, polling_leaves, "Polling Rate"},
}};

void add_leaf(QMenu* menu, const MenuLeaf& leaf) {
    const std::string_view text = zep_key_function_text(leaf.function).value_or("");
    menu->addAction(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
        ->setObjectName(QString::fromLatin1(leaf.name));
}

}  // namespace

QMenu* build_key_menu(QWidget* owner) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("zep_key_menu"));
    for (const MenuItem& item : key_menu_items) {
        if (item.sub_items.empty()) {
            add_leaf(menu, {item.name, item.function});
            continue;
        }
        // A header only opens its sub-menu; it is not a leaf.
        QMenu* sub_menu = menu->addMenu(QString::fromUtf8(item.header));
        sub_menu->setObjectName(QString::fromLatin1(item.name));
        sub_menu->menuAction()->setObjectName(QString::fromLatin1(item.name));
        for (const MenuLeaf& leaf : item.sub_items) add_leaf(sub_menu, leaf);
    }
    return menu;
}
