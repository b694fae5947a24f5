#pragma once

class QCoreApplication;

namespace brelune::ui {

// The program speaks French whatever the desktop's language: Qt's own texts (the edit
// boxes' context menus, the standard buttons) are loaded in French from Qt's translations
// folder. Returns false when Qt's French texts are not installed; the program then runs
// with Qt's built-in English texts.
bool InstallQtFrench(QCoreApplication& application);

}  // namespace brelune::ui
