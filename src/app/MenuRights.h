#pragma once

// Which menus and items of the main window the logged-in user's rights open.
struct MenuVisibility {
    bool administration = false; // the menu "Администрирование" and its toolbar
    bool brigades = false;       // "Справочник бригад"
    bool products = false;       // "Справочник продуктов"
    bool assignment = false;     // "Назначение бригад/продуктов"
    bool exportReport = false;   // "Экспорт отчета в файл"

    // "Справочники" is shown when any of its items is.
    bool dictionaries() const { return brigades || products || assignment; }
};

MenuVisibility MenuVisibilityByRights();
