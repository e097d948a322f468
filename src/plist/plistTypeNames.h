#pragma once

// The element names of property-list values, shared by the reader and the
// accessors. Every node's type table stores one of these, so the usual names
// share a single copy of their text.

#include "plist/plistText.h"

#include <QByteArray>
#include <QByteArrayView>

namespace plistTypeNames {

inline const QByteArray kString = QByteArrayLiteral("string");
inline const QByteArray kInteger = QByteArrayLiteral("integer");
inline const QByteArray kReal = QByteArrayLiteral("real");
inline const QByteArray kBoolean = QByteArrayLiteral("boolean");
inline const QByteArray kDate = QByteArrayLiteral("date");
inline const QByteArray kData = QByteArrayLiteral("data");
inline const QByteArray kDict = QByteArrayLiteral("dict");
inline const QByteArray kArray = QByteArrayLiteral("array");
inline const QByteArray kTrue = QByteArrayLiteral("true");
inline const QByteArray kFalse = QByteArrayLiteral("false");

// "dict" and "array" hold child nodes; every other type holds a text value.
inline bool isContainer(QByteArrayView type)
{
    return plistText::equalsCI(type, "dict") || plistText::equalsCI(type, "array");
}

} // namespace plistTypeNames
