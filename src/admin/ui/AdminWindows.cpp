/*
 * Opens each administration window as a modal dialog on the stack; exec() returns when it closes,
 * and the form is destroyed then.
 */
#include "admin/ui/AdminWindows.h"

#include "admin/ui/DictionaryForm.h"
#include "admin/ui/ModulesForm.h"
#include "admin/ui/UsersForm.h"

void ShowModulesWindow(QWidget *parent) {
    TModulesForm form(parent);
    form.exec();
}

void ShowUsersWindow(QWidget *parent) {
    TUsersForm form(parent);
    form.exec();
}

void ShowDictionaryWindow(Dictionary dictionary, QWidget *parent) {
    TDictionaryForm form(dictionary, parent);
    form.exec();
}
