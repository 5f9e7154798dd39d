/*
 * Keeps menus as plain descriptions and builds wxMenu objects from them. The Add methods append to
 * a named description in call order. GetMenu walks one and calls itself for submenus, which are
 * stored as names and so may be filled before or after the entry that refers to them.
 */
#include "window/menuregistry.h"

#include "window/windowids.h"

#include <wx/defs.h>
#include <wx/menu.h>

// An unknown name makes a new empty menu, so menus need no declaring before items are added; Find
// leaves the list as it is.
MenuDesc& MenuRegistry::Menu(const std::string& menu) {
    for (MenuDesc& desc : menus_)
        if (desc.name == menu) return desc;
    menus_.push_back(MenuDesc{menu, {}});
    return menus_.back();
}

const MenuDesc* MenuRegistry::Find(const std::string& menu) const {
    for (const MenuDesc& desc : menus_)
        if (desc.name == menu) return &desc;
    return nullptr;
}

void MenuRegistry::AddItem(const std::string& menu, int id, const wxString& label, const wxString& help,
                           int kind) {
    MenuItemDesc item;
    item.id = id == 0 ? wxID_ANY : id;
    item.label = label;
    item.help = help;
    item.kind = kind;
    Menu(menu).items.push_back(item);
}

void MenuRegistry::AddSubMenu(const std::string& menu, int id, const wxString& label, const wxString& help,
                              const std::string& subMenu) {
    MenuItemDesc item;
    item.id = id == 0 ? wxID_ANY : id;
    item.label = label;
    item.help = help;
    item.subMenu = subMenu;
    item.isSubMenu = true;
    Menu(menu).items.push_back(item);
}

void MenuRegistry::AddSeparator(const std::string& menu) {
    Menu(menu).items.push_back(MenuItemDesc{});
}

// No menu may contain itself, directly or through a submenu, or the recursion would not end.
wxMenu* MenuRegistry::GetMenu(const std::string& menu) {
    auto* built = new wxMenu;
    // Copied: building a submenu may add a description and must not disturb this walk.
    const std::vector<MenuItemDesc> items = Menu(menu).items;
    for (const MenuItemDesc& item : items) {
        // AddItem never stores an id of 0, so a 0 here comes from AddSeparator.
        if (item.id == 0 && !item.isSubMenu) {
            built->AppendSeparator();
        } else if (item.isSubMenu) {
            built->Append(WindowIdRegistry::GetId("dummy"), item.label, GetMenu(item.subMenu), item.help);
        } else {
            const wxItemKind kind = item.kind == MenuItemDesc::Radio   ? wxITEM_RADIO
                                    : item.kind == MenuItemDesc::Check ? wxITEM_CHECK
                                                                       : wxITEM_NORMAL;
            built->Append(item.id, item.label, item.help, kind);
        }
    }
    return built;
}
