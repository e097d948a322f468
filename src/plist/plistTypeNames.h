#pragma once

// The element names of property-list values, shared by the reader and the
// accessors. A node keeps each entry's type as a one-byte code: the usual
// names have fixed codes, any other name read from a file is given the next
// free code for the life of the process.

#include "plist/plistText.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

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

// The codes of the usual names, in this order.
enum Code : uint8_t { String, Integer, Real, Boolean, Date, Data, Dict, Array, FirstOther };
// No code is left for another name (a file with hundreds of kinds of element).
constexpr uint8_t kNoCode = 255;

// The code of a type name, spelled exactly so; kNoCode when every code is taken.
uint8_t codeOf(QByteArrayView name);
// The name of a code given out by codeOf.
const QByteArray &nameOf(uint8_t code);
// Whether the code's name is "dict" or "array" in any letter case.
bool isContainerCode(uint8_t code);

} // namespace plistTypeNames
