#pragma once
// For the GUI tests: controls are found by their object names, as a person debugging finds them.

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

// The child of a window by its object name; a missing one ends the test with its name.
template <class T> T* Find(QObject* window, const char* name) {
    if (!window)
        throw std::runtime_error(std::string("no window for ") + name);
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        throw std::runtime_error(window->objectName().toStdString() + " has no " + name);
    return child;
}
