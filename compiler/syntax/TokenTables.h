#pragma once

#include "eBooleanValue.h"
#include "eKeyword.h"
#include "eSystemFunction.h"

#include "support/NameMap.h"

namespace Morvane {

// The language's vocabulary, built once on first use and only read afterwards; every
// lookup is ordinal and ignores case. Entries keep catalogue order for enumeration.

// "False" and "True".
const NameMap<eBooleanValue> &booleanWordTable();

// The 34 keywords by member name.
const NameMap<eKeyword> &keywordTable();

// The 211 system functions by written name, suffix included ("Left$").
const NameMap<eSystemFunction> &systemFunctionTable();

// Base name of a suffixed written name -> its one-character suffix ("Left" -> "$").
const NameMap<QString> &requiredSuffixTable();

// The suffix a system-function base name requires, or a null string when it needs none.
QString requiredSystemFunctionSuffix(QStringView baseName);

} // namespace Morvane
