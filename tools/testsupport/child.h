#pragma once
// A form's control by its object name, for Qt tests (test support, see gui_app.h).

#include <QObject>
#include <QString>

#include <stdexcept>

namespace test_support {

/// The child of type T named `name` anywhere below `parent`. A missing control ends the test
/// with its name (an exception GoogleTest reports) rather than a null pointer to crash on.
template <typename T>
T* child(const QObject& parent, const QString& name) {
    T* found = parent.findChild<T*>(name);
    if (!found) throw std::runtime_error("no control " + name.toStdString());
    return found;
}

template <typename T>
T* child(const QObject* parent, const QString& name) {
    return child<T>(*parent, name);
}

}  // namespace test_support
