#pragma once
// Test support: GoogleTest prints a QString that a check compares as its text. One home for the
// printer, so test files compiled together in one batch do not define it twice.

#include <ostream>

#include <QString>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
