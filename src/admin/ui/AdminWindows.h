#pragma once

#include "admin/Dictionaries.h"

class QWidget;

// The administration windows as the main window opens them (modal).
void ShowModulesWindow(QWidget *parent);
void ShowUsersWindow(QWidget *parent);
void ShowDictionaryWindow(Dictionary dictionary, QWidget *parent);
