// The menu of button functions that an assignment button opens.
#pragma once

class QMenu;
class QWidget;

// Builds the menu, owned by owner: eleven items, three of which open a
// sub-menu. Every item, sub-menu and sub-menu header carries its name as its
// object name; depth first, the 26 items without a sub-menu are the leaves in
// leaf-position order.
QMenu* build_key_menu(QWidget* owner);
