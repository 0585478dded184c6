// The menu of button functions that an assignment button opens.
#pragma once

#include <QString>
#include <cstdint>

class QMenu;
class QWidget;

// Builds the menu, owned by owner: eleven items, three of which open a
// sub-menu. Every item, sub-menu and sub-menu header carries its name as its
// object name; depth first, the 26 items without a sub-menu are the leaves in
// leaf-position order.
QMenu* build_key_menu(QWidget* owner);

// The menu text of a button function in the session's language; empty for a
// function no menu item assigns.
QString key_function_name(std::int32_t function);
