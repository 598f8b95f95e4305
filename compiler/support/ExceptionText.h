#pragma once

#include <QString>

#include <exception>
#include <typeinfo>

namespace Morvane {

// The readable name of a type ("Morvane::IoError").
QString exceptionTypeName(const std::type_info &type);

// An error's whole text: its type, its message and, after " ---> ", each nested error in turn.
QString describeException(const std::exception &error);

} // namespace Morvane
