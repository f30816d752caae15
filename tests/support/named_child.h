#pragma once

// A window's actions and menus by their object names, as a user reaches
// them through the menus; a missing one fails the test where it is asked for.

#include <QAction>
#include <QMenu>
#include <QObject>
#include <stdexcept>
#include <string>

namespace vx::test {

template <typename T>
T* NamedChild(const QObject& owner, const char* name) {
    T* child = owner.findChild<T*>(QString::fromLatin1(name));
    if (!child) throw std::runtime_error(std::string("no child named ") + name);
    return child;
}

inline QAction* Action(const QObject& window, const char* name) { return NamedChild<QAction>(window, name); }
inline QMenu* Menu(const QObject& window, const char* name) { return NamedChild<QMenu>(window, name); }

}  // namespace vx::test
