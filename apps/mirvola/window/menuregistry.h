// Menu descriptions held by name, turned into toolkit menus on demand. The application keeps one
// for the run; the menu-building step of the start-up fills it and the main frame reads it.
#pragma once

#include <wx/string.h>

#include <list>
#include <string>
#include <vector>

class wxMenu;

struct MenuItemDesc {
    enum Kind { Normal = 0, Radio = 1, Check = 2 };
    int id = 0; // 0 is a separator
    wxString label, help;
    std::string subMenu;
    bool isSubMenu = false;
    int kind = Normal;
};

struct MenuDesc {
    std::string name;
    std::vector<MenuItemDesc> items;
};

class MenuRegistry {
public:
    // An id of 0 is stored as the toolkit's any-id, so that 0 stays the mark of a separator.
    void AddItem(const std::string& menu, int id, const wxString& label, const wxString& help,
                 int kind = MenuItemDesc::Normal);
    void AddSubMenu(const std::string& menu, int id, const wxString& label, const wxString& help,
                    const std::string& subMenu);
    void AddSeparator(const std::string& menu);
    // A new menu on every call, owned by the caller (or the bar it is appended to); submenus are built
    // too, each entry under a fresh "dummy" id. A name never filled gives an empty menu.
    wxMenu* GetMenu(const std::string& menu);

    const MenuDesc* Find(const std::string& menu) const;

private:
    MenuDesc& Menu(const std::string& menu);

    std::list<MenuDesc> menus_; // stable addresses while a submenu is built
};
