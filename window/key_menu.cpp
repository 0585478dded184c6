/*
 * Builds the button-function menu from fixed tables: eight leaves on the top menu, and three
 * headers whose sub-menus hold the DPI, media and polling-rate leaves. A leaf's visible text is
 * not in its table row. key_function_name derives it from the function value through its leaf
 * position, and the row's name becomes only the object name. The English texts are listed again
 * with translation markers so the translation tools find them. A compile-time check ties that list
 * to the device layer's texts.
 */
#include "key_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <array>
#include <span>
#include <string_view>

#include "zep_terms.h"

namespace {

// The menu's texts are the device layer's function texts, translated in this
// context. They are repeated here only so that lupdate finds them; the
// compiler checks that they say the same.
constexpr const char* menu_context = "KeyMenu";
// Holds one text per leaf, in leaf-position order: position p is at index p - 1, so leaf 24 at
// index 23 is "Polling Rate+".
constexpr std::array<const char*, ZEP_KEY_MENU_LEAVES> translated_function_texts{{
    QT_TRANSLATE_NOOP("KeyMenu", "Left Key"),      QT_TRANSLATE_NOOP("KeyMenu", "Right Key"),
    QT_TRANSLATE_NOOP("KeyMenu", "Middle Key"),    QT_TRANSLATE_NOOP("KeyMenu", "Backward"),
    QT_TRANSLATE_NOOP("KeyMenu", "Forward"),       QT_TRANSLATE_NOOP("KeyMenu", "Roll Up"),
    QT_TRANSLATE_NOOP("KeyMenu", "Roll Down"),     QT_TRANSLATE_NOOP("KeyMenu", "Disable"),
    QT_TRANSLATE_NOOP("KeyMenu", "DPI+"),          QT_TRANSLATE_NOOP("KeyMenu", "DPI-"),
    QT_TRANSLATE_NOOP("KeyMenu", "DPI Loop"),      QT_TRANSLATE_NOOP("KeyMenu", "Player"),
    QT_TRANSLATE_NOOP("KeyMenu", "Play/Pause"),    QT_TRANSLATE_NOOP("KeyMenu", "Previous Song"),
    QT_TRANSLATE_NOOP("KeyMenu", "Next Song"),     QT_TRANSLATE_NOOP("KeyMenu", "Stop"),
    QT_TRANSLATE_NOOP("KeyMenu", "Mute"),          QT_TRANSLATE_NOOP("KeyMenu", "Volume+"),
    QT_TRANSLATE_NOOP("KeyMenu", "Volume-"),       QT_TRANSLATE_NOOP("KeyMenu", "Mail"),
    QT_TRANSLATE_NOOP("KeyMenu", "Calculator"),    QT_TRANSLATE_NOOP("KeyMenu", "Explorer"),
    QT_TRANSLATE_NOOP("KeyMenu", "Home Page"),     QT_TRANSLATE_NOOP("KeyMenu", "Polling Rate+"),
    QT_TRANSLATE_NOOP("KeyMenu", "Polling Rate-"), QT_TRANSLATE_NOOP("KeyMenu", "Polling Rate Loop"),
}};

// Compares text by text in order, so a reworded or reordered device text stops the build rather
// than leaving an entry untranslated.
constexpr bool same_as_device_texts() {
    for (std::size_t i = 0; i < ZEP_KEY_FUNCTIONS.size(); ++i)
        if (std::string_view(translated_function_texts[i]) != ZEP_KEY_FUNCTIONS[i].text) return false;
    return true;
}
static_assert(same_as_device_texts(), "the translated menu texts differ from the device layer's");

// Looks the text up in the "KeyMenu" context, the same context the markers above register it
// under; another context would find no translation.
QString translated(const char* text) {
    return QCoreApplication::translate(menu_context, text);
}

// A leaf's text is the menu text of the function it assigns.
struct MenuLeaf {
    const char* name;
    // The value handed to key_function_name for the leaf's text. A value that maps to no leaf
    // would give the leaf an empty text.
    std::int32_t function;
};

struct MenuItem {
    const char* name;
    std::int32_t function;                // a leaf's function; 0 for a sub-menu header
    // Whether this is empty decides the item's kind in build_key_menu: empty makes a leaf,
    // non-empty makes a header.
    std::span<const MenuLeaf> sub_items;  // empty for a leaf
    // Marked for translation but translated only when the menu is built, so it follows the
    // session's language.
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

// In depth-first order these give 8 + 3 + 12 + 3 = 26 leaves with the values 1 to 23, then 27 to
// 29.
constexpr std::array<MenuItem, 11> key_menu_items{{
    {"Left_ToolStripMenuItem", 1, {}},
    {"Right_ToolStripMenuItem", 2, {}},
    {"Middle_ToolStripMenuItem", 3, {}},
    {"Backward_ToolStripMenuItem", 4, {}},
    {"Forward_ToolStripMenuItem", 5, {}},
    {"Rollup_ToolStripMenuItem", 6, {}},
    {"Rolldown_ToolStripMenuItem", 7, {}},
    {"Disable_ToolStripMenuItem", 8, {}},
    {"DPI_ToolStripMenuItem", 0, dpi_leaves, QT_TRANSLATE_NOOP("KeyMenu", "DPI")},
    {"Media_ToolStripMenuItem", 0, media_leaves, QT_TRANSLATE_NOOP("KeyMenu", "Media")},
    {"PR_add_ToolStripMenuItem", 0, polling_leaves, QT_TRANSLATE_NOOP("KeyMenu", "Polling Rate")},
}};

void add_leaf(QMenu* menu, const MenuLeaf& leaf) {
    // The table's name becomes the object name, while the visible text comes from the function
    // value, so renaming a row changes no visible text.
    menu->addAction(key_function_name(leaf.function))->setObjectName(QString::fromLatin1(leaf.name));
}

}  // namespace

QString key_function_name(std::int32_t function) {
    // Leaf 0 means no menu item assigns this function. Positions counted from 1 index the text
    // list at leaf - 1.
    const int leaf = zep_key_leaf_of_function(function);
    if (leaf == 0) return {};
    return translated(translated_function_texts[static_cast<std::size_t>(leaf - 1)]);
}

QMenu* build_key_menu(QWidget* owner) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("zep_key_menu"));
    // Items go in table order, so the top menu lists the eight plain leaves before the three
    // headers.
    for (const MenuItem& item : key_menu_items) {
        if (item.sub_items.empty()) {
            add_leaf(menu, {item.name, item.function});
            continue;
        }
        // A header only opens its sub-menu; it is not a leaf.
        QMenu* sub_menu = menu->addMenu(translated(item.header));
        // The sub-menu and its header action both carry the item's name, so either one can be
        // found by that object name.
        sub_menu->setObjectName(QString::fromLatin1(item.name));
        sub_menu->menuAction()->setObjectName(QString::fromLatin1(item.name));
        for (const MenuLeaf& leaf : item.sub_items) add_leaf(sub_menu, leaf);
    }
    // The menu belongs to owner through Qt's parent chain and is released with it.
    return menu;
}
